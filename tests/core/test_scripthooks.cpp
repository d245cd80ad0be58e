/*
 * Tests running SQL script files through the script hooks. FuehreScriptAus logs an info line for
 * an empty path and an error for a missing file, and skips both. For an existing file it runs the
 * statements until the first failure, then logs an error and also shows the person one. The
 * MitFehlerlogAus variants and MyScriptError instead log each failing statement with its server
 * message and go on with the next. Tests needing a server point the DbLauf connection at a fresh
 * TestDatenbank with SetzeDaten, then call Verbinde.
 */
#include <gtest/gtest.h>

#include "core/ScriptHooks.h"
#include "tests/support/DbTesthilfe.h"

using namespace kolma;
using kolma::test::DbLauf;
using kolma::test::FehlerZeile;
using kolma::test::InfoZeile;
using kolma::test::TestDatenbank;
using Zeilen = std::vector<std::string>;

namespace {
void Schreibe(const fs::path& p, const std::string& inhalt) {
    SchreibeAtomar(p, inhalt);
}
}  // namespace

TEST(FuehreScriptAus, OhneDateiOderOhneLabel) {
    DbLauf lauf;
    FuehreScriptAus(lauf.umg, "", "vor Export ");
    // An empty label with an empty path logs nothing: the expected log below holds only the line
    // from the first call and the one for the missing file.
    FuehreScriptAus(lauf.umg, "", "");
    const std::string fehlt = TextAusPfad(lauf.ordner.Pfad() / "gelöscht.SQL");
    FuehreScriptAus(lauf.umg, fehlt, "nach Import ");
    EXPECT_EQ(
        lauf.LogZeilen(),
        (Zeilen{InfoZeile("Keine Script-Datei für vor Export "),
                FehlerZeile("Scriptdatei \"" + fehlt + "\" existiert nicht. Ausführung übersprungen")}));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    // A missing file counts as a logged error but is not passed to the person's protocol.
    EXPECT_TRUE(lauf.person.protokoll.empty());
}

TEST(FuehreScriptAus, LaeuftDurch) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    const fs::path datei = lauf.ordner.Pfad() / "Vor Export.SQL";
    // the prefix mark is not replaced in the person's scripts
    Schreibe(
        datei,
        "-- eigene Tabelle\r\nCREATE TABLE h (t VARCHAR(20));\r\nINSERT INTO h VALUES ('<PREFIX>;x');\r\n");
    const std::string pfad = TextAusPfad(datei);
    FuehreScriptAus(lauf.umg, pfad, "vor Export ");
    const auto z = lauf.LogZeilen();
    // Only the last two log lines are compared, so lines logged before the script started do not
    // matter.
    EXPECT_EQ(
        Zeilen(z.end() - 2, z.end()),
        (Zeilen{InfoZeile("Führe Script vor Export \"" + pfad + "\" aus."), InfoZeile("Script beendet")}));
    // The stored value still holds the mark literally, so the text was passed to the server
    // untouched.
    EXPECT_EQ(tdb.Con().Abfrage("SELECT t FROM h").Text(0, "t"), "<PREFIX>;x");
    EXPECT_TRUE(lauf.person.protokoll.empty());
}

// The second of three statements fails: the first stays, the third does not run.
TEST(FuehreScriptAus, HaeltBeimErstenFehler) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    tdb.Con().Ausfuehren("CREATE TABLE h (id INT PRIMARY KEY)");
    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    const fs::path datei = lauf.ordner.Pfad() / "Vor Export.SQL";
    Schreibe(datei,
             "INSERT INTO h VALUES (1);\r\nINSERT INTO fehlt VALUES (2);\r\nINSERT INTO h VALUES (3);\r\n");
    const std::string pfad = TextAusPfad(datei);
    FuehreScriptAus(lauf.umg, pfad, "vor Export ");
    const auto ids = tdb.Con().Abfrage("SELECT id FROM h");
    // Exactly one row means the first insert stayed and was not rolled back, and the third never
    // ran after the second failed.
    ASSERT_EQ(ids.Anzahl(), 1u);
    EXPECT_EQ(ids.Zahl(0, "id"), 1);
    const auto z = lauf.LogZeilen();
    EXPECT_EQ(Zeilen(z.end() - 2, z.end()),
              (Zeilen{InfoZeile("Führe Script vor Export \"" + pfad + "\" aus."),
                      FehlerZeile("Fehler im Script. Ausführung abgebrochen.")}));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    // The person gets a single error text naming the path between CRLF breaks, unlike the shorter
    // log line.
    EXPECT_EQ(lauf.person.Texte("Fehler"),
              Zeilen{"Fehler im Script !\r\n\r\nDie Ausführung des Scriptes \r\n\"" + pfad +
                     "\"\r\nwar nicht möglich. "});
}

