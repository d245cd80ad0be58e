// The rules for single articles of an upload: stock with open orders or a
// fixed quantity, tax classes, failing articles, numbers that come twice, that
// differ in case or are too long, and values full of quotes and backslashes.

#include <gtest/gtest.h>

#include "core/SqlText.h"
#include "tests/upload/UploadTesthilfe.h"

namespace kolma {
namespace {

using test::Artikelzeile;
using test::Fehler;
using test::Info;
using test::UploadLauf;
using test::Warnung;

// Fixture for the database-backed article tests: SetUp runs KOLMA_BRAUCHT_DB before every test of
// this class.
class UploadArtikelTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// Builds one shop order with the given id, order state and positions. The state is what the
// "Offene Status" list is matched against; the positions are moved in, not copied.
test::Auftrag OffenerAuftrag(int id, int status, std::vector<test::Position> positionen) {
    test::Auftrag a;
    a.id = id;
    a.status = status;
    a.positionen = std::move(positionen);
    return a;
}

// Per case, the file stock minus the open orders in the listed states. With states 1,2: S1 is 3 -
// 5 = -2 and is stored as 0; S2 reads "10,9" as 10, minus 4 = 6. With state 2 alone, only S2 loses
// its 4. "Fix" sets every stock to "Fix Anzahl", whatever the orders. An unparsable state list
// subtracts nothing and counts as one error.
TEST_F(UploadArtikelTest, StockWithOpenOrdersOrAFixedQuantity) {
    struct Fall {
        std::string name;
        bool fix;
        std::string offeneStatus;
        std::string bestaende;  // S1, S2, S3 after the upload
        int fehler;
    };
    // The fourth case puts an SQL fragment into the state list; it must be refused as a whole, not
    // split or passed on.
    const Fall faelle[] = {
        {"open orders of states 1 and 2 subtracted", false, "1,2", "S1:0,S2:6,S3:7", 0},
        {"only state 2", false, "2", "S1:3,S2:6,S3:7", 0},
        {"fixed quantity ignores open orders", true, "1,2", "S1:5,S2:5,S3:5", 0},
        {"states that are no list of numbers", false, "1) OR (1=1", "S1:3,S2:10,S3:7", 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new run per case, so each case starts from its own shop and INI.
        UploadLauf u("osc");
        // Both articles start with stock 50. That value never shows up in the results, because the
        // file's stock replaces it.
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "S1", "S1", 1.0, 50, 1, 1, 0, {1, 2}}));
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {2, "S2", "S2", 1.0, 50, 1, 1, 0, {1, 2}}));
        u.Lade(test::AuftragSql(Shoptyp::OsCommerce, OffenerAuftrag(1, 1, {{1, "S1", "S1", 5}})));
        u.Lade(test::AuftragSql(Shoptyp::OsCommerce, OffenerAuftrag(2, 2, {{2, "S2", "S2", 4}})));
        // An order in state 3 for 100 pieces of S1. No case lists state 3, so it must never count:
        // in "only state 2", S1 stays at 3.
        u.Lade(test::AuftragSql(Shoptyp::OsCommerce, OffenerAuftrag(3, 3, {{1, "S1", "S1", 100}})));
        const IniDatei ini = u.Ini();
        ini.SchreibeBool("Setup", "Offene abziehen", true);
        ini.SchreibeText("Setup", "Offene Status", f.offeneStatus);
        ini.SchreibeBool("Setup", "Fix", f.fix);
        ini.SchreibeInt("Setup", "Fix Anzahl", 5);
        // S3 is not in the shop yet and is created with the file's 7. The decimal comma in "10,9"
        // is read, and the fraction is dropped.
        u.SchreibeDatei(33, {Artikelzeile("S1", {{Spalte::Bestand, "3"}}),
                             Artikelzeile("S2", {{Spalte::Bestand, "10,9"}}),
                             Artikelzeile("S3", {{Spalte::Bestand, "7"}})});
        const auto log = u.LadeUndLies();
        // The expected text is ordered by article number, so it does not depend on ids.
        EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_model, ':', products_quantity ORDER BY "
                         "products_model) FROM products"),
                  f.bestaende);
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), f.fehler);
        // The error line quotes the rejected list as written and states that no open orders are
        // subtracted.
        if (f.fehler > 0) {
            EXPECT_NE(
                std::find(
                    log.begin(), log.end(),
                    Fehler("Ungültige Bestellstatus in \"Offene Status\" : 1) OR (1=1 - offene Bestellungen "
                           "werden nicht vom Bestand abgezogen")),
                log.end());
        }
    }
}

