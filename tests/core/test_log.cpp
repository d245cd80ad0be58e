#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/TransferLog.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {
const Zeitpunkt kZeit{2026, 12, 11, 17, 5, 33};
Uhr FesteUhr() {
    return [] { return kZeit; };
}
}  // namespace

TEST(TransferLog, Zeilenformate) {
    struct Fall {
        const char* meldung;
        bool mitZeit;
        const char* marker;
        const char* zeile;
    };
    const Fall faelle[] = {
        {"Verbindung zu MySQL-Server hergestellt.", true, ":)",
         ":)  11.12.2026  -  17:05:33 : Verbindung zu MySQL-Server hergestellt."},
        {"Fehler bei Datenbankverbindung", true, ":@",
         ":@  11.12.2026  -  17:05:33 : Fehler bei Datenbankverbindung"},
        {"Es wird Preisstufe 1 verwendet", false, "", "Es wird Preisstufe 1 verwendet"},
        {"ohne Marker", true, "", "11.12.2026  -  17:05:33 : ohne Marker"},
        {"nur Marker", false, ":|", ":| : nur Marker"},
        {"", true, ":@", ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(TransferLog::Zeilentext(f.meldung, f.mitZeit, f.marker, kZeit), f.zeile);
    }
}

// What a file or a server sent is quoted in log lines (a failing statement,
// the server's error): bytes that are no text are written as \xNN, umlauts
// and the line ends that continue a message stay.
TEST(TransferLog, SteuerzeichenWerdenMaskiert) {
    using namespace std::string_literals;
    const struct {
        std::string meldung;
        std::string zeile;
    } faelle[] = {
        {"Script-Fehler : PK\x03\x04\0\0"s, "Script-Fehler : PK\\x03\\x04\\x00\\x00"},
        {"\x1B[31mrot\x7F", "\\x1B[31mrot\\x7F"},
        {"M\xF6"
         "bel \x80 \x81\x8D\x8F\x90\x9D",
         "M\xF6"
         "bel \x80 \\x81\\x8D\\x8F\\x90\\x9D"},
        {"Zeile 1\r\n\tZeile 2", "Zeile 1\r\n\tZeile 2"},
    };
    for (const auto& f : faelle) EXPECT_EQ(TransferLog::Zeilentext(f.meldung, false, "", kZeit), f.zeile);

    TempOrdner ordner;
    TransferLog log(ordner.Pfad(), FesteUhr());
    log.Fehler("Script-Fehler : \x89PNG\r\n\x1A\n\0\0\0\rIHDR"s);
    EXPECT_EQ(LeseDatei(log.LogPfad()),
              ":@  11.12.2026  -  17:05:33 : Script-Fehler : \x89PNG\r\n\\x1A\n\\x00\\x00\\x00\rIHDR\r\n");
}

TEST(TransferLog, ZaehltUndSchreibtJedeZeileSofort) {
    TempOrdner t;
    TransferLog log(t.Pfad() / "OSC", FesteUhr());
    log.SchreibeLog("", true, false, ":|");  // empty message: empty line, still counted
    log.Fehler("kaputt");
    log.SchreibeLog("anders", true, false, ":x");
    EXPECT_EQ(log.Fehleranzahl(), 1);
    EXPECT_EQ(log.Warnungsanzahl(), 1);
    // the folder is created with its missing parents
    EXPECT_EQ(*LeseDatei(t.Pfad() / "OSC" / "Log" / "KOLMASHOP.LOG"),
              "\r\n:@  11.12.2026  -  17:05:33 : kaputt\r\n:x  11.12.2026  -  17:05:33 : anders\r\n");
}

TEST(TransferLog, KopfBeginntDieDateiDesLaufsNeu) {
    TempOrdner t;
    TransferLog log(t.Pfad(), FesteUhr());
    log.SetzeLaufname("ae_0101");
    log.Info("alter Lauf");
    log.SchreibeLogKopf("2.2.1.0", {"AE_0101", "AS", "Mein Shop"});
    log.Info("Öffne Datenbank...");
    EXPECT_EQ(*LeseDatei(t.Pfad() / "Log" / "ae_0101.LOG"),
              "KOLMASHOP II V.2.2.1.0\r\nProgrammpfad : " + t.Pfad().string() +
                  "\r\n Parameter 1 : AE_0101\r\n Parameter 2 : AS\r\n Parameter 3 : Mein Shop\r\n"
                  "===============================================\r\n"
                  ":)  11.12.2026  -  17:05:33 : \xD6"
                  "ffne Datenbank...\r\n");
}

TEST(TransferLog, SchreibfehlerErreichtDenAufrufer) {
    TempOrdner t;
    // a file where the Log folder should be: the folder cannot be created
    SchreibeAtomar(t.Pfad() / "Log", "");
    TransferLog log(t.Pfad(), FesteUhr());
    EXPECT_THROW(log.Info("x"), LogFehler);
}

namespace {
#ifdef __linux__
// How many descriptors of this process are open on `pfad`.
int OffeneDeskriptoren(const fs::path& pfad) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code lesen;
        if (fs::read_symlink(e.path(), lesen) == pfad) ++n;
    }
    return n;
}
#endif
}  // namespace

