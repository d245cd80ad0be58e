/*
 * Reads a shop profile's ini file into a Shopprofil. Each Lese helper reads one setting and turns
 * an unusable value into a default or a clamped one, and LeseShopprofil calls them in turn. A bad
 * prefix or port is kept aside for the caller to report instead of being used.
 */
#include "core/Shopprofil.h"

#include <algorithm>
#include <cmath>

#include "core/Text.h"

namespace kolma {

namespace V = Schluessel::Verbindung;

bool IstGueltigerPrefix(std::string_view prefix) {
    // Letters, digits, '_', '$' and every byte at or above 0x80 pass. An empty prefix is valid,
    // since the loop never runs. Example: "wp_" passes, "my-shop_" fails at '-'.
    for (const char c : prefix) {
        const auto u = static_cast<unsigned char>(c);
        const bool erlaubt = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '$' || u >= 0x80;
        if (!erlaubt) return false;
    }
    return true;
}

Trennpausendaten LeseTrennpause(const IniDatei& ini) {
    Trennpausendaten d;
    d.trennen = ini.Lese(V::kTrennen);
    const double sekunden = ini.Lese(V::kWiederverbinden);
    // Zero, negative, NaN or infinite seconds give 0 ms. Otherwise the value is capped at a day:
    // 1.5 gives 1500 ms, 100000 gives 86400000 ms.
    d.millisekunden =
        std::isfinite(sekunden) && sekunden > 0 ? std::llround(std::min(sekunden, 86400.0) * 1000) : 0;
    return d;
}

unsigned LeseZeitlimit(const IniDatei& ini) {
    const long long sekunden = ini.Lese(V::kZeitlimit);
    // Values below 1 fall back to the default; all others are clamped to 10–86400, so 5 becomes
    // 10.
    if (sekunden < 1) return static_cast<unsigned>(V::kZeitlimit.vorgabe);
    return static_cast<unsigned>(std::clamp<long long>(sekunden, 10, 86400));
}

std::chrono::milliseconds LeseSperreUebernehmen(const IniDatei& ini) {
    double minuten = ini.Lese(V::kSperreUebernehmen);
    if (!std::isfinite(minuten) || minuten <= 0) minuten = V::kSperreUebernehmen.vorgabe;
    // Below a minute, a live holder on a busy machine or a slow link could be
    // taken for a silent one.
    return std::chrono::milliseconds(std::llround(std::clamp(minuten, 1.0, 1440.0) * 60000));
}

unsigned LeseNeuverbindungen(const IniDatei& ini) {
    const long long anzahl = ini.Lese(V::kNeuverbindungen);
    // A negative count gives the default; 0 is kept; at most 1000.
    if (anzahl < 0) return static_cast<unsigned>(V::kNeuverbindungen.vorgabe);
    return static_cast<unsigned>(std::min<long long>(anzahl, 1000));
}

DbVerschluesselung LeseDbVerschluesselung(const IniDatei& ini) {
    const long long wert = ini.Lese(V::kVerschluesselung);
    if (wert == 0) return DbVerschluesselung::Aus;
    if (wert == 1) return DbVerschluesselung::Bevorzugt;
    // Every value other than 0 and 1 gives Pflicht, negative ones included.
    return DbVerschluesselung::Pflicht;
}

SshEinstellungen LeseSshEinstellungen(const IniDatei& ini, std::optional<std::string>* portFehler) {
    namespace S = Schluessel::Ssh;
    SshEinstellungen e;
    e.aktiv = ini.Lese(S::kAktiv);
    e.server = ini.Lese(S::kServer);
    const Porteintrag port = LesePortSchluessel(ini, S::kPort);
    e.port = port.port;
    // Only the first port error is kept: one already stored in *portFehler is not overwritten, and
    // a null pointer skips the report.
    if (portFehler && port.fehler && !*portFehler) *portFehler = port.fehler;
    e.benutzer = ini.Lese(S::kUser);
    e.passwort = ini.Lese(S::kPasswort);
    e.schluessel = ini.Lese(S::kSchluessel);
    e.fingerabdruck = ini.Lese(S::kFingerabdruck);
    return e;
}

Shopprofil LeseShopprofil(const fs::path& pfad) {
    Shopprofil p;
    p.pfad = pfad;
    p.name = TextAusPfad(pfad.stem());
    const IniDatei ini(pfad);
    p.typText = ini.LeseText(V::kSektion, V::kWebshop.name);
    // The number is cast without a range check; ShoptypSuffix gives "" for anything other than
    // 1–3.
    p.typ = static_cast<Shoptyp>(ini.Lese(V::kWebshop));
    const std::string prefix = ini.Lese(V::kPrefix);
    // A rejected prefix leaves p.prefix at its default, so the text never reaches the SQL where
    // "<PREFIX>" is replaced.
    if (IstGueltigerPrefix(prefix)) {
        p.prefix = prefix;
    } else {
        p.ungueltigerPrefix = prefix;
    }
    p.verbindung.server = ini.Lese(V::kServer);
    p.verbindung.benutzer = ini.Lese(V::kUser);
    p.verbindung.passwort = ini.Lese(V::kPasswort);
    p.verbindung.datenbank = ini.Lese(V::kDatenbank);
    const Porteintrag port = LesePortSchluessel(ini, V::kPort);
    p.verbindung.port = port.port;
    p.ungueltigerPort = port.fehler;
    // Fixed at 90 seconds, not read from the ini.
    p.verbindung.timeoutSekunden = 90;
    p.verbindung.zeitlimitSekunden = LeseZeitlimit(ini);
    p.verbindung.neuverbindungen = LeseNeuverbindungen(ini);
    p.verbindung.verschluesselung = LeseDbVerschluesselung(ini);
    p.verbindung.tls.zertifikat = ini.Lese(V::kZertifikat);
    p.verbindung.tls.fingerabdruck = ini.Lese(V::kFingerabdruck);
    // Runs after the connection port is read, so the connection port's error takes precedence over
    // the SSH port's error.
    p.verbindung.ssh = LeseSshEinstellungen(ini, &p.ungueltigerPort);
    p.trennpause = LeseTrennpause(ini);
    // A negative wait becomes 0.
    p.sperreWartenSekunden = std::max<long long>(0, ini.Lese(V::kSperreWarten));
    p.sperreUebernehmen = LeseSperreUebernehmen(ini);
    return p;
}

}  // namespace kolma
