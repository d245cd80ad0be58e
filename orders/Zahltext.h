#pragma once
// Numbers in KOLMA's import files: fixed-point with "." as separator, whatever
// the process locale says, rounded on the decimal value the number stands for.

#include <optional>
#include <string>
#include <string_view>

namespace kolma {

enum class Rundung {
    HalbZurGeraden,  // 0.00125 -> 0.0012 (banker's rounding)
    HalbWegVonNull,  // 19.125 -> 19.13
};

// Exactly `stellen` decimals, no thousands separators, "-" only for values that
// stay below zero after rounding. Not-a-number and infinity are written as 0.
std::string FestkommaText(double wert, int stellen, Rundung rundung);
// The same for a decimal text ("4.9050", "-3", ".5"); an unreadable text counts as 0.
std::string FestkommaText(std::string_view dezimal, int stellen, Rundung rundung);

// A number as the database delivers it ("23.8000", also with ","); empty for an
// empty or unreadable text. Independent of the process locale.
std::optional<double> LeseDbZahl(std::string_view text);

}  // namespace kolma
