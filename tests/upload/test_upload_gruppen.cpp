// What the upload finds or creates beside the articles: categories,
// manufacturers and packaging units; and the price and description statements.

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"
#include "upload/Beschreibung.h"

namespace kolma {
namespace {

using test::Artikelzeile;
using test::Info;
using test::UploadLauf;
using test::Warnung;

// Every test in this fixture needs the test database: SetUp calls KOLMA_BRAUCHT_DB before each
// test body.
class UploadGruppenTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// Lists every category as id:parent:name in id order, using only the language-2 name. The inner
// join drops any category that has no language-2 row, so a result such as "2:1:Tische" means
// category 2 sits under category 1.
std::string Kategorien(UploadLauf& u) {
    return u.Wert(
        "SELECT GROUP_CONCAT(c.categories_id, ':', c.parent_id, ':', d.categories_name ORDER BY "
        "c.categories_id) FROM categories c JOIN categories_description d ON d.categories_id=c.categories_id "
        "AND d.language_id=2");
}

// K1 to K3 and K5 are products 2, 3, 4 and 1, which is how the products_to_categories string below
// reads. K1 gives the existing path in upper case. K3 has an empty second level. K5 has no group
// at all.
TEST_F(UploadGruppenTest, CategoriesFoundByPathOrCreatedTopDown) {
    UploadLauf u("osc");
    u.Lade(test::KategorieSql(Shoptyp::OsCommerce, {1, 0, "Möbel", 1, {1, 2}}));
    u.Lade(test::KategorieSql(Shoptyp::OsCommerce, {2, 1, "Tische", 1, {1, 2}}));
    u.Lade(test::KategorieSql(Shoptyp::OsCommerce, {3, 0, "Nur Deutsch", 1, {2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "K5", "K5", 1.0, 1, 1, 1, 2, {1, 2}}));
    // The category for articles whose three group columns are all empty: K5 should end up in a
    // newly created "Sonstiges".
    u.Ini().SchreibeText("Setup", "Leere WG", "Sonstiges");
    // Builds a row whose three group columns are all empty, so that only "Leere WG" can place the
    // article.
    const auto ohne = [](const std::string& n) {
        return Artikelzeile(n,
                            {{Spalte::Webgruppe1, ""}, {Spalte::Webgruppe2, ""}, {Spalte::Webgruppe3, ""}});
    };
    // The first argument is the file's number of data columns; the old-format case below writes 15
    // and the log then reports 15 columns.
    u.SchreibeDatei(28, {
                            Artikelzeile("K1", {{Spalte::Webgruppe1, "MÖBEL"},
                                                {Spalte::Webgruppe2, "TISCHE"},
                                                {Spalte::Webgruppe3, ""}}),
                            Artikelzeile("K2", {{Spalte::Webgruppe1, "Nur Deutsch"},
                                                {Spalte::Webgruppe2, ""},
                                                {Spalte::Webgruppe3, ""}}),
                            Artikelzeile("K3", {{Spalte::Webgruppe1, "Tisch \"rund\""},
                                                {Spalte::Webgruppe2, ""},
                                                {Spalte::Webgruppe3, "C"}}),
                            ohne("K5"),
                        });
    // Runs the upload and returns the log lines that the EXPECTs below search.
    auto log = u.LadeUndLies();
    // "Nur Deutsch", ours without a name in the language of the paths, gets the
    // name of the other language and is found instead of being created twice.
    EXPECT_EQ(Kategorien(u),
              "1:0:Möbel,2:1:Tische,3:0:Nur Deutsch,4:0:Tisch \xB4\xB4rund\xB4\xB4,5:4:C,6:0:Sonstiges");
    // Category 3 had only a language-2 row before; now it also has a language-1 row with the
    // copied name.
    EXPECT_EQ(
        u.Wert("SELECT categories_name FROM categories_description WHERE categories_id=3 AND language_id=1"),
        "Nur Deutsch");
    // The repair reports one copied name and no deleted category.
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  Warnung("Warengruppen ohne Namen (von einem abgebrochenen Upload) : 1 Namen ergänzt, 0 "
                          "Warengruppen entfernt")),
        log.end());
    // Only newly created categories produce this line, in creation order. A nested one is named by
    // its full path joined with a backslash. Möbel, Tische and Nur Deutsch were found, so they
    // have no line.
    const std::vector<std::string> angelegt = {Info("Lege Warengruppe \"Tisch \xB4\xB4rund\xB4\xB4\" an."),
                                               Info("Lege Warengruppe \"Tisch \xB4\xB4rund\xB4\xB4\\C\" an."),
                                               Info("Lege Warengruppe \"Sonstiges\" an.")};
    std::vector<std::string> gefunden;
    // Keeps only the creation lines, so other info lines in the log cannot change the comparison.
    for (const auto& z : log) {
        if (z.find("Lege Warengruppe") != std::string::npos) gefunden.push_back(z);
    }
    EXPECT_EQ(gefunden, angelegt);
    // Each article is in exactly one category, its deepest level: K1 in 2, K2 in 3, K3 in 5 and K5
    // in 6.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_id, ':', categories_id ORDER BY products_id) FROM "
                     "products_to_categories"),
              "1:6,2:2,3:3,4:5");

    // The same file again finds every category it created, the quoted name included.
    log = u.LadeUndLies();
    // Still 6 categories: the second run found all of them, including the one whose quotes were
    // replaced when stored.
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM categories"), 6);

    // Without "Leere WG" an article without category keeps its categories, with a
    // warning; "Uebergeordnete WG" puts everything one level deeper.
    u.Ini().SchreibeText("Setup", "Leere WG", "");
    // With "Shop" as the parent group, every path starts one level lower under a new top-level
    // "Shop". That is why the existing tree no longer matches.
    u.Ini().SchreibeText("Setup", "Uebergeordnete WG", "Shop");
    log = u.LadeUndLies();
    // K5 now has neither groups nor "Leere WG". It is warned about instead of being moved.
    EXPECT_NE(
        std::find(
            log.begin(), log.end(),
            Warnung(
                "Artikel [K5] hat keine Warengruppe; seine Zuordnung zu Warengruppen bleibt unverändert.")),
        log.end());
    // K5 keeps category 6 from the first run.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(categories_id) FROM products_to_categories WHERE products_id=1"),
              "6");
    // The third run created ids 7 to 12: Shop, then each path below it. New categories take the
    // spelling from the file ("MÖBEL", "TISCHE"), not the spelling of the existing tree.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(d.categories_name ORDER BY c.categories_id) FROM categories c JOIN "
                     "categories_description d ON d.categories_id=c.categories_id AND d.language_id=1 WHERE "
                     "c.categories_id > 6"),
              "Shop,MÖBEL,TISCHE,Nur Deutsch,Tisch \xB4\xB4rund\xB4\xB4,C");
    // No run left a name row with an empty name.
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM categories_description WHERE categories_name=''"), 0);
}

