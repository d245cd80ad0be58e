// The article upload against the fixture shops: the statements, the log, the
// shop's data after one and after two runs, and the failures of single articles.

#include <gtest/gtest.h>

#include "core/ScriptHooks.h"
#include "core/SqlText.h"
#include "tests/upload/UploadTesthilfe.h"
#include "upload/Beschreibung.h"
#include "upload/Transferdatei.h"

namespace kolma {
namespace {

using test::Artikelzeile;
using test::Fehler;
using test::Info;
using test::UploadLauf;
using test::Warnung;

// Every test of this fixture calls KOLMA_BRAUCHT_DB in SetUp before its body runs, which the tests
// of the other files call by hand as their first statement.
class UploadTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// The shop holds one product before the run and the file holds two articles, so one run covers
// both paths. 10001 matches the product with products_id 1 and becomes an UPDATE. 20002 is new and
// gets products_id 2.
TEST_F(UploadTest, OscThirteenColumnsUpdatesOneArticleAndInsertsTheOther) {
    UploadLauf u("osc");
    // The loaded row has products_id 1 and model 10001. Its price of 3.0 is overwritten by the
    // file's 10.000 in the UPDATE expected below.
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "10001", "Alt", 3.0, 1, 1, 1, 0, {1, 2}}));
    // With Webgruppe2 emptied, 10001 is linked only to the top category Möbel (link 1,1). 20002
    // keeps its second level and is linked to Tische, category 2 with parent_id 1, which the log
    // shows as "Möbel\Tische".
    u.SchreibeDatei(13, {Artikelzeile("10001", {{Spalte::Webgruppe2, ""}}), Artikelzeile("20002")});

    // The returned log lines are compared at the end of the test, and u.Script() then holds the
    // statements this run produced.
    const auto log = u.LadeUndLies();

    // The statements are compared in order. For each article the product row comes first, then a
    // DELETE of its category links, then the category rows, then the link, then one
    // products_description row for each of the language ids 1 and 2. ON DUPLICATE KEY UPDATE lets
    // a repeated run overwrite the description instead of failing on the existing key. Both
    // timestamps come from the fixed clock of UploadLauf.
    EXPECT_EQ(
        u.Script(),
        (std::vector<std::string>{
            "UPDATE products SET products_quantity=5, products_image=\"kolma/10001.jpg\", "
            "products_price=10.000, "
            "products_last_modified=\"2026-12-11 17:05:33\", products_weight=0, products_status=1,  "
            "manufacturers_id=NULL, products_tax_class_id=1 WHERE products_id=1;",
            "DELETE FROM products_to_categories WHERE products_id=1;",
            "# INSERT INTO categories (categories_image, parent_id, sort_order,date_added, last_modified) "
            "VALUES "
            "(\"kolma/neu.gif\", 0, 1, now(), now())",
            "INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (1, 1, "
            "\"Möbel\");",
            "INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (1, 2, "
            "\"Möbel\");",
            "INSERT INTO products_to_categories (products_id, categories_id) VALUES (1, 1);",
            "INSERT INTO products_description (products_id, language_id, products_name, products_description "
            ") "
            "VALUES ( 1, 1, \"Tisch 10001\", \"<P><SMALL>(Preis pro Stück)</SMALL></P><P><B>Eiche</B><BR>"
            "<B>massiv</B></P>Ein schöner Tisch.\") ON DUPLICATE KEY UPDATE products_name=\"Tisch 10001\", "
            "products_description=\"<P><SMALL>(Preis pro "
            "Stück)</SMALL></P><P><B>Eiche</B><BR><B>massiv</B></P>"
            "Ein schöner Tisch.\";",
            "INSERT INTO products_description (products_id, language_id, products_name, products_description "
            ") "
            "VALUES ( 1, 2, \"Tisch 10001\", \"<P><SMALL>(Preis pro Stück)</SMALL></P><P><B>Eiche</B><BR>"
            "<B>massiv</B></P>Ein schöner Tisch.\") ON DUPLICATE KEY UPDATE products_name=\"Tisch 10001\", "
            "products_description=\"<P><SMALL>(Preis pro "
            "Stück)</SMALL></P><P><B>Eiche</B><BR><B>massiv</B></P>"
            "Ein schöner Tisch.\";",
            "# INSERT INTO products (products_quantity, products_model, products_image, products_price, "
            "products_date_added, products_last_modified, products_weight, products_status, "
            "products_tax_class_id, products_ordered, manufacturers_id  ) VALUES ( 5, \"20002\", "
            "\"kolma/20002.jpg\", 10.000, \"2026-12-11 17:05:33\", \"2026-12-11 17:05:33\", 0, 1, 1, 0, "
            "NULL);",
            "DELETE FROM products_to_categories WHERE products_id=2;",
            "# INSERT INTO categories (categories_image, parent_id, sort_order,date_added, last_modified) "
            "VALUES "
            "(\"kolma/neu.gif\", 1, 1, now(), now())",
            "INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (2, 1, "
            "\"Tische\");",
            "INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (2, 2, "
            "\"Tische\");",
            "INSERT INTO products_to_categories (products_id, categories_id) VALUES (2, 2);",
            "INSERT INTO products_description (products_id, language_id, products_name, products_description "
            ") "
            "VALUES ( 2, 1, \"Tisch 20002\", \"<P><SMALL>(Preis pro Stück)</SMALL></P><P><B>Eiche</B><BR>"
            "<B>massiv</B></P>Ein schöner Tisch.\") ON DUPLICATE KEY UPDATE products_name=\"Tisch 20002\", "
            "products_description=\"<P><SMALL>(Preis pro "
            "Stück)</SMALL></P><P><B>Eiche</B><BR><B>massiv</B></P>"
            "Ein schöner Tisch.\";",
            "INSERT INTO products_description (products_id, language_id, products_name, products_description "
            ") "
            "VALUES ( 2, 2, \"Tisch 20002\", \"<P><SMALL>(Preis pro Stück)</SMALL></P><P><B>Eiche</B><BR>"
            "<B>massiv</B></P>Ein schöner Tisch.\") ON DUPLICATE KEY UPDATE products_name=\"Tisch 20002\", "
            "products_description=\"<P><SMALL>(Preis pro "
            "Stück)</SMALL></P><P><B>Eiche</B><BR><B>massiv</B></P>"
            "Ein schöner Tisch.\";",
        }));
    // "Lege Artikel ... an" appears only for 20002, because 10001 already exists. Möbel is created
    // at the first article, so the second article adds only the subcategory below it. "Setze alle
    // Artikel auf Status 3" comes before any article is exported.
    EXPECT_EQ(log, (std::vector<std::string>{
                       Info("Öffne Datenbank..."),
                       Info("Stelle Verbindung zu MySQL-Server her..."),
                       Info("Verbindung zu MySQL-Server hergestellt."),
                       Info("Keine Script-Datei für vor Export "),
                       Info("Artikelexport : Anzahl der Datenspalten : 13"),
                       Info("Setze alle Artikel auf Status 3"),
                       Info("Beginne Artikel-Export"),
                       Info("Exportiere Artikel [10001] Tisch 10001..."),
                       Info("Lege Warengruppe \"Möbel\" an."),
                       Info("Exportiere Artikel [20002] Tisch 20002..."),
                       Info("Lege Artikel \"20002\" an."),
                       Info("Lege Warengruppe \"Möbel\\Tische\" an."),
                       Info("Artikel-Export abgeschlossen"),
                       Info("Beginne SQL-Ausführung"),
                       Info("Leere Warengruppen bleiben unberührt"),
                       Info("SQL-Ausführung abgeschlossen"),
                       Info("Keine Script-Datei für nach Export "),
                   }));
    // Both products end with status 1 and quantity 5. So the status 3 set before the export is
    // undone for every article the file holds.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_id, ':', products_model, ':', products_quantity, ':', "
                     "products_status ORDER BY products_id) FROM products"),
              "1:10001:5:1,2:20002:5:1");
    // The same clock, 2026-12-11 17:05:33, is stored as the last upload time in day.month.year
    // form.
    EXPECT_EQ(u.Ini().LeseText("Autoupload", "Letzter Upload"), "11.12.2026 17:05:33");
    const auto& stand = u.lauf.umg.fortschritt->Stand();
    EXPECT_EQ(u.ausgang, Schrittausgang::Fertig);
    EXPECT_EQ(stand.zeilen[6], Zeilenstatus::NichtAngefordert);
    // The counter counts the processed articles against the file's two.
    EXPECT_EQ(stand.zaehlerText, "2 / 2");
    EXPECT_EQ(stand.posText, "Datenvorbereitung abgeschlossen...");
    EXPECT_FALSE(stand.mysql4);
    // The person's SqlWarten texts are recorded in order: one "an" and one "aus" around the SQL
    // execution.
    EXPECT_EQ(u.lauf.person.Texte("SqlWarten"), (std::vector<std::string>{"an", "aus"}));
}

