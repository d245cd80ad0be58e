/*
 * Holds the SQL templates for the shop databases in one catalogue, keyed by a purpose plus a
 * shop-type suffix. Each template is a function-local static, built once on first use; Katalog
 * collects them into a map on its own first call, and Text, Hat and Namen only read that map.
 * Vorlage builds the key from purpose and shop type, looks it up and puts the table prefix where
 * the texts hold the placeholder <PREFIX>. Multi-line texts end every line, the last one included,
 * with CR LF.
 */
#include "core/SQLStrings.h"

#include <initializer_list>
#include <map>
#include <stdexcept>

#include "core/Text.h"

namespace kolma {

namespace {

// A multi-line text as a string list gives it: every line followed by CR LF.
std::string Zeilen(std::initializer_list<std::string_view> zeilen) {
    // Example: {"a", "", "b"} gives "a\r\n\r\nb\r\n"; an empty entry becomes a blank line, and an
    // empty list gives an empty string.
    std::string t;
    for (const auto z : zeilen) {
        t += z;
        t += "\r\n";
    }
    return t;
}

// One truncate line per table name, with the prefix left as the placeholder; "products" gives
// "truncate table <PREFIX>products;\r\n". The order of the names is the order of the lines.
std::string Leeren(std::initializer_list<std::string_view> tabellen) {
    std::string t;
    for (const auto name : tabellen) {
        t += "truncate table <PREFIX>";
        t += name;
        t += ";\r\n";
    }
    return t;
}

const std::string& Orders() {
    // Built on the first call only; the returned reference stays valid for the rest of the
    // program. The query ends in the named placeholder :status, which nothing in this file fills
    // in.
    static const std::string t = Zeilen({
        "SELECT",
        "  <PREFIX>orders.*,",
        "  <PREFIX>customers.customers_gender,",
        "  <PREFIX>customers.customers_firstname,",
        "  <PREFIX>customers.customers_lastname,",
        "  <PREFIX>customers.customers_email_address,",
        "  <PREFIX>customers.customers_fax,",
        "  <PREFIX>customers.customers_telephone,",
        "  countries_iso_code_2",
        "FROM",
        "  <PREFIX>orders Left Join",
        "  <PREFIX>customers ON",
        "  <PREFIX>customers.customers_id = <PREFIX>orders.customers_id",
        "  LEFT JOIN <PREFIX>countries ON <PREFIX>orders.customers_country=<PREFIX>countries.countries_name",
        "WHERE",
        "  <PREFIX>orders.orders_status=:status",
    });
    return t;
}

const std::string& Pos() {
    static const std::string t = Zeilen({
        "select orders_id, ",
        "  products_model, ",
        "  products_price, ",
        "  final_price, ",
        "  products_quantity,",
        "  products_tax ",
        "from <PREFIX>orders_products",
    });
    return t;
}

const std::string& OrdersTotal() {
    // Even a one-line template goes through Zeilen, so it ends in CR LF like the others. The
    // filter value is written in double quotes inside the SQL.
    static const std::string t = Zeilen({"SELECT * FROM <PREFIX>orders_total WHERE class=\"ot_shipping\""});
    return t;
}

const std::string& Kunden() {
    static const std::string t = Zeilen({
        "SELECT",
        "  <PREFIX>customers.customers_id,",
        "  <PREFIX>customers.customers_telephone,",
        "  <PREFIX>customers.customers_fax,",
        "  <PREFIX>address_book.entry_gender,",
        "  <PREFIX>address_book.entry_company,",
        "  <PREFIX>address_book.entry_firstname,",
        "  <PREFIX>address_book.entry_lastname,",
        "  <PREFIX>address_book.entry_street_address,",
        "  <PREFIX>address_book.entry_suburb,",
        "  <PREFIX>address_book.entry_postcode,",
        "  <PREFIX>address_book.entry_city,",
        "  <PREFIX>countries.countries_iso_code_2,",
        "  <PREFIX>countries.countries_iso_code_3",
        "FROM",
        "  <PREFIX>customers",
        "INNER JOIN <PREFIX>address_book ON <PREFIX>address_book.address_book_id = "
        "<PREFIX>customers.customers_default_address_id",
        "LEFT OUTER JOIN <PREFIX>countries ON <PREFIX>countries.countries_id = "
        "<PREFIX>address_book.entry_country_id",
    });
    return t;
}

const std::string& Wagrucheck() {
    // Counts the products linked to each category that has no child category. The self join on
    // parent_id finds children, and "cat1.categories_id IS null" keeps only the categories without
    // any. Categories without products still appear, with a count of 0, because both joins are
    // LEFT JOINs.
    static const std::string t = Zeilen({
        "SELECT <PREFIX>categories.categories_id, Count(<PREFIX>products_to_categories.products_id) AS "
        "Artikel "
        "FROM <PREFIX>categories",
        " LEFT JOIN <PREFIX>categories cat1 ON <PREFIX>categories.categories_id=cat1.parent_id",
        " LEFT JOIN <PREFIX>products_to_categories ON "
        "<PREFIX>categories.categories_id=<PREFIX>products_to_categories.categories_id",
        "WHERE (cat1.categories_id IS null)",
        "GROUP BY <PREFIX>categories.categories_id",
    });
    return t;
}

const std::string& DelProductsOsc() {
    // The osCommerce list of tables to empty; the xt:Commerce list below adds products_content,
    // products_graduated_prices and products_xsell.
    static const std::string t = Leeren({
        "products",
        "products_attributes",
        "products_attributes_download",
        "products_description",
        "products_notifications",
        "products_options",
        "products_options_values",
        "products_options_values_to_products_options",
        "products_to_categories",
        "categories",
        "categories_description",
    });
    return t;
}

const std::string& DelProductsXtc() {
    static const std::string t = Leeren({
        "products",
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
        "categories_description",
    });
    return t;
}

// The base configuration after the truncate lines; only the languages differ. The
// INSERTs name their columns: the newer shops have more of them (modified
// eCommerce: the status of currencies and languages, the order of tax classes).
std::string Grundeinstellung(bool xtc) {
    // With xtc the INSERTs name the extra column language_charset, and this value is appended to
    // their VALUES list so that column and value counts match. Without xtc both are left out.
    const std::string_view zeichensatz = xtc ? ",'iso-8859-15'" : "";
    auto sprache = [&](std::string_view werte) {
        return "INSERT INTO <PREFIX>languages (languages_id, name, code, image, directory, sort_order" +
               std::string(xtc ? ", language_charset" : "") + ") VALUES (" + std::string(werte) +
               std::string(zeichensatz) + ");";
    };
    // With xtc this gives "INSERT INTO <PREFIX>languages (languages_id, name, code, image,
    // directory, sort_order, language_charset) VALUES
    // (1,'English','en','icon.gif','english',1,'iso-8859-15');".
    const std::string englisch = sprache("1,'English','en','icon.gif','english',1");
    const std::string deutsch = sprache("2,'Deutsch','de','icon.gif','german',2");
    const std::string spanisch = sprache("3,'Español','es','icon.gif','espanol',3");
    // The first, empty entry puts a blank line between the truncate lines that come before this
    // text in the reset templates and the base configuration.
    return Zeilen({
        "",
        "TRUNCATE table <PREFIX>currencies;",
        "INSERT INTO <PREFIX>currencies (currencies_id, title, code, symbol_left, symbol_right, "
        "decimal_point, thousands_point, decimal_places, value, last_updated) VALUES (1,'US "
        "Dollar','USD','$','','.',',','2','0.9061', now());",
        "INSERT INTO <PREFIX>currencies (currencies_id, title, code, symbol_left, symbol_right, "
        "decimal_point, thousands_point, decimal_places, value, last_updated) VALUES "
        "(2,'Euro','EUR','','EUR','.',',','2','1.0000', now());",
        "",
        "TRUNCATE table <PREFIX>languages;",
        englisch,
        deutsch,
        spanisch,
        "",
        "TRUNCATE table <PREFIX>manufacturers;",
        "TRUNCATE table <PREFIX>manufacturers_info;",
        "",
        "TRUNCATE table <PREFIX>tax_class;",
        "INSERT INTO <PREFIX>tax_class (tax_class_id, tax_class_title, tax_class_description, "
        "last_modified, date_added) VALUES (1, 'Steuerklasse 1', '19 % MwSt (Dienstleistungen, Waren "
        "etc.)', "
        "now(), now());",
        "INSERT INTO <PREFIX>tax_class (tax_class_id, tax_class_title, tax_class_description, "
        "last_modified, date_added) VALUES (2, 'Steuerklasse 2', '7 % MwSt (Lebensmittel, "
        "Druckerzeugnisse, "
        "etc.)', now(), now());",
        "INSERT INTO <PREFIX>tax_class (tax_class_id, tax_class_title, tax_class_description, "
        "last_modified, date_added) VALUES (3, 'Steuerklasse 0', 'Steuerfrei', now(), now());",
        "",
        "TRUNCATE table <PREFIX>tax_rates;",
        "INSERT INTO <PREFIX>tax_rates (tax_rates_id, tax_zone_id, tax_class_id, tax_priority, "
        "tax_rate, tax_description, last_modified, date_added) VALUES (1, 1, 1, 1, 19.0, '(GER) MwSt 19.0%', "
        "now(), now());",
        "INSERT INTO <PREFIX>tax_rates (tax_rates_id, tax_zone_id, tax_class_id, tax_priority, "
        "tax_rate, tax_description, last_modified, date_added) VALUES (2, 1, 2, 2, 7.0, '(GER) MwSt 7.0%', "
        "now(), now());",
        "INSERT INTO <PREFIX>tax_rates (tax_rates_id, tax_zone_id, tax_class_id, tax_priority, "
        "tax_rate, tax_description, last_modified, date_added) VALUES (3, 1, 3, 3, 0.0, '(GER) MwSt-frei', "
        "now(), now());",
        "",
        "TRUNCATE table <PREFIX>geo_zones;",
        "TRUNCATE table <PREFIX>zones_to_geo_zones;",
        "INSERT INTO <PREFIX>geo_zones (geo_zone_id,geo_zone_name,geo_zone_description,date_added) VALUES "
        "(1,\"Deutschland\",\"Bundesweit gültige MwSt\",now());",
        "INSERT INTO <PREFIX>zones_to_geo_zones "
        "(association_id,zone_country_id,zone_id,geo_zone_id,date_added) "
        "VALUES (1,81,null,1,now());",
        "",
        "UPDATE <PREFIX>configuration SET configuration_value='EUR' WHERE "
        "configuration_key='DEFAULT_CURRENCY';",
        "UPDATE <PREFIX>configuration SET configuration_value='de'  WHERE "
        "configuration_key='DEFAULT_LANGUAGE';",
        "UPDATE <PREFIX>configuration SET configuration_value='false' WHERE configuration_key='STOCK_CHECK';",
    });
}

const std::string& ResetOsc() {
    // The osCommerce reset empties the same tables as its del_products template, then appends the
    // base configuration.
    static const std::string t = DelProductsOsc() + Grundeinstellung(false);
    return t;
}

const std::string& ResetXtc() {
    // The xt:Commerce reset spells out its own list. It empties more tables than DelProductsXtc:
    // images, vpe, xsell group names and the reviews tables.
    static const std::string t = Leeren({
                                     "products",
                                     "products_attributes",
                                     "products_attributes_download",
                                     "products_content",
                                     "products_description",
                                     "products_graduated_prices",
                                     "products_images",
                                     "products_notifications",
                                     "products_options",
                                     "products_options_values",
                                     "products_options_values_to_products_options",
                                     "products_to_categories",
                                     "products_vpe",
                                     "products_xsell",
                                     "products_xsell_grp_name",
                                     "reviews",
                                     "reviews_description",
                                     "categories",
                                     "categories_description",
                                 }) +
                                 Grundeinstellung(true);
    return t;
}

const std::map<std::string, std::string, std::less<>>& Katalog() {
    // An immediately called lambda fills the map once. The transparent comparator std::less<> lets
    // find and contains take a string_view without first building a std::string.
    static const std::map<std::string, std::string, std::less<>> k = [] {
        std::map<std::string, std::string, std::less<>> m;
        // Each purpose gets three keys. The _vim entry is always the empty text, so VirtueMart has
        // a name for every purpose but no SQL.
        auto eintrag = [&](const std::string& zweck, const std::string& osc, const std::string& xtc) {
            m[zweck + "_osc"] = osc;
            m[zweck + "_xtc"] = xtc;
            m[zweck + "_vim"] = "";
        };
        // The select templates are the same for both shop types, so the one text is passed twice.
        eintrag("orders", Orders(), Orders());
        eintrag("pos", Pos(), Pos());
        eintrag("orders_total", OrdersTotal(), OrdersTotal());
        eintrag("kunden", Kunden(), Kunden());
        eintrag("wagrucheck", Wagrucheck(), Wagrucheck());
        eintrag("del_products", DelProductsOsc(), DelProductsXtc());
        eintrag("reset", ResetOsc(), ResetXtc());
        return m;
    }();
    return k;
}

}  // namespace

std::string ErsetzePrefix(std::string_view text, std::string_view prefix) {
    // Only the placeholder <PREFIX> is replaced; the rest of the text is passed to ErsetzeAlle
    // unchanged.
    return ErsetzeAlle(text, "<PREFIX>", prefix);
}

std::string_view ShoptypSuffix(Shoptyp shoptyp) {
    switch (shoptyp) {
        case Shoptyp::OsCommerce:
            return "osc";
        case Shoptyp::XtCommerce:
            return "xtc";
        case Shoptyp::VirtueMart:
            return "vim";
    }
    // Reached only for a value outside the three enumerators, for example one made by a cast.
    // Vorlage takes the empty suffix as "no template".
    return "";
}

const std::string& SQLStrings::Text(std::string_view name) {
    const auto& k = Katalog();
    const auto it = k.find(name);
    // A name that is not in the catalogue is an error that names the template, not an empty
    // result.
    if (it == k.end()) throw std::out_of_range("SQL-Vorlage '" + std::string(name) + "' nicht gefunden");
    return it->second;
}

bool SQLStrings::Hat(std::string_view name) {
    // Takes the string_view directly, through the transparent comparator of the map.
    return Katalog().contains(name);
}

std::vector<std::string> SQLStrings::Namen() {
    std::vector<std::string> n;
    // The names come out in map order, sorted bytewise: "del_products_osc", "del_products_vim",
    // "del_products_xtc", "kunden_osc" and so on.
    for (const auto& [name, text] : Katalog()) n.push_back(name);
    return n;
}

std::string SQLStrings::Vorlage(std::string_view zweck, Shoptyp shoptyp, std::string_view prefix) {
    const std::string_view suffix = ShoptypSuffix(shoptyp);
    // An unknown shop type gives an empty text without a lookup. VirtueMart also gives an empty
    // text, through its empty _vim entry, so a caller cannot tell these two cases apart.
    if (suffix.empty()) return {};
    // Example: zweck "pos" and Shoptyp::XtCommerce look up "pos_xtc". With the prefix "xt_", "from
    // <PREFIX>orders_products" becomes "from xt_orders_products". A purpose that is not in the
    // catalogue throws std::out_of_range from Text.
    return ErsetzePrefix(Text(std::string(zweck) + "_" + std::string(suffix)), prefix);
}

}  // namespace kolma