// WEBGRUPPE1 and "Leere WG" empty: the second level alone is no place in the
// tree, so the article neither joins the shop's top-level "Tische" nor creates one.
TEST_F(UploadGruppenTest, ArticleWithoutFirstLevelJoinsNoCategoryOfItsSecondLevelsName) {
    UploadLauf u("osc");
    u.Lade(test::KategorieSql(Shoptyp::OsCommerce, {1, 0, "Tische", 1, {1, 2}}));
    u.SchreibeDatei(
        28,
        {Artikelzeile(
            "T1", {{Spalte::Webgruppe1, ""}, {Spalte::Webgruppe2, "Tische"}, {Spalte::Webgruppe3, "Rund"}})});
    const auto log = u.LadeUndLies();
    // The tree is unchanged: "Tische" was neither reused nor created again, and "Rund" was not
    // created either.
    EXPECT_EQ(Kategorien(u), "1:0:Tische");
    // The article got no category assignment at all.
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products_to_categories"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        Warnung("Artikel [T1] hat keine Warengruppe; seine Zuordnung zu Warengruppen bleibt "
                                "unverändert.")),
              log.end());
}

// Names of new categories that never arrived (their statements failed in the
// script): the next upload copies a name missing in one language from another,
// and deletes a category without any name, which it then creates again by its path.
TEST_F(UploadGruppenTest, CategoriesLeftWithoutNamesAreRepairedByTheNextUpload) {
    // Each case has a shop type, a trigger condition and the number of categories the repair
    // should delete. "NEW.language_id = 2" blocks only the language-2 names, which the repair can
    // copy. "1" blocks every name row, so the categories are left without any name and are
    // deleted.
    const struct {
        std::string shop;
        std::string sperre;  // the name rows the server refuses in the first upload
        long long entfernt;
    } faelle[] = {{"osc", "NEW.language_id = 2", 0}, {"xtc", "NEW.language_id = 2", 0}, {"osc", "1", 2}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.shop + " " + f.sperre);
        UploadLauf u(f.shop);
        // The trigger makes the matching name INSERTs fail in the upload's script, while the
        // categories rows themselves still arrive.
        u.Lade("CREATE TRIGGER namen_sperre BEFORE INSERT ON categories_description FOR EACH ROW IF " +
               f.sperre + " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Name gesperrt'; END IF");
        u.SchreibeDatei(28, {Artikelzeile("K1", {{Spalte::Webgruppe1, "Neu"},
                                                 {Spalte::Webgruppe2, "Unter"},
                                                 {Spalte::Webgruppe3, ""}})});
        // Upload() runs without collecting the log; only the database state matters here.
        u.Upload();
        // Counts categories with fewer than two name rows, one per shop language. "Neu" and
        // "Unter" both qualify after the blocked upload.
        const std::string namenlos =
            "SELECT COUNT(*) FROM categories c WHERE (SELECT COUNT(*) FROM categories_description d WHERE "
            "d.categories_id=c.categories_id) < 2";
        // An ASSERT failure returns from the whole test, so the later cases do not run if the
        // first upload did not leave both categories incomplete.
        ASSERT_EQ(u.Anzahl(namenlos), 2);

        // With the trigger gone, the second upload can write names, and it runs the repair before
        // handling the file.
        u.Lade("DROP TRIGGER namen_sperre");
        const auto log = u.LadeUndLies();
        EXPECT_EQ(u.Anzahl(namenlos), 0);
        // When names were copied, the ids 1 and 2 remain. When both categories were deleted, the
        // path is created again as 3 under 0 and 4 under 3. Either way, both languages end up
        // carrying the name.
        EXPECT_EQ(
            u.Wert("SELECT GROUP_CONCAT(c.categories_id, ':', c.parent_id, ':', d1.categories_name, ':', "
                   "d2.categories_name ORDER BY c.categories_id) FROM categories c JOIN "
                   "categories_description d1 ON d1.categories_id=c.categories_id AND d1.language_id=1 "
                   "JOIN categories_description d2 ON d2.categories_id=c.categories_id AND "
                   "d2.language_id=2"),
            f.entfernt ? "3:0:Neu:Neu,4:3:Unter:Unter" : "1:0:Neu:Neu,2:1:Unter:Unter");
        // The article's assignment follows its deepest category: 2, or 4 after re-creation.
        EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(categories_id) FROM products_to_categories"),
                  f.entfernt ? "4" : "2");
        // Copy cases report "2 Namen ergänzt, 0 Warengruppen entfernt". The delete case reports "0
        // Namen ergänzt, 2 Warengruppen entfernt".
        EXPECT_NE(std::find(log.begin(), log.end(),
                            Warnung("Warengruppen ohne Namen (von einem abgebrochenen Upload) : " +
                                    std::to_string(f.entfernt ? 0 : 2) + " Namen ergänzt, " +
                                    std::to_string(f.entfernt) + " Warengruppen entfernt")),
                  log.end());
        // On xtc, the copied language-2 row of "Unter" also carries the name as its meta title.
        if (f.shop == "xtc") {
            EXPECT_EQ(
                u.Wert("SELECT categories_meta_title FROM categories_description WHERE categories_id=2 AND "
                       "language_id=2"),
                "Unter");
        }
    }
}

