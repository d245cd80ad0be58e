// Deleting all articles and the reset of the shop database: their questions,
// their templates on both fixture schemas, and the steps of the mode letters Q and R.

#include <gtest/gtest.h>

#include "core/SQLStrings.h"
#include "tests/upload/PflegeShop.h"
#include "upload/ArtikelLoeschen.h"

using namespace kolma;
using namespace kolma::test;
using Zeilen = std::vector<std::string>;

namespace {

// The question shown before all articles are deleted; the tests compare it character for character
// with what the scripted person was asked, so the line breaks and spacing must match the library's
// text exactly.
const std::string kFrageArtikel =
    "Die Artikeldaten und Warengruppen werden \r\nunwiederbringlich gelöscht.\r\n\r\nSind Sie sicher ?";
const std::string kFrageReset =
    "Die Daten in der Datenbank werden \r\nunwiederbringlich gelöscht.\r\n\r\nSind Sie sicher ?";

// The tables each template empties.
Zeilen ArtikelTabellen(Shoptyp art) {
    if (art == Shoptyp::OsCommerce) {
        return {"products",
                "products_attributes",
                "products_attributes_download",
                "products_description",
                "products_notifications",
                "products_options",
                "products_options_values",
                "products_options_values_to_products_options",
                "products_to_categories",
                "categories",
                "categories_description"};
    }
    return {"products",
            "products_attributes",
            "products_attributes_download",
            "products_content",
            "products_description",
            "products_graduated_prices",
            "products_notifications",
            "products_options",
            "products_options_values",
            "products_options_values_to_products_options",
            "products_to_categories",
            "products_xsell",
            "categories",
            "categories_description"};
}

// The reset empties a superset of the article tables: on xt:Commerce five more product and review
// tables, and on both schemas the manufacturer tables.
Zeilen ResetTabellen(Shoptyp art) {
    Zeilen t = ArtikelTabellen(art);
    if (art == Shoptyp::XtCommerce) {
        for (const char* n : {"products_images", "products_vpe", "products_xsell_grp_name", "reviews",
                              "reviews_description"}) {
            t.push_back(n);
        }
    }
    t.push_back("manufacturers");
    t.push_back("manufacturers_info");
    return t;
}

// One row in every table a template may touch (columns take their implicit
// defaults under the connection's lenient mode), plus customers and orders.
void Fuelle(PflegeShop& s) {
    // Five sample articles come from the fixture SQL; the blank insert below adds one more row to
    // products, which is why six products are counted when nothing is deleted.
    Umfang u;
    u.artikel = 5;
    s.Lade(BeispielShopSql(s.art, u));
    // Because every table the reset empties gets at least one row, a count of zero afterwards
    // shows that the template really emptied that table rather than finding it empty already.
    for (const auto& t : ResetTabellen(s.art))
        s.tdb.Con().Ausfuehren("INSERT INTO " + s.T(t) + " () VALUES ()");
}

class Loeschen : public ::testing::TestWithParam<Shoptyp> {
  protected:
    // Each test gets a freshly built and filled shop, so deletions in one test never reach
    // another.
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        shop = std::make_unique<PflegeShop>(GetParam());
        Fuelle(*shop);
    }
    PflegeShop& S() { return *shop; }
    std::unique_ptr<PflegeShop> shop;
};

// Names the instantiations after the shop type instead of an index, so a failing case shows which
// schema it ran on.
std::string ParamName(const ::testing::TestParamInfo<Shoptyp>& i) {
    return ShopName(i.param);
}

}  // namespace

TEST_P(Loeschen, AlleArtikelBeiJa) {
    // One scripted Yes is enough because the deletion asks exactly one question.
    S().lauf.person.antworten = {true};
    EXPECT_TRUE(LoescheAlleArtikel(S().lauf.db, S().Typ(), "", S().lauf.log, S().lauf.person));
    EXPECT_EQ(S().lauf.person.Texte("Frage"), Zeilen{kFrageArtikel});
    EXPECT_EQ(S().NeueZeilen(), (Zeilen{InfoZeile("Beginne Artikel-Löschung..."),
                                        InfoZeile("Artikel-Löschung abgeschlossen.")}));
    // Streaming the table name into the assertion shows which table was left non-empty when a
    // check fails.
    for (const auto& t : ArtikelTabellen(GetParam())) EXPECT_EQ(S().Anzahl(t), 0) << t;
    // what is not an article stays
    EXPECT_EQ(S().Anzahl("manufacturers"), 1);
    EXPECT_EQ(S().Anzahl("customers"), 4);
    EXPECT_EQ(S().Anzahl("orders"), 6);
    EXPECT_EQ(S().Anzahl("languages"), 2);
    EXPECT_EQ(S().lauf.log.Fehleranzahl(), 0);
}

