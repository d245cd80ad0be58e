#pragma once
// Identifier lists for IN conditions (deletions, activations, order states,
// prices). They are joined here from integers only, never from text.

#include <string>
#include <string_view>
#include <vector>

#include "core/MyCon.h"

namespace kolma {

using IdListe = std::vector<long long>;

// The identifiers as decimal numbers joined by `trenner` (", " or ",").
std::string VerbindeIds(const IdListe& ids, std::string_view trenner);

// The identifiers joined by "," in groups of at most `jeListe`, one text per
// statement (an IN list the server takes in one piece).
std::vector<std::string> IdListen(const IdListe& ids, std::size_t jeListe);

// The integer column `spalte` of every row, in the order of the rows.
IdListe LeseIds(const Ergebnis& ergebnis, std::string_view spalte);

}  // namespace kolma