TEST_F(UploadGruppenTest, XtCommerceCategoryStatements) {
    UploadLauf u("xtc");
    u.SchreibeDatei(
        33, {Artikelzeile(
                "A", {{Spalte::Webgruppe1, "Möbel"}, {Spalte::Webgruppe2, ""}, {Spalte::Webgruppe3, ""}})});
    u.Upload();
    // ScriptMit returns the generated script lines that contain the given text. The categories
    // INSERT appears only as a line starting with "# ". The following description INSERTs already
    // use id 1, one per language, with every text column set to the name. The product's old
    // assignments are deleted before the new one is inserted.
    EXPECT_EQ(
        u.ScriptMit("categories"),
        (std::vector<std::string>{
            "DELETE FROM products_to_categories WHERE products_id=1;",
            "# INSERT INTO categories (categories_image, parent_id, sort_order,date_added, last_modified, "
            "categories_status) VALUES (\"kolma/neu.gif\", 0, 1, now(), now(), 1)",
            "INSERT INTO categories_description (categories_id, language_id, categories_name, "
            "categories_heading_title, categories_description, categories_meta_title, "
            "categories_meta_description, "
            "categories_meta_keywords) VALUES (1, 1, \"Möbel\", \"Möbel\", \"Möbel\", \"Möbel\", \"Möbel\", "
            "\"Möbel\");",
            "INSERT INTO categories_description (categories_id, language_id, categories_name, "
            "categories_heading_title, categories_description, categories_meta_title, "
            "categories_meta_description, "
            "categories_meta_keywords) VALUES (1, 2, \"Möbel\", \"Möbel\", \"Möbel\", \"Möbel\", \"Möbel\", "
            "\"Möbel\");",
            "INSERT INTO products_to_categories (products_id, categories_id) VALUES (1, 1);"}));
    // The categories row does exist afterwards, active, with image "kolma/neu.gif" and sort order
    // 1.
    EXPECT_EQ(
        u.Wert("SELECT CONCAT(categories_status, ':', categories_image, ':', sort_order) FROM categories"),
        "1:kolma/neu.gif:1");
}

