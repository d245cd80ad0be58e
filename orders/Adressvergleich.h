#pragma once
// Whether the delivery or billing address of an order differs from the
// customer's address on the same order row, and the label row it then gives.

#include <cstddef>
#include <string_view>

#include "core/MyCon.h"
#include "core/Shoptyp.h"
#include "orders/AbwAdrTable.h"

namespace kolma {

enum class Adressart { Lieferung, Rechnung };

// Compares the customer columns of the order row with the delivery_ or
// billing_ columns, pair by pair, as database values: letter case counts and
// NULL equals only NULL. xt:Commerce compares first and last name, every other
// shop type the whole name. The country counts for the billing address always,
// for the delivery address only with `landPruefen` ("Adresse Land pruefen").
bool WeichtAb(const Ergebnis& auftraege, std::size_t zeile, Adressart art, Shoptyp shoptyp, bool landPruefen);

// The row of AbwAdrTable for that address: orders_id, "L" or "R" and its eight
// columns (NULL as empty text).
AbwAdresse AbweichendeAdresse(const Ergebnis& auftraege, std::size_t zeile, Adressart art);

}  // namespace kolma
