// The pieces of the article upload that need no database: derived values of
// an article, statement texts, category paths, prices and texts.

#include <gtest/gtest.h>

#include "core/SqlText.h"
#include "tests/support/TestUmgebung.h"
#include "upload/ArtikelSql.h"
#include "upload/Artikelsuche.h"
#include "upload/Artikelwerte.h"
#include "upload/Beschreibung.h"
#include "upload/Preise.h"
#include "upload/UploadScript.h"
#include "upload/Warengruppen.h"

namespace kolma {
namespace {

// Short names for the two shop types used throughout.
constexpr Shoptyp kOsc = Shoptyp::OsCommerce;
constexpr Shoptyp kXtc = Shoptyp::XtCommerce;

TEST(Artikelwerte, PictureNameByShopType) {
    const struct {
        std::string webbild;
        Shoptyp shoptyp;
        std::string bild;
    } faelle[] = {
        {"C:\\Bilder\\Tisch.JPG", kOsc, "kolma/tisch.jpg"},
        {"C:\\Bilder\\Tisch.JPG", kXtc, "tisch.jpg"},
        {"C:\\KOLMA\\WEBBILD\\", kOsc, "kolma/standard.gif"},
        {"C:\\KOLMA\\WEBBILD\\", kXtc, "standard.gif"},
        {"bild.bmp", kXtc, "standard.gif"},
        {"bild.bmp", kOsc, "kolma/bild.bmp"},
        {"C:\\Bilder\\ Stuhl.PNG ", kXtc, "stuhl.png"},
        {"/srv/bilder/Lampe.gif", kXtc, "lampe.gif"},
        {"Bild.JPG", Shoptyp::VirtueMart, "bild.jpg"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Bildname(f.webbild, f.shoptyp, "standard.gif"), f.bild) << f.webbild;
}

// Steuersatz reads the rate with a decimal comma and rounds it to a whole percent. Steuerklasse
// maps 0 to steuer0, 19 and 16 to steuer1, and 7 to steuer2. "6,51" rounds to 7 and gives class 2;
// "18,51" rounds to 19 and gives class 1. An empty rate ends at class 1.
TEST(Artikelwerte, TaxClassOfTheFourRatesAndFailureForOthers) {
    UploadEinstellungen e;
    e.steuer0 = 3;
    e.steuer1 = 1;
    e.steuer2 = 2;
    const struct {
        std::string mwst;
        long long klasse;
    } faelle[] = {{"19,0", 1}, {"19,00", 1}, {"16", 1},   {"7", 2},    {"7,000", 2},
                  {"0", 3},    {"", 1},      {"6,51", 2}, {"18,51", 1}};
    for (const auto& f : faelle) EXPECT_EQ(Steuerklasse(Steuersatz(f.mwst), e), f.klasse) << f.mwst;

    // No article takes the class of another: an unknown rate fails, naming it.
    try {
        // A rate that none of the settings covers throws ArtikelFehler, with the rate in the
        // message.
        Steuerklasse(Steuersatz("12"), e);
        FAIL() << "12 % has no class";
    } catch (const ArtikelFehler& f) {
        EXPECT_NE(std::string(f.what()).find("12 %"), std::string::npos) << f.what();
    }
    EXPECT_EQ(Steuersatz("6,5"), 6);  // halves to the even neighbour
    EXPECT_EQ(Steuersatz("7,5"), 8);
    EXPECT_THROW(Steuersatz("abc"), ZahlFehler);
    // Text after the number makes the whole value unreadable, not just cut short.
    EXPECT_THROW(Steuersatz("19);DROP"), ZahlFehler);
}

// Bestand drops the fraction toward zero: "12,9" gives 12 and "-3,7" gives -3. An empty value is
// an article error, while a non-number is a number error.
TEST(Artikelwerte, StockPackagingValueAndPieces) {
    EXPECT_EQ(Bestand("12,9"), 12);
    EXPECT_EQ(Bestand("-3,7"), -3);
    EXPECT_EQ(Bestand("5"), 5);
    EXPECT_THROW(Bestand(""), ArtikelFehler);
    EXPECT_THROW(Bestand("viele"), ZahlFehler);

    // VpeWertText gives four decimals; an empty value gives 0.0000.
    EXPECT_EQ(VpeWertText("0,333", 29), "0.3330");
    EXPECT_EQ(VpeWertText("", 33), "0.0000");
    EXPECT_EQ(VpeWertText("99", 28), "1.0000");  // older files carry no VPE
    EXPECT_THROW(VpeWertText("x", 33), ZahlFehler);

    // Stueckzahl takes whole numbers only; empty means 0.
    EXPECT_EQ(Stueckzahl("4"), 4);
    EXPECT_EQ(Stueckzahl(""), 0);
    EXPECT_THROW(Stueckzahl("4,5"), ZahlFehler);
    EXPECT_EQ(Modelllaenge(kOsc), 12u);
    // MySQL4Modus is true for major versions below 5. The major version is read as a number, so
    // "10.11..." counts as 10 and not as 1. A string without a version throws.
    EXPECT_TRUE(MySQL4Modus("4.1.22-community"));
    EXPECT_TRUE(MySQL4Modus("3.23.58"));
    EXPECT_FALSE(MySQL4Modus("5.0.51a-community"));
    EXPECT_FALSE(MySQL4Modus("10.11.19-MariaDB-0+deb12u1"));
    EXPECT_FALSE(MySQL4Modus("8.0.36"));
    EXPECT_THROW(MySQL4Modus("unbekannt"), ZahlFehler);
    EXPECT_EQ(Modelllaenge(kXtc), 64u);
}

// A fixed article for the statement tests. The prefix is "xt_" whatever the shop type, the time is
// fixed, and the number carries a quote to show escaping.
ArtikelDaten Beispiel(Shoptyp shoptyp, int spalten) {
    ArtikelDaten a;
    a.prefix = "xt_";
    a.shoptyp = shoptyp;
    a.spalten = spalten;
    a.zeit = "2026-12-11 17:05:33";
    a.nummer = "A\"1";
    a.bild = "tisch.jpg";
    a.bestand = 5;
    a.preis = "12.50";
    a.gewicht = "1.5";
    a.steuerklasse = 1;
    a.hersteller = "7";
    a.ean = "4006381333931";
    a.vpe = 4;
    a.vpeWert = "0.5000";
    a.stueck = 6;
    a.id = 17;
    return a;
}

// UPDATE never sets the number. osCommerce with 13 columns gets the base fields only. xtCommerce
// with 33 columns and mitStueckpreis adds EAN, shipping time 0, VPE with status 1, VPE value and
// price per piece. With 28 columns the VPE status is 0 and the other VPE fields are left out.
TEST(ArtikelSql, UpdateByShopTypeAndLayout) {
    EXPECT_EQ(
        UpdateArtikelSql(Beispiel(kOsc, 13)),
        "UPDATE xt_products SET products_quantity=5, products_image=\"tisch.jpg\", products_price=12.50, "
        "products_last_modified=\"2026-12-11 17:05:33\", products_weight=1.5, products_status=1,  "
        "manufacturers_id=7, products_tax_class_id=1 WHERE products_id=17;");
    auto a = Beispiel(kXtc, 33);
    a.mitStueckpreis = true;
    EXPECT_EQ(
        UpdateArtikelSql(a),
        "UPDATE xt_products SET products_quantity=5, products_image=\"tisch.jpg\", products_price=12.50, "
        "products_last_modified=\"2026-12-11 17:05:33\", products_weight=1.5, products_status=1,  "
        "manufacturers_id=7, products_ean=\"4006381333931\", products_shippingtime=0, products_vpe=4, "
        "products_vpe_status=1, products_vpe_value=0.5000, products_price_per_piece=6, "
        "products_tax_class_id=1 WHERE products_id=17;");
    a = Beispiel(kXtc, 28);
    // An EAN of "NULL" is written unquoted, as SQL NULL.
    a.ean = "NULL";
    EXPECT_EQ(
        UpdateArtikelSql(a),
        "UPDATE xt_products SET products_quantity=5, products_image=\"tisch.jpg\", products_price=12.50, "
        "products_last_modified=\"2026-12-11 17:05:33\", products_weight=1.5, products_status=1,  "
        "manufacturers_id=7, products_ean=NULL, products_shippingtime=0, products_vpe_status=0, "
        "products_tax_class_id=1 WHERE products_id=17;");
}

// The number "A\"1" is written with a backslash before the quote, and a backslash in the EAN is
// doubled. The time goes into both the date added and the date modified.
TEST(ArtikelSql, InsertByShopTypeWithTheNumberEscapedOnly) {
    EXPECT_EQ(InsertArtikelSql(Beispiel(kOsc, 33)),
              "INSERT INTO xt_products (products_quantity, products_model, products_image, products_price, "
              "products_date_added, products_last_modified, products_weight, products_status, "
              "products_tax_class_id, "
              "products_ordered, manufacturers_id  ) VALUES ( 5, \"A\\\"1\", \"tisch.jpg\", 12.50, "
              "\"2026-12-11 17:05:33\", \"2026-12-11 17:05:33\", 1.5, 1, 1, 0, 7);");
    auto a = Beispiel(kXtc, 33);
    a.mitStueckpreis = true;
    a.ean = "12\\34";
    EXPECT_EQ(InsertArtikelSql(a),
              "INSERT INTO xt_products (products_quantity, products_model, products_image, products_price, "
              "products_date_added, products_last_modified, products_weight, products_status, "
              "products_tax_class_id, "
              "products_ordered, manufacturers_id , products_ean, products_shippingtime, products_fsk18, "
              "products_vpe, "
              "products_vpe_status, products_vpe_value, products_price_per_piece ) VALUES ( 5, \"A\\\"1\", "
              "\"tisch.jpg\", 12.50, \"2026-12-11 17:05:33\", \"2026-12-11 17:05:33\", 1.5, 1, 1, 0, 7, "
              "\"12\\\\34\", 0, 0, 4, 1, 0.5000, 6);");
    // With 28 columns the example's EAN and VPE are ignored: EAN becomes NULL and the VPE fields
    // 0. That is shorter than the 33-column statement, which also has no price per piece without
    // mitStueckpreis.
    EXPECT_EQ(InsertArtikelSql(Beispiel(kXtc, 28)),
              "INSERT INTO xt_products (products_quantity, products_model, products_image, products_price, "
              "products_date_added, products_last_modified, products_weight, products_status, "
              "products_tax_class_id, "
              "products_ordered, manufacturers_id , products_ean, products_shippingtime, products_fsk18, "
              "products_vpe, "
              "products_vpe_status, products_vpe_value ) VALUES ( 5, \"A\\\"1\", \"tisch.jpg\", 12.50, "
              "\"2026-12-11 17:05:33\", \"2026-12-11 17:05:33\", 1.5, 1, 1, 0, 7, NULL, 0, 0, 0, 0, 0);");
}

// A valid state list is digits separated by single commas, with no spaces, empty items or other
// signs. ArtikelAbfrage puts the list straight into IN (...), so only such lists may reach it. An
// empty list gives a plain query with 0 ordered.
TEST(Artikelsuche, OpenOrderStatesOnlyAsNumbersWithCommas) {
    for (const char* gut : {"1", "1,2", "10,250,3"}) EXPECT_TRUE(IstGueltigeStatusliste(gut)) << gut;
    for (const char* schlecht : {"", "1,", ",1", "1,,2", "1, 2", "1;2", "1) OR (1=1", "a"}) {
        EXPECT_FALSE(IstGueltigeStatusliste(schlecht)) << schlecht;
    }
    EXPECT_EQ(ArtikelAbfrage("xt_", ""), "SELECT products_id, products_model, 0 AS ordered FROM xt_products");
    EXPECT_EQ(ArtikelAbfrage("", "1,2"),
              "SELECT products.products_id, products_model , ordered FROM products LEFT JOIN (SELECT "
              "orders.orders_status, products_id, SUM(products_quantity) AS ordered FROM orders LEFT JOIN "
              "orders_products ON (orders.orders_id=orders_products.orders_id) WHERE orders_status IN (1,2) "
              "GROUP BY "
              "products_model) AS orderlist ON products.products_id=orderlist.products_id");
}

// ArtikelPfad trims the group names, skips empty lower levels and joins them with backslashes,
// after the "ueber" path. "leer" stands in for an empty first group: alone if all groups are
// empty, before the lower ones otherwise. A blank or backslash-only first group with no "leer"
// yields no path. Trailing backslashes are dropped.
TEST(Warengruppen, ArticlePathFromSettingsAndColumns) {
    using V = std::vector<std::string_view>;
    const struct {
        std::string ueber, leer;
        V gruppen;
        std::string pfad;
    } faelle[] = {
        {"", "", {"Möbel", "Tische"}, "Möbel\\Tische"},
        {"", "", {" Möbel ", "", "", "Esstische"}, "Möbel\\Esstische"},
        {"", "", {"A", "", "C", ""}, "A\\C"},
        {"", "Sonstiges", {"", ""}, "Sonstiges"},
        {"Shop", "Sonstiges", {"", ""}, "Shop\\Sonstiges"},
        {"A\\B", "", {"X", "Y"}, "A\\B\\X\\Y"},
        {"", "", {"Tische\\", "Rund"}, "Tische\\Rund"},  // no level without a name
        {"", "", {"", ""}, ""},                          // no category of its own
        {"Shop", "", {"", "", "", ""}, ""},
        {"", "", {"", "Tische"}, ""},  // lower levels alone name no place
        {"Shop", "", {" ", "Tische", "Rund", ""}, ""},
        {"", "", {"\\", "Tische"}, ""},
        {"", "Sonstiges", {"", "Tische"}, "Sonstiges\\Tische"},
        {"",
         "",
         {"Tisch \"Eiche\"", "Kid's"},
         "Tisch \xB4\xB4"
         "Eiche\xB4\xB4\\Kid\xB4s"},
    };
    // The failure message prints the expected path.
    for (const auto& f : faelle) EXPECT_EQ(ArtikelPfad(f.ueber, f.leer, f.gruppen, kOsc), f.pfad) << f.pfad;
    // xtCommerce replaces quotes with backticks, unlike osCommerce.
    EXPECT_EQ(ArtikelPfad("", "", {"Tisch \"Eiche\"", "Kid's"}, kXtc), "Tisch ``Eiche``\\Kid`s");
}

// PreisText writes four decimals, rounding the fifth away from zero: "-0,00005" gives -0.0001 and
// "1234567,12345" gives .1235. An empty price is 0.
TEST(Preise, PriceTextsAndPriceColumn) {
    EXPECT_EQ(PreisText(PreisWert("12,5")), "12.5000");
    EXPECT_EQ(PreisText(PreisWert("8.40")), "8.4000");
    EXPECT_EQ(PreisText(PreisWert("")), "0.0000");
    EXPECT_EQ(PreisText(PreisWert("-0,00005")), "-0.0001");
    EXPECT_EQ(PreisText(PreisWert("1234567,12345")), "1234567.1235");
    EXPECT_THROW(PreisWert("zwölf"), ZahlFehler);

    test::TempOrdner ordner;
    // The fixed clock makes the log's time stamps predictable for the lines checked at the end.
    TransferLog log(ordner.Pfad(), [] { return Zeitpunkt{2026, 12, 11, 17, 5, 33}; });
    const struct {
        long long stufe;
        bool staffel;
        // Per case: the price level, the Staffelpreise flag, the file's column count, the expected
        // price column, and the errors and warnings it must add.
        int spalten;
        Spalte spalte;
        int fehler, warnungen;
    } faelle[] = {
        {1, false, 33, Spalte::Netto, 0, 0},  {3, false, 29, Spalte::Netto3, 0, 0},
        {5, false, 28, Spalte::Netto5, 0, 0}, {3, true, 33, Spalte::Netto, 0, 0},
        {3, false, 15, Spalte::Netto, 1, 0},  {2, false, 13, Spalte::Netto, 1, 0},
        {9, false, 33, Spalte::Netto, 0, 1},  {0, false, 15, Spalte::Netto, 0, 1},
    };
    for (const auto& f : faelle) {
        // Counts are taken before each call, so every case is judged by what that one call added.
        const int fehler = log.Fehleranzahl();
        const int warnungen = log.Warnungsanzahl();
        EXPECT_EQ(WaehlePreisspalte(f.stufe, f.staffel, f.spalten, log), f.spalte)
            << f.stufe << "/" << f.spalten;
        EXPECT_EQ(log.Fehleranzahl() - fehler, f.fehler) << f.stufe << "/" << f.spalten;
        EXPECT_EQ(log.Warnungsanzahl() - warnungen, f.warnungen) << f.stufe << "/" << f.spalten;
    }
    const auto zeilen = *LeseZeilen(log.LogPfad());
    EXPECT_EQ(zeilen.at(0),
              ":@  11.12.2026  -  17:05:33 : Diese KOLMA-Version unterstützt nicht den Export von mehreren "
              "Preisstufen !");
    EXPECT_EQ(zeilen.at(1), "Es wird Preisstufe 1 verwendet");
    EXPECT_EQ(zeilen.at(4),
              ":|  11.12.2026  -  17:05:33 : Ungültige Standardpreisstufe 9. Es wird Preisstufe 1 verwendet");
}

// LeseKundenpreise keeps the section in the order written: entry 1 is key 2 with level 3. The
// unreadable "x" of key 0 becomes level 0, and exactly one warning comes from the four entries. A
// key that is not a number throws.
TEST(Preise, CustomerGroupSectionWithInvalidLevels) {
    test::TempOrdner ordner;
    TransferLog log(ordner.Pfad());
    const IniDatei ini(ordner.Pfad() / "shop.INI");
    ini.SchreibeText("Kundenpreise", "1", "0");
    ini.SchreibeText("Kundenpreise", "2", "3");
    ini.SchreibeText("Kundenpreise", "3", "7");
    ini.SchreibeText("Kundenpreise", "0", "x");
    const auto tabelle = LeseKundenpreise(ini, log);
    ASSERT_EQ(tabelle.size(), 4u);
    EXPECT_EQ(tabelle[1].gruppe, 2);
    EXPECT_EQ(tabelle[1].stufe, 3);
    EXPECT_EQ(tabelle[3].stufe, 0);  // unreadable counts as 0
    EXPECT_EQ(log.Warnungsanzahl(), 1);
    ini.SchreibeText("Kundenpreise", "Gast", "1");
    EXPECT_THROW(LeseKundenpreise(ini, log), ZahlFehler);
}

// The price tables have no index on products_id: the DELETEs go out for many
// articles at once, and an article that comes twice starts a new block.
TEST(Preise, BlocksOfPriceStatements) {
    // Fuege takes an article id with price lists per customer group, in ten-thousandths: 10000 is
    // 1.0000. Articles 1 and 2 share one DELETE per group with IN (1,2), each followed by that
    // group's INSERTs. An empty list, like article 2's group 0, only widens the DELETE. Both rows
    // of article 3 go out as single blocks using "=3".
    test::TempOrdner ordner;
    UploadScript script(ordner.Pfad() / "KOLMASHOP.SQL");
    Preisbloecke bloecke("xt_", 2);
    bloecke.Fuege({1, {{0, {{1, 10000}}}, {2, {{1, 20000}}}}}, script);
    bloecke.Fuege({2, {{0, {}}, {2, {{1, 30000}}}}}, script);
    bloecke.Fuege({3, {{0, {{1, 40000}}}}}, script);
    bloecke.Fuege({3, {{0, {{1, 50000}}}}}, script);
    bloecke.Schreibe(script);
    bloecke.Schreibe(script);  // nothing open any more
    script.Schliesse();
    EXPECT_EQ(*LeseZeilen(script.Pfad()),
              (std::vector<std::string>{
                  "DELETE FROM xt_personal_offers_by_customers_status_0 WHERE products_id IN (1,2);",
                  "INSERT INTO xt_personal_offers_by_customers_status_0 (products_id, quantity, "
                  "personal_offer) VALUES (1, 1, 1.0000);",
                  "DELETE FROM xt_personal_offers_by_customers_status_2 WHERE products_id IN (1,2);",
                  "INSERT INTO xt_personal_offers_by_customers_status_2 (products_id, quantity, "
                  "personal_offer) VALUES (1, 1, 2.0000);",
                  "INSERT INTO xt_personal_offers_by_customers_status_2 (products_id, quantity, "
                  "personal_offer) VALUES (2, 1, 3.0000);",
                  "DELETE FROM xt_personal_offers_by_customers_status_0 WHERE products_id=3;",
                  "INSERT INTO xt_personal_offers_by_customers_status_0 (products_id, quantity, "
                  "personal_offer) VALUES (3, 1, 4.0000);",
                  "DELETE FROM xt_personal_offers_by_customers_status_0 WHERE products_id=3;",
                  "INSERT INTO xt_personal_offers_by_customers_status_0 (products_id, quantity, "
                  "personal_offer) VALUES (3, 1, 5.0000);",
              }));
}

// Text sources with a quote in the long text and both spellings of the <weiter> marker.
Textquellen Quellen(Shoptyp shoptyp, int spalten) {
    Textquellen q;
    q.shoptyp = shoptyp;
    q.spalten = spalten;
    q.name = "Tisch";
    q.einheit = "Stück";
    q.zusatz = "Eiche";
    q.zusatz1 = "massiv";
    q.langtext = "Kurz<weiter>Lang \"gut\"<WEITER>!";
    return q;
}

// For osCommerce, and for xtCommerce below 33 columns, Langtext starts with the per-unit note,
// then the two extras in bold, then the long text with quotes replaced. Here the upper-case
// <WEITER> is removed while the lower-case one stays. An HTML file's content takes the place of
// the long text, unchanged.
TEST(Beschreibung, LongAndShortTexts) {
    EXPECT_EQ(Langtext(Quellen(kOsc, 33), nullptr),
              "<P><SMALL>(Preis pro Stück)</SMALL></P><P><B>Eiche</B><BR><B>massiv</B></P>Kurz<weiter>Lang "
              "\xB4\xB4gut\xB4\xB4!");
    EXPECT_EQ(Langtext(Quellen(kXtc, 33), nullptr),
              "<P><B>Eiche</B><BR><B>massiv</B></P>Kurz<weiter>Lang ``gut``!");
    EXPECT_EQ(Langtext(Quellen(kXtc, 15), nullptr).substr(0, 39), "<P><SMALL>(Preis pro Stück)</SMALL></P>");
    const std::string html = "<h1>Tisch</h1>\r\n";
    EXPECT_EQ(Langtext(Quellen(kXtc, 33), &html), "<P><B>Eiche</B><BR><B>massiv</B></P><h1>Tisch</h1>\r\n");

    // Kurztext mode 0 gives the name, a break and the extras. Mode 1 gives the extras only. Mode 2
    // gives the long text up to the first marker of either case, with quotes replaced.
    EXPECT_EQ(Kurztext(Quellen(kXtc, 33), 0), "Tisch<BR><P><B>Eiche</B><BR><B>massiv</B></P>");
    EXPECT_EQ(Kurztext(Quellen(kXtc, 33), 1), "<P><B>Eiche</B><BR><B>massiv</B></P>");
    EXPECT_EQ(Kurztext(Quellen(kXtc, 33), 2), "Kurz");
    auto q = Quellen(kOsc, 33);
    q.langtext = "Ohne 'Marke'<WEITER>";
    EXPECT_EQ(Kurztext(q, 2), "Ohne \xB4Marke\xB4");
}

TEST(Beschreibung, HtmlFileNameFromTheNumber) {
    test::TempOrdner kolma;
    fs::create_directories(kolma.Pfad() / "html");
    SchreibeAtomar(kolma.Pfad() / "html" / "a_1_2_3.html", "x");
    EXPECT_EQ(HtmlDatei(kolma.Pfad(), "A/1\\2:3"), kolma.Pfad() / "html" / "a_1_2_3.html");
    EXPECT_EQ(HtmlDatei(kolma.Pfad(), "B;C,D?E*F+G"), kolma.Pfad() / "html" / "B_C_D_E_F_G.HTML");
}

// The folder listed once finds what the lookup per article finds: names that
// differ only in case, the name as written before another spelling, no folder.
TEST(Beschreibung, HtmlFolderListedOnceFindsTheSameFiles) {
    // Builds the expected result for each number from HtmlDatei plus a regular-file check. A
    // single listing of the folder must give the same answer. The folder is named "Html" on
    // purpose.
    test::TempOrdner kolma;
    const fs::path html = kolma.Pfad() / "Html";
    // A folder named like a long-text file, which must not be taken as one.
    fs::create_directories(html / "ORDNER.HTML");
    SchreibeAtomar(html / "a_1_2_3.html", "x");
    SchreibeAtomar(html / "Doppelt.HTML", "gross");
    SchreibeAtomar(html / "doppelt.html", "klein");
    const HtmlOrdner ordner(kolma.Pfad());
    struct Fall {
        const char* nummer;
        std::optional<fs::path> datei;
    };
    const Fall faelle[] = {
        {"A/1\\2:3", html / "a_1_2_3.html"},
        {"Doppelt", html / "Doppelt.HTML"},
        {"doppelt", html / "doppelt.html"},
        {"DOPPELT", std::nullopt},  // the first spelling of the listing
        {"Ordner", std::nullopt},   // a folder is no long text
        {"Fehlt", std::nullopt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        std::error_code ec;
        const fs::path einzeln = HtmlDatei(kolma.Pfad(), f.nummer);
        const auto erwartet = fs::is_regular_file(einzeln, ec) ? std::optional(einzeln) : std::nullopt;
        EXPECT_EQ(ordner.Datei(f.nummer), erwartet);
        if (f.datei) {
            EXPECT_EQ(ordner.Datei(f.nummer), f.datei);
        }
    }
    // DOPPELT finds one of the two spellings, whichever comes first in the listing.
    EXPECT_TRUE(ordner.Datei("DOPPELT").has_value());

    test::TempOrdner ohneHtml;
    // Without an HTML folder, the listing finds nothing and does not throw.
    EXPECT_EQ(HtmlOrdner(ohneHtml.Pfad()).Datei("A"), std::nullopt);
}

// With MySQL 4 an existing row gets an UPDATE and a missing one a plain INSERT. Otherwise it is
// always an INSERT with ON DUPLICATE KEY UPDATE. With aktualisieren off, only the name is updated;
// the long text, and for xtCommerce the short text, is written only on insert. xtCommerce fills
// keywords and meta fields with empty strings.
TEST(Beschreibung, StatementByShopTypeModeAndUpdateSetting) {
    Beschreibungsdaten d;
    d.prefix = "";
    d.id = 17;
    d.sprache = 2;
    d.name = "N";
    d.lang = "L\"";  // escaped for MySQL in the statement
    d.kurz = "K";
    const struct {
        Shoptyp shoptyp;
        bool mysql4, vorhanden, aktualisieren;
        std::string sql;
    } faelle[] = {
        {kOsc, true, true, true,
         "UPDATE products_description SET products_name=\"N\", products_description=\"L\\\"\"  WHERE "
         "products_id=17 "
         "AND language_id=2;"},
        {kOsc, true, true, false,
         "UPDATE products_description SET products_name=\"N\" WHERE products_id=17 AND language_id=2;"},
        {kOsc, true, false, false,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description ) "
         "VALUES ( "
         "17, 2, \"N\", \"L\\\"\");"},
        {kOsc, false, false, true,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description ) "
         "VALUES ( "
         "17, 2, \"N\", \"L\\\"\") ON DUPLICATE KEY UPDATE products_name=\"N\", "
         "products_description=\"L\\\"\";"},
        {kOsc, false, false, false,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description ) "
         "VALUES ( "
         "17, 2, \"N\", \"L\\\"\") ON DUPLICATE KEY UPDATE products_name=\"N\";"},
        {kXtc, true, true, true,
         "UPDATE products_description SET products_name=\"N\", products_description=\"L\\\"\" , "
         "products_short_description=\"K\" WHERE products_id=17 AND language_id=2;"},
        {kXtc, true, true, false,
         "UPDATE products_description SET products_name=\"N\"  WHERE products_id=17 AND language_id=2;"},
        {kXtc, true, false, true,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description, "
         "products_short_description, products_keywords, products_meta_title, products_meta_description, "
         "products_meta_keywords ) VALUES ( 17, 2, \"N\", \"L\\\"\", \"K\", \"\", \"\", \"\", \"\");"},
        {kXtc, false, false, true,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description, "
         "products_short_description, products_keywords, products_meta_title, products_meta_description, "
         "products_meta_keywords ) VALUES ( 17, 2, \"N\", \"L\\\"\", \"K\", \"\", \"\", \"\", \"\") ON "
         "DUPLICATE KEY "
         "UPDATE products_name=\"N\", products_description=\"L\\\"\" , products_short_description=\"K\";"},
        {kXtc, false, false, false,
         "INSERT INTO products_description (products_id, language_id, products_name, products_description, "
         "products_short_description, products_keywords, products_meta_title, products_meta_description, "
         "products_meta_keywords ) VALUES ( 17, 2, \"N\", \"L\\\"\", \"K\", \"\", \"\", \"\", \"\") ON "
         "DUPLICATE KEY "
         "UPDATE products_name=\"N\";"},
    };
    for (const auto& f : faelle) {
        d.shoptyp = f.shoptyp;
        d.aktualisieren = f.aktualisieren;
        EXPECT_EQ(BeschreibungSql(d, f.mysql4, f.vorhanden), f.sql);
    }
}

}  // namespace
}  // namespace kolma