TEST_F(UploadGruppenTest, ManufacturersFoundWithoutRegardToCaseOrCreatedOnce) {
    // Both shop types share this manufacturer handling, so the same expectations run for each.
    for (const std::string shop : {"osc", "xtc"}) {
        SCOPED_TRACE(shop);
        UploadLauf u(shop);
        u.Lade("INSERT INTO manufacturers (manufacturers_id, manufacturers_name) VALUES (1, 'ACME');");
        u.SchreibeDatei(33, {Artikelzeile("M1", {{Spalte::Hersteller, "acme"}}),
                             Artikelzeile("M2", {{Spalte::Hersteller, "Neu GmbH"}}),
                             Artikelzeile("M3", {{Spalte::Hersteller, "NEU GMBH"}}),
                             Artikelzeile("M4", {{Spalte::Hersteller, ""}})});
        u.Upload();
        // "acme" matched the existing "ACME" (1). "Neu GmbH" created 2, which "NEU GMBH" then
        // reused. An empty manufacturer leaves manufacturers_id NULL.
        EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_model, ':', IFNULL(manufacturers_id, 'NULL') ORDER BY "
                         "products_id) FROM products"),
                  "M1:1,M2:2,M3:2,M4:NULL");
        // The created row keeps the spelling of its first occurrence (M2) and has its date_added
        // filled.
        EXPECT_EQ(
            u.Wert("SELECT GROUP_CONCAT(manufacturers_id, ':', manufacturers_name, ':', date_added) FROM "
                   "manufacturers WHERE manufacturers_id=2"),
            "2:Neu GmbH:2026-12-11 17:05:33");
        // One manufacturers_info row per language, with an empty URL and zero clicks. Only xtc
        // also fills manufacturers_meta_title with the name.
        EXPECT_EQ(u.Wert(shop == "xtc"
                             ? "SELECT GROUP_CONCAT(languages_id, ':', manufacturers_meta_title, ':', "
                               "manufacturers_url, ':', url_clicked ORDER BY languages_id) FROM "
                               "manufacturers_info"
                             : "SELECT GROUP_CONCAT(languages_id, ':', manufacturers_url, ':', url_clicked "
                               "ORDER BY languages_id) FROM manufacturers_info"),
                  shop == "xtc" ? "1:Neu GmbH::0,2:Neu GmbH::0" : "1::0,2::0");
    }
}

