#pragma once
// The customer list download (mode letter K): one customer address record per
// shop customer, from the customer's default address, into <run>.ADL of the
// import folder.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/MyCon.h"
#include "core/Shoptyp.h"
#include "core/Umgebung.h"
#include "orders/Importdateien.h"

namespace kolma {

// The customer query ("kunden_osc" for every shop type 1 to 3) with the e-mail
// address and the country name added; empty for any other shop type.
std::string KundenlistenAbfrage(Shoptyp shoptyp, std::string_view prefix);

// The record's columns from a row of that query: the address-book columns
// entry_* stand for the customer columns of the same ending, countries_name
// for the country name.
Kundendaten KundendatenAusKundenliste(const Ergebnis& ergebnis, std::size_t zeile);

// The whole download: progress row, query, one line per row (no empty-field
// rule, no duplicates dropped), the file. Failures are not handled here: they
// end the download before the file is written.
Schrittausgang DownloadKundenlisteAction(Umgebung& umg);

}  // namespace kolma
