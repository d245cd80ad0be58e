#include "orders/Zahltext.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/Text.h"

namespace kolma {

namespace {

// Digits of a decimal text split into sign, integer and fraction part.
struct Dezimal {
    bool negativ = false;
    std::string ganz;
    std::string bruch;
};

std::optional<Dezimal> Zerlege(std::string_view text) {
    Dezimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negativ = text[i++] == '-';
    bool trenner = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            (trenner ? d.bruch : d.ganz) += c;
        } else if ((c == '.' || c == ',') && !trenner) {
            trenner = true;
        } else {
            return std::nullopt;
        }
    }
    if (d.ganz.empty() && d.bruch.empty()) return std::nullopt;
    if (d.ganz.empty()) d.ganz = "0";
    return d;
}

std::string Runde(Dezimal d, int stellen, Rundung rundung) {
    const auto n = static_cast<std::size_t>(std::max(stellen, 0));
    std::string rest;
    if (d.bruch.size() > n) {
        rest = d.bruch.substr(n);
        d.bruch.resize(n);
    }
    d.bruch.resize(n, '0');
    std::string ziffern = d.ganz + d.bruch;

    bool auf = false;
    if (!rest.empty() && rest[0] >= '5') {
        const bool genauHalb = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        if (!genauHalb || rundung == Rundung::HalbWegVonNull) {
            auf = true;
        } else {
            auf = (ziffern.back() - '0') % 2 == 1;
        }
    }
    if (auf) {
        std::size_t k = ziffern.size();
        while (k > 0 && ziffern[k - 1] == '9') ziffern[--k] = '0';
        if (k == 0) {
            ziffern.insert(ziffern.begin(), '1');
        } else {
            ++ziffern[k - 1];
        }
    }
    std::string ganz = ziffern.substr(0, ziffern.size() - n);
    const std::size_t erste = ganz.find_first_not_of('0');
    ganz = erste == std::string::npos ? "0" : ganz.substr(erste);
    const std::string bruch = ziffern.substr(ziffern.size() - n);

    const bool null = ganz == "0" && bruch.find_first_not_of('0') == std::string::npos;
    std::string text = d.negativ && !null ? "-" : "";
    text += ganz;
    if (n > 0) text += "." + bruch;
    return text;
}

}  // namespace

std::string FestkommaText(double wert, int stellen, Rundung rundung) {
    if (!std::isfinite(wert)) wert = 0;
    // The shortest text that reads back as the same double: 0.285 stays 0.285
    // instead of 0.28499999999999998, so halves are recognised as halves.
    std::array<char, 400> puffer{};
    const auto [ende, fehler] =
        std::to_chars(puffer.data(), puffer.data() + puffer.size(), wert, std::chars_format::fixed);
    if (fehler != std::errc()) return FestkommaText(std::string_view("0"), stellen, rundung);
    return FestkommaText(std::string_view(puffer.data(), static_cast<std::size_t>(ende - puffer.data())),
                         stellen, rundung);
}

std::string FestkommaText(std::string_view dezimal, int stellen, Rundung rundung) {
    auto d = Zerlege(Trimme(dezimal));
    if (!d) d = Zerlege("0");
    return Runde(*d, stellen, rundung);
}

std::optional<double> LeseDbZahl(std::string_view text) {
    std::string t = Trimme(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    double wert = 0;
    const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), wert);
    if (t.empty() || fehler != std::errc() || ende != t.data() + t.size()) return std::nullopt;
    return wert;
}

}  // namespace kolma