// No: nothing changes and nothing is logged; the safe answer without a person is No.
TEST_P(Loeschen, NeinLaesstAllesUnberuehrt) {
    const auto artikel = S().Anzahl("products");
    // In the first pass a person answers No twice, once for each call; in the second pass there is
    // no interactive person and no scripted answer.
    for (const bool interaktiv : {true, false}) {
        S().lauf.person.interaktiv = interaktiv;
        if (interaktiv) S().lauf.person.antworten = {false, false};
        EXPECT_FALSE(LoescheAlleArtikel(S().lauf.db, S().Typ(), "", S().lauf.log, S().lauf.person));
        EXPECT_FALSE(ResetDatenbank(S().lauf.db, S().Typ(), "", S().lauf.log, S().lauf.person));
    }
    // Four questions, two per pass, show that a non-interactive person is still asked, and the
    // answer is taken as No.
    EXPECT_EQ(S().lauf.person.Texte("Frage"),
              (Zeilen{kFrageArtikel, kFrageReset, kFrageArtikel, kFrageReset}));
    EXPECT_TRUE(S().NeueZeilen().empty());
    EXPECT_EQ(S().Anzahl("products"), artikel);
    EXPECT_EQ(S().Anzahl("manufacturers"), 1);
    EXPECT_EQ(S().Anzahl("currencies"), GetParam() == Shoptyp::OsCommerce ? 2 : 1);
}

// Shop types without templates still ask and log, and change nothing.
TEST_P(Loeschen, ShoptypOhneVorlage) {
    // These raw numbers are shop types that have no template of their own; the cast turns them
    // into enum values so the same calls can be tried with them.
    for (const int nummer : {3, 0, 9}) {
        const auto typ = static_cast<Shoptyp>(nummer);
        S().lauf.person.antworten = {true, true};
        // With no template, both calls still return true after a Yes and write their start and end
        // lines.
        EXPECT_TRUE(LoescheAlleArtikel(S().lauf.db, typ, "", S().lauf.log, S().lauf.person));
        EXPECT_TRUE(ResetDatenbank(S().lauf.db, typ, "", S().lauf.log, S().lauf.person));
        EXPECT_EQ(
            S().NeueZeilen(),
            (Zeilen{InfoZeile("Beginne Artikel-Löschung..."), InfoZeile("Artikel-Löschung abgeschlossen."),
                    InfoZeile("Beginne Datenbank-Reset..."), InfoZeile("Datenbank-Reset abgeschlossen.")}))
            << nummer;
    }
    // Three shop types times two calls gives six questions.
    EXPECT_EQ(S().lauf.person.Texte("Frage").size(), 6u);
    // Five fixture articles plus the blank row from the fill step make six, so nothing was
    // deleted.
    EXPECT_EQ(S().Anzahl("products"), 6);
    EXPECT_EQ(S().Anzahl("manufacturers"), 1);
}

