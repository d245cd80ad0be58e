#include "orders/ImportSicherung.h"

#include <cstdio>
#include <stdexcept>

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
    if (Existiert(nach)) throw std::runtime_error(TextAusPfad(nach) + " existiert bereits");
    std::error_code ec;
    fs::rename(von, nach, ec);
    if (ec) throw std::runtime_error(TextAusPfad(von) + " : " + ec.message());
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

std::vector<std::string> EntferneAlteSicherungen(const fs::path& importOrdner, long long tage) {
    std::vector<std::string> entfernt;
    const fs::path ordner = GesichertOrdner(importOrdner);
    std::error_code ec;
    if (tage <= 0 || !fs::is_directory(ordner, ec)) return entfernt;
    const auto grenze = fs::file_time_type::clock::now() - std::chrono::hours(24) * tage;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        const auto zeit = it->last_write_time(e2);
        if (e2 || zeit >= grenze) continue;
        if (fs::remove(it->path(), e2)) entfernt.push_back(TextAusPfad(it->path().filename()));
    }
    return entfernt;
}

}  // namespace kolma
