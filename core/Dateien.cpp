#include "core/Dateien.h"

#include <atomic>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "core/Text.h"
#include "core/plattform/Dateisystem.h"
#include "core/plattform/Lesedatei.h"
#include "core/plattform/Prozess.h"

namespace kolma {

fs::path PfadAus(std::string_view cp1252) {
    const std::string utf8 = Cp1252NachUtf8(cp1252);
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextAusPfad(const fs::path& pfad) {
    // On Windows with backslashes, as a person reads a path there and as
    // Windows programs expect it in settings files (a path may be built from
    // "C:/..." text or a file dialog's answer).
    const std::u8string u = fs::path(pfad).make_preferred().u8string();
    return Utf8NachCp1252(std::string(u.begin(), u.end()));
}

bool IstDatei(const fs::path& pfad) {
    std::error_code ec;
    return !pfad.empty() && fs::is_regular_file(pfad, ec);
}

bool IstDatei(const std::string& cp1252) {
    return IstDatei(PfadAus(cp1252));
}

fs::path FindeOhneGross(const fs::path& ordner, std::string_view name) {
    std::error_code ec;
    const fs::path direkt = ordner / PfadAus(name);
    const bool vorhanden = fs::exists(direkt, ec);
    // Where the file system ignores letter case the name as asked finds the file
    // too, but the entry's own name is the one that counts (it is shown, logged
    // and replaced under that name).
    if (vorhanden && NamenUnterscheidenGrossKlein()) return direkt;
    fs::path ohneGross;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const fs::path eintrag = it->path().filename();
        if (eintrag == direkt.filename()) return it->path();
        if (ohneGross.empty() && GleichOhneGross(TextAusPfad(eintrag), name)) ohneGross = it->path();
    }
    return ohneGross.empty() ? direkt : ohneGross;
}

// Opened through the platform so that a writer may replace the file while it
// is read (Windows: shared for deletion, as an atomic replace needs).
std::optional<std::string> LeseDatei(const fs::path& pfad) {
    const Lesedatei datei(pfad);
    if (!datei) return std::nullopt;
    std::string inhalt;
    inhalt.reserve(static_cast<std::size_t>(datei.Groesse()));
    char puffer[1 << 16];
    for (;;) {
        const std::size_t n = datei.LeseAn(puffer, sizeof puffer, inhalt.size());
        if (!datei.Fehler().empty()) return std::nullopt;  // a read error, for example of a folder
        if (n == 0) return inhalt;
        inhalt.append(puffer, n);
    }
}

std::optional<std::vector<std::string>> LeseZeilen(const fs::path& pfad) {
    const auto inhalt = LeseDatei(pfad);
    if (!inhalt) return std::nullopt;
    std::vector<std::string> zeilen;
    std::string zeile;
    for (std::size_t i = 0; i < inhalt->size(); ++i) {
        const char c = (*inhalt)[i];
        if (c == '\r' || c == '\n') {
            zeilen.push_back(std::move(zeile));
            zeile.clear();
            if (c == '\r' && i + 1 < inhalt->size() && (*inhalt)[i + 1] == '\n') ++i;
        } else {
            zeile.push_back(c);
        }
    }
    if (!zeile.empty()) zeilen.push_back(std::move(zeile));
    return zeilen;
}

std::optional<std::string> LeseZeilenText(const fs::path& pfad) {
    const auto zeilen = LeseZeilen(pfad);
    if (!zeilen) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < zeilen->size(); ++i) {
        if (i > 0) text += '\n';
        text += (*zeilen)[i];
    }
    return text;
}

namespace {
std::atomic<unsigned> gTempZaehler{0};

fs::path Tempname(const fs::path& ziel, long long prozess, unsigned zaehler) {
    fs::path temp = ziel;
    temp += ".~" + std::to_string(prozess) + "_" + std::to_string(zaehler) + ".tmp";
    return temp;
}
}  // namespace

bool PasstAlsDateiname(const fs::path& name) {
    // native(): UTF-8 bytes where names are bytes, UTF-16 units on Windows
    return name.native().size() <= kLaengsterDateiname;
}

fs::path LaengsterTempname(const fs::path& ziel) {
    // process numbers are 32 bits wide on both systems
    return Tempname(ziel, 4294967295LL, std::numeric_limits<unsigned>::max());
}

SchreibschutzFehler::SchreibschutzFehler(const fs::path& datei)
    : std::runtime_error("Die Datei " + TextAusPfad(datei) +
                         " ist schreibgeschützt. Sie wurde nicht verändert.") {}