// The reset leaves the German base configuration.
TEST_P(Loeschen, ResetBeiJa) {
    S().lauf.person.antworten = {true};
    EXPECT_TRUE(ResetDatenbank(S().lauf.db, S().Typ(), "", S().lauf.log, S().lauf.person));
    EXPECT_EQ(S().lauf.person.Texte("Frage"), Zeilen{kFrageReset});
    EXPECT_EQ(S().NeueZeilen(),
              (Zeilen{InfoZeile("Beginne Datenbank-Reset..."), InfoZeile("Datenbank-Reset abgeschlossen.")}));
    EXPECT_EQ(S().lauf.log.Fehleranzahl(), 0);
    for (const auto& t : ResetTabellen(GetParam())) EXPECT_EQ(S().Anzahl(t), 0) << t;
    EXPECT_EQ(S().Anzahl("customers"), 4);

    // The checks below read the base data straight through the test connection, not through the
    // connection the code under test used.
    MyCon& con = S().tdb.Con();
    // Flattens a result into one string per row: fields joined by "|", with an SQL NULL shown as
    // "NULL", so whole tables can be compared as lists of strings.
    auto zeilen = [&](const std::string& sql) {
        const Ergebnis e = con.Abfrage(sql);
        Zeilen z;
        for (const auto& r : e.zeilen) {
            std::string t;
            for (const auto& f : r) t += (t.empty() ? "" : "|") + f.value_or("NULL");
            z.push_back(t);
        }
        return z;
    };
    // ROUND limits the exchange rate to four places, so the text compared does not depend on the
    // column's full stored precision.
    EXPECT_EQ(zeilen("SELECT currencies_id, title, code, ROUND(value, 4) FROM currencies ORDER BY 1"),
              (Zeilen{"1|US Dollar|USD|0.9061", "2|Euro|EUR|1.0000"}));
    EXPECT_EQ(zeilen("SELECT languages_id, name, code, directory, sort_order FROM languages ORDER BY 1"),
              (Zeilen{"1|English|en|english|1", "2|Deutsch|de|german|2", "3|Espa\xF1ol|es|espanol|3"}));
    // Only the xt:Commerce schema has a charset column in languages; the osCommerce fixture skips
    // this check.
    if (GetParam() == Shoptyp::XtCommerce) {
        EXPECT_EQ(zeilen("SELECT DISTINCT language_charset FROM languages"), Zeilen{"iso-8859-15"});
    }
    EXPECT_EQ(zeilen("SELECT tax_class_id, tax_class_title, tax_class_description FROM tax_class ORDER BY 1"),
              (Zeilen{"1|Steuerklasse 1|19 % MwSt (Dienstleistungen, Waren etc.)",
                      "2|Steuerklasse 2|7 % MwSt (Lebensmittel, Druckerzeugnisse, etc.)",
                      "3|Steuerklasse 0|Steuerfrei"}));
    EXPECT_EQ(
        zeilen("SELECT tax_rates_id, tax_zone_id, tax_class_id, tax_priority, tax_rate, tax_description "
               "FROM tax_rates ORDER BY 1"),
        (Zeilen{"1|1|1|1|19.0000|(GER) MwSt 19.0%", "2|1|2|2|7.0000|(GER) MwSt 7.0%",
                "3|1|3|3|0.0000|(GER) MwSt-frei"}));
    EXPECT_EQ(zeilen("SELECT geo_zone_id, geo_zone_name, geo_zone_description FROM geo_zones"),
              Zeilen{"1|Deutschland|Bundesweit g\xFCltige MwSt"});
    EXPECT_EQ(zeilen("SELECT association_id, zone_country_id, zone_id, geo_zone_id FROM zones_to_geo_zones"),
              Zeilen{"1|81|NULL|1"});
    EXPECT_EQ(
        zeilen("SELECT configuration_key, configuration_value FROM configuration ORDER BY configuration_id"),
        (Zeilen{
            std::string("STORE_NAME|") + (GetParam() == Shoptyp::OsCommerce ? "osCommerce" : "XT-Commerce"),
            "DEFAULT_CURRENCY|EUR", "DEFAULT_LANGUAGE|de", "STOCK_CHECK|false", "STOCK_LIMITED|true"}));
}

// Mode letter Q: opens the database from the settings, deletes with the shop
// type of "Webshop", closes the connection.
TEST_P(Loeschen, ModusQ) {
    // The run's connection is dropped and reopened first, so the step starts from a connection
    // opened the way the run driver opens it.
    S().lauf.db.Trenne();
    ASSERT_TRUE(S().lauf.Oeffne());  // the run driver's share of Q: a freshly opened connection
    S().lauf.person.antworten = {true};
    // The step finishes with Fertig and leaves the connection open for the rest of the run.
    EXPECT_EQ(LoescheArtikelAction(S().lauf.umg), Schrittausgang::Fertig);
    EXPECT_TRUE(S().lauf.db.Verbunden());  // the step leaves the run's connection standing
    EXPECT_EQ(S().lauf.person.Texte("Frage"), Zeilen{kFrageArtikel});
    for (const auto& t : ArtikelTabellen(GetParam())) EXPECT_EQ(S().Anzahl(t), 0) << t;
    EXPECT_EQ(S().lauf.log.Fehleranzahl(), 0);
}

