/*
 * Parses a column's type text into digit counts and checks decimal literals against them, so the
 * upload can refuse a price before the server would change it. LeseDezimalspalte turns text such
 * as "decimal(15,4) unsigned" into a Dezimalspalte. FrageDezimalspalte first fetches that text
 * through Spaltenkunde. PasstInSpalte then takes the Dezimalspalte and a literal and decides
 * whether rounding to the column's places keeps the value within its digits and its sign.
 */
#include "upload/Preisspalte.h"

#include <algorithm>
#include <cctype>

#include "core/Text.h"

namespace kolma {

namespace {

bool Ziffer(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits from `s` at `i`; empty when there are none or too many.
std::optional<int> LeseZahlBei(std::string_view s, std::size_t& i) {
    int wert = 0;
    const std::size_t anfang = i;
    while (i < s.size() && Ziffer(s[i])) {
        if (i - anfang >= 4) return std::nullopt;
        wert = wert * 10 + (s[i] - '0');
        ++i;
    }
    if (i == anfang) return std::nullopt;
    return wert;
}

}  // namespace

std::optional<Dezimalspalte> LeseDezimalspalte(std::string_view typ) {
    const std::string t = Klein(Trimme(typ));
    Dezimalspalte d;
    d.typ = t;
    std::size_t i = 0;
    bool festkomma = false;
    for (const std::string_view name : {"decimal", "numeric", "fixed", "float", "double", "real"}) {
        // This is a prefix match on the trimmed, lower-cased text, so "decimal(15,4) unsigned"
        // sets i to 7. A text matching no name leaves i at 0 and is refused below.
        if (t.compare(0, name.size(), name) == 0) {
            i = name.size();
            festkomma = name == "decimal" || name == "numeric" || name == "fixed";
            break;
        }
    }
    if (i == 0) return std::nullopt;
    // decimal without digits is decimal(10,0); float and double without them have no fixed range
    if (i >= t.size() || t[i] != '(') {
        // A fixed-point name may be followed only by the end or a space. So "decimal unsigned"
        // passes, while "decimalx" or a bare "double" are refused.
        if (!festkomma || (i < t.size() && t[i] != ' ')) return std::nullopt;
        d.stellen = 10;
    } else {
        ++i;
        const auto m = LeseZahlBei(t, i);
        if (!m) return std::nullopt;
        d.stellen = *m;
        // "decimal(15,4)" gives stellen 15 and nachkomma 4. "decimal(10)" keeps the default
        // nachkomma 0.
        if (i < t.size() && t[i] == ',') {
            ++i;
            const auto n = LeseZahlBei(t, i);
            if (!n) return std::nullopt;
            d.nachkomma = *n;
        } else if (!festkomma) {
            return std::nullopt;  // float(M) only chooses the precision
        }
        if (i >= t.size() || t[i] != ')') return std::nullopt;
        ++i;
    }
    // A D larger than M, as in "decimal(2,5)", is refused.
    if (d.nachkomma > d.stellen) return std::nullopt;
    // The search starts after the name or the closing parenthesis, anywhere in the rest of the
    // text.
    d.ohneVorzeichen = t.find("unsigned", i) != std::string::npos;
    return d;
}

std::optional<Dezimalspalte> FrageDezimalspalte(MyCon& con, Spaltenkunde& kunde, std::string_view tabelle,
                                                std::string_view spalte) {
    const std::string typ = kunde.Typ(con, tabelle, spalte);
    if (typ.empty()) return std::nullopt;
    return LeseDezimalspalte(typ);
}

bool PasstInSpalte(const Dezimalspalte& spalte, std::string_view dezimal) {
    std::size_t i = 0;
    bool negativ = false;
    if (i < dezimal.size() && (dezimal[i] == '+' || dezimal[i] == '-')) negativ = dezimal[i++] == '-';
    // the digits, and how many of them stand before the point
    std::string ziffern;
    long long vorPunkt = 0;
    while (i < dezimal.size() && Ziffer(dezimal[i])) ziffern += dezimal[i++], ++vorPunkt;
    if (i < dezimal.size() && dezimal[i] == '.') {
        ++i;
        while (i < dezimal.size() && Ziffer(dezimal[i])) ziffern += dezimal[i++];
    }
    if (i < dezimal.size() && (dezimal[i] == 'e' || dezimal[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < dezimal.size() && (dezimal[i] == '+' || dezimal[i] == '-')) minus = dezimal[i++] == '-';
        long long exponent = 0;
        while (i < dezimal.size() && Ziffer(dezimal[i])) {
            exponent = std::min(exponent * 10 + (dezimal[i++] - '0'), 1000000LL);
        }
        vorPunkt += minus ? -exponent : exponent;
    }
    if (i != dezimal.size()) return false;
    // leading zeros say nothing about the size
    const std::size_t erste = ziffern.find_first_not_of('0');
    // A literal made only of zeros, such as "0.00" or "0e5", fits every column, signed or not.
    if (erste == std::string::npos) return true;
    ziffern.erase(0, erste);
    // For "007.5", ziffern "0075" with vorPunkt 3 becomes "75" with vorPunkt 1, that is 0.75 *
    // 10^1.
    vorPunkt -= static_cast<long long>(erste);

    // the value is 0.<ziffern> * 10^vorPunkt; rounded to `nachkomma` digits after the point
    const long long behalten = vorPunkt + spalte.nachkomma;
    // behalten counts the significant digits that survive rounding, and ziffern[behalten] is the
    // first one dropped. A negative count means even the first digit lies beyond the kept places.
    if (behalten < 0) return true;  // rounds to 0
    const auto laenge = static_cast<long long>(ziffern.size());
    const bool aufrunden = behalten < laenge && ziffern[static_cast<std::size_t>(behalten)] >= '5';
    // With two places, "0.004" gives ziffern "4", vorPunkt -2 and behalten 0. The dropped '4' does
    // not round up, so the value becomes 0.
    const bool nullNachRunden = behalten == 0 && !aufrunden;
    if (nullNachRunden) return true;
    // A negative value that rounds to zero was already accepted, so an unsigned column refuses
    // only nonzero negatives.
    if (negativ && spalte.ohneVorzeichen) return false;
    // rounding up 99.995 carries into a new digit before the point
    const bool uebertrag =
        aufrunden && std::all_of(ziffern.begin(), ziffern.begin() + std::min(behalten, laenge),
                                 [](char c) { return c == '9'; });
    const long long stellenVorPunkt = vorPunkt + (uebertrag ? 1 : 0);
    // The column holds stellen - nachkomma digits before the point. "1e12" in decimal(15,4) has
    // vorPunkt 13 > 11 and does not fit; "999.995" in decimal(5,2) has 4 > 3 and does not fit
    // either.
    return stellenVorPunkt <= spalte.stellen - spalte.nachkomma;
}

}  // namespace kolma
