/*
 * Decides for one order row whether its delivery or billing columns differ from its customer
 * columns, and builds the deviating-address row from them. Vorsilbe picks the column prefix that
 * both public functions and Gleich share.
 */
#include "orders/Adressvergleich.h"

#include <string>

#include "core/Umgebung.h"

namespace kolma {

namespace {

std::string_view Vorsilbe(Adressart art) {
    return art == Adressart::Lieferung ? "delivery_" : "billing_";
}

// Compares the raw fields, so two NULLs count as equal; for example, teil "city" with vorsilbe
// "delivery_" compares customers_city with delivery_city.
bool Gleich(const Ergebnis& e, std::size_t zeile, std::string_view teil, std::string_view vorsilbe) {
    const std::string t(teil);
    return e.Feld(zeile, "customers_" + t) == e.Feld(zeile, std::string(vorsilbe) + t);
}

}  // namespace

bool WeichtAb(const Ergebnis& e, std::size_t zeile, Adressart art, Shoptyp shoptyp, bool landPruefen) {
    const std::string_view v = Vorsilbe(art);
    if (shoptyp == Shoptyp::XtCommerce) {
        if (!Gleich(e, zeile, "firstname", v) || !Gleich(e, zeile, "lastname", v)) return true;
    } else if (!Gleich(e, zeile, "name", v)) {
        return true;
    }
    // The first differing part ends the check; the name pair has already been compared above.
    for (const std::string_view teil : {"company", "street_address", "suburb", "city", "postcode", "state"}) {
        if (!Gleich(e, zeile, teil, v)) return true;
    }
    const bool mitLand = art == Adressart::Rechnung || landPruefen;
    return mitLand && !Gleich(e, zeile, "country", v);
}

AbwAdresse AbweichendeAdresse(const Ergebnis& e, std::size_t zeile, Adressart art) {
    const std::string v(Vorsilbe(art));
    AbwAdresse a;
    a.orders_id = e.Zahl(zeile, "orders_id");
    // The table's type column: "L" for a delivery address, "R" for a billing address.
    a.type = art == Adressart::Lieferung ? "L" : "R";
    a.name = e.Text(zeile, v + "name");
    a.company = e.Text(zeile, v + "company");
    a.street_address = e.Text(zeile, v + "street_address");
    a.suburb = e.Text(zeile, v + "suburb");
    a.city = e.Text(zeile, v + "city");
    a.postcode = e.Text(zeile, v + "postcode");
    a.state = e.Text(zeile, v + "state");
    a.country = e.Text(zeile, v + "country");
    return a;
}

}  // namespace kolma
