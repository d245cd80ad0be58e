/*
 * Checks a backup file and then plays it into the connected database, and also writes manual
 * backups. LeseKopf reads the file's first 64 KB. That head feeds two checks: PruefeSqlScript (a
 * byte test, then a search for a statement that starts with a command word) and LeseSicherungskopf
 * (origin, named database, table count, USE target). PruefeSicherungVollstaendig then streams the
 * whole file line by line. SpieleSicherungEin runs these checks in that order and throws before
 * the script runner sees any statement. Afterwards it sorts each statement's outcome by its first
 * two words to decide whether the restore failed.
 */
#include "setup/Wiederherstellung.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/ScriptHooks.h"
#include "core/SqlZerleger.h"
#include "core/Text.h"
#include "setup/Sicherung.h"

namespace kolma {

namespace {

// Every head-based check reads this much; a shorter file is read whole.
constexpr std::size_t kKopfBytes = 64 * 1024;

bool BeginntOhneGross(std::string_view s, std::string_view anfang) {
    // A string shorter than the prefix is false at once, so "USE" never matches "USE ".
    return s.size() >= anfang.size() && GleichOhneGross(s.substr(0, anfang.size()), anfang);
}

// What a statement of a backup does to the tables: only these bring a table
// back; the SET lines around them succeed whatever rights the user has.
enum class Tabellenanweisung { Keine, Anlegen, Sonstige };

// Takes at most two words, separated by any byte up to space. "  create\ttable `x`" gives Anlegen;
// "INSERT INTO t" is Sonstige on its first word; "SET NAMES utf8" is Keine. A failed DROP TABLE
// therefore counts as a failed table statement, but not as a table left uncreated.
Tabellenanweisung ArtDerAnweisung(std::string_view s) {
    std::vector<std::string> woerter;
    std::size_t i = 0;
    while (woerter.size() < 2 && i < s.size()) {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && static_cast<unsigned char>(s[j]) > ' ') ++j;
        // Trailing blanks give j == i, so no empty word is added and the loop ends at the string's
        // end.
        if (j > i) woerter.emplace_back(s.substr(i, j - i));
        i = j;
    }
    // False when there are fewer than n+1 words, so a lone "CREATE" is Keine.
    const auto ist = [&](std::size_t n, std::string_view wort) {
        return woerter.size() > n && GleichOhneGross(woerter[n], wort);
    };
    if (ist(0, "CREATE") && ist(1, "TABLE")) return Tabellenanweisung::Anlegen;
    if ((ist(0, "DROP") && ist(1, "TABLE")) || ist(0, "INSERT") || ist(0, "REPLACE"))
        return Tabellenanweisung::Sonstige;
    return Tabellenanweisung::Keine;
}

// `name`, `name` or name up to the ";" of a USE statement.
std::string Bezeichner(std::string_view rest) {
    // The ";" goes first so the closing backtick becomes the last character. "`a``b`;" gives
    // "a`b"; an unquoted name comes back trimmed but otherwise as it stands.
    std::string s = Trimme(rest);
    if (!s.empty() && s.back() == ';') s = Trimme(s.substr(0, s.size() - 1));
    if (s.size() >= 2 && s.front() == '`' && s.back() == '`')
        return ErsetzeAlle(s.substr(1, s.size() - 2), "``", "`");
    return s;
}

// The command words a statement of a script can begin with.
bool IstSqlBefehl(std::string_view wort) {
    // A word outside this list, the empty word included, keeps a statement from counting as a
    // command.
    static constexpr std::string_view kBefehle[] = {
        "ALTER",   "ANALYZE",  "BEGIN",    "CALL",   "CHANGE",   "CHECK",     "CHECKSUM", "COMMIT",  "CREATE",
        "DELETE",  "DESC",     "DESCRIBE", "DO",     "DROP",     "EXECUTE",   "EXPLAIN",  "FLUSH",   "GRANT",
        "HANDLER", "INSERT",   "KILL",     "LOAD",   "LOCK",     "OPTIMIZE",  "PREPARE",  "RELEASE", "RENAME",
        "REPAIR",  "REPLACE",  "RESET",    "REVOKE", "ROLLBACK", "SAVEPOINT", "SELECT",   "SET",     "SHOW",
        "START",   "TRUNCATE", "UNLOCK",   "UPDATE", "USE",      "WITH",      "XA",
    };
    for (const std::string_view b : kBefehle) {
        if (GleichOhneGross(wort, b)) return true;
    }
    return false;
}

// The first word of a statement; an executable comment "/*!40101 " or "/*M!100101 " in front is skipped.
std::string_view ErstesWort(std::string_view s) {
    if (s.starts_with("/*!") || s.starts_with("/*M!")) {
        std::size_t i = s.find('!') + 1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        s.remove_prefix(i);
    }
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    // Only ASCII letters are taken: "SELECT*" gives "SELECT", and a statement opening with "("
    // gives an empty word.
    std::size_t n = 0;
    while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z'))) ++n;
    return s.substr(0, n);
}

// Only an unopenable file or bad() throws. Reaching the end before kKopfBytes just sets failbit,
// and gcount trims the buffer to what was read, so an empty file gives "".
std::string LeseKopf(const fs::path& datei) {
    std::ifstream ein(datei, std::ios::binary);
    if (!ein) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    std::string kopf(kKopfBytes, '\0');
    ein.read(kopf.data(), static_cast<std::streamsize>(kopf.size()));
    if (ein.bad()) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    kopf.resize(static_cast<std::size_t>(ein.gcount()));
    return kopf;
}

}  // namespace

