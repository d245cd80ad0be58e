/*
 * Keeps the deviating-address rows sorted by orders_id. Each added row first has its texts cut to
 * the widths in the field list, then is inserted by binary search. For the label printing, blank
 * rows (orders_id 0) are removed and new ones are put at the front.
 */
#include "orders/AbwAdrTable.h"

#include <algorithm>

namespace kolma {

namespace {

void Kuerze(std::string& text, std::size_t breite) {
    if (text.size() > breite) text.resize(breite);
}

}  // namespace

const std::array<AbwAdrFeld, 10>& AbwAdrTable::Felder() {
    static const std::array<AbwAdrFeld, 10> felder = {{
        {"orders_id", "Best.-Nr.", 0},
        {"type", "Typ", 1},
        {"name", "Name", 64},
        {"company", "Firma", 32},
        {"street_address", "Strasse", 64},
        {"suburb", "Vorort", 32},
        {"city", "Ort", 32},
        {"postcode", "PLZ", 10},
        {"state", "Bundesland", 32},
        {"country", "Land", 32},
    }};
    return felder;
}

void AbwAdrTable::Fuege(AbwAdresse a) {
    const auto& f = Felder();
    // Indexes 1 to 9 follow the field order of Felder; orders_id has width 0 and is never cut.
    Kuerze(a.type, f[1].breite);
    Kuerze(a.name, f[2].breite);
    Kuerze(a.company, f[3].breite);
    Kuerze(a.street_address, f[4].breite);
    Kuerze(a.suburb, f[5].breite);
    Kuerze(a.city, f[6].breite);
    Kuerze(a.postcode, f[7].breite);
    Kuerze(a.state, f[8].breite);
    Kuerze(a.country, f[9].breite);
    // upper_bound places a row after those with the same number: adding 7 to 5, 7, 9 gives 5, 7, 7
    // (new), 9.
    const auto stelle = std::upper_bound(zeilen_.begin(), zeilen_.end(), a.orders_id,
                                         [](long long id, const AbwAdresse& z) { return id < z.orders_id; });
    zeilen_.insert(stelle, std::move(a));
}

std::size_t AbwAdrTable::EntferneLeere() {
    return std::erase_if(zeilen_, [](const AbwAdresse& z) { return z.orders_id == 0; });
}

void AbwAdrTable::FuegeLeereEin(std::size_t anzahl) {
    zeilen_.insert(zeilen_.begin(), anzahl, AbwAdresse{});
}

}  // namespace kolma
