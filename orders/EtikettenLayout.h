#pragma once
// Where the labels of a printing go: the rows of "Abw. Adressen" fill the grid
// of a template label by label, across each row of the sheet and then down,
// page after page. The Qt side only draws what this computes.

#include <string>
#include <string_view>
#include <vector>

#include "orders/AbwAdrTable.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

// The value of a field of "Abw. Adressen" by its name (orders_id as a decimal
// number); empty for an unknown name.
std::string Feldwert(const AbwAdresse& adresse, std::string_view feld);

// The printed lines of one label: placeholders replaced, lines that ask for it
// dropped when all their fields are empty, blanks at both ends removed. A blank
// label (orders_id 0) prints nothing at all.
std::vector<std::string> Etikettentext(const EtikettenVorlage& vorlage, const AbwAdresse& adresse);

struct EtikettBild {
    double x = 0;  // mm from the paper's left and top edge
    double y = 0;
    double breite = 0;
    double hoehe = 0;
    std::vector<std::string> zeilen;  // empty for a blank label
};

struct SeitenBild {
    std::vector<EtikettBild> etiketten;  // in printing order
};

// The pages of a printing; at least one page, so an empty table shows an empty sheet.
std::vector<SeitenBild> LegeEtikettenAus(const EtikettenVorlage& vorlage,
                                         const std::vector<AbwAdresse>& zeilen);

}  // namespace kolma
