#pragma once
// The values of one article as the upload derives them from the columns of
// the transfer file. Every function here either returns a value that is safe
// to put into a statement or throws (the article then fails as a whole).

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Shoptyp.h"
#include "upload/UploadEinstellungen.h"

namespace kolma {

// A fault in the data of one article; what() is the reason for the log.
class ArtikelFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// MySQL 4 compatibility (descriptions without ON DUPLICATE KEY UPDATE): the
// server's major version is below 5. "10.11.6-MariaDB" is version 10, not 1.
// Throws ZahlFehler for a version text that does not begin with a number.
bool MySQL4Modus(std::string_view serverVersion);

// Length of the shop's article number column: 64 for xt:Commerce, 12 otherwise.
std::size_t Modelllaenge(Shoptyp shoptyp);

// The picture of an article from WEBBILD: the file-name part, trimmed and in
// lower case. osCommerce: "kolma/" + name (or + the default picture when there
// is none); xt:Commerce: the name, or the default picture for no name or a
// ".bmp"; other shop types: the name.
std::string Bildname(std::string_view webbild, Shoptyp shoptyp, std::string_view standardBild);

// Stock from BESTAND, truncated toward zero; an empty or non-numeric value throws.
long long Bestand(std::string_view bestand);

// VAT rate from MWST (empty is 19), rounded to the nearest integer, halves to even.
long long Steuersatz(std::string_view mwst);

// Tax class of a rate: 0 "Steuer0", 7 "Steuer2", 16 and 19 "Steuer1". Any other
// rate throws ArtikelFehler naming it, so no article takes another's class.
long long Steuerklasse(long long steuersatz, const UploadEinstellungen& e);

// Packaging value: 1.0 for files of fewer than 29 columns, otherwise VPE (empty
// is 0), held in single precision like the shop's reader; written with four decimals.
std::string VpeWertText(std::string_view vpe, int spalten);

// Pieces for the shop's price-per-piece field (PPE); empty is 0.
long long Stueckzahl(std::string_view ppe);

// A number with four decimals and "." as separator, independent of the locale.
std::string VierStellen(double wert);

}  // namespace kolma
