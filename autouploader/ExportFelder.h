#pragma once
// Field forms of the article transfer file as the autouploader writes them.
// The Haenge...An forms append to a row under construction (no text of their
// own per field); the others return the field's text.

#include <string>
#include <string_view>
#include <vector>

namespace kolma {

// Fixed point with exactly three decimals and "," as separator, rounded to at
// most `stellen` significant digits (a half away from zero); a value whose
// integer part has more than `stellen` digits is written in scientific
// notation instead ("1,2345679E8"). The value is first taken to the 15
// significant decimal digits a double carries reliably (correctly rounded).
void HaengeZahlAn(std::string& ziel, double wert, int stellen);
std::string ZahlText(double wert, int stellen);

// The same for a number field's text, read straight from its decimal digits
// when that gives the bytes of HaengeZahlAn for the double the reader makes of
// it: a plain decimal ("-12.5", " 3", ".5") of at most 15 significant digits,
// which a double carries exactly to those digits. False, with nothing
// appended, for every other text (exponents, more digits, not a number): the
// caller then takes the reader's double.
bool HaengeZahlAusTextAn(std::string& ziel, std::string_view feldtext, int stellen);

void HaengeGanzzahlAn(std::string& ziel, long long wert);
std::string GanzzahlText(long long wert);

// A text between double quotes; a double quote inside is doubled, so the
// reader of the transfer file gets every value back unchanged.
void HaengeTextFeldAn(std::string& ziel, std::string_view wert);
std::string TextFeld(std::string_view wert);

// Appends one row: the fields separated by ";", followed by CR LF.
void HaengeZeileAn(std::string& ziel, const std::vector<std::string>& felder);

}  // namespace kolma