// New articles map their VAT rate to the shop's tax class: 19, 16 and an empty rate give class 1,
// 7 gives 2, 0 gives 3. Existing articles that fail (F1 with 12 %, F2 with stock "viele") keep
// class, stock and status 1. ALT, which the file does not deliver, ends at status 3. New articles
// that fail (N1, N2) are not created.
TEST_F(UploadArtikelTest, TaxClassesAndArticlesThatFailKeepTheirStatus) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "F1", "F1", 1.0, 11, 1, 2, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {2, "F2", "F2", 1.0, 22, 1, 2, 0, {1, 2}}));
    // ALT has tax class 1, not 2. That shows the file's absence alone is what moves it to status
    // 3.
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {3, "ALT", "ALT", 1.0, 33, 1, 1, 0, {1, 2}}));
    u.SchreibeDatei(33, {
                            Artikelzeile("T19", {{Spalte::Mwst, "19,0"}}),
                            Artikelzeile("T7", {{Spalte::Mwst, "7"}}),
                            Artikelzeile("T0", {{Spalte::Mwst, "0,000"}}),
                            Artikelzeile("TE", {{Spalte::Mwst, ""}}),
                            Artikelzeile("T16", {{Spalte::Mwst, "16"}}),
                            Artikelzeile("F1", {{Spalte::Mwst, "12"}}),
                            Artikelzeile("F2", {{Spalte::Bestand, "viele"}}),
                            Artikelzeile("N1", {{Spalte::Mwst, "12"}}),
                            Artikelzeile("N2", {{Spalte::Bestand, ""}}),
                        });
    // Runs the upload and returns the log lines. All the checks below use these lines.
    const auto log = u.LadeUndLies();

    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(products_model, ':', products_tax_class_id, ':', products_quantity, ':', "
               "products_status ORDER BY products_id) FROM products"),
        "F1:2:11:1,F2:2:22:1,ALT:1:33:3,T19:1:5:1,T7:2:5:1,T0:3:5:1,TE:1:5:1,T16:1:5:1");
    // Four errors: F1, F2, N1, and N2 with its empty stock. N2's error is logged after the nine
    // lines checked below.
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 4);
    const auto ab = std::find(log.begin(), log.end(), Info("Exportiere Artikel [F1] Tisch F1..."));
    ASSERT_NE(ab, log.end());
    // Each failing article leaves three consecutive lines: its export line, the error, and an
    // indented message that names the cause, e.g. the 12 % rate or the value 'viele'.
    EXPECT_EQ(std::vector<std::string>(ab, ab + 9),
              (std::vector<std::string>{
                  Info("Exportiere Artikel [F1] Tisch F1..."),
                  Fehler("Fehler beim Export des Artikels [F1]"),
                  "    Meldung : Für den Steuersatz 12 % ist keine Steuerklasse eingestellt",
                  Info("Exportiere Artikel [F2] Tisch F2..."),
                  Fehler("Fehler beim Export des Artikels [F2]"),
                  "    Meldung : 'viele' ist kein gültiger Gleitkommawert",
                  Info("Exportiere Artikel [N1] Tisch N1..."),
                  Fehler("Fehler beim Export des Artikels [N1]"),
                  "    Meldung : Für den Steuersatz 12 % ist keine Steuerklasse eingestellt",
              }));
    // The articles that failed are put back to their status at the end of the script.
    EXPECT_EQ(u.ScriptMit("products_status=1 WHERE"),
              (std::vector<std::string>{"UPDATE products SET products_status=1 WHERE products_id=1;",
                                        "UPDATE products SET products_status=1 WHERE products_id=2;"}));
}