// The tests run cheapest first: empty, byte-order mark, NUL, control-byte share, then the SQL
// splitter.
std::string PruefeSqlScript(const fs::path& datei) {
    std::string_view kopf;
    const std::string gelesen = LeseKopf(datei);
    kopf = gelesen;
    if (kopf.empty()) return "sie ist leer";
    // FF FE starts both UTF-16 and UTF-32 little-endian, FE FF is UTF-16 big-endian, 00 00 FE FF
    // is UTF-32 big-endian. The last needs an explicit length because the literal begins with NUL.
    if (kopf.starts_with("\xFF\xFE") || kopf.starts_with("\xFE\xFF") ||
        kopf.starts_with(std::string_view("\0\0\xFE\xFF", 4)))
        return "sie ist in UTF-16 oder UTF-32 gespeichert; bitte als ANSI- oder UTF-8-Text speichern";
    // Tab, CR, LF, form feed and 0x1A are allowed; DEL counts. A full 65536-byte head is refused
    // once more than 6553 bytes count.
    std::size_t steuer = 0;
    for (const char c : kopf) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return "sie enth\xE4lt Bin\xE4rdaten";
        if ((b < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && b != 0x1A) || b == 0x7F)
            ++steuer;
    }
    // Text has next to none. A dump writes the bytes of binary columns as they
    // are, except NUL: a table of such data may bring a good share, but not
    // the tenth of random data.
    if (steuer * 10 > kopf.size()) return "sie enth\xE4lt Bin\xE4rdaten";
    bool befehl = false;
    bool anweisung = false;
    // anweisung records that any statement was found at all, which later picks between the two
    // messages.
    SqlZerleger zerleger([&](const SqlStatement& st) {
        anweisung = true;
        if (!befehl && IstSqlBefehl(ErstesWort(st.text))) befehl = true;
    });
    // Stripped after the byte tests but before splitting; otherwise the mark's bytes, not being
    // letters, would make the first word empty.
    if (kopf.starts_with("\xEF\xBB\xBF")) kopf.remove_prefix(3);  // UTF-8 with a byte-order mark
    // The head's end counts as the script's end: a statement cut there still shows its first word.
    zerleger.Fuettere(kopf);
    // Ende hands over the last statement even without a closing ";".
    zerleger.Ende();
    if (befehl) return {};
    // Statements without a command word, versus nothing but comments and blank lines.
    return anweisung ? "sie enth\xE4lt keine SQL-Anweisung" : "sie enth\xE4lt nur Kommentare oder Leerzeilen";
}

