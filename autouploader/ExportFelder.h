#pragma once
// Field forms of the article transfer file as the autouploader writes them.

#include <string>
#include <string_view>
#include <vector>

namespace kolma {

// Fixed point with exactly three decimals and "," as separator, rounded to at
// most `stellen` significant digits (a half away from zero); a value whose
// integer part has more than `stellen` digits is written in scientific
// notation instead ("1,2345679E8").
std::string ZahlText(double wert, int stellen);

std::string GanzzahlText(long long wert);

// A text between double quotes; a double quote inside is doubled, so the
// reader of the transfer file gets every value back unchanged.
std::string TextFeld(std::string_view wert);

// Appends one row: the fields separated by ";", followed by CR LF.
void HaengeZeileAn(std::string& ziel, const std::vector<std::string>& felder);

}  // namespace kolma
