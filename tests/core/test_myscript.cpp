/*
 * Tests the script runner. It splits SQL text into statements, sends them over a connection in
 * batches of stapelStatements, calls zwischendurch between batches and reports each failure
 * through beiFehler. In Weiter mode the run goes on after a failure; in Abbrechen it stops. After
 * a lost connection, only statements that can safely go twice are sent again, and the others are
 * reported as not sent again. DbLauf supplies a connection joined to a log, so tests can compare
 * the log lines written on a loss. Files are read in pieces, with DELIMITER changes, comment lines
 * and strings that span several lines.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/MyScript.h"
#include "tests/support/DbTesthilfe.h"

using namespace kolma;
using kolma::test::DbLauf;
using kolma::test::TestDatenbank;

namespace {
// One reported failure: the statement text without its terminator, and the server error code.
struct Gemeldet {
    std::string statement;
    unsigned code;
};

// Ids of the table in ascending order, for comparing whole table contents.
std::vector<long long> Ids(MyCon& c, const std::string& tabelle = "t") {
    std::vector<long long> ids;
    const auto e = c.Abfrage("SELECT id FROM " + tabelle + " ORDER BY id");
    for (std::size_t i = 0; i < e.Anzahl(); ++i) ids.push_back(e.Zahl(i, "id"));
    return ids;
}

// Each statement ends with ";\r\n", so splitting must also drop the CR LF.
std::string Einfuegen(int id) {
    return "INSERT INTO t (id) VALUES (" + std::to_string(id) + ");\r\n";
}
}  // namespace

// Failures in the middle, at the end and at the start of batches: each one is
// reported with its own text and the run goes on right after it.
TEST(MyScript, WeiterNachFehlernInnerhalbEinesStapels) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY)");
    c.Ausfuehren("INSERT INTO t VALUES (100)");
    // batches of 4: [0..3] [4..7] [8..11]; failing: 5 (middle), 6 (right after), 7 (last of a batch), 8
    // (first)
    std::string sql;
    const std::set<int> kaputt = {5, 6, 7, 8};
    // Statements 5 to 8 insert 100, which already exists, giving four duplicate-key failures among
    // 12 statements.
    for (int i = 0; i < 12; ++i) sql += Einfuegen(kaputt.contains(i) ? 100 : i);
    MyScript script(c);
    // Batches of 4 put failure 5 in the middle of batch 2, failure 7 at its end and failure 8 at
    // the start of batch 3.
    script.stapelStatements = 4;
    std::vector<Gemeldet> gemeldet;
    int runden = 0;
    script.beiFehler = [&](const ScriptFehler& f) { gemeldet.push_back({std::string(f.statement), f.code}); };
    script.zwischendurch = [&] { ++runden; };
    const auto e = script.FuehreAus(sql, MyScript::Modus::Weiter);
    ASSERT_EQ(gemeldet.size(), 4u);
    for (const auto& g : gemeldet) {
        EXPECT_EQ(g.statement, "INSERT INTO t (id) VALUES (100)");
        EXPECT_EQ(g.code, 1062u);
    }
    // Ids 5 to 8 are missing, and 100 comes from the setup.
    EXPECT_EQ(Ids(c), (std::vector<long long>{0, 1, 2, 3, 4, 9, 10, 11, 100}));
    // 8 statements run plus 4 failed make all 12.
    EXPECT_EQ(e.ausgefuehrt, 8u);
    EXPECT_EQ(e.fehlgeschlagen, 4u);
    EXPECT_FALSE(e.abgebrochen);
    // ersteMeldung holds the server text of the first failure.
    EXPECT_NE(e.ersteMeldung.find("Duplicate entry"), std::string::npos);
    // zwischendurch ran once per batch: 12 statements / 4 = 3.
    EXPECT_EQ(runden, 3);
}

TEST(MyScript, AbbrechenBeimErstenFehler) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY)");
    MyScript script(c);
    std::vector<Gemeldet> gemeldet;
    script.beiFehler = [&](const ScriptFehler& f) { gemeldet.push_back({std::string(f.statement), f.code}); };
    // Abbrechen stops at the first failure. The third statement never runs, and the failure is
    // reported once, without its semicolon and newline.
    const auto e = script.FuehreAus(
        "INSERT INTO t VALUES (1);\nINSERT INTO gibtsnicht VALUES (2);\nINSERT INTO t VALUES (3);",
        MyScript::Modus::Abbrechen);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_EQ(e.ausgefuehrt, 1u);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0].statement, "INSERT INTO gibtsnicht VALUES (2)");
    EXPECT_EQ(Ids(c), (std::vector<long long>{1}));
}

// A statement that loses the connection goes through the connection's loss
// handling ([Execute]: reconnect, then raise): one error line, the statement
// is reported as failed, and the rest of the batch runs on the new connection.
TEST(MyScript, VerbindungsverlustImStapel) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    tdb.Con().Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY)");
    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    MyScript script(lauf.db);
    std::vector<Gemeldet> gemeldet;
    script.beiFehler = [&](const ScriptFehler& f) { gemeldet.push_back({std::string(f.statement), f.code}); };
    // The KILL ends the runner's own connection. It is the one reported failure, and the two
    // inserts count as run.
    const auto e = script.FuehreAus("INSERT INTO t VALUES (1);KILL CONNECTION_ID();INSERT INTO t VALUES (3);",
                                    MyScript::Modus::Weiter);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0].statement, "KILL CONNECTION_ID()");
    EXPECT_EQ(e.ausgefuehrt, 2u);
    EXPECT_EQ(Ids(tdb.Con()), (std::vector<long long>{1, 3}));
    EXPECT_TRUE(lauf.db.Verbunden());
    // Only the loss wrote an error line. The connect lines before and after it are info lines.
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    using kolma::test::FehlerZeile;
    using kolma::test::InfoZeile;
    EXPECT_EQ(
        lauf.LogZeilen(),
        (std::vector<std::string>{
            InfoZeile("Stelle Verbindung zu MySQL-Server her..."),
            InfoZeile("Verbindung zu MySQL-Server hergestellt."),
            FehlerZeile("[Execute] Die Verbindung wurde während der Ausführung eines SQL-Befehls getrennt."),
            InfoZeile("Stelle Verbindung zu MySQL-Server her..."),
            InfoZeile("Verbindung zu MySQL-Server hergestellt."),
        }));
}

// Statements from the one at which the connection was lost to the end of its
// batch may have run. After the reconnect those that can go twice go again
// (an insert that meets its own row counts as run); the others are reported
// as not sent again and counted, so no row comes twice. Triggers kill the
// connection after their row is stored (MyISAM keeps it).
TEST(MyScript, NachVerbindungsverlustWiederholtWasSicherIst) {
    // Triggers kill the connection when the value 99 is written. Fields: t holds the expected ids
    // of t, zeilenInZ the rows of z, v the final s.v, gemeldet the statements reported as not sent
    // again, verloren and wiederholt the counts of those not resent and resent, and verluste the
    // number of losses (error lines).
    KOLMA_BRAUCHT_DB();
    struct Fall {
        const char* name;
        MyScript::Modus modus;
        const char* sql;
        std::vector<long long> t;
        long long zeilenInZ;
        long long v;
        std::vector<std::string> gemeldet;
        std::size_t verloren;
        std::size_t wiederholt;
        int verluste;
    };
    const std::string zEinfuegen = "INSERT INTO z (x) VALUES (5)";
    // Case 1: the insert of 99 stores its row, then kills. Of the four statements in doubt, the z
    // insert is not resent; the other three go again. Case 2: the z row of 99 is kept once and not
    // rewritten. Case 3: the update kills every time, goes twice, is then reported, and causes two
    // losses. Case 4: Abbrechen stops at the unresent z insert, so 3 never goes in and v stays 0.
    const Fall faelle[] = {
        {"lost after its row, the rest of the batch in doubt",
         MyScript::Modus::Weiter,
         "INSERT INTO t VALUES (1);INSERT INTO t VALUES (99);UPDATE s SET v=7 WHERE id=1;"
         "INSERT INTO z (x) VALUES (5);INSERT INTO t VALUES (3)",
         {1, 3, 99},
         0,
         7,
         {zEinfuegen},
         1,
         3,
         1},
        {"a counter row is not written twice",
         MyScript::Modus::Weiter,
         "INSERT INTO z (x) VALUES (99);UPDATE s SET v=7 WHERE id=1",
         {},
         1,
         7,
         {"INSERT INTO z (x) VALUES (99)"},
         1,
         1,
         1},
        {"a statement that loses the connection every time goes twice, not more",
         MyScript::Modus::Weiter,
         "INSERT INTO t VALUES (1);UPDATE s SET v=99 WHERE id=1;INSERT INTO t VALUES (4)",
         {1, 4},
         0,
         99,
         {"UPDATE s SET v=99 WHERE id=1"},
         1,
         1,
         2},
        {"a hook script stops at the statement not sent again",
         MyScript::Modus::Abbrechen,
         "INSERT INTO t VALUES (99);INSERT INTO z (x) VALUES (5);INSERT INTO t VALUES (3)",
         {99},
         0,
         0,
         {zEinfuegen},
         1,
         1,
         1},
    };
    for (const auto& f : faelle) {
        TestDatenbank tdb;
        auto& admin = tdb.Con();
        admin.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=MyISAM");
        admin.Ausfuehren("CREATE TABLE z (nr INT AUTO_INCREMENT PRIMARY KEY, x INT) ENGINE=MyISAM");
        admin.Ausfuehren("CREATE TABLE s (id INT PRIMARY KEY, v INT) ENGINE=MyISAM");
        admin.Ausfuehren("INSERT INTO s VALUES (1, 0)");
        for (const char* tabelle : {"t", "z", "s"}) {
            // The trigger watches id on t, x on z and v on s. It fires after an insert on t and z
            // and after an update on s.
            const std::string spalte = tabelle[0] == 't' ? "id" : tabelle[0] == 'z' ? "x" : "v";
            admin.Ausfuehren(std::string("CREATE TRIGGER kill_") + tabelle + " AFTER " +
                             (tabelle[0] == 's' ? "UPDATE" : "INSERT") + " ON " + tabelle +
                             " FOR EACH ROW IF NEW." + spalte +
                             " = 99 THEN KILL CONNECTION CONNECTION_ID(); END IF");
        }
        DbLauf lauf;
        lauf.db.SetzeDaten(tdb.Daten());
        lauf.db.Verbinde();
        MyScript script(lauf.db);
        std::vector<std::string> gemeldet;
        script.beiFehler = [&](const ScriptFehler& e) {
            gemeldet.emplace_back(e.statement);
            // Every failure reported in these cases must be marked as not sent again.
            EXPECT_TRUE(e.nichtWiederholt) << f.name;
        };
        const auto e = script.FuehreAus(f.sql, f.modus);
        EXPECT_EQ(Ids(admin), f.t) << f.name;
        EXPECT_EQ(admin.Abfrage("SELECT COUNT(*) AS n FROM z").Zahl(0, "n"), f.zeilenInZ) << f.name;
        EXPECT_EQ(admin.Abfrage("SELECT v FROM s").Zahl(0, "v"), f.v) << f.name;
        EXPECT_EQ(gemeldet, f.gemeldet) << f.name;
        EXPECT_EQ(e.verloren, f.verloren) << f.name;
        EXPECT_EQ(e.wiederholt, f.wiederholt) << f.name;
        EXPECT_EQ(e.abgebrochen, f.modus == MyScript::Modus::Abbrechen) << f.name;
        EXPECT_EQ(lauf.log.Fehleranzahl(), f.verluste) << f.name;  // one line per loss
    }
}

TEST(MyScript, OhneVerbindung) {
    MyCon c;
    MyScript script(c);
    int gemeldet = 0;
    script.beiFehler = [&](const ScriptFehler&) { ++gemeldet; };
    // With no connection, Abbrechen reports one failure and stops.
    const auto e = script.FuehreAus("SELECT 1;SELECT 2", MyScript::Modus::Abbrechen);
    EXPECT_TRUE(e.abgebrochen);
    // Weiter throws DatenbankFehler after a single report, so gemeldet rises only to 2 across both
    // runs.
    EXPECT_EQ(gemeldet, 1);
    // the upload script does not report every one of its statements again
    EXPECT_THROW(script.FuehreAus("SELECT 1;SELECT 2", MyScript::Modus::Weiter), DatenbankFehler);
    EXPECT_EQ(gemeldet, 2);
}

TEST(MyScript, GespeicherteProzedurUndAufruf) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    MyScript script(c);
    std::vector<Gemeldet> gemeldet;
    script.beiFehler = [&](const ScriptFehler& f) { gemeldet.push_back({std::string(f.statement), f.code}); };
    // DELIMITER lines change the terminator, so the procedure body with its inner semicolons goes
    // as one statement. The second CALL fuelle(1) fails on the duplicate key.
    const auto e = script.FuehreAus(
        "CREATE TABLE t (id INT PRIMARY KEY);\n"
        "DELIMITER $$\n"
        "CREATE PROCEDURE fuelle(n INT)\nBEGIN\n  INSERT INTO t VALUES (n);\n  SELECT * FROM t;\nEND$$\n"
        "DELIMITER ;\n"
        "CALL fuelle(1);INSERT INTO t VALUES (2);CALL fuelle(1);INSERT INTO t VALUES (3);SELECT * FROM t;",
        MyScript::Modus::Weiter);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0].statement, "CALL fuelle(1)");
    // Six statements ran: the CREATE TABLE, the CREATE PROCEDURE, the first CALL, both inserts and
    // the SELECT. The DELIMITER lines are not counted.
    EXPECT_EQ(e.ausgefuehrt, 6u);
    EXPECT_EQ(Ids(c), (std::vector<long long>{1, 2, 3}));
}

// A file larger than one read piece, with the comment lines the upload writes
// for statements it ran at once, texts over several lines and a "Vor Script" part.
TEST(MyScript, GrosseDateiInStuecken) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY, text TEXT)");
    test::TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "KOLMASHOP.SQL";
    constexpr int kAnzahl = 20000;
    {
        std::ofstream aus(datei, std::ios::binary);
        // The leading comment line is skipped, the SET is run and the blank lines are ignored.
        aus << "-- Vor Script\r\nSET @a = 1;\r\n\r\n\r\n";
        for (int i = 1; i <= kAnzahl; ++i) {
            // Lines starting with # are skipped even though they hold a semicolon.
            if (i % 10 == 0) aus << "# INSERT INTO t VALUES (" << i << ", \"schon; ausgeführt\");\r\n";
            // Inside the quoted text, the ;, # and -- must neither split the statement nor start a
            // comment. The escaped quotes must not end the string.
            aus << "INSERT INTO t VALUES (" << i << ", \"Zeile 1;\\r\\nZeile 2 '" << i
                << "' \\\"x\\\" # kein Kommentar -- auch nicht\");\r\n";
        }
        aus << "UPDATE t SET text=CONCAT(text, ';') WHERE id=" << kAnzahl << ";\r\n";
    }
    // Over 1 MiB, so the statements must be put together across read pieces.
    ASSERT_GT(fs::file_size(datei), 1u << 20);
    MyScript script(c);
    int fehler = 0;
    int runden = 0;
    script.beiFehler = [&](const ScriptFehler&) { ++fehler; };
    script.zwischendurch = [&] { ++runden; };
    const auto e = script.FuehreDateiAus(datei, MyScript::Modus::Weiter);
    EXPECT_EQ(fehler, 0);
    // The SET, 20,000 inserts and the final UPDATE make kAnzahl + 2 statements.
    EXPECT_EQ(e.ausgefuehrt, static_cast<std::size_t>(kAnzahl + 2));
    // At least 40 calls, at least one for every 500 statements.
    EXPECT_GE(runden, kAnzahl / 500);
    EXPECT_EQ(c.Abfrage("SELECT COUNT(*) AS n FROM t").Zahl(0, "n"), kAnzahl);
    const auto letzte = c.Abfrage("SELECT text FROM t WHERE id=" + std::to_string(kAnzahl));
    // The UPDATE added ';' to the last row. The \r\n and \" escapes in the file became real CR LF
    // and quotes in the stored text.
    EXPECT_EQ(letzte.Text(0, "text"), "Zeile 1;\r\nZeile 2 '20000' \"x\" # kein Kommentar -- auch nicht;");
}

TEST(MyScript, UnlesbareDatei) {
    MyCon c;
    MyScript script(c);
    // An unreadable file throws std::runtime_error before any statement is sent.
    EXPECT_THROW(script.FuehreDateiAus("/gibt/es/nicht.sql", MyScript::Modus::Weiter), std::runtime_error);
}
