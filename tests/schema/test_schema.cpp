// The shop schemas of tests/fixtures against a real MariaDB server: they load
// under the server's strict mode, carry every table and column the connector
// touches, keep the shops' keys, and take the connector's own statements.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/SQLStrings.h"
#include "core/SqlZerleger.h"
#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/DbTesthilfe.h"
#include "tests/support/TestUmgebung.h"
#include "upload/HerstellerVpe.h"

using namespace kolma;
using namespace kolma::test;

namespace {

// MariaDB's default mode since 10.2.4; a shop server of today runs with it.
constexpr const char* kStrengerModus =
    "SET SESSION "
    "sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION'";

// The four shop schemas: the old ones MyISAM and latin1, the new ones in the
// server's default engine with utf8 (osCommerce 2.3.4) or utf8mb4 (modified eCommerce).
struct Shop {
    // Label for SCOPED_TRACE, the fixture file name <name>.sql and the named TestDatenbank.
    const char* name;
    // The schema variant handed to BeispielShopSql, KundeSql and AuftragSql.
    Shopschema schema;
    // Selects the template set and which flag of a case table applies; modified runs as the
    // xt:Commerce type.
    Shoptyp art;
    const char* kollation;  // of every table
    const char* engine;     // of every table; nullptr: the server's default
};
// osc234 and modified have no engine entry, so only their collation is checked.
const Shop kShops[] = {
    {"osc", Shopschema::OsCommerce, Shoptyp::OsCommerce, "latin1_swedish_ci", "MyISAM"},
    {"osc234", Shopschema::OsCommerce234, Shoptyp::OsCommerce, "utf8mb3_unicode_ci", nullptr},
    {"xtc", Shopschema::XtCommerce, Shoptyp::XtCommerce, "latin1_swedish_ci", "MyISAM"},
    {"modified", Shopschema::Modified, Shoptyp::XtCommerce, "utf8mb4_general_ci", nullptr},
};

// Reads the fixture <name>.sql and throws when it is absent, so a missing schema fails the test
// instead of loading an empty script.
std::string Schema(const char* name) {
    const auto text = LeseDatei(FixturePfad(std::string(name) + ".sql"));
    if (!text) throw std::runtime_error(std::string("fixture missing: ") + name);
    return *text;
}

// A second connection to the same database (the test's own one may be strict).
std::unique_ptr<MyCon> Verbindung(const TestDatenbank& db) {
    // A separate session with the test database's connection data; setting strict mode on it
    // leaves the session of db.Con() untouched, which the fallback in
    // StrengOderNurOhneStandardwert relies on.
    auto con = std::make_unique<MyCon>();
    con->SetzeDaten(db.Daten());
    con->Verbinde();
    return con;
}

std::set<std::string> Tabellen(MyCon& con, const std::string& datenbank) {
    // The database name is escaped before it goes into the literal; the result is a set, so
    // callers look tables up by exact name.
    const auto e = con.Abfrage("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA='" +
                               EscapeSql(datenbank) + "'");
    std::set<std::string> namen;
    for (std::size_t i = 0; i < e.Anzahl(); ++i) namen.insert(e.Text(i, "TABLE_NAME"));
    return namen;
}

unsigned FehlerCode(MyCon& con, const std::string& sql) {
    // 0 means the statement ran; a DatenbankFehler yields its server code, such as 1062 for a
    // duplicate key or 1364 for a missing default. Any other exception passes through.
    try {
        con.Ausfuehren(sql);
    } catch (const DatenbankFehler& f) {
        return f.Code();
    }
    return 0;
}

}  // namespace

// --- loading -----------------------------------------------------------------

TEST(Schema, LaedtUnterStrengemModusMitEngineUndZeichensatz) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db;
        auto& con = db.Con();
        // Strict mode is set before the schema runs, so a value the schema's defaults or inserts
        // would only truncate or coerce becomes an error instead.
        con.Ausfuehren(kStrengerModus);
        ASSERT_NO_THROW(con.Ausfuehren(Schema(shop.name)));
        const auto e = con.Abfrage(
            "SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA='" +
            db.Name() + "'");
        // More than 20 tables guards against a schema that loaded only partly or into another
        // database.
        ASSERT_GT(e.Anzahl(), 20u);
        for (std::size_t i = 0; i < e.Anzahl(); ++i) {
            SCOPED_TRACE(e.Text(i, "TABLE_NAME"));
            // A null engine leaves the choice to the server, so only the collation is compared.
            if (shop.engine) {
                EXPECT_EQ(e.Text(i, "ENGINE"), shop.engine);
            }
            EXPECT_EQ(e.Text(i, "TABLE_COLLATION"), shop.kollation);
        }
        // texts with umlauts arrive as the table's own bytes, whatever the loading connection spoke
        const auto gz = con.Abfrage(
            "SELECT HEX(CONVERT(geo_zone_description USING latin1)) AS h FROM geo_zones WHERE geo_zone_id=1");
        // The HEX form makes the comparison independent of the character set of the connection
        // that reads the result.
        EXPECT_EQ(gz.Text(0, "h"), "42756E646573776569742067FC6C74696765204D775374");
    }
}

TEST(Schema, LaedtMitPrefix) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db;
        auto& con = db.Con();
        con.Ausfuehren(kStrengerModus);
        // The prefix is applied to both the schema and the sample data, so every CREATE and INSERT
        // must carry it; the loop below fails for any table created without it.
        ASSERT_NO_THROW(con.Ausfuehren(MitPrefix(Schema(shop.name), "xt_")));
        ASSERT_NO_THROW(con.Ausfuehren(MitPrefix(BeispielShopSql(shop.schema, {}), "xt_")));
        // rfind from position 0 matches only at the start, so a name that merely contains xt_
        // elsewhere fails.
        for (const auto& name : Tabellen(con, db.Name())) EXPECT_EQ(name.rfind("xt_", 0), 0u) << name;
        const auto e = con.Abfrage(
            "SELECT xt_orders.orders_id, countries_iso_code_2 FROM xt_orders LEFT JOIN xt_countries "
            "ON xt_orders.customers_country=xt_countries.countries_name WHERE xt_orders.orders_status=1");
        // The join of the prefixed orders and countries tables must still find the six status-1
        // orders of the default sample shop.
        EXPECT_EQ(e.Anzahl(), 6u);
    }
}

