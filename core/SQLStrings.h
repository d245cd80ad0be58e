#pragma once
// The SQL template catalogue: named multi-line SQL texts fixed at build time.
// Names are purpose + "_" + suffix of the shop type ("osc", "xtc", "vim");
// "<PREFIX>" stands before every table name and is replaced by the table prefix.

#include <string>
#include <string_view>
#include <vector>

#include "core/Shoptyp.h"

namespace kolma {

// Every "<PREFIX>" of the text replaced by the prefix (exact, case-sensitive).
std::string ErsetzePrefix(std::string_view text, std::string_view prefix);

// Suffix of a shop type: 1 "osc", 2 "xtc", 3 "vim"; "" for any other number.
std::string_view ShoptypSuffix(Shoptyp shoptyp);

class SQLStrings {
  public:
    // The raw text of an entry (lines each ending in CR LF; VirtueMart entries
    // are empty). Throws std::out_of_range for a name the catalogue does not hold.
    static const std::string& Text(std::string_view name);
    // Whether the catalogue holds an entry of that name.
    static bool Hat(std::string_view name);
    // Every name of the catalogue.
    static std::vector<std::string> Namen();

    // The template of a purpose for a shop type with the prefix put in; empty
    // for a shop type without a suffix.
    static std::string Vorlage(std::string_view zweck, Shoptyp shoptyp, std::string_view prefix);
};

}  // namespace kolma
