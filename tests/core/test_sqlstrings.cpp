/*
 * Checks the catalogue of SQL templates that SQLStrings serves by name. Text returns a raw
 * template that carries <PREFIX> marks, and Vorlage picks the template for a purpose and shop type
 * and puts the table prefix in place of each mark. The tests pin the size of the catalogue, which
 * purposes differ between the two shop types, the exact wording of some templates and the line
 * counts of others. The last test needs a database: it runs the queries and the scripts against
 * the fixture shop schemas, splitting the scripts with TeileSqlScript and running them with
 * MyScript.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/MyScript.h"
#include "core/SQLStrings.h"
#include "core/SqlZerleger.h"
#include "core/Text.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;

namespace {
// Counts the hits of teil in text, overlapping ones included, because each new search starts one
// byte past the last hit: "aa" in "aaa" counts 2.
std::size_t Vorkommen(std::string_view text, std::string_view teil) {
    std::size_t n = 0;
    for (auto p = text.find(teil); p != std::string_view::npos; p = text.find(teil, p + 1)) ++n;
    return n;
}
}  // namespace

TEST(SQLStrings, PrefixInJederTabelleAuchImWhere) {
    // With the prefix "xt_", no mark may remain, and the prefix must appear in the table list, in
    // the join and in the WHERE clause.
    const std::string sql = SQLStrings::Vorlage("orders", Shoptyp::OsCommerce, "xt_");
    EXPECT_EQ(sql.find("<PREFIX>"), std::string::npos);
    EXPECT_NE(sql.find("  xt_orders.orders_status=:status\r\n"), std::string::npos);
    EXPECT_NE(sql.find("  xt_orders Left Join\r\n"), std::string::npos);
    EXPECT_NE(sql.find("LEFT JOIN xt_countries ON xt_orders.customers_country=xt_countries.countries_name"),
              std::string::npos);
    // The counts match only if each mark was replaced exactly once and the raw template holds no
    // "xt_" of its own.
    EXPECT_EQ(Vorkommen(sql, "xt_"), Vorkommen(SQLStrings::Text("orders_osc"), "<PREFIX>"));
    // an empty prefix leaves the table names alone
    EXPECT_NE(SQLStrings::Vorlage("orders", Shoptyp::XtCommerce, "").find("  orders.orders_status=:status"),
              std::string::npos);
    // Only the upper-case mark is replaced. Marks that follow each other get a prefix each, so
    // "<PREFIX><PREFIX>c" becomes "p_p_c", while "<prefix>" stays as it is.
    EXPECT_EQ(ErsetzePrefix("<PREFIX>a <prefix>b <PREFIX><PREFIX>c", "p_"), "p_a <prefix>b p_p_c");
}

TEST(SQLStrings, KatalogNachTabelle) {
    const char* zwecke[] = {"orders", "pos", "orders_total", "kunden", "wagrucheck", "del_products", "reset"};
    // 21 is seven purposes times the three suffixes _osc, _xtc and _vim. The _vim texts are
    // present but empty, whereas an unknown name throws (see the end of this test).
    EXPECT_EQ(SQLStrings::Namen().size(), 21u);
    for (const char* z : zwecke) {
        const std::string zweck = z;
        EXPECT_FALSE(SQLStrings::Text(zweck + "_osc").empty()) << zweck;
        EXPECT_FALSE(SQLStrings::Text(zweck + "_xtc").empty()) << zweck;
        EXPECT_TRUE(SQLStrings::Text(zweck + "_vim").empty()) << zweck;
        // Only del_products and reset differ between the two shop types; the other five purposes
        // use the same text for both.
        const bool gleich = zweck != "del_products" && zweck != "reset";
        EXPECT_EQ(SQLStrings::Text(zweck + "_osc") == SQLStrings::Text(zweck + "_xtc"), gleich) << zweck;
        // every table name carries the prefix mark
        for (const auto& name : {zweck + "_osc", zweck + "_xtc"}) {
            const std::string& t = SQLStrings::Text(name);
            // The search is case-sensitive, so lower-case "from" or "Left Join" is not checked. A
            // keyword followed directly by CRLF is skipped because its table name sits on the next
            // line.
            for (const char* wort : {"FROM ", "JOIN ", "table ", "INTO ", "UPDATE "}) {
                for (auto p = t.find(wort); p != std::string::npos; p = t.find(wort, p + 1)) {
                    const auto rest = std::string_view(t).substr(p + std::strlen(wort));
                    if (rest.starts_with("\r\n")) continue;
                    EXPECT_TRUE(rest.starts_with("<PREFIX>")) << name << ": " << rest.substr(0, 30);
                }
            }
        }
    }
    // An unsupported shop type and the undefined value 0 both give an empty string rather than an
    // exception.
    EXPECT_EQ(SQLStrings::Vorlage("orders", Shoptyp::VirtueMart, "x_"), "");
    EXPECT_EQ(SQLStrings::Vorlage("orders", static_cast<Shoptyp>(0), "x_"), "");
    EXPECT_THROW(SQLStrings::Text("gibtsnicht_osc"), std::out_of_range);
}

TEST(SQLStrings, WortlautDerVorlagen) {
    // Every template line ends with CRLF, the last line included.
    EXPECT_EQ(SQLStrings::Text("orders_total_osc"),
              "SELECT * FROM <PREFIX>orders_total WHERE class=\"ot_shipping\"\r\n");
    EXPECT_EQ(SQLStrings::Text("pos_xtc"),
              "select orders_id, \r\n  products_model, \r\n  products_price, \r\n  final_price, \r\n"
              "  products_quantity,\r\n  products_tax \r\nfrom <PREFIX>orders_products\r\n");
    EXPECT_EQ(SQLStrings::Text("wagrucheck_osc"),
              "SELECT <PREFIX>categories.categories_id, Count(<PREFIX>products_to_categories.products_id) AS "
              "Artikel "
              "FROM <PREFIX>categories\r\n"
              " LEFT JOIN <PREFIX>categories cat1 ON <PREFIX>categories.categories_id=cat1.parent_id\r\n"
              " LEFT JOIN <PREFIX>products_to_categories ON "
              "<PREFIX>categories.categories_id=<PREFIX>products_to_categories.categories_id\r\n"
              "WHERE (cat1.categories_id IS null)\r\n"
              "GROUP BY <PREFIX>categories.categories_id\r\n");
    // Teile splits on LF. Because each template ends with a line break, the last piece is empty,
    // so the number of pieces minus one is the number of lines.
    const auto zeilen = [](const std::string& name) {
        return Teile(SQLStrings::Text(name), '\n').size() - 1;
    };
    EXPECT_EQ(zeilen("orders_osc"), 16u);
    EXPECT_EQ(zeilen("kunden_osc"), 18u);
    EXPECT_EQ(zeilen("del_products_osc"), 11u);
    EXPECT_EQ(zeilen("del_products_xtc"), 14u);
    // The two reset scripts differ by eight lines.
    EXPECT_EQ(zeilen("reset_osc"), 11u + 31u);
    EXPECT_EQ(zeilen("reset_xtc"), 19u + 31u);
    EXPECT_TRUE(SQLStrings::Text("del_products_xtc").starts_with("truncate table <PREFIX>products;\r\n"));
    const std::string& reset = SQLStrings::Text("reset_xtc");
    // The blank line between the statements and the mixed case of TRUNCATE are part of the pinned
    // text.
    EXPECT_NE(reset.find(
                  "truncate table <PREFIX>categories_description;\r\n\r\nTRUNCATE table <PREFIX>currencies;"),
              std::string::npos);
    // The xt:Commerce reset inserts language 3 with one more value than the osCommerce reset does.
    EXPECT_NE(reset.find("(3,'Español','es','icon.gif','espanol',3,'iso-8859-15');"), std::string::npos);
    EXPECT_NE(SQLStrings::Text("reset_osc").find("(3,'Espa\xF1ol','es','icon.gif','espanol',3);"),
              std::string::npos);
    EXPECT_NE(reset.find("VALUES (1,\"Deutschland\",\"Bundesweit g\xFCltige MwSt\",now());"),
              std::string::npos);
    // The two blanks before WHERE are part of the template.
    EXPECT_NE(reset.find("configuration_value='de'  WHERE"), std::string::npos);
    EXPECT_TRUE(reset.ends_with("WHERE configuration_key='STOCK_CHECK';\r\n"));
}

// The templates against the shop schemas of the fixtures: every query opens,
// every script runs without a failing statement.
TEST(SQLStrings, LaufenAufDenShopSchemas) {
    KOLMA_BRAUCHT_DB();
    for (const Shoptyp typ : {Shoptyp::OsCommerce, Shoptyp::XtCommerce}) {
        const std::string schema = typ == Shoptyp::OsCommerce ? "osc" : "xtc";
        test::TestDatenbank db(schema);
        auto& c = db.Con();
        for (const char* zweck : {"orders", "pos", "orders_total", "kunden", "wagrucheck"}) {
            // The prefix is empty because the fixture tables have none. The :status placeholder is
            // replaced by the text 1 so that the query is valid SQL.
            const std::string sql = ErsetzeAlle(SQLStrings::Vorlage(zweck, typ, ""), ":status", "1");
            EXPECT_NO_THROW(c.Abfrage(sql)) << schema << " " << zweck;
        }
        for (const char* zweck : {"del_products", "reset"}) {
            MyScript script(c);
            std::vector<std::string> fehler;
            // Each failing statement is recorded with its message. Modus::Weiter keeps the script
            // going past a failure, so one run reports every failure.
            script.beiFehler = [&](const ScriptFehler& f) {
                fehler.push_back(std::string(f.statement) + ": " + f.meldung);
            };
            const auto e = script.FuehreAus(SQLStrings::Vorlage(zweck, typ, ""), MyScript::Modus::Weiter);
            EXPECT_EQ(fehler, std::vector<std::string>{}) << schema << " " << zweck;
            // The number of statements MyScript ran must equal the number TeileSqlScript finds in
            // the same template, so no statement was skipped.
            EXPECT_EQ(e.ausgefuehrt,
                      TeileSqlScript(SQLStrings::Text(std::string(zweck) + "_" + schema)).size());
        }
        // After both scripts have run, exactly one language with id 3 must exist, checked under
        // each shop type.
        const auto sprachen = c.Abfrage("SELECT name FROM languages WHERE languages_id=3");
        ASSERT_EQ(sprachen.Anzahl(), 1u);
        EXPECT_EQ(sprachen.Text(0, "name"), "Espa\xF1ol");
    }
}