// --- tables ------------------------------------------------------------------

// Every table that the connector's statements and templates name (upload,
// categories, prices, manufacturers, deletions and reset, order and customer
// download, setup lists), and in which shop type.
struct TabellenFall {
    const char* tabelle;
    bool osc;
    bool xtc;
};
// osc is the flag for the osCommerce type and xtc for the xt:Commerce type, which also covers
// modified; a false flag means the table is not required, not that it must be absent.
const TabellenFall kTabellen[] = {
    {"address_book", true, true},
    {"categories", true, true},
    {"categories_description", true, true},
    {"configuration", true, true},
    {"countries", true, true},
    {"currencies", true, true},
    {"customers", true, true},
    {"customers_status", false, true},
    {"geo_zones", true, true},
    {"languages", true, true},
    {"manufacturers", true, true},
    {"manufacturers_info", true, true},
    {"orders", true, true},
    {"orders_products", true, true},
    {"orders_status", true, true},
    {"orders_status_history", true, true},
    {"orders_total", true, true},
    {"products", true, true},
    {"products_attributes", true, true},
    {"products_attributes_download", true, true},
    {"products_content", false, true},
    {"products_description", true, true},
    {"products_graduated_prices", false, true},
    {"products_images", false, true},
    {"products_notifications", true, true},
    {"products_options", true, true},
    {"products_options_values", true, true},
    {"products_options_values_to_products_options", true, true},
    {"products_to_categories", true, true},
    {"products_vpe", false, true},
    {"products_xsell", false, true},
    {"products_xsell_grp_name", false, true},
    {"reviews", false, true},
    {"reviews_description", false, true},
    {"tax_class", true, true},
    {"tax_rates", true, true},
    {"zones_to_geo_zones", true, true},
};

TEST(Schema, TabellenDerAnweisungenUndVorlagen) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db(shop.name);
        // Nothing is loaded into the named database before its tables are listed, so they come
        // from TestDatenbank itself.
        const auto vorhanden = Tabellen(db.Con(), db.Name());
        for (const auto& fall : kTabellen) {
            // A false flag skips the case; the loop never checks that a table is absent.
            const bool erwartet = shop.art == Shoptyp::OsCommerce ? fall.osc : fall.xtc;
            if (erwartet) {
                EXPECT_TRUE(vorhanden.count(fall.tabelle)) << fall.tabelle;
            }
        }
    }
}

TEST(Schema, PreistabelleFuerJedeKundengruppe) {
    KOLMA_BRAUCHT_DB();
    // xt:Commerce has four customer groups and modified five; each group needs its own price
    // table, personal_offers_by_customers_status_<id>.
    for (const auto& [name, gruppenzahl] : {std::pair{"xtc", 4u}, std::pair{"modified", 5u}}) {
        SCOPED_TRACE(name);
        TestDatenbank db(name);
        auto& con = db.Con();
        const auto vorhanden = Tabellen(con, db.Name());
        const auto gruppen = con.Abfrage(
            "SELECT DISTINCT customers_status_id FROM customers_status ORDER BY customers_status_id");
        ASSERT_EQ(gruppen.Anzahl(), gruppenzahl);
        for (std::size_t i = 0; i < gruppen.Anzahl(); ++i) {
            const std::string tabelle =
                "personal_offers_by_customers_status_" + gruppen.Text(i, "customers_status_id");
            EXPECT_TRUE(vorhanden.count(tabelle)) << tabelle;
            // every group has its name in both languages
            EXPECT_EQ(con.Abfrage("SELECT language_id FROM customers_status WHERE customers_status_id=" +
                                  gruppen.Text(i, "customers_status_id"))
                          .Anzahl(),
                      2u);
        }
        // The group name is compared as the single-byte text the table stores.
        EXPECT_EQ(
            con.Abfrage(
                   "SELECT customers_status_name AS n FROM customers_status WHERE customers_status_id=3 AND "
                   "language_id=2")
                .Text(0, "n"),
            "H\xE4ndler");
    }
}

