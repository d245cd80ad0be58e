#include "orders/ImportSicherung.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

#include "core/plattform/Verschieben.h"

namespace kolma {

namespace {

constexpr const char* kEndungen[] = {".ADR", ".BES"};

std::string OffenesLog(std::string_view laufname) {
    return std::string(laufname) + ".LOG.offen";
}

bool HatInhalt(const fs::path& pfad) {
    std::error_code ec;
    const auto groesse = fs::file_size(pfad, ec);
    return !ec && groesse > 0;
}

bool Existiert(const fs::path& pfad) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(pfad, ec));
}

// "<laufname>_yyyy-mm-dd_hh-nn-ss", with "_2", "_3", ... while a kept copy of that name exists.
std::string FreierName(const fs::path& ordner, std::string_view laufname, const Zeitpunkt& z) {
    char zeit[40];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d_%02d-%02d-%02d", z.jahr, z.monat, z.tag, z.stunde,
                  z.minute, z.sekunde);
    const std::string basis = std::string(laufname) + "_" + zeit;
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? basis : basis + "_" + std::to_string(n);
        bool frei = true;
        for (const char* endung : {".ADR", ".BES", ".LOG"})
            frei = frei && !Existiert(ordner / PfadAus(name + endung));
        if (frei) return name;
    }
}

void Verschiebe(const fs::path& von, const fs::path& nach) {
    // the name was free a moment ago; a copy that appeared meanwhile is not replaced
    const std::error_code ec = VerschiebeOhneErsetzen(von, nach);
    if (ec == std::errc::file_exists) throw std::runtime_error(TextAusPfad(nach) + " existiert bereits");
    if (ec) throw std::runtime_error(TextAusPfad(von) + " : " + ec.message());
}

// Seconds of a local time on one scale (the clock change of a night does not matter here).
std::chrono::sys_seconds Sekunden(const Zeitpunkt& z) {
    using namespace std::chrono;
    return sys_days{year{z.jahr} / month{static_cast<unsigned>(z.monat)} /
                    day{static_cast<unsigned>(z.tag)}} +
           hours{z.stunde} + minutes{z.minute} + seconds{z.sekunde};
}

// When a kept copy was kept, read from its name ("<laufname>_yyyy-mm-dd_hh-nn-ss[_n]"
// with .ADR, .BES or .LOG); empty for any other file. The name is what counts:
// a move keeps the time the file was last written, which may lie long before.
std::optional<Zeitpunkt> GesichertAm(const std::string& name) {
    static const std::regex muster(R"(.*_(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)(_\d+)?\.(ADR|BES|LOG))",
                                   std::regex::icase);
    std::smatch m;
    if (!std::regex_match(name, m, muster)) return std::nullopt;
    const auto zahl = [&](int i) { return std::stoi(m[i].str()); };
    const Zeitpunkt z{zahl(1), zahl(2), zahl(3), zahl(4), zahl(5), zahl(6)};
    const std::chrono::year_month_day datum{std::chrono::year{z.jahr} / z.monat / z.tag};
    if (!datum.ok() || z.stunde > 23 || z.minute > 59 || z.sekunde > 59) return std::nullopt;
    return z;
}

}  // namespace

fs::path GesichertOrdner(const fs::path& importOrdner) {
    return importOrdner / "Gesichert";
}

bool HatUngeleseneImportdateien(const fs::path& importOrdner, std::string_view laufname) {
    for (const char* endung : kEndungen) {
        if (HatInhalt(FindeOhneGross(importOrdner, std::string(laufname) + endung))) return true;
    }
    return false;
}

void MerkeLogUngelesenerImportdateien(const fs::path& importOrdner, std::string_view laufname,
                                      const fs::path& logPfad) {
    if (!HatUngeleseneImportdateien(importOrdner, laufname) || !IstDatei(logPfad)) return;
    const fs::path ordner = GesichertOrdner(importOrdner);
    std::error_code ec;
    fs::create_directories(ordner, ec);
    const fs::path ziel = ordner / PfadAus(OffenesLog(laufname));
    if (ec || Existiert(ziel)) return;
    fs::copy_file(logPfad, ziel, ec);
    if (!ec) fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write, ec);
}

std::optional<GesicherteImportdateien> SichereUngeleseneImportdateien(const fs::path& importOrdner,
                                                                      std::string_view laufname,
                                                                      const Zeitpunkt& jetzt) {
    const fs::path ordner = GesichertOrdner(importOrdner);
    std::error_code ec;
    if (!HatUngeleseneImportdateien(importOrdner, laufname)) {
        // KOLMA has read them meanwhile: a log noted for them is not needed
        fs::remove(ordner / PfadAus(OffenesLog(laufname)), ec);
        return std::nullopt;
    }
    fs::create_directories(ordner, ec);
    if (ec) throw std::runtime_error(TextAusPfad(ordner) + " : " + ec.message());
    const std::string name = FreierName(ordner, laufname, jetzt);
    for (const char* endung : kEndungen) {
        const fs::path datei = FindeOhneGross(importOrdner, std::string(laufname) + endung);
        if (Existiert(datei)) Verschiebe(datei, ordner / PfadAus(name + endung));
    }
    GesicherteImportdateien g{TextAusPfad(importOrdner.filename()) + "/Gesichert/" + name};
    const fs::path log = ordner / PfadAus(OffenesLog(laufname));
    g.mitLog = Existiert(log);
    if (g.mitLog) Verschiebe(log, ordner / PfadAus(name + ".LOG"));
    return g;
}

std::vector<std::string> EntferneAlteSicherungen(const fs::path& importOrdner, long long tage,
                                                 const Zeitpunkt& jetzt) {
    std::vector<std::string> entfernt;
    const fs::path ordner = GesichertOrdner(importOrdner);
    std::error_code ec;
    if (tage <= 0 || !fs::is_directory(ordner, ec)) return entfernt;
    const auto grenze = Sekunden(jetzt) - std::chrono::days(tage);
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        const std::string name = TextAusPfad(it->path().filename());
        const auto am = GesichertAm(name);
        if (!am || Sekunden(*am) >= grenze) continue;
        if (fs::remove(it->path(), e2)) entfernt.push_back(name);
    }
    return entfernt;
}

}  // namespace kolma
