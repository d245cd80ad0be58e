#pragma once
// The articles an upload left with products_status 3 (no longer delivered by
// KOLMA): ignore, delete, activate or list them, as "Setup"/"Inaktive Artikel" says.

#include <string_view>

#include "core/IdListe.h"
#include "core/Umgebung.h"

namespace kolma {

// The last part of mode letter A, after the upload and the pictures:
// 0 ignore, 1 delete, 2 activate, 3 list them in the dialog (never in silent mode).
Schrittausgang BehandleInaktiveArtikelAction(Umgebung& umg);

// Every article with status 3 back to 1; a failing statement is shown and logged.
void AktiviereInaktiveArtikelAction(Umgebung& umg);

// Every article with status 3 out of the shop.
void LoescheInaktiveArtikelAction(Umgebung& umg);

// Deletes the articles with their download records, attributes, descriptions,
// notifications and category links. Only osCommerce and xt:Commerce
// have these tables; for any other type
// the list is logged and nothing is deleted. `trenner` joins the identifiers
// in the statements and the log line.
void LoescheArtikelListe(Umgebung& umg, const IdListe& ids, std::string_view trenner = ", ");

}  // namespace kolma