// The template catalogue: every table it names exists, and every template of
// the shop type runs on a filled shop with a table prefix.
TEST(Schema, VorlagenDesKatalogs) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        const Shoptyp typ = shop.art;
        // Catalogue names end in _<suffix> of the shop type, and the part before it is the
        // template's purpose.
        const std::string suffix = "_" + std::string(ShoptypSuffix(shop.art));
        TestDatenbank db;
        auto& con = db.Con();
        con.Ausfuehren(MitPrefix(Schema(shop.name), "xt_"));
        con.Ausfuehren(MitPrefix(BeispielShopSql(shop.schema, {}), "xt_"));
        const auto vorhanden = Tabellen(con, db.Name());

        std::vector<std::string> zwecke;
        for (const auto& name : SQLStrings::Namen()) {
            if (!EndetMit(name, suffix)) continue;
            zwecke.push_back(name.substr(0, name.size() - suffix.size()));
            const std::string& text = SQLStrings::Text(name);
            // find restarts one character after the last match, so every <PREFIX> marker in the
            // text is visited.
            for (std::size_t pos = text.find("<PREFIX>"); pos != std::string::npos;
                 pos = text.find("<PREFIX>", pos + 1)) {
                // 8 is the length of <PREFIX>. The name runs over letters, digits and underscores,
                // so "<PREFIX>orders_products o" yields xt_orders_products and stops at the space.
                std::size_t ende = pos + 8;
                while (ende < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[ende])) || text[ende] == '_'))
                    ++ende;
                const std::string tabelle = "xt_" + text.substr(pos + 8, ende - pos - 8);
                EXPECT_TRUE(vorhanden.count(tabelle)) << name << " names " << tabelle;
            }
        }
        // At least seven purposes guards against a suffix that matches nothing, which would let
        // the checks above pass vacuously.
        ASSERT_GE(zwecke.size(), 7u);

        // queries first, the deleting scripts at the end
        for (const char* zweck : {"orders", "pos", "orders_total", "kunden", "wagrucheck"}) {
            SCOPED_TRACE(zweck);
            // :status is bound to 1, the status that the six open orders of the sample shop carry.
            const std::string sql = ErsetzeAlle(SQLStrings::Vorlage(zweck, typ, "xt_"), ":status", "1");
            ASSERT_FALSE(sql.empty());
            try {
                // Each query must return rows; a server error is reported with the statement, and
                // the loop goes on to the next purpose.
                EXPECT_FALSE(con.Abfrage(sql).Leer());
            } catch (const DatenbankFehler& f) {
                ADD_FAILURE() << f.what() << "\n  in: " << sql;
            }
        }
        // del_products must leave both products and categories_description empty.
        EXPECT_NO_THROW(con.Ausfuehren(SQLStrings::Vorlage("del_products", typ, "xt_")));
        EXPECT_TRUE(con.Abfrage("SELECT * FROM xt_products").Leer());
        EXPECT_TRUE(con.Abfrage("SELECT * FROM xt_categories_description").Leer());
        // reset must leave three languages and three tax classes and set the default currency,
        // language and stock check.
        EXPECT_NO_THROW(con.Ausfuehren(SQLStrings::Vorlage("reset", typ, "xt_")));
        EXPECT_EQ(con.Abfrage("SELECT * FROM xt_languages").Anzahl(), 3u);
        EXPECT_EQ(con.Abfrage("SELECT * FROM xt_tax_class").Anzahl(), 3u);
        const auto k = con.Abfrage(
            "SELECT configuration_key, configuration_value FROM xt_configuration WHERE "
            "configuration_key IN ('DEFAULT_CURRENCY', 'DEFAULT_LANGUAGE', 'STOCK_CHECK') "
            "ORDER BY configuration_key");
        ASSERT_EQ(k.Anzahl(), 3u);
        EXPECT_EQ(k.Text(0, "configuration_value"), "EUR");
        EXPECT_EQ(k.Text(1, "configuration_value"), "de");
        EXPECT_EQ(k.Text(2, "configuration_value"), "false");
    }
}

// --- the connector's statements ------------------------------------------------

struct AnweisungsFall {
    const char* sql;
    bool osc;
    bool xtc;
};

