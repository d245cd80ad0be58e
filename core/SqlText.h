#pragma once
// Building pieces of SQL text: the quote replacement of the shop texts, number
// texts for SQL literals, and one function that turns any text into a quoted
// literal. Every text that goes into a statement goes through ZitiereSql.

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Shoptyp.h"

namespace kolma {

// A text that should be a number and is not; the message is the one the person sees.
class ZahlFehler : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Quote replacement of the shops. xt:Commerce (2): " -> `` and, with the flag,
// ' -> ` and the acute accent (0xB4) -> `. Every other type: " -> two acute
// accents and, with the flag, ' -> one acute accent. Nothing else changes.
std::string Maskiere(std::string_view text, bool einfacheAnfuehrung, Shoptyp shoptyp);

// A number literal from a text of the transfer file: the default when the text
// is empty, otherwise the text with "," as "."; blanks around are dropped.
// Throws ZahlFehler when the result is no plain decimal number, so nothing but
// a number ever reaches the statement.
std::string PunktZahl(std::string_view text, std::string_view vorgabe);

// A number with "." or "," as separator; "" is 0. Throws ZahlFehler otherwise.
double LeseZahl(std::string_view text);

// The quoted SQL literal of a text: "\"" + EscapeSql(Maskiere(...)) + "\"".
std::string ZitiereSql(std::string_view text, Shoptyp shoptyp, bool einfacheAnfuehrung = false);

// The quoted SQL literal of a value stored exactly as given (article number,
// picture name, manufacturer name, EAN): escaped for MySQL, nothing replaced.
std::string ZitiereSqlGenau(std::string_view text);

}  // namespace kolma
