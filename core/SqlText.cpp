/*
 * Turns shop texts and number texts into pieces of SQL. Maskiere replaces quote characters
 * according to the shop type, ZitiereSql wraps the escaped result in double quotes, and
 * ZitiereSqlGenau does the same without replacing anything. PunktZahl and LeseZahl make sure a
 * text is a decimal number before it is used, and PunktZahl relies on the local IstDezimalLiteral
 * for that check.
 */
#include "core/SqlText.h"

#include "core/MyCon.h"
#include "core/Text.h"

namespace kolma {

namespace {
constexpr char kGravis = '\x60';
constexpr char kAkut = '\xB4';

bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}

// [+-] digits [. digits] [e [+-] digits], at least one digit before the exponent.
bool IstDezimalLiteral(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t ziffern = 0;
    while (i < s.size() && IstZiffer(s[i])) ++i, ++ziffern;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IstZiffer(s[i])) ++i, ++ziffern;
    }
    // The digits before and after the point are counted together, so a lone sign or point is
    // refused.
    if (ziffern == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && IstZiffer(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    // Any character left after the number, a blank included, refuses the text.
    return i == s.size();
}
}  // namespace

std::string Maskiere(std::string_view text, bool einfacheAnfuehrung, Shoptyp shoptyp) {
    const bool xtc = shoptyp == Shoptyp::XtCommerce;
    std::string r;
    r.reserve(text.size() + 4);
    for (const char c : text) {
        if (c == '"') {
            // A double quote becomes two replacement characters: ab"c gives ab``c for xt:Commerce.
            r.append(2, xtc ? kGravis : kAkut);
        } else if (einfacheAnfuehrung && c == '\'') {
            r.push_back(xtc ? kGravis : kAkut);
        } else if (einfacheAnfuehrung && xtc && c == kAkut) {
            r.push_back(kGravis);
        } else {
            r.push_back(c);
        }
    }
    return r;
}

std::string PunktZahl(std::string_view text, std::string_view vorgabe) {
    // The default is trimmed and checked like the text: " 3,50 " gives "3.50". A text made only of
    // blanks is not empty, so it does not fall back to the default; it trims to "" and throws.
    const std::string t = Trimme(text.empty() ? vorgabe : text);
    const std::string zahl = ErsetzeAlle(t, ",", ".");
    if (!IstDezimalLiteral(zahl)) {
        // The message shows the input before trimming.
        throw ZahlFehler("'" + std::string(text.empty() ? vorgabe : text) +
                         "' ist kein gültiger Gleitkommawert");
    }
    return zahl;
}

double LeseZahl(std::string_view text) {
    if (text.empty()) return 0.0;
    const auto v = LeseDezimal(text);
    if (!v) throw ZahlFehler("'" + std::string(text) + "' ist kein gültiger Gleitkommawert");
    return *v;
}

std::string ZitiereSql(std::string_view text, Shoptyp shoptyp, bool einfacheAnfuehrung) {
    return "\"" + EscapeSql(Maskiere(text, einfacheAnfuehrung, shoptyp)) + "\"";
}

std::string ZitiereSqlGenau(std::string_view text) {
    return "\"" + EscapeSql(text) + "\"";
}

}  // namespace kolma