AtomareDatei::AtomareDatei(fs::path ziel, fs::perms rechte) : ziel_(std::move(ziel)) {
    if (IstSchreibgeschuetzt(ziel_)) throw SchreibschutzFehler(ziel_);
    temp_ = Tempname(ziel_, EigeneProzessnummer(), gTempZaehler++);
    // The messages name the file the person knows, never its temporary neighbour.
    if (const std::error_code grund = LegeDateiAn(temp_, rechte)) {
        throw std::runtime_error("Datei " + TextAusPfad(ziel_) +
                                 " kann nicht angelegt werden: " + grund.message());
    }
    aus_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!aus_) throw std::runtime_error("Datei " + TextAusPfad(ziel_) + " kann nicht geschrieben werden");
}

AtomareDatei::~AtomareDatei() {
    if (!fertig_) {
        aus_.close();
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void AtomareDatei::Schreibe(std::string_view daten) {
    aus_.write(daten.data(), static_cast<std::streamsize>(daten.size()));
}

void AtomareDatei::BeginneAufPlatte() {
    aus_.flush();
    BeginneSchreibenAufPlatte(temp_);
}

void AtomareDatei::SchreibeZeile(std::string_view zeile) {
    Schreibe(zeile);
    Schreibe("\r\n");
}

void AtomareDatei::SetzeZiel(fs::path ziel) {
    if (ziel.parent_path() != ziel_.parent_path()) {
        throw std::logic_error("AtomareDatei: " + TextAusPfad(ziel) + " liegt nicht im Ordner von " +
                               TextAusPfad(ziel_));
    }
    if (IstSchreibgeschuetzt(ziel)) throw SchreibschutzFehler(ziel);
    ziel_ = std::move(ziel);
}

void AtomareDatei::Abschliessen() {
    aus_.flush();
    const bool ok = static_cast<bool>(aus_);
    aus_.close();
    if (!ok) throw std::runtime_error("Datei " + TextAusPfad(ziel_) + " konnte nicht geschrieben werden");
    // Data on disk before the name points at it: a crash leaves the old or the new file.
    if (const std::error_code grund = SchreibeAufPlatte(temp_)) {
        throw std::runtime_error("Datei " + TextAusPfad(ziel_) +
                                 " konnte nicht geschrieben werden: " + grund.message());
    }
    if (IstSchreibgeschuetzt(ziel_)) throw SchreibschutzFehler(ziel_);  // protected meanwhile
    const std::error_code ec = ErsetzeDatei(temp_, ziel_);
    if (ec)
        throw std::runtime_error("Datei " + TextAusPfad(ziel_) +
                                 " konnte nicht ersetzt werden: " + ec.message());
    fertig_ = true;
}

void SchreibeAtomar(const fs::path& ziel, std::string_view inhalt, fs::perms rechte) {
    AtomareDatei datei(ziel, rechte);
    datei.Schreibe(inhalt);
    datei.Abschliessen();
}

DateiSperre::DateiSperre(const fs::path& datei) : sperrdatei_(Sperrdatei(datei)) {
    // A read-only folder gives no lock: nothing can be written there anyway.
    griff_ = SperreExklusiv(sperrdatei_);
}

DateiSperre::~DateiSperre() {
    // no lock file stays behind in the folder
    GibSperreFreiUndEntferne(griff_, sperrdatei_);
}

fs::path DateiSperre::Sperrdatei(const fs::path& datei) {
    return datei.parent_path() / PfadAus("." + TextAusPfad(datei.filename()) + ".lock");
}

namespace {
// The writing process of a name "<ziel>.~<pid>_<n>.tmp"; 0 when it is no such name.
long long TempProzess(const std::string& name) {
    if (!name.ends_with(".tmp")) return 0;
    const auto tilde = name.rfind(".~");
    const auto strich = name.find('_', tilde == std::string::npos ? 0 : tilde);
    if (tilde == std::string::npos || strich == std::string::npos) return 0;
    const auto pid = LeseGanzzahl(name.substr(tilde + 2, strich - tilde - 2));
    const auto zaehler = LeseGanzzahl(name.substr(strich + 1, name.size() - 4 - strich - 1));
    return pid && zaehler && *pid > 0 ? *pid : 0;
}
}  // namespace

std::vector<std::string> RaeumeVerwaisteTempDateienAuf(const fs::path& ordner) {
    std::vector<std::string> entfernt;
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = TextAusPfad(it->path().filename());
        const long long pid = TempProzess(name);
        if (pid == 0 || pid == EigeneProzessnummer() || !it->is_regular_file()) continue;
        if (ProzessLaeuft(pid)) continue;
        std::error_code weg;
        if (fs::remove(it->path(), weg)) entfernt.push_back(name);
    }
    return entfernt;
}

}  // namespace kolma
