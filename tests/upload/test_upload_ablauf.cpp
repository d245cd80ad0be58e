// The course of an upload around the articles: early ends (database, column
// count, unreadable or missing file), the scripts before and after, the
// backup, a prefixed shop, a run that breaks off after the status reset, a
// stop asked for from outside, and a link on which every connection goes silent.

#include <gtest/gtest.h>

#include "tests/support/ProxyTesthilfe.h"
#include "tests/upload/UploadTesthilfe.h"
#include "upload/Transferdatei.h"

namespace kolma {
namespace {

using test::Artikelzeile;
using test::Fehler;
using test::Info;
using test::UploadLauf;

class UploadAblaufTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

std::string Status(UploadLauf& u) {
    return u.Wert(
        "SELECT GROUP_CONCAT(products_id, ':', products_status ORDER BY products_id) FROM products");
}

TEST_F(UploadAblaufTest, ColumnCountWithoutLayoutChangesNothingAfterBackupAndScript) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "A", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Ini().SchreibeBool("Sicherung", "Artikel", true);
    std::string zeile = test::Transferzeile(33, Artikelzeile("A"));
    zeile.insert(zeile.size() - 2, ";\"x\"");  // 34 columns
    SchreibeAtomar(u.Datei(), zeile);

    const auto log = u.LadeUndLies();
    EXPECT_EQ(u.lauf.person.Texte("Fehler"),
              (std::vector<std::string>{SpaltenanzahlMeldung(kUpdateAdresse)}));
    EXPECT_EQ(log, (std::vector<std::string>{
                       Info("Öffne Datenbank..."), Info("Stelle Verbindung zu MySQL-Server her..."),
                       Info("Verbindung zu MySQL-Server hergestellt."), Info("Beginne DB Sicherung..."),
                       Info("DB-Sicherung abgeschlossen"), Info("Keine Script-Datei für vor Export "),
                       Info("Artikelexport : Anzahl der Datenspalten : 34"),
                       Fehler("Die Exportdatei hat 34 Spalten; das ist kein Format einer KOLMA-Exportdatei. "
                              "Es werden keine Artikel übertragen.")}));
    EXPECT_EQ(Status(u), "1:1");
    EXPECT_FALSE(fs::exists(u.ScriptPfad()));
    EXPECT_TRUE(u.Ini().LeseText("Autoupload", "Letzter Upload").empty());
}

TEST_F(UploadAblaufTest, UnreadableOrMissingFileAndNoDatabase) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "A", 1.0, 1, 1, 1, 0, {1, 2}}));
    // A row longer than the reader takes.
    SchreibeAtomar(u.Datei(),
                   test::Transferzeile(
                       33, Artikelzeile("A", {{Spalte::Langtext, std::string(kMaxZeilenlaenge + 1, 'x')}})));
    u.Upload();
    EXPECT_EQ(u.lauf.person.Texte("Fehler"),
              (std::vector<std::string>{"Exportdatei konnte nicht geöffnet werden"}));
    EXPECT_EQ(u.ausgang, Schrittausgang::Fehler);
    EXPECT_EQ(Status(u), "1:1");

    fs::remove(u.Datei());
    EXPECT_THROW(u.Upload(), TransferdateiFehler);
    EXPECT_EQ(Status(u), "1:1");
    // No database: the run driver's test has it (the upload's row of the step table).
}