TEST_F(UploadGruppenTest, PackagingUnitsOfXtCommerce) {
    UploadLauf u("xtc");
    // Existing units 1 to 3, each with one row per language.
    u.Lade(
        "INSERT INTO products_vpe VALUES (1, 1, 'Stk'), (1, 2, 'Stk'), (2, 1, 'kg'), (2, 2, 'kg'), (3, 1, "
        "'m'), "
        "(3, 2, 'm');");
    u.SchreibeDatei(29, {Artikelzeile("V1", {{Spalte::Einheit, "Stück"}, {Spalte::Vpe, "0,25"}}),
                         Artikelzeile("V2", {{Spalte::Einheit, "KG"}}),
                         Artikelzeile("V3", {{Spalte::Einheit, "stück"}})});
    u.Upload();
    // "Stück" matched none of the existing units and became unit 4. "KG" matched kg (2) despite
    // the case, and "stück" reused 4. "0,25" is read with a decimal comma as 0.2500, and rows
    // without a Vpe value come out with 2.0000.
    EXPECT_EQ(
        u.Wert(
            "SELECT GROUP_CONCAT(products_vpe, ':', products_vpe_value ORDER BY products_id) FROM products"),
        "4:0.2500,2:2.0000,4:2.0000");
    // The new unit gets one name row per language, in the spelling of its first occurrence.
    EXPECT_EQ(
        u.Wert(
            "SELECT GROUP_CONCAT(language_id, ':', products_vpe_name ORDER BY language_id) FROM products_vpe "
            "WHERE products_vpe_id=4"),
        "1:Stück,2:Stück");
}

TEST_F(UploadGruppenTest, StaggeredPricesForEveryCustomerGroup) {
    UploadLauf u("xtc");
    u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    u.Ini().SchreibeInt("Setup", "Standardpreisstufe", 3);
    // P1's breaks include quantity 5 at level 0, 20,5 at the invalid level 7 and the fractional
    // 50,5. P3 gives level 2 with an empty quantity.
    u.SchreibeDatei(
        33, {Artikelzeile("P1", {{Spalte::Menge1, "10"},
                                 {Spalte::Pklasse1, "2"},
                                 {Spalte::Menge2, "5"},
                                 {Spalte::Pklasse2, "0"},
                                 {Spalte::Menge3, "20,5"},
                                 {Spalte::Pklasse3, "7"},
                                 {Spalte::Menge4, "50,5"},
                                 {Spalte::Pklasse4, "5"}}),
             Artikelzeile("P2"), Artikelzeile("P3", {{Spalte::Menge1, ""}, {Spalte::Pklasse1, "2"}})});
    const auto log = u.LadeUndLies();
    // One DELETE per group for the articles together, then the INSERTs; P2 has no breaks, P3 failed.
    std::vector<std::string> erwartet;
    // Customer groups 0 to 3 each have their own table, and each receives the same statements.
    for (int g = 0; g <= 3; ++g) {
        const std::string t = "personal_offers_by_customers_status_" + std::to_string(g);
        // One DELETE per table covers all exported articles: P1 and P2 (ids 1 and 2), not the
        // failed P3.
        erwartet.push_back("DELETE FROM " + t + " WHERE products_id IN (1,2);");
        // The expected rows are quantity 1 at the product price 10, the break at 10 with 9, and
        // 50,5 stored as 50 with 6. The level-0 break at 5 yields no row, and the level-7 break is
        // warned about below. P2 has no breaks, so it has no INSERT.
        erwartet.push_back(
            "INSERT INTO " + t +
            " (products_id, quantity, personal_offer) VALUES (1, 1, 10.0000), (1, 10, 9.0000), "
            "(1, 50, 6.0000);");
    }
    EXPECT_EQ(u.ScriptMit("personal_offers"), erwartet);
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_price ORDER BY products_id) FROM products"),
              "10.0000,10.0000,10.0000");
    EXPECT_NE(
        std::find(
            log.begin(), log.end(),
            Warnung("Staffelpreis ab 20,5 Stück mit ungültiger Preisstufe 7 wird für Artikel [P1] nicht "
                    "übertragen")),
        log.end());
    // A level without a quantity (P3) fails the article's export instead of producing a break.
    EXPECT_NE(std::find(log.begin(), log.end(), test::Fehler("Fehler beim Export des Artikels [P3]")),
              log.end());
    // After execution, group 3's table holds exactly P1's three rows.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(quantity, ':', personal_offer ORDER BY quantity) FROM "
                     "personal_offers_by_customers_status_3"),
              "1:10.0000,10:9.0000,50:6.0000");
}

