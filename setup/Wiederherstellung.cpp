#include "setup/Wiederherstellung.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/ScriptHooks.h"
#include "core/Text.h"
#include "setup/Sicherung.h"

namespace kolma {

namespace {

constexpr std::size_t kKopfBytes = 64 * 1024;

bool BeginntOhneGross(std::string_view s, std::string_view anfang) {
    return s.size() >= anfang.size() && GleichOhneGross(s.substr(0, anfang.size()), anfang);
}

// `name`, `name` or name up to the ";" of a USE statement.
std::string Bezeichner(std::string_view rest) {
    std::string s = Trimme(rest);
    if (!s.empty() && s.back() == ';') s = Trimme(s.substr(0, s.size() - 1));
    if (s.size() >= 2 && s.front() == '`' && s.back() == '`')
        return ErsetzeAlle(s.substr(1, s.size() - 2), "``", "`");
    return s;
}

}  // namespace

std::string ManuelleSicherungsDateiname(std::string_view shop, const Zeitpunkt& z) {
    char zeit[40];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d %02d-%02d", z.jahr, z.monat, z.tag, z.stunde, z.minute);
    return std::string(shop) + " - " + zeit + ".SQL";
}

fs::path ErstelleManuelleSicherung(MyCon& con, const fs::path& programmOrdner, std::string_view shop,
                                   const Zeitpunkt& zeit) {
    const fs::path ordner = SicherungsOrdner(programmOrdner);
    fs::create_directories(ordner);
    const fs::path datei = ordner / PfadAus(ManuelleSicherungsDateiname(shop, zeit));
    SchreibeDump(con, WaehleTabellen(con, "").tabellen, datei);
    return datei;
}

Sicherungskopf LeseSicherungskopf(const fs::path& datei) {
    std::ifstream ein(datei, std::ios::binary);
    if (!ein) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    std::string kopf(kKopfBytes, '\0');
    ein.read(kopf.data(), static_cast<std::streamsize>(kopf.size()));
    if (ein.bad()) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    kopf.resize(static_cast<std::size_t>(ein.gcount()));

    Sicherungskopf k;
    bool ersteZeile = true;
    for (std::string zeile : Teile(kopf, '\n')) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (ersteZeile) {
            ersteZeile = false;
            if (zeile == "-- KOLMASHOP Datenbanksicherung") {
                k.herkunft = Sicherungskopf::Herkunft::Kolmashop;
            } else if (BeginntOhneGross(zeile, "-- MariaDB dump ") ||
                       BeginntOhneGross(zeile, "-- MySQL dump ")) {
                k.herkunft = Sicherungskopf::Herkunft::MariadbDump;
            }
        }
        if (k.herkunft == Sicherungskopf::Herkunft::Kolmashop && BeginntOhneGross(zeile, "-- Datenbank : ")) {
            if (!k.datenbank) k.datenbank = zeile.substr(15);
        } else if (k.herkunft == Sicherungskopf::Herkunft::MariadbDump &&
                   BeginntOhneGross(zeile, "-- Host: ")) {
            const auto p = zeile.find("Database: ");
            if (p != std::string::npos && !k.datenbank) {
                const std::string name = Trimme(zeile.substr(p + 10));
                if (!name.empty()) k.datenbank = name;
            }
        } else if (BeginntOhneGross(zeile, "USE ")) {
            if (!k.wechselZu) k.wechselZu = Bezeichner(std::string_view(zeile).substr(4));
        } else if (BeginntOhneGross(zeile, "CREATE TABLE") || BeginntOhneGross(zeile, "INSERT INTO")) {
            break;  // a USE after the first table is the file's own affair
        }
    }
    if (!k.datenbank && k.wechselZu) k.datenbank = k.wechselZu;
    return k;
}

std::string WiederherstellenFrage(const fs::path& datei, std::string_view server, std::string_view datenbank,
                                  const Sicherungskopf& kopf) {
    std::string text = "Die Sicherung\r\n\r\n" + TextAusPfad(datei) + "\r\n\r\nwird in die Datenbank \"" +
                       std::string(datenbank) + "\" auf dem Server \"" + std::string(server) +
                       "\" eingespielt. Tabellen der Datenbank, die in der Sicherung enthalten sind, werden "
                       "dabei überschrieben.";
    if (kopf.herkunft == Sicherungskopf::Herkunft::Unbekannt) {
        text += "\r\n\r\nAchtung : Die Datei ist keine Sicherung von KOLMASHOP oder mariadb-dump.";
    }
    if (kopf.datenbank && *kopf.datenbank != datenbank) {
        text += "\r\n\r\nAchtung : Laut ihrem Kopf ist die Datei eine Sicherung der Datenbank \"" +
                *kopf.datenbank + "\".";
    }
    if (kopf.wechselZu && *kopf.wechselZu != datenbank) {
        text += "\r\n\r\nAchtung : Die Datei wechselt selbst in die Datenbank \"" + *kopf.wechselZu +
                "\" (USE); ihre Tabellen werden dort angelegt.";
    }
    return text + "\r\n\r\nMöchten Sie die Sicherung wiederherstellen ?";
}

MyScript::Ergebnis SpieleSicherungEin(MyCon& con, TransferLog& log, const fs::path& datei,
                                      std::function<void(std::uint64_t, std::uint64_t)> fortschritt) {
    std::error_code ec;
    const std::uint64_t groesse = fs::file_size(datei, ec);
    log.Info("Beginne Wiederherstellung der Sicherung \"" + TextAusPfad(datei) + "\"");
    std::uint64_t stand = 0;
    const auto e = FuehreScriptdateiMitFehlerlogAus(
        con, log, datei,
        [&] {
            if (fortschritt) fortschritt(stand, ec ? 0 : groesse);
        },
        [&](std::uint64_t gelesen) { stand = gelesen; });
    if (fortschritt) fortschritt(ec ? stand : groesse, ec ? 0 : groesse);
    log.Info("Wiederherstellung beendet : " + std::to_string(e.ausgefuehrt) + " Anweisungen ausgeführt, " +
             std::to_string(e.fehlgeschlagen) + " fehlgeschlagen");
    return e;
}

}  // namespace kolma