TEST_F(UploadAblaufTest, ScriptsBeforeAndAfterAndTheEmptyCategoryStep) {
    UploadLauf u("xtc");
    const fs::path scripte = u.lauf.ordner.Pfad() / "Scripte";
    fs::create_directories(scripte);
    std::string vor;
    for (int i = 1; i <= 300; ++i)
        vor += "SET @vor" + std::to_string(i) + " = " + std::to_string(i) + ";\r\n";
    vor += "UPDATE gibtsnicht SET x=1;\r\n";
    SchreibeAtomar(scripte / "Vor Script.SQL", vor);
    SchreibeAtomar(scripte / "Nach Script.SQL", "UPDATE products SET products_sort=7;\r\n-- Ende\r\n");
    SchreibeAtomar(scripte / "Vor Export.SQL",
                   "CREATE TABLE haken (wann varchar(10));\r\nINSERT INTO haken VALUES ('vor');");
    SchreibeAtomar(scripte / "Nach Export.SQL",
                   "INSERT INTO haken SELECT CONCAT('nach', COUNT(*)) FROM products WHERE products_sort=7;");
    const IniDatei ini = u.Ini();
    for (const char* name : {"Vor Script", "Nach Script", "Vor Export", "Nach Export"}) {
        ini.SchreibeText("SQL", name, TextAusPfad(scripte / (std::string(name) + ".SQL")));
    }
    std::string statusBeimHaken;
    u.optionen.leereWarengruppen = [&](Umgebung& umg) {
        umg.log.Info("Leere Warengruppen");
        statusBeimHaken = Status(u);
    };
    u.SchreibeDatei(33, {Artikelzeile("A")});
    const auto log = u.LadeUndLies();

    const auto script = u.Script();
    ASSERT_GT(script.size(), 305u);
    EXPECT_EQ(script[0], "SET @vor1 = 1;");
    EXPECT_EQ(script[299], "SET @vor300 = 300;");
    EXPECT_EQ(script[300], "UPDATE gibtsnicht SET x=1;");
    EXPECT_EQ(script[301], "");
    EXPECT_EQ(script[302], "");
    EXPECT_EQ(script[303].substr(0, 24), "# INSERT INTO products (");
    EXPECT_EQ(std::vector<std::string>(script.end() - 4, script.end()),
              (std::vector<std::string>{"", "", "UPDATE products SET products_sort=7;", "-- Ende"}));

    const std::string vorPfad = TextAusPfad(scripte / "Vor Export.SQL");
    const std::string nachPfad = TextAusPfad(scripte / "Nach Export.SQL");
    const auto ab = [&](const std::string& zeile) { return std::find(log.begin(), log.end(), zeile); };
    ASSERT_NE(ab(Info("Führe Script vor Export \"" + vorPfad + "\" aus.")), log.end());
    EXPECT_EQ(*(ab(Info("Führe Script vor Export \"" + vorPfad + "\" aus.")) + 1), Info("Script beendet"));
    // The one failing line of "Vor Script" is logged and skipped.
    const auto fehler = ab(Fehler("Script-Fehler : UPDATE gibtsnicht SET x=1"));
    ASSERT_NE(fehler, log.end());
    EXPECT_EQ((fehler + 1)->substr(0, 14), "    Meldung : ");
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 1);
    EXPECT_LT(ab(Info("Beginne SQL-Ausführung")), ab(Info("Leere Warengruppen")));
    EXPECT_EQ(*(ab(Info("Leere Warengruppen")) + 1), Info("SQL-Ausführung abgeschlossen"));
    EXPECT_EQ(statusBeimHaken, "1:1");  // the script had run
    EXPECT_EQ(log.back(), Info("Script beendet"));
    EXPECT_EQ(*(log.end() - 2), Info("Führe Script nach Export \"" + nachPfad + "\" aus."));
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(wann ORDER BY wann) FROM haken"), "nach1,vor");
}

TEST_F(UploadAblaufTest, BackupOfTheListedTablesBeforeTheUpload) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "Vorher", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Ini().SchreibeBool("Sicherung", "Artikel", true);
    u.Ini().SchreibeText("Sicherung", "ArtikelTabellen", "products,products_description");
    u.SchreibeDatei(33, {Artikelzeile("A")});
    const auto log = u.LadeUndLies();
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.begin() + 6),
              (std::vector<std::string>{Info("Beginne DB Sicherung..."), Info("DB-Sicherung abgeschlossen"),
                                        Info("Keine Script-Datei für vor Export ")}));
    const auto dump = LeseDatei(u.lauf.ordner.Pfad() / "Sicherungen" / "AExp_2026-12-11_17-05.SQL");
    ASSERT_TRUE(dump);
    EXPECT_NE(dump->find("'Vorher'"), std::string::npos);
    EXPECT_EQ(dump->find("`categories`"), std::string::npos);
    EXPECT_EQ(u.lauf.umg.fortschritt->Stand().zeilen[6], Zeilenstatus::Fertig);
}

