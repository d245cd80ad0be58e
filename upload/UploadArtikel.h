#pragma once
// The article upload (mode letter A, "Upload Artikel"): every article of the
// transfer file into the shop database, with stock, price, tax class, weight,
// picture, manufacturer, packaging unit, category, descriptions in every shop
// language and, for xt:Commerce, staggered or customer-group prices. Articles
// the file does not deliver are left with the status 3.

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/Umgebung.h"
#include "core/Zeit.h"
#include "upload/LeereWagru.h"

namespace kolma {

// Where the updates of the upload are announced; part of the column-count message.
inline constexpr std::string_view kUpdateAdresse = "www.kolma.de";

struct UploadOptionen {
    // Categories without articles, handled right after the upload script.
    std::function<void(Umgebung&)> leereWarengruppen = LoescheLeereWagruAction;
    // The clock of the modification times, the backup's file name and "Letzter Upload".
    Uhr uhr = JetztLokal;
    // Articles prepared together; their new rows go to the server in few round trips.
    std::size_t artikelJeGruppe = 1000;
};

// UploadArtikelAction. Failures of single articles are logged and the next
// article follows; failures that make the upload pointless end it with a
// message; anything else leaves the action as an exception (after the status of
// the shop's articles has been put back as it was before the upload).
Schrittausgang UploadArtikelAction(Umgebung& umg, const UploadOptionen& optionen = {});

}  // namespace kolma
