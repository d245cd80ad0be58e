#pragma once
// The column layouts of the article transfer file. KOLMA's writers of the
// different versions produced 13, 15, 28, 29, 30, 31 or 33 columns; the file
// carries no header, so the column count of the first row tells the layout.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolma {

// Every column any layout knows, in the order of the 33-column layout.
enum class Spalte : unsigned char {
    Artikel,
    Nummer,
    Netto,
    Netto2,
    Netto3,
    Netto4,
    Netto5,
    Brutto,
    Mwst,
    Menge1,
    Menge2,
    Menge3,
    Menge4,
    Pklasse1,
    Pklasse2,
    Pklasse3,
    Pklasse4,
    Einheit,
    Vpe,
    Webbild,
    Webgruppe1,
    Webgruppe2,
    Webgruppe3,
    Webgruppe4,
    Zusatz,
    Zusatz1,
    Bestand,
    Gewicht,
    Ppe,
    Ean,
    Hersteller,
    Herstellerbild,
    Langtext,
};
inline constexpr std::size_t kSpaltenGesamt = static_cast<std::size_t>(Spalte::Langtext) + 1;

// The column's name in the layouts ("ARTIKEL", "WEBGRUPPE1", ...).
std::string_view SpaltenName(Spalte s);
// The column of a name, compared without regard to case; empty for unknown names.
std::optional<Spalte> SpalteAusName(std::string_view name);

struct Spaltendefinition {
    Spalte spalte;
    std::size_t breite;  // characters kept of the value
};

class Spaltenlayout {
  public:
    constexpr explicit Spaltenlayout(std::span<const Spaltendefinition> spalten) : spalten_(spalten) {}

    int Spaltenanzahl() const { return static_cast<int>(spalten_.size()); }
    std::span<const Spaltendefinition> Spalten() const { return spalten_; }
    // Position of the column in a row (0-based); empty when the layout has no such column.
    std::optional<std::size_t> Position(Spalte s) const;
    bool HatSpalte(Spalte s) const { return Position(s).has_value(); }
    // By name, without regard to case; unknown names are not in any layout.
    bool HatSpalte(std::string_view name) const;
    // The field-definition text: "ARTIKEL:$40;NUMMER:$64;..."
    std::string FeldDefinition() const;

  private:
    std::span<const Spaltendefinition> spalten_;
};

// The layout for a column count; nullptr for a count no writer has produced.
const Spaltenlayout* LayoutFuerSpalten(int anzahl);

}  // namespace kolma