TEST_F(UploadAblaufTest, RunThatBreaksOffAfterTheStatusResetPutsTheStatusBack) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "A", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {2, "B", "B", 1.0, 1, 0, 1, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {3, "C", "C", 1.0, 1, 3, 1, 0, {1, 2}}));
    // The upload script cannot be put in place: the run ends before the script.
    fs::create_directories(u.ScriptPfad() / "belegt");
    u.SchreibeDatei(33, {Artikelzeile("A"), Artikelzeile("N")});
    fs::remove(u.lauf.log.LogPfad());
    EXPECT_THROW(u.Upload(), std::runtime_error);
    EXPECT_EQ(Status(u), "1:1,2:0,3:3,4:1");
    const auto log = u.lauf.LogZeilen();
    EXPECT_EQ(log.back(), Info("Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt."));
    EXPECT_EQ(u.lauf.person.Texte("SqlWarten"), std::vector<std::string>{});
    EXPECT_TRUE(u.Ini().LeseText("Autoupload", "Letzter Upload").empty());
}

// "Trennen": the connection is closed and opened again before and after the
// upload script and before "Nach Export"; the upload goes on over the new one.
TEST_F(UploadAblaufTest, ReconnectPausesAroundTheScript) {
    UploadLauf u("osc");
    u.Ini().SchreibeBool("Verbindung", "Trennen", true);
    u.Ini().SchreibeText("Verbindung", "Wiederverbinden", "0,01");
    u.SchreibeDatei(33, {Artikelzeile("A")});
    const auto log = u.LadeUndLies();
    EXPECT_EQ(std::count(log.begin(), log.end(), Info("Warte 10 ms...")), 3);
    const auto warte = std::find(log.begin(), log.end(), Info("Warte 10 ms..."));
    ASSERT_GT(warte - log.begin(), 2);
    EXPECT_EQ(*(warte - 1), Info("Verbindung zu MySQL-Server getrennt."));
    EXPECT_EQ(*(warte + 1), Info("Stelle Verbindung zu MySQL-Server her..."));
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
    EXPECT_EQ(Status(u), "1:1");
}

TEST_F(UploadAblaufTest, ShopWithTablePrefix) {
    UploadLauf u("xtc", "xt_");
    u.Ini().SchreibeBool("Setup", "Kundenpreise", true);
    u.Ini().SchreibeText("Kundenpreise", "2", "2");
    u.Ini().SchreibeText("Setup", "Leere WG löschen", "1");
    u.Lade(test::MitPrefix(test::KategorieSql(Shoptyp::XtCommerce, {9, 0, "Leer", 1, {1, 2}}), "xt_"));
    u.SchreibeDatei(33, {Artikelzeile("A"), Artikelzeile("B", {{Spalte::Hersteller, "Acme"}})});
    u.Upload();
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_products WHERE products_status=1"), 2);
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_products_description"), 4);
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_manufacturers_info"), 2);
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_products_vpe"), 2);
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(personal_offer) FROM xt_personal_offers_by_customers_status_2"),
              "9.0000,9.0000");
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_categories WHERE categories_id=9"), 0);
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM xt_categories"), 3);
}

// Three articles in the shop; the file delivers A and B with another stock, and N.
void LadeDreiArtikel(UploadLauf& u) {
    for (const int id : {1, 2, 3}) {
        const std::string nr(1, static_cast<char>('A' + id - 1));
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id, nr, nr, 1.0, 1, 1, 1, 0, {1, 2}}));
    }
    u.SchreibeDatei(33,
                    {Artikelzeile("A", {{Spalte::Bestand, "9"}}), Artikelzeile("B", {{Spalte::Bestand, "9"}}),
                     Artikelzeile("N", {{Spalte::Bestand, "9"}})});
}

