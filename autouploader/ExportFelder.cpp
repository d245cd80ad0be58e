#include "autouploader/ExportFelder.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace kolma {

namespace {

constexpr int kDezimalen = 3;
constexpr int kDoubleStellen = 15;  // the digits a double carries reliably

struct Dezimalziffern {
    char ziffern[kDoubleStellen + 2] = {};  // without leading zeros; none for zero
    int anzahl = 0;
    int exponent = 0;  // value = 0.ziffern * 10^exponent
    bool negativ = false;

    void OhneEndnullen() {
        while (anzahl > 0 && ziffern[anzahl - 1] == '0') --anzahl;
    }
};

// The value's 15 significant digits, correctly rounded. std::to_chars with a
// precision gives exactly what printf("%.14e") gives (both round the exact
// binary value to nearest, ties to even), without the locale and the format
// parsing of printf.
Dezimalziffern Zerlege(double wert) {
    Dezimalziffern d;
    if (wert == 0.0 || !std::isfinite(wert)) return d;
    d.negativ = wert < 0;
    char puffer[40];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, std::fabs(wert),
                                              std::chars_format::scientific, kDoubleStellen - 1);
    if (fehler != std::errc()) return d;  // cannot happen: the buffer holds every double
    // "d.dddddddddddddde+xx"
    const char* e = puffer;
    while (e < ende && *e != 'e') ++e;
    for (const char* p = puffer; p < e; ++p) {
        if (*p != '.') d.ziffern[d.anzahl++] = *p;
    }
    int exponent = 0;
    const char* p = e + 1;
    const bool minus = p < ende && *p == '-';
    if (p < ende && (*p == '-' || *p == '+')) ++p;
    std::from_chars(p, ende, exponent);
    d.exponent = (minus ? -exponent : exponent) + 1;
    d.OhneEndnullen();
    return d;
}

// Keeps `anzahl` digits, rounding a half away from zero.
void Runde(Dezimalziffern& d, int anzahl) {
    if (anzahl < 0) {
        d.anzahl = 0;
        return;
    }
    if (d.anzahl <= anzahl) return;
    const bool auf = d.ziffern[anzahl] >= '5';
    d.anzahl = anzahl;
    if (auf) {
        int i = anzahl - 1;
        while (i >= 0 && d.ziffern[i] == '9') {
            d.ziffern[i] = '0';
            --i;
        }
        if (i < 0) {
            // all nines: 0.999 becomes 0.1 * 10^(exponent + 1)
            std::memmove(d.ziffern + 1, d.ziffern, static_cast<std::size_t>(d.anzahl));
            d.ziffern[0] = '1';
            ++d.anzahl;
            ++d.exponent;
        } else {
            ++d.ziffern[i];
        }
    }
    d.OhneEndnullen();
}

// The digits of a plain decimal text, as Zerlege gives them for the double
// read from it; false for any other text or more than 15 significant digits.
bool ZerlegeText(std::string_view t, Dezimalziffern& d) {
    // trimmed and signed as the reader does: blanks and NULs around, one "+" or "-"
    constexpr char kAcht[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (t.size() >= 8 && std::memcmp(t.data(), kAcht, 8) == 0) t.remove_prefix(8);  // right-aligned
    while (!t.empty() && (t.front() == ' ' || t.front() == '\0')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
    if (t.empty()) return true;  // a blank field reads as 0
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        d.negativ = t.front() == '-';
        t.remove_prefix(1);
    }
    int vorKomma = -1;  // digits before the point; -1 without a point
    int gesehen = 0;    // digits of the text
    int fuehrendeNullen = 0;
    bool ungleichNull = false;
    for (const char c : t) {
        if (c == '.') {
            if (vorKomma >= 0) return false;
            vorKomma = gesehen;
            continue;
        }
        if (c < '0' || c > '9') return false;
        ++gesehen;
        if (!ungleichNull && c == '0') {
            ++fuehrendeNullen;
            continue;
        }
        ungleichNull = true;
        if (d.anzahl == kDoubleStellen) {
            if (c != '0') return false;  // a 16th significant digit: the double decides
            continue;
        }
        d.ziffern[d.anzahl++] = c;
    }
    if (gesehen == 0) return false;  // "", "-", "." are no numbers
    if (vorKomma < 0) vorKomma = gesehen;
    if (!ungleichNull) {
        d = Dezimalziffern{};  // zero, also "-0": no sign
        return true;
    }
    d.exponent = vorKomma - fuehrendeNullen;
    d.OhneEndnullen();
    return true;
}

// The field as the digits and exponent describe it.
void HaengeZiffernAn(std::string& ziel, Dezimalziffern d, int stellen);

}  // namespace

bool HaengeZahlAusTextAn(std::string& ziel, std::string_view feldtext, int stellen) {
    Dezimalziffern d;
    if (!ZerlegeText(feldtext, d)) return false;
    HaengeZiffernAn(ziel, d, stellen);
    return true;
}

void HaengeZahlAn(std::string& ziel, double wert, int stellen) {
    HaengeZiffernAn(ziel, Zerlege(wert), stellen);
}

namespace {

void HaengeZiffernAn(std::string& ziel, Dezimalziffern d, int stellen) {
    Runde(d, stellen);
    if (d.anzahl > 0 && d.exponent > stellen) {
        // Scientific notation: mantissa with the significant digits, then the exponent.
        if (d.negativ) ziel.push_back('-');
        ziel.push_back(d.ziffern[0]);
        if (d.anzahl > 1) {
            ziel.push_back(',');
            ziel.append(d.ziffern + 1, static_cast<std::size_t>(d.anzahl - 1));
        }
        ziel.push_back('E');
        HaengeGanzzahlAn(ziel, d.exponent - 1);
        return;
    }
    Runde(d, d.exponent + kDezimalen);  // never more than three decimals
    if (d.anzahl == 0) {
        ziel += "0,000";
        return;
    }
    if (d.negativ) ziel.push_back('-');
    if (d.exponent <= 0) ziel.push_back('0');
    for (int i = 0; i < d.exponent; ++i) ziel.push_back(i < d.anzahl ? d.ziffern[i] : '0');
    ziel.push_back(',');
    for (int i = d.exponent; i < d.exponent + kDezimalen; ++i) {
        ziel.push_back(i >= 0 && i < d.anzahl ? d.ziffern[i] : '0');
    }
}

}  // namespace

std::string ZahlText(double wert, int stellen) {
    std::string r;
    HaengeZahlAn(r, wert, stellen);
    return r;
}

void HaengeGanzzahlAn(std::string& ziel, long long wert) {
    char puffer[24];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, wert).ptr;
    ziel.append(puffer, ende);
}

std::string GanzzahlText(long long wert) {
    std::string r;
    HaengeGanzzahlAn(r, wert);
    return r;
}

void HaengeTextFeldAn(std::string& ziel, std::string_view wert) {
    ziel.push_back('"');
    for (std::size_t q = wert.find('"'); q != std::string_view::npos; q = wert.find('"')) {
        ziel.append(wert.data(), q + 1);
        ziel.push_back('"');
        wert.remove_prefix(q + 1);
    }
    ziel.append(wert);
    ziel.push_back('"');
}

std::string TextFeld(std::string_view wert) {
    std::string r;
    r.reserve(wert.size() + 2);
    HaengeTextFeldAn(r, wert);
    return r;
}

void HaengeZeileAn(std::string& ziel, const std::vector<std::string>& felder) {
    for (std::size_t i = 0; i < felder.size(); ++i) {
        if (i > 0) ziel.push_back(';');
        ziel += felder[i];
    }
    ziel += "\r\n";
}

}  // namespace kolma
