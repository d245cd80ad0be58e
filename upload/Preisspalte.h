#pragma once
// Whether a price fits the shop's price column. The session runs without
// strict mode (the old shop schemas need that), so the server would store a
// price that is too large as the column's largest value and only warn; the
// upload asks the column's definition once and refuses such a price itself.

#include <optional>
#include <string>
#include <string_view>

#include "core/MyCon.h"
#include "core/Spaltenkunde.h"

namespace kolma {

// A fixed-point column: decimal(M,D), also float(M,D) and double(M,D), whose
// range the server clamps in the same way.
struct Dezimalspalte {
    int stellen = 0;    // M: digits in all
    int nachkomma = 0;  // D: digits after the point
    bool ohneVorzeichen = false;
    std::string typ;  // as the server names it, for messages
};

// From the type text of SHOW COLUMNS ("decimal(15,4)", "decimal(10) unsigned");
// empty for types without such a range (plain float, double, integers, text).
std::optional<Dezimalspalte> LeseDezimalspalte(std::string_view typ);

// The definition of a column of a table; empty when it is no such column or
// the server cannot tell. Only a lost connection throws.
std::optional<Dezimalspalte> FrageDezimalspalte(MyCon& con, Spaltenkunde& kunde, std::string_view tabelle,
                                                std::string_view spalte);

// True when the decimal literal ("12.5", "-3", "1e12"), rounded to the column's
// digits after the point as the server rounds, is stored unchanged.
bool PasstInSpalte(const Dezimalspalte& spalte, std::string_view dezimal);

}  // namespace kolma