// Mode letter R asks only a person who can answer; without one it never wipes the shop.
TEST_P(Loeschen, ModusR) {
    // One row of the decision table: still is silent mode, interaktiv says whether a person can
    // answer, antwort is the scripted reply, and the last three fields are the expected outcomes.
    struct Fall {
        bool still;
        bool interaktiv;
        bool antwort;
        bool frage;  // the question reaches the person
        bool reset;  // the shop was reset
        bool warnung;
    };
    const std::vector<Fall> faelle = {
        {false, true, true, true, true, false},    // a person says Yes
        {false, true, false, true, false, false},  // a person says No: no line at all
        {true, true, true, false, false, true},    // silent: not even asked
        {false, false, true, true, false, true},   // headless: asked, the answer is No whatever comes back
    };
    for (const auto& f : faelle) {
        // Each case builds its own shop, so a reset in one case cannot hide what the next case
        // does or does not delete.
        PflegeShop s(GetParam());
        Fuelle(s);
        s.lauf.umg.still = f.still;
        s.lauf.person.interaktiv = f.interaktiv;
        s.lauf.person.antworten = {f.antwort};
        ResetDBAction(s.lauf.umg);
        const std::string fall = std::string(f.still ? "still " : "") + (f.interaktiv ? "interaktiv " : "") +
                                 (f.antwort ? "Ja" : "Nein");
        EXPECT_EQ(s.lauf.person.Texte("Frage"), f.frage ? Zeilen{kFrageReset} : Zeilen{}) << fall;
        EXPECT_EQ(s.Anzahl("manufacturers"), f.reset ? 0 : 1) << fall;
        // The fixture has two languages and the reset writes three, so the count tells a reset
        // apart from an untouched shop.
        EXPECT_EQ(s.Anzahl("languages"), f.reset ? 3 : 2) << fall;
        EXPECT_EQ(s.lauf.log.Warnungsanzahl(), f.warnung ? 1 : 0) << fall;
        const auto log = s.NeueZeilen();
        // Refusing to reset without a person writes exactly one warning line and nothing else.
        if (f.warnung) {
            EXPECT_EQ(
                log,
                Zeilen{":|  11.12.2026  -  17:05:33 : Datenbank-Reset ohne Benutzer nicht ausgeführt: die "
                       "Rückfrage gilt als mit Nein beantwortet."})
                << fall;
        } else {
            // A reset writes its start and end lines; a No writes none.
            EXPECT_EQ(log.size(), f.reset ? 2u : 0u) << fall;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shops, Loeschen, ::testing::Values(Shoptyp::OsCommerce, Shoptyp::XtCommerce),
                         ParamName);

// The templates go to the prefixed tables.
TEST(LoeschenMitPrefix, ArtikelUndReset) {
    KOLMA_BRAUCHT_DB();
    // The shop is built with the prefix "xt_", so the same prefix passed to the calls below must
    // reach every table name in the templates.
    PflegeShop s(Shoptyp::XtCommerce, "xt_");
    Fuelle(s);
    // Two Yes answers, one for each of the two calls that follow.
    s.lauf.person.antworten = {true, true};
    LoescheAlleArtikel(s.lauf.db, Shoptyp::XtCommerce, "xt_", s.lauf.log, s.lauf.person);
    EXPECT_EQ(s.Anzahl("products"), 0);
    // The article deletion leaves manufacturers alone; only the reset that follows empties them.
    EXPECT_EQ(s.Anzahl("manufacturers"), 1);
    ResetDatenbank(s.lauf.db, Shoptyp::XtCommerce, "xt_", s.lauf.log, s.lauf.person);
    EXPECT_EQ(s.Anzahl("manufacturers"), 0);
    EXPECT_EQ(s.Anzahl("languages"), 3);
    EXPECT_EQ(s.lauf.log.Fehleranzahl(), 0);
}

// modified eCommerce keeps its texts in utf8mb4: the reset's languages say so.
TEST(LoeschenZeichensatz, ResetNenntDenZeichensatzDerSprachtabelle) {
    KOLMA_BRAUCHT_DB();
    // This shop loads a different schema file, whose language table stores its texts in utf8mb4.
    PflegeShop s(Shoptyp::XtCommerce, "", "modified.sql");
    s.lauf.person.antworten = {true};
    EXPECT_TRUE(ResetDatenbank(s.lauf.db, Shoptyp::XtCommerce, "", s.lauf.log, s.lauf.person));
    EXPECT_EQ(s.lauf.log.Fehleranzahl(), 0);
    const Ergebnis e = s.tdb.Con().Abfrage("SELECT DISTINCT language_charset AS z FROM languages");
    // Checking that there is exactly one distinct charset first makes reading row 0 meaningful,
    // and stops the test if the reset wrote mixed values.
    ASSERT_EQ(e.Anzahl(), 1u);
    EXPECT_EQ(e.Text(0, "z"), "utf-8");
}