// Numbers in one file: a repeated D1 is created once, and its later row wins (stock 2). d1 differs
// only in case and becomes an article of its own. 10001 updates the existing id 1. A 13-character
// number is cut to the 12 that Modelllaenge allows for osCommerce. A row without a number is
// skipped with a warning.
TEST_F(UploadArtikelTest, NumbersTwiceInOneFileDifferentCaseAndTooLong) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "10001", "Alt", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.SchreibeDatei(33, {
                            Artikelzeile("D1", {{Spalte::Bestand, "1"}}),
                            Artikelzeile("D1", {{Spalte::Bestand, "2"}}),
                            Artikelzeile("d1", {{Spalte::Bestand, "3"}}),
                            Artikelzeile("10001", {{Spalte::Bestand, "4"}}),
                            Artikelzeile("1234567890123", {{Spalte::Bestand, "6"}}),
                            Artikelzeile("", {{Spalte::Artikel, "Ohne \"Nummer\""}}),
                        });
    // The expected order is by id: the existing 10001 first, then D1, d1 and the shortened number
    // in the order they were created.
    auto log = u.LadeUndLies();
    EXPECT_EQ(
        u.Wert(
            "SELECT GROUP_CONCAT(products_model, ':', products_quantity ORDER BY products_id) FROM products"),
        "10001:4,D1:2,d1:3,123456789012:6");
    // Only the first D1 row logs a creation; the second D1 row finds the article the first one
    // made.
    EXPECT_EQ(std::count(log.begin(), log.end(), Info("Lege Artikel \"D1\" an.")), 1);
    const auto lang =
        std::find(log.begin(), log.end(), Info("Exportiere Artikel [1234567890123] Tisch 1234567890123..."));
    ASSERT_NE(lang, log.end());
    // The length error comes before the create line and names the limit. The article is still
    // created, with the shortened number.
    EXPECT_EQ(*(lang + 1),
              Fehler("ACHTUNG : Artikelnummer ist länger als die Feldlänge in der SQL-Datenbank"));
    EXPECT_EQ(*(lang + 2), "     Die max. Feldlänge bei diesem Webshop beträgt 12 Zeichen.");
    EXPECT_EQ(*(lang + 3), Info("Lege Artikel \"1234567890123\" an."));
    // The warning quotes the article name with its double quotes replaced.
    EXPECT_NE(
        std::find(
            log.begin(), log.end(),
            Warnung("Artikel ohne Artikelnummer (Ohne \xB4\xB4Nummer\xB4\xB4) wurde nicht übertragen !")),
        log.end());
    // The counter counts all six file rows, including the repeated row and the one that was
    // skipped.
    EXPECT_EQ(u.lauf.umg.fortschritt->Stand().zaehlerText, "6 / 6");

    // The next upload finds the long number by its first twelve characters.
    log = u.LadeUndLies();
    // Still four articles after the second run, and no create line at all.
    EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products"), 4);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& z) { return z.find("Lege Artikel") != std::string::npos; }),
              0);
}