TEST(FuehreScriptAus, OhneVerbindungIstEinFehler) {
    DbLauf lauf;
    const fs::path datei = lauf.ordner.Pfad() / "Nach Import.SQL";
    Schreibe(datei, "SELECT 1;");
    // Without Verbinde the run fails like a failing statement and ends with the same log line and
    // one message to the person.
    FuehreScriptAus(lauf.umg, TextAusPfad(datei), "nach Import ");
    EXPECT_EQ(lauf.LogZeilen().back(), FehlerZeile("Fehler im Script. Ausführung abgebrochen."));
    EXPECT_EQ(lauf.person.Texte("Fehler").size(), 1u);
}

TEST(MyScriptError, FehlerzeileUndMeldung) {
    DbLauf lauf;
    // The numeric code 1146 does not appear in either logged line; only the statement and the
    // server text do.
    MyScriptError(lauf.log, ScriptFehler{"INSERT INTO x VALUES (1)", "Table 'shop.x' doesn't exist", 1146});
    EXPECT_EQ(lauf.LogZeilen(), (Zeilen{FehlerZeile("Script-Fehler : INSERT INTO x VALUES (1)"),
                                        "    Meldung : Table 'shop.x' doesn't exist"}));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
}

// The upload script: every failing statement logged and skipped.
TEST(MyScriptError, UploadScriptLaeuftWeiter) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    tdb.Con().Ausfuehren("CREATE TABLE h (id INT PRIMARY KEY)");
    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    const fs::path datei = lauf.ordner.Pfad() / "KOLMASHOP.SQL";
    Schreibe(datei,
             "INSERT INTO h VALUES (1);\r\nINSERT INTO h VALUES (1);\r\nINSERT INTO h VALUES (2);\r\n");
    int runden = 0;
    // Worked case: of three inserts the second repeats key 1, so two run, one error is logged, and
    // the callback is called once.
    const auto e = FuehreScriptdateiMitFehlerlogAus(lauf.db, lauf.log, datei, [&] { ++runden; });
    EXPECT_EQ(e.ausgefuehrt, 2u);
    EXPECT_EQ(runden, 1);
    const auto z = lauf.LogZeilen();
    EXPECT_EQ(Zeilen(z.end() - 2, z.end()), (Zeilen{FehlerZeile("Script-Fehler : INSERT INTO h VALUES (1)"),
                                                    "    Meldung : Duplicate entry '1' for key 'PRIMARY'"}));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    EXPECT_EQ(tdb.Con().Abfrage("SELECT COUNT(*) AS n FROM h").Zahl(0, "n"), 2);
    // Here the script is a string with statements split only by ';'. The missing table fails, yet
    // the last DELETE still runs, so the error count goes from 1 to 2 and the table ends empty.
    FuehreScriptMitFehlerlogAus(lauf.db, lauf.log,
                                "DELETE FROM h WHERE id=2;DELETE FROM fehlt;DELETE FROM h");
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);
    EXPECT_EQ(tdb.Con().Abfrage("SELECT COUNT(*) AS n FROM h").Zahl(0, "n"), 0);
}

TEST(LeseScriptZeilen, ZeilenUnveraendertOderKeine) {
    test::TempOrdner ordner;
    std::string inhalt;
    Zeilen erwartet;
    // Every third line (3, 6, ... 300) is empty and the rest keep two trailing blanks, so 300
    // lines must come back 300 unchanged, with no trimming and no dropped empty lines.
    for (int i = 1; i <= 300; ++i) {
        const std::string z = i % 3 == 0 ? "" : "UPDATE t SET a=" + std::to_string(i) + ";  ";
        inhalt += z + "\r\n";
        erwartet.push_back(z);
    }
    Schreibe(ordner.Pfad() / "Vor Script.SQL", inhalt);
    EXPECT_EQ(LeseScriptZeilen(TextAusPfad(ordner.Pfad() / "Vor Script.SQL")), erwartet);
    Schreibe(ordner.Pfad() / "leer.SQL", "");
    EXPECT_TRUE(LeseScriptZeilen(TextAusPfad(ordner.Pfad() / "leer.SQL")).empty());
    // A missing file and an empty path both give an empty list, the same as an empty file.
    EXPECT_TRUE(LeseScriptZeilen(TextAusPfad(ordner.Pfad() / "fehlt.SQL")).empty());
    EXPECT_TRUE(LeseScriptZeilen("").empty());
}