// The statements as the connector builds them (empty table prefix), run on a
// sample shop through MyCon. Templates of several lines are joined by CR LF.
const AnweisungsFall kAnweisungen[] = {
    // article lookup, with and without the open orders
    {"SELECT products.products_id, products_model , ordered FROM products LEFT JOIN (SELECT "
     "orders.orders_status, "
     "products_id, SUM(products_quantity) AS ordered FROM orders LEFT JOIN orders_products ON "
     "(orders.orders_id=orders_products.orders_id) WHERE orders_status IN (1,2) GROUP BY products_model) AS "
     "orderlist "
     "ON products.products_id=orderlist.products_id",
     true, true},
    {"SELECT products_id, products_model, 0 AS ordered FROM products", true, true},
    {"UPDATE products SET products_status=3", true, true},
    // article update
    {"UPDATE products SET products_quantity=5, products_image=\"kolma/tisch.jpg\", products_price=12.50, "
     "products_last_modified=\"2011-03-02 16:30:00\", products_weight=0, products_status=1,  "
     "manufacturers_id=NULL, "
     "products_tax_class_id=1 WHERE products_id=1;",
     true, false},
    {"UPDATE products SET products_quantity=5, products_image=\"tisch.jpg\", products_price=12.50, "
     "products_last_modified=\"2011-03-02 16:30:00\", products_weight=1.5, products_status=1,  "
     "manufacturers_id=NULL, "
     "products_ean=\"4001234567890\", products_shippingtime=0, products_vpe=1, products_vpe_status=1, "
     "products_vpe_value=1.0000, products_tax_class_id=1 WHERE products_id=1;",
     false, true},
    {"UPDATE products SET products_quantity=5, products_image=\"tisch.jpg\", products_price=12.50, "
     "products_last_modified=\"2011-03-02 16:30:00\", products_weight=0, products_status=1,  "
     "manufacturers_id=NULL, "
     "products_ean=NULL, products_shippingtime=0, products_vpe_status=0, products_tax_class_id=2 WHERE "
     "products_id=2;",
     false, true},
    // category tree
    {"SELECT categories.categories_id, parent_id, categories_name\r\nFROM categories\r\nLEFT JOIN "
     "categories_description ON categories.categories_id=categories_description.categories_id\r\nWHERE "
     "categories_description.language_id=1\r\nORDER BY parent_id",
     true, true},
    {"INSERT INTO categories (categories_image, parent_id, sort_order,date_added, last_modified) VALUES "
     "(\"kolma/neu.gif\", 0, 1, now(), now())",
     true, false},
    {"INSERT INTO categories (categories_image, parent_id, sort_order,date_added, last_modified, "
     "categories_status) "
     "VALUES (\"kolma/neu.gif\", 0, 1, now(), now(), 1)",
     false, true},
    {"INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (100, 1, "
     "\"Tische\");",
     true, false},
    {"INSERT INTO categories_description (categories_id, language_id, categories_name, "
     "categories_heading_title, "
     "categories_description, categories_meta_title, categories_meta_description, categories_meta_keywords) "
     "VALUES "
     "(100, 1, \"Tische\", \"Tische\", \"Tische\", \"Tische\", \"Tische\", \"Tische\");",
     false, true},
    // names of our categories copied into the languages that miss them, and the nameless ones
    {"INSERT INTO categories_description (categories_id, language_id, categories_name) SELECT "
     "d.categories_id, "
     "l.languages_id, d.categories_name FROM categories_description d JOIN categories c ON "
     "c.categories_id=d.categories_id CROSS JOIN languages l WHERE c.categories_image='kolma/neu.gif' AND "
     "d.language_id=(SELECT MIN(e.language_id) FROM categories_description e WHERE "
     "e.categories_id=d.categories_id) AND NOT EXISTS (SELECT 1 FROM categories_description f WHERE "
     "f.categories_id=d.categories_id AND f.language_id=l.languages_id)",
     true, false},
    {"INSERT INTO categories_description (categories_id, language_id, categories_name, "
     "categories_heading_title, categories_description, categories_meta_title, categories_meta_description, "
     "categories_meta_keywords) SELECT d.categories_id, l.languages_id, d.categories_name, "
     "d.categories_heading_title, d.categories_description, d.categories_meta_title, "
     "d.categories_meta_description, d.categories_meta_keywords FROM categories_description d JOIN "
     "categories "
     "c ON c.categories_id=d.categories_id CROSS JOIN languages l WHERE c.categories_image='kolma/neu.gif' "
     "AND "
     "d.language_id=(SELECT MIN(e.language_id) FROM categories_description e WHERE "
     "e.categories_id=d.categories_id) AND NOT EXISTS (SELECT 1 FROM categories_description f WHERE "
     "f.categories_id=d.categories_id AND f.language_id=l.languages_id)",
     false, true},
    {"SELECT c.categories_id FROM categories c WHERE c.categories_image='kolma/neu.gif' AND NOT EXISTS "
     "(SELECT 1 "
     "FROM categories_description d WHERE d.categories_id=c.categories_id) AND NOT EXISTS (SELECT 1 FROM "
     "categories k WHERE k.parent_id=c.categories_id)",
     true, true},
    {"DELETE FROM products_to_categories WHERE products_id=1;", true, true},
    {"INSERT INTO products_to_categories (products_id, categories_id) VALUES (1, 4);", true, true},
    // descriptions
    {"INSERT INTO products_description (products_id, language_id, products_name, products_description ) "
     "VALUES ( 1, "
     "1, \"Tisch\", \"<P>lang</P>\") ON DUPLICATE KEY UPDATE products_name=\"Tisch\", "
     "products_description=\"<P>lang</P>\";",
     true, false},
    {"UPDATE products_description SET products_name=\"Tisch\", products_description=\"lang\"  WHERE "
     "products_id=1 AND "
     "language_id=2;",
     true, false},
    {"INSERT INTO products_description (products_id, language_id, products_name, products_description, "
     "products_short_description, products_keywords, products_meta_title, products_meta_description, "
     "products_meta_keywords ) VALUES ( 1, 1, \"Tisch\", \"lang\", \"kurz\", \"\", \"\", \"\", \"\") ON "
     "DUPLICATE KEY "
     "UPDATE products_name=\"Tisch\", products_description=\"lang\" , products_short_description=\"kurz\";",
     false, true},
    {"UPDATE products_description SET products_name=\"Tisch\", products_description=\"lang\" , "
     "products_short_description=\"kurz\" WHERE products_id=1 AND language_id=2;",
     false, true},
    {"SELECT COUNT(*) AS Anzahl FROM products_description  WHERE products_id=1 AND language_id=1", true,
     true},
    // prices per customer group
    {"SELECT customers_status_id, customers_status_id FROM customers_status WHERE language_id=1 ORDER BY "
     "customers_status_id",
     false, true},
    {"DELETE FROM personal_offers_by_customers_status_3 WHERE products_id=1;", false, true},
    {"INSERT INTO personal_offers_by_customers_status_3 (products_id, quantity, personal_offer) VALUES (1, "
     "1, 10.0000), "
     "(1, 10, 8.4000);",
     false, true},
    // manufacturers and packaging units
    {"SELECT manufacturers_id, manufacturers_name FROM manufacturers ORDER BY manufacturers_id", true, true},
    // the manufacturer row: NeuerHerstellerAufJedemSchema, built by the upload itself
    {"insert into manufacturers_info (manufacturers_id, languages_id, manufacturers_url, url_clicked, "
     "date_last_click) "
     "values (1, 1, '', 0, NULL)",
     true, false},
    {"insert into manufacturers_info (manufacturers_id, languages_id, manufacturers_meta_title, "
     "manufacturers_meta_description, manufacturers_meta_keywords, manufacturers_url, url_clicked, "
     "date_last_click) "
     "values (1, 1, 'Acme', 'Acme', 'Acme', '', 0, NULL)",
     false, true},
    {"SELECT products_vpe_id, products_vpe_name FROM products_vpe ORDER BY products_vpe_id", false, true},
    {"SELECT Max(products_vpe_id) AS ID FROM products_vpe", false, true},
    {"INSERT INTO products_vpe (products_vpe_id, language_id, products_vpe_name) VALUES (1, 1, \"St\xFC"
     "ck\"), (1, 2, "
     "\"St\xFC"
     "ck\")",
     false, true},
    // inactive articles and empty categories
    {"SELECT\r\n  products.products_id,\r\n  products.products_model,\r\n  "
     "products_description.products_name,\r\n  "
     "products.products_quantity,\r\n  products.products_price,\r\n  products.products_status,\r\n  "
     "products_description.language_id\r\nFROM\r\n  products LEFT JOIN products_description ON "
     "products_description.products_id = products.products_id\r\nWHERE \r\n  (products_status=3) AND "
     "(language_id=1)",
     true, true},
    {"SELECT products_id FROM products WHERE products_status=3", true, true},
    {"UPDATE products SET products_status=1 WHERE products_status=3", true, true},
    {"DELETE FROM products WHERE products_id IN (7, 8);\r\nDELETE FROM products_attributes_download WHERE "
     "products_attributes_id IN (SELECT products_attributes_id FROM products_attributes WHERE products_id IN "
     "(7, "
     "8));\r\nDELETE FROM products_attributes WHERE products_id IN (7, 8);\r\nDELETE FROM "
     "products_description WHERE "
     "products_id IN (7, 8);\r\nDELETE FROM products_notifications WHERE products_id IN (7, 8);\r\nDELETE "
     "FROM "
     "products_to_categories WHERE products_id IN (7, 8);",
     true, true},
    {"SELECT categories.categories_id, Count(products_to_categories.products_id) AS Artikel FROM "
     "categories\r\n LEFT "
     "JOIN categories cat1 ON categories.categories_id=cat1.parent_id\r\n LEFT JOIN products_to_categories "
     "ON "
     "categories.categories_id=products_to_categories.categories_id\r\nWHERE (cat1.categories_id IS "
     "null)\r\nGROUP BY "
     "categories.categories_id",
     true, true},
    {"UPDATE categories SET categories_status=0 WHERE categories_id IN (4)", false, true},
    {"DELETE FROM categories WHERE categories_id IN (4)", true, true},
    {"DELETE FROM categories_description WHERE categories_id IN (4)", true, true},
    // order download
    {"SELECT\r\n  orders.*,\r\n  customers.customers_gender,\r\n  customers.customers_firstname,\r\n  "
     "customers.customers_lastname,\r\n  customers.customers_email_address,\r\n  "
     "customers.customers_fax,\r\n  "
     "customers.customers_telephone,\r\n  countries_iso_code_2\r\nFROM\r\n  orders Left Join\r\n  customers "
     "ON\r\n  "
     "customers.customers_id = orders.customers_id\r\n  LEFT JOIN countries ON "
     "orders.customers_country=countries.countries_name\r\nWHERE\r\n  orders.orders_status=1",
     true, true},
    {"select orders_id, \r\n  products_model, \r\n  products_price, \r\n  final_price, \r\n  "
     "products_quantity,\r\n  "
     "products_tax \r\nfrom orders_products",
     true, true},
    {"SELECT * FROM orders_total WHERE class=\"ot_shipping\"", true, true},
    {"UPDATE orders SET orders_status=2 WHERE orders_id=1", true, true},
    {"INSERT INTO orders_status_history (orders_id, orders_status_id, date_added, customer_notified) VALUES "
     "(1, 2, "
     "now(), 1)",
     true, true},
    // customer list
    {"SELECT\r\n  customers.customers_id,\r\n  customers.customers_telephone,\r\n  "
     "customers.customers_fax,\r\n  "
     "address_book.entry_gender,\r\n  address_book.entry_company,\r\n  address_book.entry_firstname,\r\n  "
     "address_book.entry_lastname,\r\n  address_book.entry_street_address,\r\n  "
     "address_book.entry_suburb,\r\n  "
     "address_book.entry_postcode,\r\n  address_book.entry_city,\r\n  countries.countries_iso_code_2,\r\n  "
     "countries.countries_iso_code_3\r\nFROM\r\n  customers\r\nINNER JOIN address_book ON "
     "address_book.address_book_id "
     "= customers.customers_default_address_id\r\nLEFT OUTER JOIN countries ON countries.countries_id = "
     "address_book.entry_country_id",
     true, true},
    // setup dialog lists
    {"SELECT languages_id, name FROM languages ORDER BY languages_id", true, true},
    {"SELECT languages_id, languages.name FROM languages ORDER BY sort_order", true, true},
    {"SELECT tax_class_id, tax_class_title FROM tax_class ORDER BY tax_class_id", true, true},
    {"SELECT customers_status_id, customers_status_name FROM customers_status WHERE language_id=2 ORDER BY "
     "customers_status_id",
     false, true},
    {"SELECT DISTINCT customers_status_id FROM customers_status ORDER BY customers_status_id", false, true},
    {"TRUNCATE TABLE personal_offers_by_customers_status_0", false, true},
};

