#pragma once
// Text operations on cp1252 bytes: the engine holds every text exactly as the
// files and the database connection carry it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

// Upper and lower case for cp1252 (ASCII letters and the Western European letters).
char GrossBuchstabe(char c);
char KleinBuchstabe(char c);
std::string Gross(std::string_view s);
std::string Klein(std::string_view s);
bool GleichOhneGross(std::string_view a, std::string_view b);

// Removes leading and trailing characters up to the blank (control characters included).
std::string Trimme(std::string_view s);

std::string ErsetzeAlle(std::string_view s, std::string_view von, std::string_view nach);
std::vector<std::string> Teile(std::string_view s, char trenner);
bool BeginntMit(std::string_view s, std::string_view anfang);
bool EndetMit(std::string_view s, std::string_view ende);

// File name part of a path from KOLMA: what follows the last "\" or "/".
std::string DateinameAusPfad(std::string_view pfad);

// A whole decimal integer (optional sign, blanks around allowed); anything else is empty.
std::optional<long long> LeseGanzzahl(std::string_view s);
// A decimal number with "." or "," as separator; anything else is empty.
std::optional<double> LeseDezimal(std::string_view s);

// The text with every byte that is no printable cp1252 character written as
// "\xNN": control characters (tab, CR and LF stay), DEL and the five bytes
// cp1252 leaves undefined. For lines that quote what a file or a server holds.
std::string MaskiereSteuerzeichen(std::string_view s);

// Conversion between cp1252 and UTF-8 (one table for the whole program).
std::string Cp1252NachUtf8(std::string_view s);
std::string Utf8NachCp1252(std::string_view s);

}  // namespace kolma
