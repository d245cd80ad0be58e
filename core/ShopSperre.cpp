#include "core/ShopSperre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kolma {

namespace {

constexpr std::size_t kHoechstlaenge = 64;  // the server's limit for lock names

std::string Fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char puffer[17];
    std::snprintf(puffer, sizeof puffer, "%016llx", static_cast<unsigned long long>(h));
    return puffer;
}

}  // namespace

std::string Sperrname(const Shopprofil& shop, Sperrart art) {
    const std::string kopf = std::string("kolmashop.") + (art == Sperrart::Upload ? "upload." : "download.");
    const std::string shopteil = shop.verbindung.datenbank + "." + shop.prefix;
    if (kopf.size() + shopteil.size() <= kHoechstlaenge) return kopf + shopteil;
    return kopf + Fnv1a(shopteil);
}

ShopSperre::Stand ShopSperre::Hole(const Verbindungsdaten& daten, const std::string& name,
                                   std::chrono::seconds warten, const std::function<void()>& beiBelegt) {
    Gib();
    con_.SetzeDaten(daten);
    con_.Verbinde();
    const std::string literal = "'" + EscapeSql(name) + "'";
    const auto versuche = [&](long long sekunden) {
        const Ergebnis e =
            con_.Abfrage("SELECT GET_LOCK(" + literal + ", " + std::to_string(sekunden) + ") AS l");
        return e.Zahl(0, "l") == 1;
    };
    if (versuche(0)) return Stand::Erhalten;
    if (beiBelegt) beiBelegt();
    constexpr long long kScheibe = 5;
    for (long long rest = warten.count(); rest > 0; rest -= kScheibe) {
        if (versuche(std::min(rest, kScheibe))) return Stand::Erhalten;
    }
    Gib();
    return Stand::Belegt;
}

void ShopSperre::Gib() {
    if (con_.Verbunden()) con_.Trenne();
}

}  // namespace kolma