TEST_F(UploadGruppenTest, CustomerGroupPricesAndPriceLevel) {
    UploadLauf u("xtc");
    const IniDatei ini = u.Ini();
    ini.SchreibeBool("Setup", "Kundenpreise", true);
    ini.SchreibeInt("Setup", "Standardpreisstufe", 3);
    // Maps customer group to price level. Group 1 with level 0 gets nothing, group 2 gets level 3,
    // and group 3's level 9 is invalid.
    ini.SchreibeText("Kundenpreise", "1", "0");
    ini.SchreibeText("Kundenpreise", "2", "3");
    ini.SchreibeText("Kundenpreise", "3", "9");
    u.Lade(
        "INSERT INTO personal_offers_by_customers_status_1 (products_id, quantity, personal_offer) VALUES "
        "(1, 1, 1.5);"
        "INSERT INTO personal_offers_by_customers_status_3 (products_id, quantity, personal_offer) VALUES "
        "(1, 1, 2.5);");
    u.SchreibeDatei(29, {Artikelzeile("P1")});
    const auto log = u.LadeUndLies();
    // Only group 2 is written. Its single row is priced at level 3, which is also the default
    // level, so products_price has the same 8.4000.
    EXPECT_EQ(
        u.ScriptMit("personal_offers"),
        (std::vector<std::string>{"DELETE FROM personal_offers_by_customers_status_2 WHERE products_id=1;",
                                  "INSERT INTO personal_offers_by_customers_status_2 (products_id, quantity, "
                                  "personal_offer) VALUES "
                                  "(1, 1, 8.4000);"}));
    EXPECT_EQ(u.Wert("SELECT products_price FROM products"), "8.4000");
    // The invalid level of group 3 is the run's only warning.
    EXPECT_EQ(u.lauf.log.Warnungsanzahl(), 1);
    EXPECT_NE(
        std::find(
            log.begin(), log.end(),
            Warnung("Kundengruppe 3 : Preisgruppe 9 ist ungültig. Für diese Kundengruppe werden keine Preise "
                    "übertragen")),
        log.end());
    // Groups without a price level keep what they had.
    EXPECT_EQ(u.Wert("SELECT personal_offer FROM personal_offers_by_customers_status_1"), "1.5000");
    EXPECT_EQ(u.Wert("SELECT personal_offer FROM personal_offers_by_customers_status_3"), "2.5000");

    // Old file formats carry one price only; osCommerce has no price tables.
    UploadLauf alt("xtc");
    // A 15-column file with customer prices and a default level of 3 configured. The old format
    // cannot carry levels, so none of this takes effect.
    alt.Ini().SchreibeInt("Setup", "Standardpreisstufe", 3);
    alt.Ini().SchreibeBool("Setup", "Kundenpreise", true);
    alt.Ini().SchreibeText("Kundenpreise", "2", "3");
    alt.SchreibeDatei(15, {Artikelzeile("P1")});
    // No offer statements are written, and the product price falls back to 10.0000.
    const auto altLog = alt.LadeUndLies();
    EXPECT_TRUE(alt.ScriptMit("personal_offers").empty());
    EXPECT_EQ(alt.Wert("SELECT products_price FROM products"), "10.0000");
    const auto zahl =
        std::find(altLog.begin(), altLog.end(), Info("Artikelexport : Anzahl der Datenspalten : 15"));
    ASSERT_NE(zahl, altLog.end());
    // The unsupported-levels error and the fallback notice are the two log lines directly before
    // the column-count line.
    EXPECT_EQ(*(zahl - 2),
              test::Fehler("Diese KOLMA-Version unterstützt nicht den Export von mehreren Preisstufen !"));
    EXPECT_EQ(*(zahl - 1), "Es wird Preisstufe 1 verwendet");

    UploadLauf osc("osc");
    // The osCommerce shop gets no offer statements even with staggered prices switched on.
    osc.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    osc.SchreibeDatei(33, {Artikelzeile("P1", {{Spalte::Menge1, "10"}, {Spalte::Pklasse1, "2"}})});
    osc.Upload();
    EXPECT_TRUE(osc.ScriptMit("personal_offers").empty());
}