std::string ManuelleSicherungsDateiname(std::string_view shop, const Zeitpunkt& z) {
    char zeit[40];
    std::snprintf(zeit, sizeof zeit, "%04d-%02d-%02d %02d-%02d", z.jahr, z.monat, z.tag, z.stunde, z.minute);
    return std::string(shop) + " - " + zeit + ".SQL";
}

// Folder creation and dump failures propagate as exceptions; an existing folder is kept. The
// tables dumped are those WaehleTabellen returns for an empty argument.
fs::path ErstelleManuelleSicherung(MyCon& con, const fs::path& programmOrdner, std::string_view shop,
                                   const Zeitpunkt& zeit) {
    const fs::path ordner = SicherungsOrdner(programmOrdner);
    fs::create_directories(ordner);
    const fs::path datei = ordner / PfadAus(ManuelleSicherungsDateiname(shop, zeit));
    SchreibeDump(con, WaehleTabellen(con, "").tabellen, datei);
    return datei;
}

// The first line fixes the origin, and each field keeps the first value found. Scanning stops at
// the first CREATE TABLE or INSERT INTO line, or at the head's end.
Sicherungskopf LeseSicherungskopf(const fs::path& datei) {
    const std::string kopf = LeseKopf(datei);

    Sicherungskopf k;
    bool ersteZeile = true;
    for (std::string zeile : Teile(kopf, '\n')) {
        // Dropping CR lets the exact comparison below match files with CRLF line ends.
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
            // 15 is the length of "-- Datenbank : "; the rest of the line is taken untrimmed.
            if (!k.datenbank) k.datenbank = zeile.substr(15);
        } else if (k.herkunft == Sicherungskopf::Herkunft::Kolmashop &&
                   BeginntOhneGross(zeile, "-- Tabellen : ")) {
            // 14 is the length of "-- Tabellen : ".
            if (!k.tabellen) k.tabellen = LeseGanzzahl(Trimme(zeile.substr(14)));
        } else if (k.herkunft == Sicherungskopf::Herkunft::MariadbDump &&
                   BeginntOhneGross(zeile, "-- Host: ")) {
            // For a line such as "-- Host: localhost    Database: shop", the 10 characters of
            // "Database: " are skipped and "shop" is trimmed; an empty name leaves the field
            // unset.
            const auto p = zeile.find("Database: ");
            if (p != std::string::npos && !k.datenbank) {
                const std::string name = Trimme(zeile.substr(p + 10));
                if (!name.empty()) k.datenbank = name;
            }
        } else if (BeginntOhneGross(zeile, "USE ")) {
            // 4 skips "USE "; the USE line is checked for any origin, unknown included.
            if (!k.wechselZu) k.wechselZu = Bezeichner(std::string_view(zeile).substr(4));
        } else if (BeginntOhneGross(zeile, "CREATE TABLE") || BeginntOhneGross(zeile, "INSERT INTO")) {
            break;  // a USE after the first table is the file's own affair
        }
    }
    // Without a named database, the USE target stands in for it.
    if (!k.datenbank && k.wechselZu) k.datenbank = k.wechselZu;
    return k;
}

