/*
 * Turns lists of integer identifiers into comma-joined decimal text for IN lists, split into
 * groups of a bounded size, and reads such lists back from a column of a query result.
 */
#include "core/IdListe.h"

#include <algorithm>

namespace kolma {

std::string VerbindeIds(const IdListe& ids, std::string_view trenner) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) text += trenner;
        text += std::to_string(ids[i]);
    }
    return text;
}

std::vector<std::string> IdListen(const IdListe& ids, std::size_t jeListe) {
    std::vector<std::string> listen;
    // Steps through the list in strides of `jeListe`; with 5 identifiers and jeListe 2 the starts
    // are 0, 2 and 4, and the last group takes min(2, 1) = 1, giving "1,2", "3,4", "5".
    for (std::size_t a = 0; a < ids.size(); a += jeListe) {
        const auto anfang = ids.begin() + static_cast<std::ptrdiff_t>(a);
        const auto n = static_cast<std::ptrdiff_t>(std::min(jeListe, ids.size() - a));
        listen.push_back(VerbindeIds(IdListe(anfang, anfang + n), ","));
    }
    return listen;
}

IdListe LeseIds(const Ergebnis& ergebnis, std::string_view spalte) {
    IdListe ids;
    // One identifier per row, so the row count is the final size.
    ids.reserve(ergebnis.Anzahl());
    for (std::size_t i = 0; i < ergebnis.Anzahl(); ++i) ids.push_back(ergebnis.Zahl(i, spalte));
    return ids;
}

}  // namespace kolma
