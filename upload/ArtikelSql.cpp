/*
 * Builds the UPDATE and INSERT text that writes one article into the products table from an
 * ArtikelDaten value. Counts and ids are formatted as integers and text fields are quoted. preis,
 * gewicht, hersteller and vpeWert go in unquoted as ready literals, and zeit goes inside double
 * quotes. For xt:Commerce, EAN, shipping-time and packaging-unit columns are added, chosen by the
 * transfer file's column count.
 */
#include "upload/ArtikelSql.h"

#include "core/SqlText.h"

namespace kolma {

namespace {
std::string Z(long long v) {
    return std::to_string(v);
}
}  // namespace

std::string UpdateArtikelSql(const ArtikelDaten& a) {
    std::string s = "UPDATE " + a.prefix + "products SET products_quantity=" + Z(a.bestand) +
                    ", products_image=" + ZitiereSqlGenau(a.bild) + ", products_price=" + a.preis +
                    ", products_last_modified=\"" + a.zeit + "\", products_weight=" + a.gewicht +
                    ", products_status=1,  manufacturers_id=" + a.hersteller + ", ";
    if (a.shoptyp == Shoptyp::XtCommerce) {
        // An empty EAN or the text "NULL" is written as SQL NULL.
        s += !a.ean.empty() && a.ean != "NULL" ? "products_ean=" + ZitiereSqlGenau(a.ean) + ", "
                                               : std::string("products_ean=NULL, ");
        s += "products_shippingtime=0, ";
        // Below 29 columns only the status is reset; products_vpe and products_vpe_value keep
        // their stored values.
        if (a.spalten < 29) {
            s += "products_vpe_status=0, ";
        } else {
            s += "products_vpe=" + Z(a.vpe) + ", products_vpe_status=1, products_vpe_value=" + a.vpeWert +
                 ", ";
        }
        if (a.mitStueckpreis) s += "products_price_per_piece=" + Z(a.stueck) + ", ";
    }
    // The tax class comes last because every earlier part ends in ", ".
    s += "products_tax_class_id=" + Z(a.steuerklasse) + " WHERE products_id=" + Z(a.id) + ";";
    return s;
}

std::string InsertArtikelSql(const ArtikelDaten& a) {
    std::string spalten =
        "products_quantity, products_model, products_image, products_price, products_date_added, "
        "products_last_modified, products_weight, products_status, products_tax_class_id, products_ordered, "
        "manufacturers_id ";
    std::string werte = Z(a.bestand) + ", " + ZitiereSqlGenau(a.nummer) + ", " + ZitiereSqlGenau(a.bild) +
                        ", " + a.preis + ", \"" + a.zeit + "\", \"" + a.zeit + "\", " + a.gewicht + ", 1, " +
                        Z(a.steuerklasse) + ", 0, " + a.hersteller;
    if (a.shoptyp == Shoptyp::XtCommerce) {
        const bool mitVpe = a.spalten >= 29;
        spalten +=
            ", products_ean, products_shippingtime, products_fsk18, products_vpe, products_vpe_status, "
            "products_vpe_value";
        // Here the EAN depends on the column count alone: with 31 columns or more a.ean is quoted
        // as it stands.
        werte += ", " + (a.spalten < 31 ? std::string("NULL") : ZitiereSqlGenau(a.ean)) + ", 0, 0, " +
                 (mitVpe ? Z(a.vpe) : "0") + ", " + (mitVpe ? "1" : "0") + ", " + (mitVpe ? a.vpeWert : "0");
        if (a.mitStueckpreis) {
            spalten += ", products_price_per_piece";
            werte += ", " + Z(a.stueck);
        }
    }
    // Columns and values are appended in the same order, so their positions match.
    return "INSERT INTO " + a.prefix + "products (" + spalten + " ) VALUES ( " + werte + ");";
}

}  // namespace kolma
