/*
 * Builds the shop's article lookup query, reads its rows into a table keyed by article number, and
 * answers lookups. Lade replaces the whole table. Fuege adds articles inserted during the upload.
 * FindeNummer cuts a transfer-file number to the column length and looks it up, then tries again
 * with the quote replacement applied.
 */
#include "upload/Artikelsuche.h"

#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

// Accepts one or more digit runs joined by single commas. "1,2" passes, while "", ",1", "1,,2" and
// "1," fail; the last fails because the loop ends with ziffer false after the comma.
bool IstGueltigeStatusliste(std::string_view status) {
    if (status.empty()) return false;
    bool ziffer = false;
    for (const char c : status) {
        if (c >= '0' && c <= '9') {
            ziffer = true;
        } else if (c == ',' && ziffer) {
            ziffer = false;
        } else {
            return false;
        }
    }
    return ziffer;
}

std::string ArtikelAbfrage(std::string_view prefix, std::string_view offeneStatus) {
    const std::string p(prefix);
    // Without open states no join is needed, and the constant 0 keeps a third column so Lade reads
    // rows of the same shape either way.
    if (offeneStatus.empty())
        return "SELECT products_id, products_model, 0 AS ordered FROM " + p + "products";
    return "SELECT " + p + "products.products_id, products_model , ordered FROM " + p +
           "products LEFT JOIN (SELECT " + p +
           "orders.orders_status, products_id, SUM(products_quantity) AS ordered FROM " + p +
           "orders LEFT JOIN " + p + "orders_products ON (" + p + "orders.orders_id=" + p +
           "orders_products.orders_id) WHERE orders_status IN (" + std::string(offeneStatus) +
           ") GROUP BY products_model) AS orderlist ON " + p + "products.products_id=orderlist.products_id";
}

void Artikelsuche::Lade(MyCon& con, const std::string& sql) {
    artikel_.clear();
    con.AbfrageZeilenweise(sql, [this](const Zeilenansicht& z) {
        // Skips rows with fewer than three fields, no number or no id; a null third field is
        // stored as an empty ordered value.
        if (z.felder.size() < 3 || !z.felder[1] || !z.felder[0]) return true;
        const auto id = LeseGanzzahl(*z.felder[0]);
        if (!id) return true;
        // emplace keeps the first row of a number (a repeated read after a reconnect adds nothing)
        artikel_.emplace(std::string(*z.felder[1]),
                         Shopartikel{*id, z.felder[2] ? std::string(*z.felder[2]) : ""});
        return true;
    });
}

const Shopartikel* Artikelsuche::Finde(const std::string& modell) const {
    const auto it = artikel_.find(modell);
    return it == artikel_.end() ? nullptr : &it->second;
}

// emplace does not replace an entry already held for this number.
void Artikelsuche::Fuege(const std::string& modell, long long id) {
    artikel_.emplace(modell, Shopartikel{id, ""});
}

const Shopartikel* FindeNummer(const Artikelsuche& suche, std::string_view nummer, std::size_t modelllaenge,
                               Shoptyp shoptyp) {
    const std::string modell(nummer.substr(0, modelllaenge));
    if (const Shopartikel* s = suche.Finde(modell)) return s;
    // The whole number is masked before cutting, so the cut applies to the masked text. A second
    // lookup happens only when masking changed the cut number.
    const std::string ersetzt = Maskiere(nummer, false, shoptyp).substr(0, modelllaenge);
    return ersetzt == modell ? nullptr : suche.Finde(ersetzt);
}

}  // namespace kolma