// Runs a statement under the strict mode. Only a column left out without a
// default (1364: the xt:Commerce permissions, modified's picture columns) may
// fail there: then the statement must run in the connector's own session mode,
// which fills such a column with its implicit default as the shops' old
// servers did. Anything else is a fault of the statement on that schema.
void StrengOderNurOhneStandardwert(MyCon& streng, MyCon& verbindung, const std::string& sql) {
    try {
        streng.Ausfuehren(sql);
        return;
    } catch (const DatenbankFehler& f) {
        // Any code other than 1364 is reported and not retried, so a statement that fails for
        // another reason cannot pass in the lenient session.
        if (f.Code() != 1364) {
            ADD_FAILURE() << f.what() << "\n  in: " << sql;
            return;
        }
    }
    try {
        // db.Con() keeps the connector's session mode, in which the server fills such a column
        // with its implicit default.
        verbindung.Ausfuehren(sql);
    } catch (const DatenbankFehler& f) {
        ADD_FAILURE() << f.what() << "\n  in the connector's mode: " << sql;
    }
}

TEST(Schema, NimmtDieAnweisungenDesConnectors) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db(shop.name);
        auto& con = db.Con();
        // The sample shop is loaded before the strict session opens, so the statements find the
        // rows they update and delete.
        con.Ausfuehren(BeispielShopSql(shop.schema, {}));
        auto streng = Verbindung(db);
        streng->Ausfuehren(kStrengerModus);
        // The statements run in array order on one database, so each one sees what the earlier
        // ones changed.
        for (const auto& fall : kAnweisungen) {
            // A case runs only where its flag for the shop type is set; modified uses the
            // xt:Commerce flag.
            if (!(shop.art == Shoptyp::OsCommerce ? fall.osc : fall.xtc)) continue;
            StrengOderNurOhneStandardwert(*streng, con, fall.sql);
        }
    }
}

// Every statement of the reset runs on every schema under the strict mode (the
// newer shops have more columns in currencies, languages and tax_class), and
// its configuration updates find their rows.
TEST(Schema, GrundeinstellungPasstAufDieBasistabellen) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db(shop.name);
        auto streng = Verbindung(db);
        streng->Ausfuehren(kStrengerModus);
        // TeileSqlScript splits the reset into single statements, so each is judged on its own and
        // a 1364 in one cannot hide an error in the rest.
        for (const std::string& zeile : TeileSqlScript(SQLStrings::Vorlage("reset", shop.art, "")))
            StrengOderNurOhneStandardwert(*streng, db.Con(), zeile);
        // Language 3 after the reset, compared as single-byte text.
        EXPECT_EQ(streng->Abfrage("SELECT name FROM languages WHERE languages_id=3").Text(0, "name"),
                  "Espa\xF1ol");
        for (const char* schluessel : {"DEFAULT_CURRENCY", "DEFAULT_LANGUAGE", "STOCK_CHECK"}) {
            // Setting x changes a row only if it exists and held another value, so one affected
            // row shows that the reset left exactly one row for the key.
            streng->Ausfuehren(
                std::string("UPDATE configuration SET configuration_value='x' WHERE configuration_key='") +
                schluessel + "';");
            EXPECT_EQ(streng->BetroffeneZeilen(), 1u) << schluessel;
        }
    }
}

