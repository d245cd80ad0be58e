/*
 * Turns the raw column texts of one article into the numbers and names its statements use. Values
 * that cannot be used throw ArtikelFehler or ZahlFehler, so the caller can fail that article
 * alone. Each function works only on its own arguments and keeps no state between calls.
 */
#include "upload/Artikelwerte.h"

#include <charconv>
#include <cmath>

#include "core/Datenbankhilfen.h"
#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

bool MySQL4Modus(std::string_view serverVersion) {
    return ServerHauptversion(serverVersion) < 5;
}

std::size_t Modelllaenge(Shoptyp shoptyp) {
    return shoptyp == Shoptyp::XtCommerce ? 64 : 12;
}

std::string Bildname(std::string_view webbild, Shoptyp shoptyp, std::string_view standardBild) {
    const std::string name = Klein(Trimme(DateinameAusPfad(webbild)));
    if (shoptyp == Shoptyp::OsCommerce) return "kolma/" + (name.empty() ? std::string(standardBild) : name);
    if (shoptyp == Shoptyp::XtCommerce)
        return name.empty() || EndetMit(name, ".bmp") ? std::string(standardBild) : name;
    return name;
}

long long Bestand(std::string_view bestand) {
    if (Trimme(bestand).empty()) throw ArtikelFehler("Kein Bestand angegeben");
    const double wert = LeseZahl(bestand);
    // The 9.2e18 bound keeps the truncated value inside the long long range, about 9.22e18, so the
    // cast cannot overflow; non-finite values are rejected the same way.
    if (!std::isfinite(wert) || std::fabs(wert) > 9.2e18)
        throw ArtikelFehler("Ungültiger Bestand " + std::string(bestand));
    return static_cast<long long>(std::trunc(wert));
}

long long Steuersatz(std::string_view mwst) {
    // PunktZahl with "19" supplies the rate for an empty MWST. The 1e9 bound keeps the rounded
    // value well inside long long.
    const double satz = LeseZahl(PunktZahl(mwst, "19"));
    if (!std::isfinite(satz) || std::fabs(satz) > 1e9)
        throw ArtikelFehler("Ungültiger Steuersatz " + std::string(mwst));
    return static_cast<long long>(std::nearbyint(satz));  // the default rounding mode: halves to even
}

long long Steuerklasse(long long steuersatz, const UploadEinstellungen& e) {
    // Only exact rates map. A rate of 7.5 rounds to 8 in Steuersatz and throws here.
    switch (steuersatz) {
        case 0:
            return e.steuer0;
        case 7:
            return e.steuer2;
        case 16:
        case 19:
            return e.steuer1;
        default:
            throw ArtikelFehler("Für den Steuersatz " + std::to_string(steuersatz) +
                                " % ist keine Steuerklasse eingestellt");
    }
}

std::string VierStellen(double wert) {
    char puffer[64];
    // Fixed notation with four decimals and no locale, so 2.5 gives "2.5000". Values too wide for
    // the 64-character buffer end in an error and throw.
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, 4);
    if (fehler != std::errc()) throw ArtikelFehler("Zahl außerhalb des gültigen Bereichs");
    return std::string(puffer, ende);
}

std::string VpeWertText(std::string_view vpe, int spalten) {
    // Files under 29 columns always get 1.0, whatever VPE holds. The value is narrowed to float
    // before formatting, so 0.1 is printed from 0.100000001 as "0.1000".
    const float wert = spalten < 29 ? 1.0f : static_cast<float>(LeseZahl(vpe));
    if (!std::isfinite(wert)) throw ArtikelFehler("Ungültiger VPE-Wert " + std::string(vpe));
    return VierStellen(wert);
}

long long Stueckzahl(std::string_view ppe) {
    // Blank text means no per-piece count (0); any other text must be read by LeseGanzzahl, or
    // ZahlFehler names it.
    if (Trimme(ppe).empty()) return 0;
    const auto v = LeseGanzzahl(ppe);
    if (!v) throw ZahlFehler("'" + std::string(ppe) + "' ist kein gültiger Integerwert");
    return *v;
}

}  // namespace kolma