TEST_F(UploadGruppenTest, DescriptionsFromHtmlFilesShortTextsAndLanguages) {
    UploadLauf u("xtc");
    u.Lade(
        "INSERT INTO languages (languages_id, name, code, image, directory, sort_order, language_charset) "
        "VALUES "
        "(3, 'Español', 'es', 'icon.gif', 'espanol', 3, 'iso-8859-15');");
    // Product 1 ("ALT") already has descriptions in languages 1 and 2 only. Language 3 is added
    // above, so the upload writes three languages.
    u.Lade(test::ArtikelSql(Shoptyp::XtCommerce, {1, "ALT", "Alter Name", 1.0, 1, 1, 1, 0, {1, 2}}));
    const IniDatei ini = u.Ini();
    ini.SchreibeInt("Setup", "Kurzbeschreibung", 2);
    ini.SchreibeBool("Setup", "Langtexte aktualisieren", false);
    // The file name for article "A/1" is written with "_" instead of "/" and with the extension in
    // upper case.
    SchreibeAtomar(u.lauf.umg.kolmaOrdner / "HTML" / "A_1.HTML", "<h1>Tisch</h1>\n<p>aus HTML</p>");
    u.SchreibeDatei(33, {Artikelzeile("A/1", {{Spalte::Langtext, "Kurz<weiter>Lang"}}),
                         Artikelzeile("ALT", {{Spalte::Artikel, "Neuer Name"}})});
    u.Upload();
    // The short text is the part of the long-text column before "<weiter>". The description ends
    // with the HTML file's content, with each "\n" turned into "\r\n" and one "\r\n" appended. The
    // part after "<weiter>" does not appear. All three languages get the same text.
    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(language_id, ':', products_description, ':', products_short_description "
               "ORDER BY language_id SEPARATOR '|') FROM products_description WHERE products_id=2"),
        "1:<P><B>Eiche</B><BR><B>massiv</B></P><h1>Tisch</h1>\r\n<p>aus HTML</p>\r\n:Kurz|"
        "2:<P><B>Eiche</B><BR><B>massiv</B></P><h1>Tisch</h1>\r\n<p>aus HTML</p>\r\n:Kurz|"
        "3:<P><B>Eiche</B><BR><B>massiv</B></P><h1>Tisch</h1>\r\n<p>aus HTML</p>\r\n:Kurz");
    // "Langtexte aktualisieren" off: existing descriptions get the new name only.
    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(language_id, ':', products_name, ':', products_description ORDER BY "
               "language_id) FROM products_description WHERE products_id=1"),
        "1:Neuer Name:<P>Alter Name</P>,2:Neuer Name:<P>Alter Name</P>,3:Neuer "
        "Name:<P><B>Eiche</B><BR><B>massiv"
        "</B></P>Ein schöner Tisch.");
    // One description statement per product and language, 2 × 3 = 6, whether the row already
    // existed or not.
    EXPECT_EQ(u.ScriptMit("INSERT INTO products_description").size(), 6u);
}

// MySQL 4 servers know no ON DUPLICATE KEY UPDATE: the upload asks whether the
// description exists and writes an UPDATE or an INSERT.
TEST_F(UploadGruppenTest, MySql4ModeAsksForTheRowAndWritesUpdateOrInsert) {
    UploadLauf u("osc");
    // The product has a description row in language 1 only, so language 2 must be inserted.
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "A", "Alt", 1.0, 1, 1, 1, 0, {1}}));
    Beschreibungsdaten d;
    d.id = 1;
    d.name = "Neu";
    d.lang = "Lang";
    d.kurz = "Kurz";
    for (const long long sprache : {1, 2}) {
        d.sprache = sprache;
        // Asks the database whether the row exists: true for language 1, false for language 2.
        const bool vorhanden = BeschreibungVorhanden(u.Con(), d);
        EXPECT_EQ(vorhanden, sprache == 1);
        // With true as the second argument, the statement's first word follows vorhanden: UPDATE
        // for the existing row, INSERT for the missing one.
        const std::string sql = BeschreibungSql(d, true, vorhanden);
        EXPECT_EQ(sql.substr(0, 6), sprache == 1 ? "UPDATE" : "INSERT");
        u.Con().Ausfuehren(sql);
    }
    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(language_id, ':', products_name, ':', products_description ORDER BY "
               "language_id) FROM products_description"),
        "1:Neu:Lang,2:Neu:Lang");
    // A table prefix that names no existing table makes the query fail. BeschreibungVorhanden then
    // throws DatenbankFehler instead of reporting that the row is missing.
    d.prefix = "gibtsnicht_";
    EXPECT_THROW(BeschreibungVorhanden(u.Con(), d), DatenbankFehler);
}

}  // namespace
}  // namespace kolma