// --- keys ----------------------------------------------------------------------

struct SchluesselFall {
    const char* zeile;        // a row that is inserted once, then a second time
    const char* andereZeile;  // differs in one part of the key: allowed beside it
    bool osc;
    bool xtc;
};
// Each second row repeats the first except for one key part (language, or category for
// products_to_categories), so a key over the id alone would reject it.
const SchluesselFall kSchluessel[] = {
    {"INSERT INTO products_description (products_id, language_id, products_name) VALUES (50, 1, 'a')",
     "INSERT INTO products_description (products_id, language_id, products_name) VALUES (50, 2, 'a')", true,
     true},
    {"INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (50, 1, 'a')",
     "INSERT INTO categories_description (categories_id, language_id, categories_name) VALUES (50, 2, 'a')",
     true, true},
    {"INSERT INTO products_to_categories (products_id, categories_id) VALUES (50, 1)",
     "INSERT INTO products_to_categories (products_id, categories_id) VALUES (50, 2)", true, true},
    {"INSERT INTO manufacturers_info (manufacturers_id, languages_id, manufacturers_url) VALUES (50, 1, '')",
     "INSERT INTO manufacturers_info (manufacturers_id, languages_id, manufacturers_url) VALUES (50, 2, '')",
     true, true},
    {"INSERT INTO orders_status (orders_status_id, language_id, orders_status_name) VALUES (50, 1, 'a')",
     "INSERT INTO orders_status (orders_status_id, language_id, orders_status_name) VALUES (50, 2, 'a')",
     true, true},
    {"INSERT INTO customers_status (customers_status_id, language_id, customers_status_name, "
     "customers_status_payment_unallowed, customers_status_shipping_unallowed) VALUES (50, 1, 'a', '', '')",
     "INSERT INTO customers_status (customers_status_id, language_id, customers_status_name, "
     "customers_status_payment_unallowed, customers_status_shipping_unallowed) VALUES (50, 2, 'a', '', '')",
     false, true},
    {"INSERT INTO products_vpe (products_vpe_id, language_id, products_vpe_name) VALUES (50, 1, 'a')",
     "INSERT INTO products_vpe (products_vpe_id, language_id, products_vpe_name) VALUES (50, 2, 'a')", false,
     true},
};

TEST(Schema, SchluesselWieImShop) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db(shop.name);
        auto& con = db.Con();
        for (const auto& fall : kSchluessel) {
            if (!(shop.art == Shoptyp::OsCommerce ? fall.osc : fall.xtc)) continue;
            SCOPED_TRACE(fall.zeile);
            // The row and its variant must both insert; repeating the row must hit the key with
            // 1062. The rows stay in the database, so id 50 is used only by these cases.
            EXPECT_EQ(FehlerCode(con, fall.zeile), 0u);
            EXPECT_EQ(FehlerCode(con, fall.andereZeile), 0u);
            EXPECT_EQ(FehlerCode(con, fall.zeile), 1062u);  // duplicate key
        }
        // the description statement relies on that key: a second run updates the one row
        const std::string beschreibung =
            "INSERT INTO products_description (products_id, language_id, products_name) VALUES (60, 1, "
            "'alt') "
            "ON DUPLICATE KEY UPDATE products_name='neu'";
        // Run twice: the first run inserts alt, the second hits the key and sets neu, leaving a
        // single row.
        con.Ausfuehren(beschreibung);
        con.Ausfuehren(beschreibung);
        const auto e = con.Abfrage("SELECT products_name FROM products_description WHERE products_id=60");
        ASSERT_EQ(e.Anzahl(), 1u);
        EXPECT_EQ(e.Text(0, "products_name"), "neu");
    }
}

// --- new articles as the upload writes them -------------------------------------

TEST(Schema, NeuerArtikelMitDenSpaltenDesUploads) {
    KOLMA_BRAUCHT_DB();
    const std::string osc =
        "INSERT INTO products (products_quantity, products_model, products_image, products_price, "
        "products_date_added, "
        "products_last_modified, products_weight, products_status, products_tax_class_id, products_ordered, "
        "manufacturers_id  ) VALUES ( 4, \"1234567890123\", \"kolma/tisch.jpg\", 12.50, \"2011-03-02 "
        "16:30:00\", "
        "\"2011-03-02 16:30:00\", 0, 1, 1, 0, NULL);";
    const std::string xtc =
        "INSERT INTO products (products_quantity, products_model, products_image, products_price, "
        "products_date_added, "
        "products_last_modified, products_weight, products_status, products_tax_class_id, products_ordered, "
        "manufacturers_id , products_ean, products_shippingtime, products_fsk18, products_vpe, "
        "products_vpe_status, "
        "products_vpe_value) VALUES ( 4, \"1234567890123\", \"tisch.jpg\", 12.50, \"2011-03-02 16:30:00\", "
        "\"2011-03-02 16:30:00\", 0, 1, 1, 0, NULL, NULL, 0, 0, 0, 0, 0);";
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        const std::string& insert = shop.art == Shoptyp::OsCommerce ? osc : xtc;
        TestDatenbank db(shop.name);
        auto& con = db.Con();

        // the connector's connection is lenient, like the servers the shops were written for
        const auto modus = con.Abfrage("SELECT @@SESSION.sql_mode AS m").Text(0, "m");
        EXPECT_EQ(modus.find("STRICT"), std::string::npos) << modus;
        ASSERT_NO_THROW(con.Ausfuehren(insert));
        // The first row of the empty products table gets id 1.
        EXPECT_EQ(con.LetzteId(), 1u);
        const auto e = con.Abfrage("SELECT * FROM products WHERE products_id=1");
        // osCommerce keeps 12 characters of the number, xt:Commerce 64
        EXPECT_EQ(e.Text(0, "products_model"),
                  shop.art == Shoptyp::OsCommerce ? "123456789012" : "1234567890123");
        // The fixtures have no products_price_per_piece; StueckpreisSpalteKommtVomTest adds it
        // only in its own database.
        EXPECT_FALSE(e.HatSpalte("products_price_per_piece"));

        // under the strict mode xt:Commerce refuses it: the per-group permissions
        // are NOT NULL without a default and the upload does not name them
        auto streng = Verbindung(db);
        streng->Ausfuehren(kStrengerModus);
        if (shop.art == Shoptyp::XtCommerce) {
            EXPECT_EQ(FehlerCode(*streng, insert), 1364u);  // field doesn't have a default value
            // In the lenient session the same column received its implicit default 0, as the row
            // read above shows.
            EXPECT_EQ(e.Text(0, "group_permission_0"), "0");
        } else {
            // The model is cut to 12 digits first, since strict mode would reject the 13-digit
            // value for osCommerce's shorter column rather than truncate it.
            EXPECT_EQ(FehlerCode(*streng, ErsetzeAlle(insert, "1234567890123", "123456789012")), 0u);
        }
    }
}

