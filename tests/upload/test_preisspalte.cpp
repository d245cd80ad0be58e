// Prices that the shop's price column cannot hold: the column's definition,
// the exact check of a price against it, and the articles of an upload whose
// price does not fit (they fail; the server would have stored its largest value).

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"
#include "upload/Preisspalte.h"

namespace kolma {
namespace {

using test::Artikelzeile;
using test::Fehler;
using test::UploadLauf;

TEST(Preisspalte, DefinitionFromTheServersTypeText) {
    struct Fall {
        std::string typ;
        std::optional<std::tuple<int, int, bool>> erwartet;
    };
    const std::vector<Fall> faelle = {
        {"decimal(15,4)", std::tuple{15, 4, false}},
        {"DECIMAL(15,4) UNSIGNED ZEROFILL", std::tuple{15, 4, true}},
        {"decimal(10)", std::tuple{10, 0, false}},
        {"decimal", std::tuple{10, 0, false}},
        {"double(15,4)", std::tuple{15, 4, false}},
        {"float(8,2) unsigned", std::tuple{8, 2, true}},
        {"double", std::nullopt},
        {"float(7)", std::nullopt},
        {"int(11)", std::nullopt},
        {"varchar(20)", std::nullopt},
        {"decimal(4,5)", std::nullopt},
        {"decimal(15,", std::nullopt},
    };
    for (const auto& f : faelle) {
        const auto d = LeseDezimalspalte(f.typ);
        ASSERT_EQ(d.has_value(), f.erwartet.has_value()) << f.typ;
        if (d) {
            EXPECT_EQ(std::tuple(d->stellen, d->nachkomma, d->ohneVorzeichen), *f.erwartet) << f.typ;
        }
    }
}

TEST(Preisspalte, APriceFitsWhenTheServerStoresItUnchanged) {
    const Dezimalspalte preis{15, 4, false, "decimal(15,4)"};
    const Dezimalspalte ohne{15, 4, true, "decimal(15,4) unsigned"};
    const Dezimalspalte klein{5, 2, false, "decimal(5,2)"};
    const Dezimalspalte ganz{10, 0, false, "decimal"};
    struct Fall {
        const Dezimalspalte& spalte;
        std::string wert;
        bool passt;
    };
    const std::vector<Fall> faelle = {
        {preis, "99999999999.9999", true},
        {preis, "-99999999999.9999", true},
        {preis, "100000000000", false},
        {preis, "1000000000000.000", false},
        {preis, "1e12", false},
        {preis, "1E11", false},
        {preis, "9.99e10", true},
        {preis, "99999999999.99994", true},   // rounded down
        {preis, "99999999999.99995", false},  // rounded up into a twelfth digit
        {preis, "12.34567", true},
        {preis, "000000000000000012.5", true},
        {preis, "0.00001", true},
        {preis, "0", true},
        {preis, "0e999999999999", true},
        {preis, "1e-99999999999", true},
        {preis, "1e99999999999", false},
        {ohne, "-1", false},
        {ohne, "-0.00004", true},  // rounds to 0
        {ohne, "-0.00005", false},
        {klein, "999.99", true},
        {klein, "999.995", false},
        {klein, "1000", false},
        {ganz, "9999999999", true},
        {ganz, "9999999999.4", true},
        {ganz, "9999999999.5", false},
        {preis, "1,5", false},  // no decimal literal
    };
    for (const auto& f : faelle)
        EXPECT_EQ(PasstInSpalte(f.spalte, f.wert), f.passt) << f.spalte.typ << " " << f.wert;
}

class PreisspalteDbTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// The article with a price too large fails like any failing article: error
// lines, its status and price as they were; the articles after it go on.
TEST_F(PreisspalteDbTest, AnArticleWhosePriceDoesNotFitFails) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "G", "G", 5.0, 1, 1, 1, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {2, "H", "H", 5.0, 1, 1, 1, 0, {1, 2}}));
    Spaltenkunde kunde;
    const auto preisdefinition = FrageDezimalspalte(u.Con(), kunde, "products", "products_price");
    ASSERT_TRUE(preisdefinition);
    EXPECT_EQ(preisdefinition->typ, "decimal(15,4)");
    u.SchreibeDatei(
        33,
        {
            Artikelzeile("G", {{Spalte::Netto, "1000000000000,000"}}),
            Artikelzeile("N", {{Spalte::Netto, "1e12"}}),
            Artikelzeile("H", {{Spalte::Netto, "99999999999"}}),  // the largest that fits the 12 characters
            Artikelzeile("K", {{Spalte::Netto, "12,34567"}}),
        });
    const auto log = u.LadeUndLies();
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_model, ':', products_price, ':', products_status ORDER BY "
                     "products_id) FROM products"),
              "G:5.0000:1,H:99999999999.0000:1,K:12.3457:1");
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 2);
    for (const std::string n : {"G", "N"}) {
        const auto it =
            std::find(log.begin(), log.end(), Fehler("Fehler beim Export des Artikels [" + n + "]"));
        ASSERT_NE(it, log.end()) << n;
        ASSERT_NE(it + 1, log.end());
        EXPECT_NE((it + 1)->find("passt nicht in die Preisspalte des Shops (decimal(15,4))"),
                  std::string::npos)
            << *(it + 1);
    }
}

// xt:Commerce with staggered prices: every price level goes into the price tables.
TEST_F(PreisspalteDbTest, PriceLevelsForThePriceTablesAreCheckedToo) {
    UploadLauf u("xtc");
    u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    u.SchreibeDatei(33, {Artikelzeile("S", {{Spalte::Netto2, "1e12"}}), Artikelzeile("T")});
    const auto log = u.LadeUndLies();
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_model) FROM products"), "T");
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 1);
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "    Meldung : Der Preis 1e12 der Preisstufe 2 passt nicht in die Preisspalte des Shops "
                  "(decimal(15,4))"),
        log.end());
}

}  // namespace
}  // namespace kolma
