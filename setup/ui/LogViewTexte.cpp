/*
 * Builds the product title for each shop type and the viewer's window caption from it.
 */
#include "setup/ui/LogViewTexte.h"

namespace kolma {

std::string ProduktTitel(Shoptyp shoptyp) {
    switch (shoptyp) {
        case Shoptyp::OsCommerce:
            return "KOLMA 2 osCommerce";
        case Shoptyp::XtCommerce:
            return "KOLMA 2 xt:Commerce";
        case Shoptyp::VirtueMart:
            return "KOLMA 2 VirtueMart";
    }
    // Reached when the value matches none of the three cases.
    return "KOLMA 2 Webshop";
}

std::string LogViewTitel(Shoptyp shoptyp, const fs::path& logDatei) {
    return ProduktTitel(shoptyp) + " LogViewer : \"" + TextAusPfad(logDatei.filename()) + "\"";
}

}  // namespace kolma