// A new manufacturer as the upload writes it, under the strict mode: its row
// names no picture, which is NULL where the column takes NULL (the old shops
// keep their rows) and the empty text where it is NOT NULL (modified eCommerce,
// where NULL failed in every mode and no manufacturer was ever created).
TEST(Schema, NeuerHerstellerAufJedemSchema) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db(shop.name);
        // DbLauf gets the connection data and the shop type, as the enum's integer, before
        // LadeProfil and Oeffne.
        DbLauf lauf;
        lauf.SchreibeVerbindung(db.Daten());
        lauf.Ini().SchreibeInt("Verbindung", "Webshop", static_cast<int>(shop.art));
        lauf.LadeProfil();
        ASSERT_TRUE(lauf.Oeffne());
        // Two languages, so the manufacturer gets one manufacturers_info row per language, checked
        // at the end.
        lauf.umg.sprachen = {{"English", 1}, {"Deutsch", 2}};
        // Only modified has manufacturers_image NOT NULL.
        const bool nimmtNull = std::string_view(shop.name) != "modified";
        const std::string ohneBild =
            lauf.umg.spaltenkunde.OhneWert(lauf.umg.db, "manufacturers", "manufacturers_image");
        EXPECT_EQ(ohneBild, nimmtNull ? "NULL" : "\"\"");
        const auto sql = HerstellerSql(lauf.umg, "M\xFCller & S\xF6hne", "2011-03-02 16:30:00", ohneBild);
        // Three statements are expected, and each must run under strict mode.
        ASSERT_EQ(sql.size(), 3u);
        auto streng = Verbindung(db);
        streng->Ausfuehren(kStrengerModus);
        for (const auto& s : sql) EXPECT_NO_THROW(streng->Ausfuehren(s)) << s;
        const auto h = streng->Abfrage(
            "SELECT manufacturers_id, manufacturers_name, manufacturers_image FROM "
            "manufacturers");
        ASSERT_EQ(h.Anzahl(), 1u);
        EXPECT_EQ(h.Text(0, "manufacturers_name"), "M\xFCller & S\xF6hne");
        // The field has a value for the empty text and none for NULL, so this also checks which
        // literal reached the row.
        EXPECT_EQ(h.Feld(0, "manufacturers_image").has_value(), !nimmtNull);
        EXPECT_EQ(streng
                      ->Abfrage("SELECT * FROM manufacturers_info WHERE manufacturers_id=" +
                                h.Text(0, "manufacturers_id"))
                      .Anzahl(),
                  2u);
    }
}

TEST(Schema, StueckpreisSpalteKommtVomTest) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("xtc");
    auto& con = db.Con();
    // The xtc fixture must not have the column; the test adds it with ALTER TABLE only in its own
    // database.
    EXPECT_FALSE(con.Abfrage("SELECT * FROM products LIMIT 1").HatSpalte("products_price_per_piece"));
    con.Ausfuehren("ALTER TABLE products ADD products_price_per_piece int(4) NOT NULL DEFAULT '0'");
    EXPECT_TRUE(con.Abfrage("SELECT * FROM products LIMIT 1").HatSpalte("products_price_per_piece"));
}

// --- sample data -------------------------------------------------------------------

