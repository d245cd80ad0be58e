/*
 * Describes the column layouts of the article files: the name of each column and the width of each
 * field, one layout per column count. SpaltenName and SpalteAusName map between a Spalte and its
 * name through kNamen. LayoutFuerSpalten picks the layout for a file's column count, and
 * FeldDefinition turns a layout into a text of names and widths.
 */
#include "upload/Spaltenlayout.h"

#include <array>

#include "core/Text.h"

namespace kolma {

namespace {

// Indexed by the numeric value of Spalte, so the order of these names must match the order of the
// enumerators.
constexpr std::array<std::string_view, kSpaltenGesamt> kNamen = {
    "ARTIKEL",    "NUMMER",     "NETTO",      "NETTO2",         "NETTO3",   "NETTO4",  "NETTO5",
    "BRUTTO",     "MWST",       "MENGE1",     "MENGE2",         "MENGE3",   "MENGE4",  "PKLASSE1",
    "PKLASSE2",   "PKLASSE3",   "PKLASSE4",   "EINHEIT",        "VPE",      "WEBBILD", "WEBGRUPPE1",
    "WEBGRUPPE2", "WEBGRUPPE3", "WEBGRUPPE4", "ZUSATZ",         "ZUSATZ1",  "BESTAND", "GEWICHT",
    "PPE",        "EAN",        "HERSTELLER", "HERSTELLERBILD", "LANGTEXT",
};

using S = Spalte;

// The narrowest layout has a single price, two web groups and no quantity scales.
constexpr Spaltendefinition k13[] = {
    {S::Artikel, 40}, {S::Nummer, 15},   {S::Netto, 12},      {S::Brutto, 12},     {S::Mwst, 5},
    {S::Einheit, 10}, {S::Webbild, 125}, {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Zusatz, 40},
    {S::Zusatz1, 40}, {S::Bestand, 20},  {S::Langtext, 1500},
};

// The 15-column files carry EAN before GEWICHT.
constexpr Spaltendefinition k15[] = {
    {S::Artikel, 40}, {S::Nummer, 15},   {S::Netto, 12},      {S::Brutto, 12},     {S::Mwst, 5},
    {S::Einheit, 10}, {S::Webbild, 125}, {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Zusatz, 40},
    {S::Zusatz1, 40}, {S::Bestand, 20},  {S::Ean, 20},        {S::Gewicht, 12},    {S::Langtext, 1500},
};

// Adds four more prices, four quantity scales with their price classes, two more web groups and
// GEWICHT.
constexpr Spaltendefinition k28[] = {
    {S::Artikel, 40},    {S::Nummer, 15},     {S::Netto, 12},      {S::Netto2, 12},   {S::Netto3, 12},
    {S::Netto4, 12},     {S::Netto5, 12},     {S::Brutto, 12},     {S::Mwst, 5},      {S::Menge1, 12},
    {S::Menge2, 12},     {S::Menge3, 12},     {S::Menge4, 12},     {S::Pklasse1, 1},  {S::Pklasse2, 1},
    {S::Pklasse3, 1},    {S::Pklasse4, 1},    {S::Einheit, 10},    {S::Webbild, 125}, {S::Webgruppe1, 30},
    {S::Webgruppe2, 30}, {S::Webgruppe3, 30}, {S::Webgruppe4, 30}, {S::Zusatz, 40},   {S::Zusatz1, 40},
    {S::Bestand, 20},    {S::Gewicht, 12},    {S::Langtext, 1500},
};

// Same as k28, with VPE inserted after EINHEIT.
constexpr Spaltendefinition k29[] = {
    {S::Artikel, 40},    {S::Nummer, 15},     {S::Netto, 12},      {S::Netto2, 12},     {S::Netto3, 12},
    {S::Netto4, 12},     {S::Netto5, 12},     {S::Brutto, 12},     {S::Mwst, 5},        {S::Menge1, 12},
    {S::Menge2, 12},     {S::Menge3, 12},     {S::Menge4, 12},     {S::Pklasse1, 1},    {S::Pklasse2, 1},
    {S::Pklasse3, 1},    {S::Pklasse4, 1},    {S::Einheit, 10},    {S::Vpe, 20},        {S::Webbild, 125},
    {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Webgruppe3, 30}, {S::Webgruppe4, 30}, {S::Zusatz, 40},
    {S::Zusatz1, 40},    {S::Bestand, 20},    {S::Gewicht, 12},    {S::Langtext, 1500},
};

// Widens NUMMER from 15 to 64 and adds PPE before LANGTEXT.
constexpr Spaltendefinition k30[] = {
    {S::Artikel, 40},    {S::Nummer, 64},     {S::Netto, 12},      {S::Netto2, 12},     {S::Netto3, 12},
    {S::Netto4, 12},     {S::Netto5, 12},     {S::Brutto, 12},     {S::Mwst, 5},        {S::Menge1, 12},
    {S::Menge2, 12},     {S::Menge3, 12},     {S::Menge4, 12},     {S::Pklasse1, 1},    {S::Pklasse2, 1},
    {S::Pklasse3, 1},    {S::Pklasse4, 1},    {S::Einheit, 10},    {S::Vpe, 20},        {S::Webbild, 125},
    {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Webgruppe3, 30}, {S::Webgruppe4, 30}, {S::Zusatz, 40},
    {S::Zusatz1, 40},    {S::Bestand, 20},    {S::Gewicht, 12},    {S::Ppe, 5},         {S::Langtext, 1500},
};

// Adds EAN after PPE and allows 2500 for LANGTEXT.
constexpr Spaltendefinition k31[] = {
    {S::Artikel, 40},    {S::Nummer, 64},     {S::Netto, 12},      {S::Netto2, 12},     {S::Netto3, 12},
    {S::Netto4, 12},     {S::Netto5, 12},     {S::Brutto, 12},     {S::Mwst, 5},        {S::Menge1, 12},
    {S::Menge2, 12},     {S::Menge3, 12},     {S::Menge4, 12},     {S::Pklasse1, 1},    {S::Pklasse2, 1},
    {S::Pklasse3, 1},    {S::Pklasse4, 1},    {S::Einheit, 10},    {S::Vpe, 20},        {S::Webbild, 125},
    {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Webgruppe3, 30}, {S::Webgruppe4, 30}, {S::Zusatz, 40},
    {S::Zusatz1, 40},    {S::Bestand, 20},    {S::Gewicht, 12},    {S::Ppe, 5},         {S::Ean, 20},
    {S::Langtext, 2500},
};

// Adds HERSTELLER and HERSTELLERBILD before LANGTEXT, which grows to 3000.
constexpr Spaltendefinition k33[] = {
    {S::Artikel, 40},    {S::Nummer, 64},     {S::Netto, 12},      {S::Netto2, 12},
    {S::Netto3, 12},     {S::Netto4, 12},     {S::Netto5, 12},     {S::Brutto, 12},
    {S::Mwst, 5},        {S::Menge1, 12},     {S::Menge2, 12},     {S::Menge3, 12},
    {S::Menge4, 12},     {S::Pklasse1, 1},    {S::Pklasse2, 1},    {S::Pklasse3, 1},
    {S::Pklasse4, 1},    {S::Einheit, 10},    {S::Vpe, 20},        {S::Webbild, 125},
    {S::Webgruppe1, 30}, {S::Webgruppe2, 30}, {S::Webgruppe3, 30}, {S::Webgruppe4, 30},
    {S::Zusatz, 40},     {S::Zusatz1, 40},    {S::Bestand, 20},    {S::Gewicht, 12},
    {S::Ppe, 5},         {S::Ean, 20},        {S::Hersteller, 32}, {S::Herstellerbild, 100},
    {S::Langtext, 3000},
};

// Searched in this order by LayoutFuerSpalten, which returns the first layout whose Spaltenanzahl
// matches.
constexpr Spaltenlayout kLayouts[] = {
    Spaltenlayout(k13), Spaltenlayout(k15), Spaltenlayout(k28), Spaltenlayout(k29),
    Spaltenlayout(k30), Spaltenlayout(k31), Spaltenlayout(k33),
};

}  // namespace

std::string_view SpaltenName(Spalte s) {
    // The index is not checked, so the value must be a declared Spalte.
    return kNamen[static_cast<std::size_t>(s)];
}

std::optional<Spalte> SpalteAusName(std::string_view name) {
    for (std::size_t i = 0; i < kNamen.size(); ++i) {
        // Compared with GleichOhneGross. A name that matches no column yields empty.
        if (GleichOhneGross(kNamen[i], name)) return static_cast<Spalte>(i);
    }
    return std::nullopt;
}

std::optional<std::size_t> Spaltenlayout::Position(Spalte s) const {
    // This is a linear search, returning the first position holding the column.
    for (std::size_t i = 0; i < spalten_.size(); ++i) {
        if (spalten_[i].spalte == s) return i;
    }
    return std::nullopt;
}

bool Spaltenlayout::HatSpalte(std::string_view name) const {
    // A name that is not a known column gives false.
    const auto s = SpalteAusName(name);
    return s && HatSpalte(*s);
}

// Builds a text such as "ARTIKEL:$40;NUMMER:$15;…" in layout order, with no separator after the
// last field.
std::string Spaltenlayout::FeldDefinition() const {
    std::string text;
    for (const auto& d : spalten_) {
        if (!text.empty()) text += ';';
        text += SpaltenName(d.spalte);
        text += ":$";
        text += std::to_string(d.breite);
    }
    return text;
}

// An unknown column count gives nullptr, and the caller has to check for it.
const Spaltenlayout* LayoutFuerSpalten(int anzahl) {
    for (const auto& l : kLayouts) {
        if (l.Spaltenanzahl() == anzahl) return &l;
    }
    return nullptr;
}

}  // namespace kolma
