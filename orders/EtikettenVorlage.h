#pragma once
// A label template: the page, the grid of labels on it, the font, and the text
// lines of one label with placeholders for the fields of "Abw. Adressen".
// Stored as Etiketten/<name>.fr3 in a text format of our own (ETIKETTEN.md in
// orders/ui describes it); all lengths are millimetres.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"

namespace kolma {

// A template file that cannot be read or holds values no sheet can have.
class VorlagenFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct EtikettenZeile {
    std::string text;           // cp1252, placeholders like [Abw. Adressen."name"]
    bool leerWeglassen = true;  // the line vanishes when all its fields are empty

    bool operator==(const EtikettenZeile&) const = default;
};

// Paper sizes by their Windows paper size numbers; kEigenesPapier takes width and height as given.
struct Papierformat {
    int nummer;
    std::string_view name;
    double breite;  // portrait
    double hoehe;
};
inline constexpr int kPapierA4 = 9;
inline constexpr int kEigenesPapier = 256;
const std::vector<Papierformat>& Papierformate();
const Papierformat* SuchePapier(int nummer);

struct EtikettenVorlage {
    // Page
    int papier = kPapierA4;
    double papierBreite = 210;  // portrait width and height
    double papierHoehe = 297;
    bool querformat = false;
    double randLinks = 10;
    double randOben = 10;
    double randRechts = 10;
    double randUnten = 10;

    // Grid: the first label sits at the top left margin; the pitch runs from the
    // start of one label to the start of the next.
    int spalten = 3;
    int reihen = 8;
    double breite = 63;
    double hoehe = 34;
    double abstandWaagerecht = 63.5;
    double abstandSenkrecht = 34.5;
    double innenrand = 3;  // between the label's edge and its text

    // Font
    std::string schrift = "Arial";
    double schriftgroesse = 10;  // point
    bool fett = false;

    std::vector<EtikettenZeile> zeilen;

    // Paper as it lies, with the orientation applied.
    double SeitenBreite() const { return querformat ? papierHoehe : papierBreite; }
    double SeitenHoehe() const { return querformat ? papierBreite : papierHoehe; }
    int EtikettenProSeite() const { return spalten * reihen; }

    bool operator==(const EtikettenVorlage&) const = default;
};

// The placeholder of a field of "Abw. Adressen": [Abw. Adressen."name"].
std::string Platzhalter(std::string_view feld);

// A new template: A4 portrait, margins 10 mm, 3 x 8 labels of 63 x 34 mm,
// Arial 10 pt, the address lines of a parcel label.
EtikettenVorlage StandardVorlage();

// What the sheet cannot hold as it is: labels beyond the page or the margins,
// labels that overlap. Empty when the grid fits.
std::vector<std::string> PruefeVorlage(const EtikettenVorlage& vorlage);

// Reading and writing; VorlagenFehler names the first thing that is wrong.
std::string VorlageAlsText(const EtikettenVorlage& vorlage);
EtikettenVorlage VorlageAusText(std::string_view text);
EtikettenVorlage LeseVorlage(const fs::path& datei);
// Written whole or not at all (temp file and rename); throws std::runtime_error.
void SpeichereVorlage(const fs::path& datei, const EtikettenVorlage& vorlage);

}  // namespace kolma