// Each layout on both shops: what lands in the shop, and a second upload of the
// same file that changes nothing but modification times.
TEST_F(UploadTest, EveryLayoutOnBothShopsAndASecondRunChangesNothing) {
    // Two shops times seven layouts gives fourteen runs, each with its own UploadLauf.
    // SCOPED_TRACE names the combination in any failure.
    for (const std::string shop : {"osc", "xtc"}) {
        for (const int spalten : {13, 15, 28, 29, 30, 31, 33}) {
            SCOPED_TRACE(shop + " " + std::to_string(spalten));
            UploadLauf u(shop);
            const bool xtc = shop == "xtc";
            // Staffelpreise is switched on only for xtc. The personal_offers checks further down
            // run only for that shop.
            if (xtc) u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
            // A-1 carries Menge1 10 and Pklasse1 2, which produce the graduated price rows checked
            // below. B-2 carries Mwst 7, which gives tax class 2. Its empty Webgruppe3 keeps B-2
            // in Tische, while A-1 goes down to Esstische wherever the layout has that column.
            u.SchreibeDatei(spalten, {Artikelzeile("A-1", {{Spalte::Menge1, "10"}, {Spalte::Pklasse1, "2"}}),
                                      Artikelzeile("B-2", {{Spalte::Mwst, "7"}, {Spalte::Webgruppe3, ""}})});
            u.Upload();
            EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
            EXPECT_EQ(u.lauf.log.Warnungsanzahl(), 0);
            // The 13-column layout leaves products_weight at 0.00, while every wider layout stores
            // 1.50.
            EXPECT_EQ(
                u.Wert(
                    "SELECT GROUP_CONCAT(products_model, ':', products_quantity, ':', products_price, ':', "
                    "products_weight, ':', products_tax_class_id, ':', products_status ORDER BY products_id) "
                    "FROM products"),
                spalten == 13 ? "A-1:5:10.0000:0.00:1:1,B-2:5:10.0000:0.00:2:1"
                              : "A-1:5:10.0000:1.50:1:1,B-2:5:10.0000:1.50:2:1");
            EXPECT_EQ(
                u.Wert(
                    "SELECT GROUP_CONCAT(language_id, ':', products_name ORDER BY products_id, language_id) "
                    "FROM products_description"),
                "1:Tisch A-1,2:Tisch A-1,1:Tisch B-2,2:Tisch B-2");
            // Categories: WEBGRUPPE3 only in layouts of 28 columns and more.
            EXPECT_EQ(
                u.Wert(
                    "SELECT GROUP_CONCAT(c.categories_id, ':', c.parent_id, ':', d.categories_name ORDER BY "
                    "c.categories_id) FROM categories c JOIN categories_description d ON "
                    "d.categories_id=c.categories_id AND d.language_id=1"),
                spalten >= 28 ? "1:0:Möbel,2:1:Tische,3:2:Esstische" : "1:0:Möbel,2:1:Tische");
            // From 28 columns on, A-1 is linked to category 3 (Esstische); below 28 it is linked
            // to 2 (Tische). B-2 stays on 2 in every layout.
            EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_id, ':', categories_id ORDER BY products_id) FROM "
                             "products_to_categories"),
                      spalten >= 28 ? "1:3,2:2" : "1:2,2:2");
            // A manufacturer exists only with 33 columns, and in that layout both products point
            // to it.
            EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM manufacturers"), spalten == 33 ? 1 : 0);
            EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products WHERE manufacturers_id IS NULL"),
                      spalten == 33 ? 0 : 2);
            if (xtc) {
                // The EAN is filled only from 31 columns and the VPE fields from 29. Below those
                // layouts the columns keep NULL or zero.
                EXPECT_EQ(
                    u.Wert(
                        "SELECT GROUP_CONCAT(IFNULL(products_ean, 'NULL'), ':', products_vpe, ':', "
                        "products_vpe_status, ':', products_vpe_value ORDER BY products_id) FROM products"),
                    spalten >= 31   ? "4006381333931:1:1:2.0000,4006381333931:1:1:2.0000"
                    : spalten >= 29 ? "NULL:1:1:2.0000,NULL:1:1:2.0000"
                                    : "NULL:0:0:0.0000,NULL:0:0:0.0000");
                // For product 1 the expected rows are quantity 1 at 10.0000 and quantity 10 at
                // 9.0000. Below 28 columns the table stays empty, GROUP_CONCAT yields SQL NULL,
                // and Wert returns that as "NULL".
                EXPECT_EQ(
                    u.Wert("SELECT GROUP_CONCAT(products_id, ':', quantity, ':', personal_offer ORDER BY "
                           "products_id, quantity) FROM personal_offers_by_customers_status_2"),
                    spalten >= 28 ? "1:1:10.0000,1:10:9.0000" : "NULL");
            }
            EXPECT_EQ(u.Ini().LeseText("Autoupload", "Letzter Upload"), "11.12.2026 17:05:33");

            // These tables are snapshotted before a second run of the same file.
            // products_last_modified is left out because the second run is expected to change it.
            const std::vector<std::string> tabellen = {"products",
                                                       "products_description",
                                                       "categories",
                                                       "categories_description",
                                                       "products_to_categories",
                                                       "manufacturers",
                                                       "manufacturers_info"};
            std::vector<std::vector<std::string>> vorher;
            for (const auto& t : tabellen) vorher.push_back(u.Inhalt(t, {"products_last_modified"}));
            // The status-1 prices are compared without price_id, so only their content has to
            // match after the second run.
            const auto preiseVorher = xtc ? u.Inhalt("personal_offers_by_customers_status_1", {"price_id"})
                                          : std::vector<std::string>{};
            // Moving the clock to the next day makes the second run's timestamps differ from the
            // first run's.
            u.optionen.uhr = [] { return Zeitpunkt{2026, 12, 12, 8, 0, 0}; };
            u.Upload();
            EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
            for (std::size_t i = 0; i < tabellen.size(); ++i) {
                // The streamed table name tells which table differed.
                EXPECT_EQ(u.Inhalt(tabellen[i], {"products_last_modified"}), vorher[i]) << tabellen[i];
            }
            if (xtc) {
                EXPECT_EQ(u.Inhalt("personal_offers_by_customers_status_1", {"price_id"}), preiseVorher);
            }
            // MIN equal to the new time shows that the second run rewrote products_last_modified
            // on every product.
            EXPECT_EQ(u.Wert("SELECT MIN(products_last_modified) FROM products"), "2026-12-12 08:00:00");
        }
    }
}

}  // namespace
}  // namespace kolma
