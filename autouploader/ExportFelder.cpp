#include "autouploader/ExportFelder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kolma {

namespace {

constexpr int kDezimalen = 3;
constexpr int kDoubleStellen = 15;  // the digits a double carries reliably

struct Dezimalziffern {
    std::string ziffern;  // without leading zeros; empty for zero
    int exponent = 0;     // value = 0.ziffern * 10^exponent
    bool negativ = false;
};

Dezimalziffern Zerlege(double wert) {
    Dezimalziffern d;
    if (wert == 0.0 || !std::isfinite(wert)) return d;
    d.negativ = wert < 0;
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.*e", kDoubleStellen - 1, std::fabs(wert));
    // "d.dddddddddddddde+xx"
    const std::string_view s(puffer);
    const std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] != '.') d.ziffern.push_back(s[i]);
    }
    d.exponent = std::atoi(puffer + e + 1) + 1;
    while (!d.ziffern.empty() && d.ziffern.back() == '0') d.ziffern.pop_back();
    return d;
}

// Keeps `anzahl` digits, rounding a half away from zero.
void Runde(Dezimalziffern& d, int anzahl) {
    if (anzahl < 0) {
        d.ziffern.clear();
        return;
    }
    if (static_cast<int>(d.ziffern.size()) <= anzahl) return;
    const bool auf = d.ziffern[static_cast<std::size_t>(anzahl)] >= '5';
    d.ziffern.resize(static_cast<std::size_t>(anzahl));
    if (auf) {
        int i = anzahl - 1;
        while (i >= 0 && d.ziffern[static_cast<std::size_t>(i)] == '9') {
            d.ziffern[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.ziffern.insert(d.ziffern.begin(), '1');
            ++d.exponent;
        } else {
            ++d.ziffern[static_cast<std::size_t>(i)];
        }
    }
    while (!d.ziffern.empty() && d.ziffern.back() == '0') d.ziffern.pop_back();
}

}  // namespace

std::string ZahlText(double wert, int stellen) {
    Dezimalziffern d = Zerlege(wert);
    Runde(d, stellen);
    if (!d.ziffern.empty() && d.exponent > stellen) {
        // Scientific notation: mantissa with the significant digits, then the exponent.
        std::string r = d.negativ ? "-" : "";
        r += d.ziffern[0];
        if (d.ziffern.size() > 1) r += "," + d.ziffern.substr(1);
        r += "E" + std::to_string(d.exponent - 1);
        return r;
    }
    Runde(d, d.exponent + kDezimalen);  // never more than three decimals
    if (d.ziffern.empty()) return "0,000";

    std::string ganz;
    std::string bruch;
    for (int i = 0; i < d.exponent; ++i) {
        ganz.push_back(i < static_cast<int>(d.ziffern.size()) ? d.ziffern[static_cast<std::size_t>(i)] : '0');
    }
    for (int i = d.exponent; i < d.exponent + kDezimalen; ++i) {
        bruch.push_back(
            i >= 0 && i < static_cast<int>(d.ziffern.size()) ? d.ziffern[static_cast<std::size_t>(i)] : '0');
    }
    if (ganz.empty()) ganz = "0";
    return (d.negativ ? "-" : "") + ganz + "," + bruch;
}

std::string GanzzahlText(long long wert) {
    return std::to_string(wert);
}

std::string TextFeld(std::string_view wert) {
    std::string r;
    r.reserve(wert.size() + 2);
    r.push_back('"');
    for (const char c : wert) {
        if (c == '"') r.push_back('"');
        r.push_back(c);
    }
    r.push_back('"');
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