// A stop asked for from outside is taken at the next safe point: before the
// status reset nothing changes; later the articles get back the status they
// had, and the step ends with LaufAbbruch before "Letzter Upload".
TEST_F(UploadAblaufTest, StopAskedForFromOutsideEndsAtASafePointWithTheStatusPutBack) {
    struct Fall {
        const char* wann;
        // when the stop is asked for, judged from outside the run
        std::function<bool(UploadLauf&)> abbruch;
        std::string status;
        long long neunerBestand;  // articles with the file's stock: the script ran
        bool zurueckgesetzt;
    };
    const Fall faelle[] = {
        {"vor dem Statusreset", [](UploadLauf&) { return true; }, "1:1,2:1,3:1", 0, false},
        {"bei den Artikeln",
         [](UploadLauf& u) { return u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=3") > 0; },
         "1:1,2:1,3:1", 0, true},
        // the script is put in place when it is complete, before it runs
        {"im Script", [](UploadLauf& u) { return fs::exists(u.ScriptPfad()); }, "1:1,2:1,3:1,4:1", 3, true},
    };
    for (const Fall& f : faelle) {
        UploadLauf u("osc");
        LadeDreiArtikel(u);
        u.lauf.umg.abbruchAbfrage = [&] { return f.abbruch(u); };
        EXPECT_THROW(u.Upload(), LaufAbbruch) << f.wann;
        EXPECT_EQ(Status(u), f.status) << f.wann;
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products WHERE products_quantity=9"), f.neunerBestand)
            << f.wann;
        const auto log = u.lauf.LogZeilen();
        EXPECT_EQ(
            std::count(log.begin(), log.end(),
                       Info("Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt.")),
            f.zurueckgesetzt ? 1 : 0)
            << f.wann;
        EXPECT_TRUE(u.Ini().LeseText("Autoupload", "Letzter Upload").empty()) << f.wann;
        EXPECT_TRUE(u.lauf.umg.inaktiveSperre) << f.wann;
    }
}

// Every connection goes silent once it carries the upload script: without a
// cap the run reconnected after every time limit, the storefront at status 3
// meanwhile. After "Neuverbindungen" new connections the step fails, and the
// statuses are put back over one more connection.
TEST_F(UploadAblaufTest, ReconnectsOfARunAreCappedAndTheStatusGoesBack) {
    UploadLauf u("osc");
    LadeDreiArtikel(u);
    test::TestProxy proxy(u.db->Daten().server, u.db->Daten().port);
    u.lauf.LadeProfil();
    Verbindungsdaten& d = u.lauf.umg.shop.verbindung;
    d.port = proxy.Port();
    d.zeitlimitSekunden = 1;
    d.neuverbindungen = 2;
    ASSERT_TRUE(u.lauf.Oeffne());
    proxy.VerstummeJedeNach("products_to_categories");
    std::string fehler;
    try {
        UploadArtikelAction(u.lauf.umg, u.optionen);
    } catch (const DatenbankFehler& e) {
        fehler = e.what();
    }
    EXPECT_NE(fehler.find("Grenze \"Neuverbindungen\""), std::string::npos) << fehler;
    EXPECT_EQ(u.lauf.db.Neuverbindungen(), 2u);
    EXPECT_EQ(proxy.Verbindungen(), 4u);  // the first, two new ones, one to put the statuses back
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=3"), 0);
    EXPECT_EQ(u.lauf.LogZeilen().back(),
              Info("Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt."));
    EXPECT_TRUE(u.Ini().LeseText("Autoupload", "Letzter Upload").empty());
}

TEST_F(UploadAblaufTest, VirtueMartIsRefusedWithoutTouchingTheShop) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "A", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Ini().SchreibeInt("Verbindung", "Webshop", 3);
    u.SchreibeDatei(33, {Artikelzeile("A")});
    u.Upload();
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 1);
    EXPECT_EQ(u.lauf.person.Texte("Fehler").size(), 1u);
    EXPECT_EQ(Status(u), "1:1");
}

}  // namespace
}  // namespace kolma
