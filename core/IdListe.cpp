#include "core/IdListe.h"

namespace kolma {

std::string VerbindeIds(const IdListe& ids, std::string_view trenner) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += trenner;
        text += std::to_string(ids[i]);
    }
    return text;
}

IdListe LeseIds(const Ergebnis& ergebnis, std::string_view spalte) {
    IdListe ids;
    ids.reserve(ergebnis.Anzahl());
    for (std::size_t i = 0; i < ergebnis.Anzahl(); ++i) ids.push_back(ergebnis.Zahl(i, spalte));
    return ids;
}

}  // namespace kolma
