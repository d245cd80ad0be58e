// The automatic backup: which tables, the file, the log lines and the progress
// row; and that a backup run through our script runner brings back the tables
// with their rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "core/ScriptHooks.h"
#include "setup/Sicherung.h"
#include "setup/Wiederherstellung.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/DbTesthilfe.h"
#include "tests/support/ProxyTesthilfe.h"

namespace kolma {
namespace {

using test::DbLauf;
using test::Pruefsummen;
using test::Tabellen;
using test::TestDatenbank;

struct SicherungsTest : ::testing::Test {
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        db = std::make_unique<TestDatenbank>("xtc");
        db->Con().Ausfuehren(test::BeispielShopSql(Shoptyp::XtCommerce, test::Umfang{4, 6, 8, 1}));
        lauf.SchreibeVerbindung(db->Daten());
        lauf.db.SetzeDaten(db->Daten());
        lauf.db.Verbinde();
        fs::remove(lauf.log.LogPfad());  // only the lines of the backup are looked at
    }
    std::unique_ptr<TestDatenbank> db;
    DbLauf lauf;
};

TEST_F(SicherungsTest, RestoresDumpedTablesWithTheirRowsThroughTheScriptRunner) {
    MyCon& con = db->Con();
    // Values that a careless dump loses: bytes outside cp1252 in a UTF-8 table,
    // binary data with NUL, quotes and backslashes, an auto-increment row 0, NULLs,
    // a generated column.
    con.Ausfuehren(
        "CREATE TABLE extra (id int NOT NULL auto_increment, t varchar(40) CHARACTER SET utf8mb4, "
        "l varchar(40), b blob, d decimal(15,4), n int NULL, g int AS (id * 2) VIRTUAL, dt datetime, "
        "PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT CHARSET=latin1");
    con.Ausfuehren("SET SESSION sql_mode='NO_AUTO_VALUE_ON_ZERO'");
    con.Ausfuehren(
        "INSERT INTO extra (id, t, l, b, d, n, dt) VALUES "
        "(0, _utf8mb4 0xCEA9E282AC20F09F988020, 'null row', NULL, 0, NULL, '0000-00-00 00:00:00'), "
        "(7, 'a''b\"c\\\\d;e', 'M\xF6"
        "bel \x80 ;''\"\\\\', 0x00275C220D0A1A, -12.5, 3, '2011-03-02 16:30:00'), "
        "(8, '', '', '', 1e3, -1, NULL)");
    con.Ausfuehren("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");

    const std::vector<std::string> tabellen = Tabellen(con);
    const auto vorher = Pruefsummen(con, tabellen);
    test::TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "dump.SQL";
    // every table, of either engine, is a sign of progress (it keeps the run's shop lock alive)
    std::size_t zeichen = 0;
    const auto auswahl = WaehleTabellen(lauf.db, "").tabellen;
    SchreibeDump(lauf.db, auswahl, datei, [&] { ++zeichen; });
    EXPECT_EQ(zeichen, auswahl.size());

    con.Ausfuehren("DELETE FROM products WHERE products_id > 2");
    con.Ausfuehren("UPDATE products_description SET products_name='geändert'");
    con.Ausfuehren("INSERT INTO categories (parent_id, categories_status) VALUES (0, 1)");
    con.Ausfuehren("DROP TABLE extra");
    con.Ausfuehren("TRUNCATE TABLE customers_status");
    ASSERT_NE(Pruefsummen(con, {"products", "products_description", "categories", "customers_status"}),
              (std::map<std::string, std::string>{{"products", vorher.at("products")},
                                                  {"products_description", vorher.at("products_description")},
                                                  {"categories", vorher.at("categories")},
                                                  {"customers_status", vorher.at("customers_status")}}));

    const auto ergebnis = FuehreScriptdateiMitFehlerlogAus(lauf.db, lauf.log, datei);
    EXPECT_EQ(ergebnis.fehlgeschlagen, 0u) << ergebnis.ersteMeldung;
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
    EXPECT_EQ(Tabellen(con), tabellen);
    EXPECT_EQ(Pruefsummen(con, tabellen), vorher);
    // The customer group 0 (Admin) came back as 0, not as a new number.
    EXPECT_EQ(
        con.Abfrage("SELECT COUNT(*) AS n FROM customers_status WHERE customers_status_id=0").Zahl(0, "n"),
        2);
    // The restore left the connection's own SQL mode as it was.
    EXPECT_EQ(lauf.db.Abfrage("SELECT @@SESSION.sql_mode AS m").Text(0, "m"), "NO_ENGINE_SUBSTITUTION");
}

// The shops of today: utf8 tables of osCommerce 2.3.4 and the utf8mb4 database
// of modified eCommerce (InnoDB), with texts cp1252 has and an emoji it has
// not, come back byte for byte after every table was dropped.
TEST(SicherungNeuerShops, RestoresUtf8TablesByteForByte) {
    KOLMA_BRAUCHT_DB();
    // osCommerce 2.3.4's utf8 (three bytes) holds no emoji: there a letter cp1252 lacks, U+0141
    for (const auto& [schema, zeichen] : {std::pair{test::Shopschema::OsCommerce234, "C581"},
                                          std::pair{test::Shopschema::Modified, "F09F8FA0"}}) {
        SCOPED_TRACE(test::FixtureName(schema));
        TestDatenbank db(test::FixtureName(schema));
        MyCon& con = db.Con();
        con.Ausfuehren(test::BeispielShopSql(schema, test::Umfang{4, 6, 8, 1}));
        con.Ausfuehren("UPDATE customers SET customers_lastname='Wei\xDF \x80 \xB4' WHERE customers_id=1");
        const std::string strasse = "4861757074737472" + std::string(zeichen);
        con.Ausfuehren("UPDATE address_book SET entry_street_address=CONVERT(X'" + strasse +
                       "' USING utf8mb4) WHERE address_book_id=1");
        DbLauf lauf;
        lauf.SchreibeVerbindung(db.Daten());
        lauf.db.SetzeDaten(db.Daten());
        lauf.db.Verbinde();
        const std::vector<std::string> tabellen = Tabellen(con);
        const auto vorher = Pruefsummen(con, tabellen);
        test::TempOrdner ordner;
        const fs::path datei = ordner.Pfad() / "dump.SQL";
        SchreibeDump(lauf.db, WaehleTabellen(lauf.db, "").tabellen, datei);
        for (const auto& tabelle : tabellen) con.Ausfuehren("DROP TABLE `" + tabelle + "`");

        const auto ergebnis = FuehreScriptdateiMitFehlerlogAus(lauf.db, lauf.log, datei);
        EXPECT_EQ(ergebnis.fehlgeschlagen, 0u) << ergebnis.ersteMeldung;
        EXPECT_EQ(Tabellen(con), tabellen);
        EXPECT_EQ(Pruefsummen(con, tabellen), vorher);
        EXPECT_EQ(
            con.Abfrage("SELECT HEX(entry_street_address) AS h FROM address_book WHERE address_book_id=1")
                .Text(0, "h"),
            strasse);
    }
}

// A user without the rights to drop and create tables restores nothing: the
// settings around the tables run, the tables' statements fail. That is a failed
// restore, not a success with a warning; so is one that may drop the tables but
// not create them again. A user with the rights restores the same file without
// a failure.
TEST_F(SicherungsTest, OhneRechteAufDieTabellenIstDieWiederherstellungFehlgeschlagen) {
    MyCon& con = db->Con();
    const std::vector<std::string> tabellen = Tabellen(con);
    const auto vorher = Pruefsummen(con, tabellen);
    test::TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "dump.SQL";
    SchreibeDump(lauf.db, WaehleTabellen(lauf.db, "").tabellen, datei);
    ASSERT_EQ(PruefeSicherungVollstaendig(datei, LeseSicherungskopf(datei)), "");

    const std::string name = "w" + db->Name().substr(0, 20);
    const std::string benutzer = "'" + name + "'@'" + db->Daten().server + "'";
    con.Ausfuehren("CREATE USER " + benutzer + " IDENTIFIED BY 'nur-lesen'");
    struct Aufraeumen {
        MyCon& con;
        std::string benutzer;
        ~Aufraeumen() { con.Ausfuehren("DROP USER " + benutzer); }
    } aufraeumen{con, benutzer};
    Verbindungsdaten eingeschraenkt = db->Daten();
    eingeschraenkt.benutzer = name;
    eingeschraenkt.passwort = "nur-lesen";

    const struct {
        const char* name;
        const char* rechte;
        std::string meldung;
        bool unveraendert;  // the tables dropped by the file stay dropped
    } faelle[] = {
        {"nur lesen", "SELECT", "Keine Tabelle der Sicherung wurde angelegt oder gef\xFCllt (", true},
        {"loeschen, aber nicht anlegen", "SELECT, INSERT, DROP",
         "Die Sicherung wurde nicht vollst\xE4ndig wiederhergestellt : " + std::to_string(tabellen.size()) +
             " Tabelle(n) konnten nicht angelegt werden, zuerst : ",
         false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        con.Ausfuehren(std::string("GRANT ") + f.rechte + " ON `" + db->Name() + "`.* TO " + benutzer);
        MyCon ohneRechte;
        ohneRechte.SetzeDaten(eingeschraenkt);
        ohneRechte.Verbinde();
        fs::remove(lauf.log.LogPfad());
        try {
            SpieleSicherungEin(ohneRechte, lauf.log, datei);
            ADD_FAILURE() << "als wiederhergestellt gemeldet";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(f.meldung, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("command denied"), std::string::npos) << e.what();
        }
        const auto zeilen = lauf.LogZeilen();
        const auto ende = std::find_if(zeilen.begin(), zeilen.end(), [](const std::string& z) {
            return z.find("Wiederherstellung beendet : ") != std::string::npos;
        });
        ASSERT_NE(ende, zeilen.end());
        EXPECT_TRUE(ende->starts_with(":@")) << *ende;  // an error line
        if (f.unveraendert) {
            EXPECT_EQ(Tabellen(con), tabellen);
            EXPECT_EQ(Pruefsummen(con, tabellen), vorher);
        }
    }

    const auto ergebnis = SpieleSicherungEin(lauf.db, lauf.log, datei);
    EXPECT_EQ(ergebnis.fehlgeschlagen, 0u) << ergebnis.ersteMeldung;
    EXPECT_EQ(Pruefsummen(con, tabellen), vorher);
}

TEST_F(SicherungsTest, TakesOnlyListedTablesThatExist) {
    struct Fall {
        std::string liste;
        std::vector<std::string> tabellen;
        std::vector<std::string> unbekannt;
    };
    const Fall faelle[] = {
        {"products,products_description", {"products", "products_description"}, {}},
        {" products , PRODUCTS,products", {"products"}, {}},
        {"products;DROP TABLE orders,nixda,,`orders`",
         {},
         {"products;DROP TABLE orders", "nixda", "`orders`"}},
    };
    for (const auto& f : faelle) {
        const Tabellenauswahl a = WaehleTabellen(lauf.db, f.liste);
        EXPECT_EQ(a.tabellen, f.tabellen) << f.liste;
        EXPECT_EQ(a.unbekannt, f.unbekannt) << f.liste;
    }
    EXPECT_EQ(WaehleTabellen(lauf.db, "").tabellen, Tabellen(db->Con()));
}

TEST_F(SicherungsTest, AutomaticBackupWritesFileLogLinesAndProgressRow) {
    lauf.umg.fortschritt =
        std::make_unique<Fortschritt>("2.2.1.0", "2", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
    const Uhr uhr = [] { return test::kTestZeit; };
    const fs::path datei = SichereDatenbank(lauf.umg, "AExp", "products,nixda,products_description", uhr);

    EXPECT_EQ(datei, lauf.ordner.Pfad() / "Sicherungen" / "AExp_2026-12-11_17-05.SQL");
    const std::string inhalt = *LeseDatei(datei);
    EXPECT_NE(inhalt.find("DROP TABLE IF EXISTS `products`;\r\n"), std::string::npos);
    EXPECT_NE(inhalt.find("DROP TABLE IF EXISTS `products_description`;\r\n"), std::string::npos);
    EXPECT_EQ(inhalt.find("`orders`"), std::string::npos);
    EXPECT_EQ(
        lauf.LogZeilen(),
        (std::vector<std::string>{
            test::InfoZeile("Beginne DB Sicherung..."),
            ":|  11.12.2026  -  17:05:33 : Die Tabelle \"nixda\" existiert nicht in der Datenbank und wird "
            "nicht gesichert.",
            test::InfoZeile("DB-Sicherung abgeschlossen")}));
    EXPECT_EQ(lauf.umg.fortschritt->Stand().zeilen[6], Zeilenstatus::Fertig);
    bool liefLaufend = false;
    for (const auto& s : lauf.person.fortschritt) liefLaufend |= s.zeilen[6] == Zeilenstatus::Laeuft;
    EXPECT_TRUE(liefLaufend);

    // A second backup in the same minute replaces the first; no temporary file stays.
    db->Con().Ausfuehren("DELETE FROM products");
    SichereDatenbank(lauf.umg, "AExp", "products", uhr);
    EXPECT_EQ(
        std::distance(fs::directory_iterator(lauf.ordner.Pfad() / "Sicherungen"), fs::directory_iterator()),
        1);
    EXPECT_EQ(LeseDatei(datei)->find("`products_description`"), std::string::npos);
}

TEST_F(SicherungsTest, FailingDumpThrowsLeavesNoFileAndMarksTheRowFailed) {
    lauf.umg.fortschritt =
        std::make_unique<Fortschritt>("2.2.1.0", "2", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
    lauf.db.Trenne();
    EXPECT_THROW(SichereDatenbank(lauf.umg, "AExp", "", [] { return test::kTestZeit; }), DatenbankFehler);
    EXPECT_EQ(lauf.umg.fortschritt->Stand().zeilen[6], Zeilenstatus::Fehler);
    EXPECT_TRUE(fs::is_empty(lauf.ordner.Pfad() / "Sicherungen"));
    for (const auto& z : lauf.LogZeilen()) EXPECT_EQ(z.find("DB-Sicherung abgeschlossen"), std::string::npos);
}

// A dump never reads a table a second time after a lost connection (its rows
// would come twice): the loss ends the backup. The run's connection repeats its
// queries again afterwards.
TEST_F(SicherungsTest, LostConnectionEndsTheDumpAndTheRunsRuleComesBack) {
    const auto toete = [&] {
        const auto id = lauf.db.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
        db->Con().Ausfuehren("KILL " + std::to_string(id));
    };
    const fs::path datei = lauf.ordner.Pfad() / "dump.sql";
    toete();
    EXPECT_THROW(SchreibeDump(lauf.db, {"products"}, datei), DatenbankFehler);
    EXPECT_FALSE(fs::exists(datei));
    EXPECT_TRUE(lauf.db.Verbunden());
    toete();
    EXPECT_EQ(lauf.db.Abfrage("SELECT 7 AS x").Zahl(0, "x"), 7);
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);
}

// While the backup reads a table (its connection stalls in the middle of that
// table's rows), the shop writes to its other tables: InnoDB tables are read
// in a snapshot without locks, a MyISAM table is locked only while it is read.
TEST(SicherungSperren, TheShopWritesWhileATableIsDumped) {
    KOLMA_BRAUCHT_DB();
    struct Fall {
        const char* engine;
        bool gelesenSchreibbar;  // the table being read
    };
    for (const Fall f : {Fall{"InnoDB", true}, Fall{"MyISAM", false}}) {
        TestDatenbank tdb;
        MyCon& admin = tdb.Con();
        for (const char* t : {"andere", "gross", "danach"}) {
            admin.Ausfuehren(std::string("CREATE TABLE ") + t +
                             " (id INT AUTO_INCREMENT PRIMARY KEY, n INT) ENGINE=" + f.engine);
            admin.Ausfuehren(std::string("INSERT INTO ") + t + " (n) VALUES (1), (2)");
        }
        DbLauf lauf;
        Verbindungsdaten d = tdb.Daten();
        test::TestProxy proxy(d.server, d.port);
        d.port = proxy.Port();
        lauf.db.SetzeDaten(d);
        lauf.db.Verbinde();
        proxy.VerstummeNach("` FROM `gross`");  // the query of the rows, not SHOW ... FROM `gross`
        auto dump = std::async(std::launch::async, [&] {
            try {
                SchreibeDump(lauf.db, {"andere", "gross", "danach"}, lauf.ordner.Pfad() / "dump.sql");
            } catch (const DatenbankFehler&) {
                // the stalled connection is cut at the end
            }
        });
        for (int i = 0; i < 3000 && !proxy.Verstummt(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(proxy.Verstummt()) << f.engine;

        MyCon schreiber;
        schreiber.SetzeDaten(tdb.Daten());
        schreiber.Verbinde();
        schreiber.Ausfuehren("SET SESSION lock_wait_timeout=2");
        const auto schreibt = [&](const std::string& tabelle) {
            try {
                schreiber.Ausfuehren("INSERT INTO " + tabelle + " (n) VALUES (3)");
                return true;
            } catch (const DatenbankFehler& e) {
                EXPECT_EQ(e.Code(), 1205u) << e.what();  // lock wait timeout
                return false;
            }
        };
        EXPECT_TRUE(schreibt("andere")) << f.engine;
        EXPECT_TRUE(schreibt("danach")) << f.engine;
        EXPECT_EQ(schreibt("gross"), f.gelesenSchreibbar) << f.engine;
        proxy.TrenneAlle();
        dump.get();
    }
}

TEST(Sicherungsname, FormatsTimeWithDateUnderscoreAndMinutes) {
    EXPECT_EQ(SicherungsDateiname("AExp", Zeitpunkt{2011, 3, 2, 16, 30, 59}), "AExp_2011-03-02_16-30.SQL");
    EXPECT_EQ(SicherungsOrdner("/x/OSC"), fs::path("/x/OSC/Sicherungen"));
}

}  // namespace
}  // namespace kolma