// Quotes, backslashes and semicolons in every text of the file: not one broken
// statement; number, picture, manufacturer and EAN stored exactly as given, the
// texts with the shop's quote replacement; a second upload finds everything again.
TEST_F(UploadArtikelTest, ValuesFullOfQuotesBackslashesAndSemicolonsBreakNoStatement) {
    // Runs once per shop type, because the two types replace quotes differently.
    for (const std::string shop : {"osc", "xtc"}) {
        SCOPED_TRACE(shop);
        UploadLauf u(shop);
        const Shoptyp typ = shop == "xtc" ? Shoptyp::XtCommerce : Shoptyp::OsCommerce;
        // A value with a double quote, apostrophe, backslash, semicolon, backtick, a high byte and
        // SQL comment openers. It goes into name, group and long text alike.
        const std::string boese = "a\"b'c\\d;e`f\xB4g--h/*i";
        u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
        // The number itself carries a quote, an apostrophe, a backslash and a semicolon, and must
        // come back byte for byte.
        u.SchreibeDatei(
            33, {Artikelzeile("N\"1'\\;", {
                                              {Spalte::Artikel, "Tisch " + boese},
                                              {Spalte::Webbild, "C:\\B\\x\"y';z.JPG"},
                                              {Spalte::Ean, "12\"3\\4;"},
                                              {Spalte::Einheit, "St\"k';"},
                                              {Spalte::Webgruppe1,
                                               "M\xF6"
                                               "bel \"x\"; 'y'"},
                                              {Spalte::Webgruppe2, "T;\"--"},
                                              {Spalte::Webgruppe3, ""},
                                              {Spalte::Hersteller, "Acme \"X\"; \\"},
                                              {Spalte::Zusatz, boese},
                                              {Spalte::Zusatz1, "\\"},
                                              {Spalte::Langtext, "Lang " + boese + "\r\nzweite Zeile;"},
                                          })});
        auto log = u.LadeUndLies();
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
        // Every log line is checked. A single broken statement in the script would appear here as
        // "Script-Fehler".
        for (const auto& z : log) EXPECT_EQ(z.find("Script-Fehler"), std::string::npos) << z;
        EXPECT_EQ(u.Wert("SELECT products_model FROM products"), "N\"1'\\;");
        // The picture path is cut to its last component and lowercased; the quotes in it stay.
        // osCommerce adds the "kolma/" folder.
        EXPECT_EQ(u.Wert("SELECT products_image FROM products"),
                  typ == Shoptyp::OsCommerce ? "kolma/x\"y';z.jpg" : "x\"y';z.jpg");
        // Texts, unlike number, picture, manufacturer and EAN, are compared with Maskiere's form
        // for the shop type.
        EXPECT_EQ(u.Wert("SELECT products_name FROM products_description WHERE language_id=1"),
                  Maskiere("Tisch " + boese, true, typ));
        EXPECT_EQ(u.Wert("SELECT manufacturers_name FROM manufacturers"), "Acme \"X\"; \\");
        // The highest category id is the last one created: the second group, since the third is
        // empty.
        EXPECT_EQ(u.Wert("SELECT categories_name FROM categories_description WHERE language_id=1 ORDER BY "
                         "categories_id DESC LIMIT 1"),
                  Maskiere("T;\"--", true, typ));
        // Language 2's long text is matched with find, not equality, because Langtext puts other
        // HTML in front of the file's text.
        const std::string lang =
            u.Wert("SELECT products_description FROM products_description WHERE language_id=2");
        EXPECT_NE(lang.find(Maskiere("Lang " + boese + "\r\nzweite Zeile;", false, typ)), std::string::npos)
            << lang;
        // EAN and packaging unit exist only for xtCommerce.
        if (typ == Shoptyp::XtCommerce) {
            EXPECT_EQ(u.Wert("SELECT products_ean FROM products"), "12\"3\\4;");
            EXPECT_EQ(u.Wert("SELECT products_vpe_name FROM products_vpe WHERE language_id=1"),
                      Maskiere("St\"k';", false, typ));
        }

        // Counts before a second upload of the same file. Equal counts afterwards mean that
        // article, category and manufacturer were all found by their exact values.
        const auto vorher = std::vector<long long>{u.Anzahl("SELECT COUNT(*) FROM products"),
                                                   u.Anzahl("SELECT COUNT(*) FROM categories"),
                                                   u.Anzahl("SELECT COUNT(*) FROM manufacturers")};
        log = u.LadeUndLies();
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
        EXPECT_EQ((std::vector<long long>{u.Anzahl("SELECT COUNT(*) FROM products"),
                                          u.Anzahl("SELECT COUNT(*) FROM categories"),
                                          u.Anzahl("SELECT COUNT(*) FROM manufacturers")}),
                  vorher);
        if (typ == Shoptyp::XtCommerce) {
            // The packaging unit is still two rows, so the second run did not add another.
            EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products_vpe"), 2);
        }
    }
}