TEST(Testdaten, BeispielShopLaedtStrengUndPasstZuDenAbfragen) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db;
        auto& con = db.Con();
        con.Ausfuehren(kStrengerModus);
        con.Ausfuehren(Schema(shop.name));
        ASSERT_NO_THROW(con.Ausfuehren(BeispielShopSql(shop.schema, {5, 7, 9, 2})));

        EXPECT_EQ(con.Abfrage("SELECT * FROM products").Anzahl(), 9u);
        // Two description rows per product, one per language.
        EXPECT_EQ(con.Abfrage("SELECT * FROM products_description").Anzahl(), 18u);
        EXPECT_EQ(con.Abfrage("SELECT * FROM orders WHERE orders_status=2").Anzahl(), 7u);
        EXPECT_EQ(con.Abfrage("SELECT * FROM orders_total WHERE class='ot_shipping'").Anzahl(), 4u);

        // order of customer 5 (Austria): the country name finds its ISO code
        const auto o = con.Abfrage(
            "SELECT orders.*, customers.customers_firstname, countries_iso_code_2 FROM orders LEFT JOIN "
            "customers ON "
            "customers.customers_id = orders.customers_id LEFT JOIN countries ON "
            "orders.customers_country=countries.countries_name WHERE orders.orders_id=5");
        ASSERT_EQ(o.Anzahl(), 1u);
        EXPECT_EQ(o.Text(0, "countries_iso_code_2"), "AT");
        EXPECT_EQ(o.Text(0, "customers_firstname"), "Max");
        // order 3 goes elsewhere, order 2 to the customer's own address
        const auto lieferung = con.Abfrage(
            "SELECT orders_id FROM orders WHERE delivery_street_address <> "
            "customers_street_address ORDER BY orders_id");
        // Exactly two orders have a delivery street that differs from the customer street.
        ASSERT_EQ(lieferung.Anzahl(), 2u);
        EXPECT_EQ(lieferung.Text(0, "orders_id"), "3");
        EXPECT_EQ(lieferung.Text(1, "orders_id"), "6");

        // customers with their default address; umlauts as cp1252 bytes
        const auto k = con.Abfrage(
            "SELECT customers.customers_id, entry_lastname, entry_company, countries_iso_code_2 FROM "
            "customers INNER "
            "JOIN address_book ON address_book.address_book_id = customers.customers_default_address_id LEFT "
            "OUTER "
            "JOIN countries ON countries.countries_id = address_book.entry_country_id ORDER BY "
            "customers.customers_id");
        // Five customers; the inner join on the default address would drop any customer without
        // one.
        ASSERT_EQ(k.Anzahl(), 5u);
        EXPECT_EQ(k.Text(1, "entry_lastname"), "M\xFCller");
        EXPECT_EQ(k.Text(2, "entry_company"),
                  "M\xF6"
                  "belhaus Nord GmbH");
        EXPECT_EQ(k.Text(4, "countries_iso_code_2"), "AT");

        // category tree Möbel > Tische, Stühle and Leuchten
        const auto c = con.Abfrage(
            "SELECT categories_name FROM categories_description WHERE language_id=2 ORDER BY "
            "categories_id");
        // Four categories in language 2 ordered by id; the third is compared as single-byte text.
        ASSERT_EQ(c.Anzahl(), 4u);
        EXPECT_EQ(c.Text(2, "categories_name"), "St\xFChle");
    }
}

TEST(Testdaten, EinzelneBausteine) {
    KOLMA_BRAUCHT_DB();
    for (const Shop& shop : kShops) {
        SCOPED_TRACE(shop.name);
        TestDatenbank db;
        auto& con = db.Con();
        con.Ausfuehren(kStrengerModus);
        con.Ausfuehren(Schema(shop.name));

        // Without a standard address the customer gets no address_book row, hence two customers
        // but one address row below.
        Kunde ohneAdresse;
        ohneAdresse.id = 7;
        ohneAdresse.mitStandardadresse = false;
        Kunde firma;
        firma.id = 8;
        firma.anschrift.firma = "O'Brien \"Holz\", Inc.";
        firma.anschrift.land = "Deutschland";  // a name the country table does not know
        Auftrag auftrag;
        auftrag.id = 40;
        auftrag.status = 3;
        auftrag.kunde = firma;
        // The billing address copies the company address with another city, so billing and
        // delivery cities differ in the order.
        Anschrift rechnung = firma.anschrift;
        rechnung.ort = "Berlin";
        auftrag.rechnung = rechnung;
        // A default Position plus one filled one give the two order lines checked below.
        auftrag.positionen = {Position{}, Position{2, "10002", "Stuhl", 2, 5.0, 10.0, 7.0}};
        // The customer and order scripts are concatenated and run in a single call.
        ASSERT_NO_THROW(con.Ausfuehren(KundeSql(shop.schema, ohneAdresse) + KundeSql(shop.schema, firma) +
                                       AuftragSql(shop.schema, auftrag)));

        EXPECT_EQ(con.Abfrage("SELECT * FROM customers").Anzahl(), 2u);
        EXPECT_EQ(con.Abfrage("SELECT * FROM address_book").Anzahl(), 1u);
        const auto o = con.Abfrage("SELECT * FROM orders WHERE orders_id=40");
        ASSERT_EQ(o.Anzahl(), 1u);
        // Apostrophe, double quotes and comma in the company name come back unchanged from the
        // generated insert.
        EXPECT_EQ(o.Text(0, "customers_company"), "O'Brien \"Holz\", Inc.");
        EXPECT_EQ(o.Text(0, "billing_city"), "Berlin");
        EXPECT_EQ(o.Text(0, "delivery_city"), "Musterstadt");
        EXPECT_EQ(o.Text(0, "orders_status"), "3");
        EXPECT_EQ(con.Abfrage("SELECT * FROM orders_products WHERE orders_id=40").Anzahl(), 2u);
        // This order gets no ot_shipping row.
        EXPECT_EQ(
            con.Abfrage("SELECT * FROM orders_total WHERE orders_id=40 AND class='ot_shipping'").Anzahl(),
            0u);
        EXPECT_EQ(con.Abfrage("SELECT final_price FROM orders_products WHERE products_model='10002'")
                      .Text(0, "final_price"),
                  "10.0000");
    }
}

TEST(Testdaten, ProgrammSchreibtBeispielShop) {
    KOLMA_BRAUCHT_DB();
    // popen runs the generator program with the shop and the numbers as arguments; pclose as
    // deleter closes the pipe on any early return from the test.
    std::unique_ptr<FILE, int (*)(FILE*)> rohr(::popen(KOLMA_TESTDATEN_PROGRAMM " xtc 2 3 4 1", "r"),
                                               ::pclose);
    ASSERT_TRUE(rohr);
    std::string sql;
    char puffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(puffer, 1, sizeof puffer, rohr.get())) > 0) sql.append(puffer, n);
    // release() hands the pipe over so pclose runs exactly once here, and its exit status must be
    // 0.
    EXPECT_EQ(::pclose(rohr.release()), 0);
    // The program's output must equal the library's sample for the same arguments byte for byte.
    EXPECT_EQ(sql, BeispielShopSql(Shoptyp::XtCommerce, {2, 3, 4, 1}));

    TestDatenbank db;
    auto& con = db.Con();
    con.Ausfuehren(kStrengerModus);
    con.Ausfuehren(Schema("xtc"));
    ASSERT_NO_THROW(con.Ausfuehren(sql));
    // The generated script must load under strict mode and hold three orders.
    EXPECT_EQ(con.Abfrage("SELECT * FROM orders").Anzahl(), 3u);
}
