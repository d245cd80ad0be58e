#pragma once
// Titles and captions of the log viewer (cp1252 texts).

#include <string>

#include "core/Dateien.h"
#include "core/Shoptyp.h"

namespace kolma {

// Product title by shop type: 1 osCommerce, 2 xt:Commerce, 3 VirtueMart, else "Webshop".
std::string ProduktTitel(Shoptyp shoptyp);
// Window caption: title + " LogViewer : " + the file name in double quotes.
std::string LogViewTitel(Shoptyp shoptyp, const fs::path& logDatei);

}  // namespace kolma