// The file stays open between lines, and every line is in the file (not in a
// buffer of the process) before the next one is written: a reader that opens
// it meanwhile sees each complete line, and the end of the run closes it.
TEST(TransferLog, DateiBleibtOffenUndJedeZeileIstSofortLesbar) {
    TempOrdner t;
    TransferLog log(t.Pfad(), FesteUhr());
    log.SetzeLaufname("ae_0101");
    std::string erwartet;
    for (const char* text : {"eins", "zwei", "drei"}) {
        log.Zeile(text);
        erwartet += std::string(text) + "\r\n";
        EXPECT_EQ(LeseDatei(log.LogPfad()), erwartet);
#ifdef __linux__
        EXPECT_EQ(OffeneDeskriptoren(log.LogPfad()), 1);
#endif
    }
    log.Schliesse();
#ifdef __linux__
    EXPECT_EQ(OffeneDeskriptoren(log.LogPfad()), 0);
#endif
    // another run name: the first file is closed, the second opened
    log.Zeile("vier");
    log.SetzeLaufname("ae_0202");
    log.Zeile("fünf");
    EXPECT_EQ(LeseDatei(t.Pfad() / "Log" / "ae_0101.LOG"), erwartet + "vier\r\n");
    EXPECT_EQ(LeseDatei(t.Pfad() / "Log" / "ae_0202.LOG"), "f\xFCnf\r\n");
#ifdef __linux__
    EXPECT_EQ(OffeneDeskriptoren(t.Pfad() / "Log" / "ae_0101.LOG"), 0);
#endif
}

// What others do to the file between two lines, the next line survives: a
// removed file or folder is created anew, a header empties the file, and lines of another writer of the same
// file (another process, another log) stay between ours.
TEST(TransferLog, WasAndereMitDerDateiTunUeberstehtDieNaechsteZeile) {
    struct Fall {
        const char* was;
        std::function<void(const fs::path&)> tue;
        std::string danach;  // the file after "zwei"
    };
    const std::vector<Fall> faelle = {
        {"Datei entfernt", [](const fs::path& p) { fs::remove(p); }, "zwei\r\n"},
#ifndef _WIN32
        {"Ordner entfernt", [](const fs::path& p) { fs::remove_all(p.parent_path()); }, "zwei\r\n"},
#endif
        {"anderer Schreiber",
         [](const fs::path& p) {
             TransferLog anderer(p.parent_path().parent_path(), FesteUhr());
             anderer.SetzeLaufname("ae_0101");
             anderer.Zeile("fremd");
         },
         "eins\r\nfremd\r\nzwei\r\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TempOrdner t;
        TransferLog log(t.Pfad(), FesteUhr());
        log.SetzeLaufname("ae_0101");
        log.Zeile("eins");
        f.tue(log.LogPfad());
        log.Zeile("zwei");
        EXPECT_EQ(LeseDatei(log.LogPfad()), f.danach);
    }
    TempOrdner t;
    TransferLog log(t.Pfad(), FesteUhr());
    log.Zeile("alt");
    log.SchreibeLog("neu", false, true, "");
    EXPECT_EQ(LeseDatei(log.LogPfad()), "neu\r\n");
}

// A crash loses nothing that was logged: the process ends without running a
// destructor or flushing anything, and its lines are in the file.
TEST(TransferLogDeathTest, AbsturzVerliertKeineZeile) {
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Log" / "KOLMASHOP.LOG";
    EXPECT_EXIT(
        {
            TransferLog log(t.Pfad(), FesteUhr());
            log.Zeile("vor dem Absturz");
            log.Fehler("letzte Zeile");
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(LeseDatei(pfad), "vor dem Absturz\r\n:@  11.12.2026  -  17:05:33 : letzte Zeile\r\n");
}
