/*
 * Turns a label template and rows of "Abw. Adressen" into positioned label text. FeldAn recognises
 * a placeholder at a '[' and maps it to the table's field name, Feldwert reads that field from a
 * row, and Etikettentext builds one label's lines from the template's text lines. LegeEtikettenAus
 * gives each row a page, column and grid row and its millimetre position.
 */
#include "orders/EtikettenLayout.h"

#include <optional>

#include "core/Text.h"

namespace kolma {

namespace {

constexpr std::string_view kDatensatz = "Abw. Adressen";

// A placeholder at `anfang` ("[" ... "]"): its field name, when it names a field of the table.
std::optional<std::string_view> FeldAn(std::string_view text, std::size_t anfang, std::size_t& ende) {
    ende = text.find(']', anfang);
    if (ende == std::string_view::npos) return std::nullopt;
    const std::string inhalt = Trimme(text.substr(anfang + 1, ende - anfang - 1));
    // At least one character must follow the dataset name, so a bare [Abw. Adressen] stays
    // ordinary text.
    if (inhalt.size() <= kDatensatz.size() ||
        !GleichOhneGross(inhalt.substr(0, kDatensatz.size()), kDatensatz)) {
        return std::nullopt;
    }
    std::string feld = Trimme(std::string_view(inhalt).substr(kDatensatz.size()));
    if (feld.empty() || feld.front() != '.') return std::nullopt;
    feld = Trimme(std::string_view(feld).substr(1));
    if (feld.size() >= 2 && feld.front() == '"' && feld.back() == '"') feld = feld.substr(1, feld.size() - 2);
    for (const AbwAdrFeld& f : AbwAdrTable::Felder()) {
        if (GleichOhneGross(f.name, feld)) return f.name;
    }
    return std::nullopt;
}

}  // namespace

std::string Feldwert(const AbwAdresse& a, std::string_view feld) {
    if (feld == "orders_id") return std::to_string(a.orders_id);
    if (feld == "type") return a.type;
    if (feld == "name") return a.name;
    if (feld == "company") return a.company;
    if (feld == "street_address") return a.street_address;
    if (feld == "suburb") return a.suburb;
    if (feld == "city") return a.city;
    if (feld == "postcode") return a.postcode;
    if (feld == "state") return a.state;
    if (feld == "country") return a.country;
    return "";
}

std::vector<std::string> Etikettentext(const EtikettenVorlage& vorlage, const AbwAdresse& adresse) {
    std::vector<std::string> zeilen;
    if (adresse.orders_id == 0) return zeilen;
    for (const EtikettenZeile& z : vorlage.zeilen) {
        std::string text;
        bool hatFeld = false;
        bool alleLeer = true;
        for (std::size_t i = 0; i < z.text.size();) {
            std::size_t ende = 0;
            // A '[' that opens no known placeholder, or has no ']', is copied as an ordinary
            // character and the scan goes on after it.
            const auto feld = z.text[i] == '[' ? FeldAn(z.text, i, ende) : std::nullopt;
            if (!feld) {
                text += z.text[i++];
                continue;
            }
            const std::string wert = Feldwert(adresse, *feld);
            hatFeld = true;
            if (!Trimme(wert).empty()) alleLeer = false;
            text += wert;
            i = ende + 1;
        }
        // A line without placeholders is always kept; only lines whose fields all came out blank
        // are dropped, and only when leerWeglassen is set.
        if (z.leerWeglassen && hatFeld && alleLeer) continue;
        zeilen.push_back(Trimme(text));
    }
    return zeilen;
}

std::vector<SeitenBild> LegeEtikettenAus(const EtikettenVorlage& v, const std::vector<AbwAdresse>& zeilen) {
    // Starts with one page so an empty table still yields a sheet; later pages open when platz
    // wraps to 0.
    std::vector<SeitenBild> seiten(1);
    const std::size_t proSeite = static_cast<std::size_t>(v.EtikettenProSeite());
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        // With 3 columns and 8 rows proSeite is 24: i 24 opens page two, and i 25 gets platz 1,
        // column 1, row 0, so x is randLinks + 63.5.
        const std::size_t platz = i % proSeite;
        if (i > 0 && platz == 0) seiten.emplace_back();
        const std::size_t spalte = platz % static_cast<std::size_t>(v.spalten);
        const std::size_t reihe = platz / static_cast<std::size_t>(v.spalten);
        EtikettBild e;
        e.x = v.randLinks + static_cast<double>(spalte) * v.abstandWaagerecht;
        e.y = v.randOben + static_cast<double>(reihe) * v.abstandSenkrecht;
        e.breite = v.breite;
        e.hoehe = v.hoehe;
        e.zeilen = Etikettentext(v, zeilen[i]);
        seiten.back().etiketten.push_back(std::move(e));
    }
    return seiten;
}

}  // namespace kolma
