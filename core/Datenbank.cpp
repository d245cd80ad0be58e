#include "core/Datenbank.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "core/Datenbankhilfen.h"

namespace kolma {

namespace {
constexpr std::string_view kVerbindung = "Verbindung";
}  // namespace

bool IstGueltigerPrefix(std::string_view prefix) {
    for (const char c : prefix) {
        const auto u = static_cast<unsigned char>(c);
        const bool erlaubt = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '$' || u >= 0x80;
        if (!erlaubt) return false;
    }
    return true;
}

void OeffneDBAction(Umgebung& umg) {
    if (umg.db.Verbunden()) umg.db.Trenne();
    umg.log.Info("Öffne Datenbank...");
    const IniDatei ini = umg.Einstellungen();
    Verbindungsdaten daten;
    daten.server = ini.LeseText(kVerbindung, "Server");
    daten.benutzer = ini.LeseText(kVerbindung, "User");
    daten.passwort = ini.LeseText(kVerbindung, "Passwort");
    daten.datenbank = ini.LeseText(kVerbindung, "Datenbank");
    const long long port = ini.LeseInt(kVerbindung, "Port", 3306);
    daten.port = port > 0 && port <= 65535 ? static_cast<unsigned>(port) : 3306;
    daten.timeoutSekunden = 90;
    const std::string prefix = ini.LeseText(kVerbindung, "Prefix");

    std::optional<std::string> fehler;
    if (!IstGueltigerPrefix(prefix)) {
        // the prefix stands unquoted before every table name
        fehler = "Ungültiger Tabellen-Prefix \"" + prefix + "\"";
    } else if (daten.passwort.empty()) {
        Anmeldedaten anmeldung{daten.server, daten.benutzer, "", daten.datenbank, daten.port};
        if (umg.person.Anmeldung(anmeldung)) {
            daten.server = anmeldung.server;
            daten.benutzer = anmeldung.benutzer;
            daten.passwort = anmeldung.passwort;
            daten.datenbank = anmeldung.datenbank;
            daten.port = anmeldung.port;
        } else {
            fehler = "Anmeldung abgebrochen";
        }
    }
    if (!fehler) {
        umg.db.SetzeDaten(daten);
        try {
            umg.db.Verbinde();
        } catch (const DatenbankFehler& e) {
            fehler = e.what();
        }
    }
    if (fehler) {
        umg.log.Info(*fehler);
        umg.person.Meldung(Meldungsart::Fehler, "Verbindung zu Datenbank konnte nicht hergestellt werden.");
        umg.log.Info("Fehler beim Öffnen der Datenbank");
        umg.log.Info("");
    }
    umg.prefix = IstGueltigerPrefix(prefix) ? prefix : "";
}

void SchliesseDBAction(Umgebung& umg) {
    if (umg.db.Verbunden()) umg.db.Trenne();
}

void GetSprachenAction(Umgebung& umg) {
    umg.sprachen = LeseListe(umg.db, umg.Tabelle("languages"), "languages_id", "name");
}

Trennpausendaten LeseTrennpause(const IniDatei& ini) {
    Trennpausendaten d;
    d.trennen = ini.LeseBool(kVerbindung, "Trennen", false);
    const double sekunden = ini.LeseDezimal(kVerbindung, "Wiederverbinden", 0.5);
    d.millisekunden =
        std::isfinite(sekunden) && sekunden > 0 ? std::llround(std::min(sekunden, 86400.0) * 1000) : 0;
    return d;
}

void WarteMillisekunden(long long ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Trennpause(Umgebung& umg, bool trennen, long long millisekunden,
                const std::function<void(long long)>& warte) {
    if (!trennen) return;
    umg.db.Trenne();
    warte(millisekunden);
    umg.log.Info("Warte " + std::to_string(millisekunden) + " ms...");
    umg.db.Verbinde();
}

void Trennpause(Umgebung& umg) {
    const Trennpausendaten d = LeseTrennpause(umg.Einstellungen());
    Trennpause(umg, d.trennen, d.millisekunden);
}

bool PruefeShoptyp(Umgebung& umg) {
    if (umg.shoptyp == 1 || umg.shoptyp == 2) return true;
    const std::string text =
        umg.shoptyp == 3
            ? std::string("Der Shoptyp VirtueMart wird nicht unterstützt. Übertragung nicht möglich.")
            : "Unbekannter Shoptyp " + std::to_string(umg.shoptyp) + ". Übertragung nicht möglich.";
    umg.log.Fehler(text);
    umg.person.Meldung(Meldungsart::Fehler, text);
    return false;
}

}  // namespace kolma
