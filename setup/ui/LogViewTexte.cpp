#include "setup/ui/LogViewTexte.h"

namespace kolma {

std::string ProduktTitel(int shoptyp) {
    switch (shoptyp) {
        case 1:
            return "KOLMA 2 osCommerce";
        case 2:
            return "KOLMA 2 xt:Commerce";
        case 3:
            return "KOLMA 2 VirtueMart";
        default:
            return "KOLMA 2 Webshop";
    }
}

std::string LogViewTitel(int shoptyp, const fs::path& logDatei) {
    return ProduktTitel(shoptyp) + " LogViewer : \"" + TextAusPfad(logDatei.filename()) + "\"";
}

}  // namespace kolma