// An unknown origin returns "" without opening the file. Otherwise the file is read in 1 MiB
// pieces, and a line split between pieces is joined through rest.
std::string PruefeSicherungVollstaendig(const fs::path& datei, const Sicherungskopf& kopf) {
    using H = Sicherungskopf::Herkunft;
    if (kopf.herkunft == H::Unbekannt) return {};
    std::ifstream ein(datei, std::ios::binary);
    if (!ein) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");

    // Lines are only looked at where they begin: values inside an INSERT hold
    // no raw line breaks, so a line that starts with CREATE TABLE is one.
    long long tabellen = 0;
    std::string letzte;  // the last line that is not blank
    std::string rest;
    std::string puffer(1 << 20, '\0');
    const auto zeile = [&](std::string_view z) {
        // Case-sensitive and at line start only, trailing space included.
        if (z.starts_with("CREATE TABLE ")) ++tabellen;
        const std::string t = Trimme(z);
        if (!t.empty()) letzte = t;
    };
    while (ein) {
        ein.read(puffer.data(), static_cast<std::streamsize>(puffer.size()));
        const std::size_t n = static_cast<std::size_t>(ein.gcount());
        if (n == 0) break;
        std::string_view stueck(puffer.data(), n);
        std::size_t anfang = 0;
        for (std::size_t ende = stueck.find('\n'); ende != std::string_view::npos;
             anfang = ende + 1, ende = stueck.find('\n', anfang)) {
            // A non-empty rest means this line began in an earlier piece.
            if (!rest.empty()) {
                rest.append(stueck.substr(anfang, ende - anfang));
                zeile(rest);
                rest.clear();
            } else {
                zeile(stueck.substr(anfang, ende - anfang));
            }
        }
        // Of a line that goes on in the next piece only its start and its end matter.
        rest.append(stueck.substr(anfang));
        // A long line keeps its first 64 bytes, enough for the CREATE TABLE test, and its last
        // 1024, enough for the closing-line test. A 5000-byte rest becomes 1088 bytes.
        if (rest.size() > 4096) rest = rest.substr(0, 64) + rest.substr(rest.size() - 1024);
    }
    // The loop also ends on end of file; only bad() is a read error.
    if (ein.bad()) throw std::runtime_error("Datei " + TextAusPfad(datei) + " kann nicht gelesen werden");
    // A file without a final line break still has its last line counted here.
    if (!rest.empty()) zeile(rest);

    // A 100-character last line shows "..." followed by its characters 40 to 99.
    const std::string ende = letzte.size() > 60 ? "..." + letzte.substr(letzte.size() - 60) : letzte;
    if (kopf.herkunft == H::Kolmashop) {
        // A head without a count skips this test.
        if (kopf.tabellen && *kopf.tabellen != tabellen) {
            return "ihr Kopf nennt " + std::to_string(*kopf.tabellen) + " Tabellen, die Datei legt " +
                   std::to_string(tabellen) + " an";
        }
        if (letzte != "/*!40101 SET SQL_MODE=@KOLMA_SQL_MODE */;") {
            return "ihre Schlusszeilen fehlen, sie endet mit \"" + ende + "\"";
        }
    } else if (!letzte.starts_with("-- Dump completed")) {
        return "ihre Schlusszeile \"-- Dump completed\" fehlt, sie endet mit \"" + ende + "\"";
    }
    return {};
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
    // Compared exactly, so a database name differing only in case also triggers the warning.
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
    // A refused file is logged and thrown before the completeness check reads the whole file.
    if (const std::string grund = PruefeSqlScript(datei); !grund.empty()) {
        const std::string text = "Die Datei \"" + TextAusPfad(datei) + "\" ist kein SQL-Script : " + grund;
        log.Fehler(text + "; sie wird nicht eingespielt");
        throw std::runtime_error(text + ".");
    }
    // A cut file would drop tables and leave them empty or missing: refused before its first statement.
    const std::string unvollstaendig = PruefeSicherungVollstaendig(datei, LeseSicherungskopf(datei));
    if (!unvollstaendig.empty()) {
        const std::string text =
            "Die Sicherung \"" + TextAusPfad(datei) + "\" ist unvollständig : " + unvollstaendig;
        log.Fehler(text + "; sie wird nicht eingespielt");
        throw std::runtime_error(text + ".");
    }
    // On failure, ec is set and groesse is not used: every progress call then reports 0 as the
    // size.
    std::error_code ec;
    const std::uint64_t groesse = fs::file_size(datei, ec);
    log.Info("Beginne Wiederherstellung der Sicherung \"" + TextAusPfad(datei) + "\"");
    std::uint64_t stand = 0;
    // The tables' statements on their own: they are what a restore is for.
    std::size_t tabellenGelungen = 0;
    std::size_t tabellenFehlgeschlagen = 0;
    std::size_t nichtAngelegt = 0;
    std::string ersteTabellenmeldung;
    std::string ersteAnlegenmeldung;
    const auto e = FuehreScriptdateiMitFehlerlogAus(
        con, log, datei,
        [&] {
            if (fortschritt) fortschritt(stand, ec ? 0 : groesse);
        },
        [&](std::uint64_t gelesen) { stand = gelesen; },
        [&](const ScriptFehler& f) {
            // Only table statements count. A failed CREATE TABLE raises both counters; its message
            // is kept only for the first one.
            const Tabellenanweisung art = ArtDerAnweisung(f.statement);
            if (art == Tabellenanweisung::Keine) return;
            ++tabellenFehlgeschlagen;
            if (art == Tabellenanweisung::Anlegen && nichtAngelegt++ == 0) ersteAnlegenmeldung = f.meldung;
            if (ersteTabellenmeldung.empty()) ersteTabellenmeldung = f.meldung;
        },
        [&](std::string_view statement) {
            // Successes of DROP TABLE, CREATE TABLE, INSERT and REPLACE alike count.
            if (ArtDerAnweisung(statement) != Tabellenanweisung::Keine) ++tabellenGelungen;
        });
    // With a known size the final call reports size of size, so the bar ends full; otherwise it
    // reports the last byte count read.
    if (fortschritt) fortschritt(ec ? stand : groesse, ec ? 0 : groesse);
    const std::string zeile = "Wiederherstellung beendet : " + std::to_string(e.ausgefuehrt) +
                              " Anweisungen ausgeführt, " + std::to_string(e.fehlgeschlagen) +
                              " fehlgeschlagen";
    // The three failure cases are tested in this order. Fewer than one statement executed means
    // nothing reached the database.
    if (e.ausgefuehrt == 0) {
        // Nothing of the file reached the database: no success to report.
        log.Fehler(zeile);
        throw std::runtime_error("Keine Anweisung der Sicherung wurde ausgeführt (" +
                                 std::to_string(e.fehlgeschlagen) + " fehlgeschlagen" +
                                 (e.ersteMeldung.empty() ? std::string() : ", zuerst : " + e.ersteMeldung) +
                                 ").");
    }
    const auto zuerst = [](const std::string& meldung) {
        return meldung.empty() ? std::string() : ", zuerst : " + meldung;
    };
    // Needs at least one failure: a script with no table statements at all passes. With rights for
    // SET only, each SET succeeds and each CREATE fails, which lands here.
    if (tabellenFehlgeschlagen > 0 && tabellenGelungen == 0) {
        // Only the settings around the tables went through (a user without the rights, say).
        log.Fehler(zeile);
        throw std::runtime_error("Keine Tabelle der Sicherung wurde angelegt oder gefüllt (" +
                                 std::to_string(tabellenFehlgeschlagen) + " Anweisungen fehlgeschlagen" +
                                 zuerst(ersteTabellenmeldung) + ").");
    }
    // Any CREATE TABLE that failed fails the restore, even when the others succeeded.
    if (nichtAngelegt > 0) {
        // A table that could not be created is missing or keeps its old rows: the database is not the
        // backup's.
        log.Fehler(zeile);
        throw std::runtime_error(
            "Die Sicherung wurde nicht vollständig wiederhergestellt : " + std::to_string(nichtAngelegt) +
            " Tabelle(n) konnten nicht angelegt werden" + zuerst(ersteAnlegenmeldung) + ".");
    }
    // Success is logged only after all three tests have passed.
    log.Info(zeile);
    return e;
}

}  // namespace kolma
