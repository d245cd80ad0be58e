/*
 * Tests the transfer log: how a line is built from a message, a time flag and a marker, how bytes
 * that are not text are escaped, and how lines are counted and written straight to the file. It
 * also checks that a run header starts the run's file anew and that a failed write reaches the
 * caller. A fixed clock makes every timestamp the same, so whole file contents can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include "core/TransferLog.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {
// Fixed instant, so the timestamp inside every expected line is known in advance.
const Zeitpunkt kZeit{2026, 12, 11, 17, 5, 33};
Uhr FesteUhr() {
    return [] { return kZeit; };
}
}  // namespace

// The layout is the marker, two spaces, date and time, then " : " and the message. Without a time,
// a marker is followed directly by " : ". An empty message gives an empty line even when a marker
// is given.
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
    // Escaping is first checked on the bare line text, then below through a real write to the
    // file.
    for (const auto& f : faelle) EXPECT_EQ(TransferLog::Zeilentext(f.meldung, false, "", kZeit), f.zeile);

    TempOrdner ordner;
    TransferLog log(ordner.Pfad(), FesteUhr());
    // In the file, a lone CR, a lone LF and CR LF inside the message stay as they are, while 0x1A
    // and NUL become \xNN. The line itself is ended with CR LF.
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
    // Of the three lines written, one is counted as an error and one as a warning.
    EXPECT_EQ(log.Fehleranzahl(), 1);
    EXPECT_EQ(log.Warnungsanzahl(), 1);
    // the folder is created with its missing parents
    EXPECT_EQ(*LeseDatei(t.Pfad() / "OSC" / "Log" / "KOLMASHOP.LOG"),
              "\r\n:@  11.12.2026  -  17:05:33 : kaputt\r\n:x  11.12.2026  -  17:05:33 : anders\r\n");
}

TEST(TransferLog, KopfBeginntDieDateiDesLaufsNeu) {
    TempOrdner t;
    TransferLog log(t.Pfad(), FesteUhr());
    // The run name becomes the file name, with .LOG appended, in the Log folder.
    log.SetzeLaufname("ae_0101");
    log.Info("alter Lauf");
    // The header throws away the earlier "alter Lauf" line. The file then starts with the version,
    // the program path, each parameter on its own line and a separator line.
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
    // A failing write is thrown as LogFehler from the logging call itself, not held back.
    EXPECT_THROW(log.Info("x"), LogFehler);
}