// Rows that an earlier version stored with the quote replacement (R´´1,
// O'Neil ´´Q´´) are found under that form, updated to the exact value and not
// created a second time; a later row of the exact value wins over the old form.
TEST_F(UploadArtikelTest, NumbersAndManufacturersStoredWithTheReplacementAreFoundAndMadeExact) {
    // Rows stored with the quote replacement must be found under that form. Otherwise each upload
    // would create a duplicate next to the old row.
    for (const std::string shop : {"osc", "xtc"}) {
        SCOPED_TRACE(shop);
        UploadLauf u(shop);
        const Shoptyp typ = u.shopart;
        // alt yields the replaced form that older rows hold. The false flag matches how the seeded
        // rows were written.
        const auto alt = [typ](const std::string& t) { return Maskiere(t, false, typ); };
        // Article 1 holds only the old form of R"1. Article 2 holds the old form of S"2, and
        // article 3 the exact S"2.
        u.Lade(test::ArtikelSql(typ, {1, alt("R\"1"), "R1", 1.0, 1, 1, 1, 0, {1, 2}}));
        u.Lade(test::ArtikelSql(typ, {2, alt("S\"2"), "S2 alt", 1.0, 1, 1, 1, 0, {1, 2}}));
        u.Lade(test::ArtikelSql(typ, {3, "S\"2", "S2", 1.0, 1, 1, 1, 0, {1, 2}}));
        // The manufacturer exists only under its replaced name, id 7.
        u.Lade("INSERT INTO manufacturers (manufacturers_id, manufacturers_name) VALUES (7, " +
               ZitiereSqlGenau(alt("O'Neil \"Q\"")) + ");");
        // R"1 comes twice, the second time with the manufacturer in lower case. S"2 comes once, in
        // its exact form.
        u.SchreibeDatei(33, {Artikelzeile("R\"1", {{Spalte::Hersteller, "O'Neil \"Q\""}}),
                             Artikelzeile("R\"1", {{Spalte::Hersteller, "o'neil \"q\""}}),
                             Artikelzeile("S\"2", {{Spalte::Hersteller, "O'Neil \"Q\""}})});
        auto log = u.LadeUndLies();
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
        // Article 1 is rewritten to the exact number and gets manufacturer 7; the lower-case name
        // also finds 7. Article 3 matches S"2 exactly and wins, so article 2, the old form, is not
        // delivered. It ends at status 3 and keeps no manufacturer.
        EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_id, ':', products_model, ':', products_status, ':', "
                         "IFNULL(manufacturers_id, '-') ORDER BY products_id) FROM products"),
                  "1:R\"1:1:7,2:" + alt("S\"2") + ":3:-,3:S\"2:1:7");
        // One manufacturer remains, renamed to the exact value.
        EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(manufacturers_id, ':', manufacturers_name) FROM manufacturers"),
                  "7:O'Neil \"Q\"");
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(),
                          [](const std::string& z) { return z.find("Lege Artikel") != std::string::npos; }),
            0);
        // The rename is written once, though two rows name that manufacturer.
        EXPECT_EQ(u.ScriptMit("SET manufacturers_name").size(), 1u);

        // The next upload finds both by their exact values and changes nothing more.
        log = u.LadeUndLies();
        // The repeat finds every row by its exact value: no new rows, and no number or
        // manufacturer rewritten again.
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products"), 3);
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM manufacturers"), 1);
        EXPECT_TRUE(u.ScriptMit("SET products_model").empty());
        EXPECT_TRUE(u.ScriptMit("SET manufacturers_name").empty());
    }
}

}  // namespace
}  // namespace kolma
