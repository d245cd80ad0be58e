/*
 * Reads and writes label templates as an INI-like text. Abschnitte splits the lines into sections
 * and keys without regard to case. The LeseMass, LeseAnzahl and LeseSchalter helpers each check
 * one value against its range and throw VorlagenFehler naming the section, key and allowed values.
 * VorlageAusText starts from the struct's defaults so absent keys keep them, and VorlageAlsText
 * writes every field under the section and key names that reading expects, numbers through Zahl.
 * PruefeVorlage only reports grid geometry and never changes the template.
 */
#include "orders/EtikettenVorlage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "core/Text.h"

namespace kolma {

namespace {

// The format number written to [Etikettenvorlage]; files with a higher number are refused when
// read.
constexpr int kFormat = 1;
constexpr std::string_view kKopf = "Etikettenvorlage";

// Sections and keys without regard to case; the first entry of a key counts.
class Abschnitte {
  public:
    // Lines before any section header go into the section with the empty name; a header line
    // registers its section even when no key follows, so Hat finds it.
    explicit Abschnitte(std::string_view text) {
        std::string aktuell;
        for (const std::string& roh : ZeilenVon(text)) {
            const std::string zeile = Trimme(roh);
            // Lines starting with ';' are comments.
            if (zeile.empty() || zeile[0] == ';') continue;
            if (zeile.front() == '[' && zeile.back() == ']') {
                aktuell = Klein(Trimme(std::string_view(zeile).substr(1, zeile.size() - 2)));
                abschnitte_[aktuell];
                continue;
            }
            // The value keeps its blanks (text lines); only the key is trimmed.
            const auto gleich = roh.find('=');
            // Lines without '=' are ignored.
            if (gleich == std::string::npos) continue;
            const std::string schluessel = Klein(Trimme(std::string_view(roh).substr(0, gleich)));
            std::string wert = roh.substr(gleich + 1);
            // emplace leaves an existing key untouched, so of "Breite=1" and "breite=2" in one
            // section the 1 counts.
            abschnitte_[aktuell].emplace(schluessel, std::move(wert));
        }
    }

    bool Hat(std::string_view abschnitt) const { return abschnitte_.contains(Klein(abschnitt)); }

    std::optional<std::string> Wert(std::string_view abschnitt, std::string_view schluessel) const {
        const auto a = abschnitte_.find(Klein(abschnitt));
        if (a == abschnitte_.end()) return std::nullopt;
        const auto s = a->second.find(Klein(schluessel));
        if (s == a->second.end()) return std::nullopt;
        return s->second;
    }

    const std::map<std::string, std::string>* Abschnitt(std::string_view abschnitt) const {
        const auto a = abschnitte_.find(Klein(abschnitt));
        return a == abschnitte_.end() ? nullptr : &a->second;
    }

  private:
    // Ends a line at CR, LF or CRLF, the pair counting once; a last line without a line break is
    // kept, and an empty text gives no lines.
    static std::vector<std::string> ZeilenVon(std::string_view text) {
        std::vector<std::string> zeilen;
        std::string zeile;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' || c == '\n') {
                zeilen.push_back(std::move(zeile));
                zeile.clear();
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                zeile.push_back(c);
            }
        }
        if (!zeile.empty()) zeilen.push_back(std::move(zeile));
        return zeilen;
    }

    std::map<std::string, std::map<std::string, std::string>> abschnitte_;
};

[[noreturn]] void Ungueltig(std::string_view abschnitt, std::string_view schluessel, std::string_view wert,
                            std::string_view erlaubt) {
    throw VorlagenFehler("Ungültiger Wert in [" + std::string(abschnitt) + "] " + std::string(schluessel) +
                         ": \"" + Trimme(wert) + "\" (erlaubt " + std::string(erlaubt) + ").");
}

// Prints three decimals and drops trailing zeros and a bare point: 63.5 gives "63.500", then
// "63.5"; 210 gives "210"; a negative value that rounds to zero gives "0".
std::string Zahl(double wert) {
    char puffer[64];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, 3);
    std::string text(puffer, r.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

void LeseMass(const Abschnitte& a, std::string_view abschnitt, std::string_view schluessel, double& ziel,
              double min, double max, bool minErlaubt = true) {
    const auto wert = a.Wert(abschnitt, schluessel);
    // An absent key leaves ziel as it was; a present but invalid value throws instead of falling
    // back.
    if (!wert) return;
    const auto zahl = LeseDezimal(*wert);
    // With minErlaubt false the lower bound is exclusive, so label sizes and pitches must be above
    // 0 while margins may be 0; the message then reads "mehr als 0 bis 2000".
    const bool passt =
        zahl && std::isfinite(*zahl) && (minErlaubt ? *zahl >= min : *zahl > min) && *zahl <= max;
    if (!passt)
        Ungueltig(abschnitt, schluessel, *wert,
                  (minErlaubt ? "" : "mehr als ") + Zahl(min) + " bis " + Zahl(max));
    ziel = *zahl;
}

void LeseAnzahl(const Abschnitte& a, std::string_view abschnitt, std::string_view schluessel, int& ziel,
                int min, int max) {
    const auto wert = a.Wert(abschnitt, schluessel);
    if (!wert) return;
    const auto zahl = LeseGanzzahl(*wert);
    if (!zahl || *zahl < min || *zahl > max)
        Ungueltig(abschnitt, schluessel, *wert, std::to_string(min) + " bis " + std::to_string(max));
    ziel = static_cast<int>(*zahl);
}

// Accepts 1, true, ja and 0, false, nein in any case and with blanks around; anything else gives
// nullopt so the caller can report it.
std::optional<bool> AlsSchalter(std::string_view wert) {
    const std::string w = Klein(Trimme(wert));
    if (w == "1" || w == "true" || w == "ja") return true;
    if (w == "0" || w == "false" || w == "nein") return false;
    return std::nullopt;
}

void LeseSchalter(const Abschnitte& a, std::string_view abschnitt, std::string_view schluessel, bool& ziel) {
    const auto wert = a.Wert(abschnitt, schluessel);
    if (!wert) return;
    const auto b = AlsSchalter(*wert);
    if (!b) Ungueltig(abschnitt, schluessel, *wert, "0 oder 1");
    ziel = *b;
}

// "Zeile<n>" and "Weglassen<n>" of section [Text], ordered by n.
std::vector<EtikettenZeile> LeseZeilen(const Abschnitte& a) {
    std::vector<EtikettenZeile> zeilen;
    const auto* text = a.Abschnitt("Text");
    if (!text) return zeilen;
    // Keyed by number rather than by key text, so Zeile2 comes before Zeile10 and gaps such as 1,
    // 3 simply close up.
    std::map<long long, EtikettenZeile> nachNummer;
    for (const auto& [schluessel, wert] : *text) {
        if (!BeginntMit(schluessel, "zeile")) continue;
        // Keys are stored lower-case, so the number starts after the five letters of "zeile"; a
        // key whose rest is not a positive number is skipped.
        const auto n = LeseGanzzahl(std::string_view(schluessel).substr(5));
        if (!n || *n < 1) continue;
        // Weglassen defaults to true when its key is missing.
        EtikettenZeile z{wert, true};
        const std::string weg = "Weglassen" + std::to_string(*n);
        if (const auto w = a.Wert("Text", weg)) {
            const auto b = AlsSchalter(*w);
            if (!b) Ungueltig("Text", weg, *w, "0 oder 1");
            z.leerWeglassen = *b;
        }
        // Should two keys yield the same number, emplace keeps the one met first in key order.
        nachNummer.emplace(*n, std::move(z));
    }
    for (auto& [n, z] : nachNummer) zeilen.push_back(std::move(z));
    return zeilen;
}

std::string Schalter(bool b) {
    return b ? "1" : "0";
}

// A text line stays one line in the file.
std::string Einzeilig(std::string_view text) {
    // A CR or LF inside a value would end the line when read back, so each becomes a blank.
    return ErsetzeAlle(ErsetzeAlle(text, "\r", " "), "\n", " ");
}

}  // namespace

// Widths and heights are portrait millimetres; kEigenesPapier carries 0 by 0 because its size
// comes from the template.
const std::vector<Papierformat>& Papierformate() {
    static const std::vector<Papierformat> formate = {
        {kPapierA4, "A4", 210, 297},
        {11, "A5", 148, 210},
        {8, "A3", 297, 420},
        {1, "Letter", 215.9, 279.4},
        {kEigenesPapier, "Benutzerdefiniert", 0, 0},
    };
    return formate;
}

// Returns a pointer into the static table, valid for the rest of the run; nullptr for an unknown
// number.
const Papierformat* SuchePapier(int nummer) {
    for (const auto& p : Papierformate()) {
        if (p.nummer == nummer) return &p;
    }
    return nullptr;
}

std::string Platzhalter(std::string_view feld) {
    return "[Abw. Adressen.\"" + std::string(feld) + "\"]";
}

EtikettenVorlage StandardVorlage() {
    EtikettenVorlage v;
    // Each address line is dropped when its field is empty; postcode and city share a line, which
    // is dropped only when both are empty.
    v.zeilen = {
        {Platzhalter("company"), true},
        {Platzhalter("name"), true},
        {Platzhalter("street_address"), true},
        {Platzhalter("suburb"), true},
        {Platzhalter("postcode") + " " + Platzhalter("city"), true},
        {Platzhalter("country"), true},
    };
    return v;
}

std::vector<std::string> PruefeVorlage(const EtikettenVorlage& v) {
    std::vector<std::string> hinweise;
    // Keeps rounding in the sums from flagging a grid that fits exactly.
    constexpr double kToleranz = 0.001;
    // Right edge of the last column: with the defaults 10 + 2 × 63.5 + 63 = 200, exactly the 210
    // mm page minus the 10 mm right margin, so no note.
    const double rechts = v.randLinks + (v.spalten - 1) * v.abstandWaagerecht + v.breite;
    // Likewise the bottom: 10 + 7 × 34.5 + 34 = 285.5 mm against 297 − 10 = 287.
    const double unten = v.randOben + (v.reihen - 1) * v.abstandSenkrecht + v.hoehe;
    // Reaching beyond the paper takes the place of the margin note, so each edge gives at most one
    // note.
    if (rechts > v.SeitenBreite() + kToleranz) {
        hinweise.push_back("Die Etiketten reichen über den rechten Papierrand hinaus (" + Zahl(rechts) +
                           " von " + Zahl(v.SeitenBreite()) + " mm).");
    } else if (rechts > v.SeitenBreite() - v.randRechts + kToleranz) {
        hinweise.push_back("Die Etiketten reichen in den rechten Rand.");
    }
    if (unten > v.SeitenHoehe() + kToleranz) {
        hinweise.push_back("Die Etiketten reichen über den unteren Papierrand hinaus (" + Zahl(unten) +
                           " von " + Zahl(v.SeitenHoehe()) + " mm).");
    } else if (unten > v.SeitenHoehe() - v.randUnten + kToleranz) {
        hinweise.push_back("Die Etiketten reichen in den unteren Rand.");
    }
    // Overlap needs a pitch below the label size and at least two labels in that direction.
    if (v.spalten > 1 && v.abstandWaagerecht + kToleranz < v.breite) {
        hinweise.push_back(
            "Nebeneinander liegende Etiketten überlappen sich (Abstand kleiner als die Breite).");
    }
    if (v.reihen > 1 && v.abstandSenkrecht + kToleranz < v.hoehe) {
        hinweise.push_back("Übereinander liegende Etiketten überlappen sich (Abstand kleiner als die Höhe).");
    }
    return hinweise;
}

std::string VorlageAlsText(const EtikettenVorlage& v) {
    std::string t;
    // Every line ends in CRLF.
    const auto zeile = [&t](std::string_view s) {
        t += s;
        t += "\r\n";
    };
    const auto wert = [&](std::string_view k, const std::string& w) { zeile(std::string(k) + "=" + w); };
    zeile("; Etikettenvorlage von KOLMASHOP (Maße in Millimeter)");
    zeile("[" + std::string(kKopf) + "]");
    wert("Format", std::to_string(kFormat));
    zeile("");
    zeile("[Seite]");
    wert("Papier", std::to_string(v.papier));
    wert("Breite", Zahl(v.papierBreite));
    wert("Hoehe", Zahl(v.papierHoehe));
    wert("Querformat", Schalter(v.querformat));
    wert("RandLinks", Zahl(v.randLinks));
    wert("RandOben", Zahl(v.randOben));
    wert("RandRechts", Zahl(v.randRechts));
    wert("RandUnten", Zahl(v.randUnten));
    zeile("");
    zeile("[Etiketten]");
    wert("Spalten", std::to_string(v.spalten));
    wert("Reihen", std::to_string(v.reihen));
    wert("Breite", Zahl(v.breite));
    wert("Hoehe", Zahl(v.hoehe));
    wert("AbstandWaagerecht", Zahl(v.abstandWaagerecht));
    wert("AbstandSenkrecht", Zahl(v.abstandSenkrecht));
    wert("Innenrand", Zahl(v.innenrand));
    zeile("");
    zeile("[Schrift]");
    wert("Name", Einzeilig(v.schrift));
    wert("Groesse", Zahl(v.schriftgroesse));
    wert("Fett", Schalter(v.fett));
    zeile("");
    zeile("[Text]");
    // Lines are numbered from 1 in their current order, matching the Zeile<n> keys LeseZeilen
    // sorts by.
    for (std::size_t i = 0; i < v.zeilen.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        wert("Zeile" + n, Einzeilig(v.zeilen[i].text));
        wert("Weglassen" + n, Schalter(v.zeilen[i].leerWeglassen));
    }
    return t;
}

EtikettenVorlage VorlageAusText(std::string_view text) {
    // Markup files are refused with their own message instead of failing on the missing section.
    if (Trimme(text).starts_with("<")) {
        throw VorlagenFehler(
            "Die Datei ist keine Etikettenvorlage dieses Programms; Vorlagen von FastReport können nicht "
            "gelesen "
            "werden.");
    }
    const Abschnitte a(text);
    if (!a.Hat(kKopf))
        throw VorlagenFehler(
            "Die Datei ist keine Etikettenvorlage (der Abschnitt [Etikettenvorlage] fehlt).");
    int format = kFormat;
    // A missing Format counts as 1; values up to 1000000 pass the range check so that a newer file
    // reaches the clearer format message below.
    LeseAnzahl(a, kKopf, "Format", format, 1, 1000000);
    if (format > kFormat) {
        throw VorlagenFehler("Die Etikettenvorlage hat das Format " + std::to_string(format) +
                             "; dieses Programm liest Format " + std::to_string(kFormat) + ".");
    }

    EtikettenVorlage v;  // absent keys keep these values
    LeseAnzahl(a, "Seite", "Papier", v.papier, 1, 100000);
    LeseMass(a, "Seite", "Breite", v.papierBreite, 10, 2000);
    LeseMass(a, "Seite", "Hoehe", v.papierHoehe, 10, 2000);
    // A known paper number overrides Breite and Hoehe with the table's size; an unknown number, or
    // 256, becomes kEigenesPapier and keeps the read size. Breite and Hoehe are range-checked
    // first, so a bad value throws even for A4.
    if (const Papierformat* p = SuchePapier(v.papier); p && p->nummer != kEigenesPapier) {
        v.papierBreite = p->breite;
        v.papierHoehe = p->hoehe;
    } else {
        v.papier = kEigenesPapier;
    }
    LeseSchalter(a, "Seite", "Querformat", v.querformat);
    LeseMass(a, "Seite", "RandLinks", v.randLinks, 0, 1000);
    LeseMass(a, "Seite", "RandOben", v.randOben, 0, 1000);
    LeseMass(a, "Seite", "RandRechts", v.randRechts, 0, 1000);
    LeseMass(a, "Seite", "RandUnten", v.randUnten, 0, 1000);

    LeseAnzahl(a, "Etiketten", "Spalten", v.spalten, 1, 100);
    LeseAnzahl(a, "Etiketten", "Reihen", v.reihen, 1, 100);
    LeseMass(a, "Etiketten", "Breite", v.breite, 0, 2000, false);
    LeseMass(a, "Etiketten", "Hoehe", v.hoehe, 0, 2000, false);
    LeseMass(a, "Etiketten", "AbstandWaagerecht", v.abstandWaagerecht, 0, 2000, false);
    LeseMass(a, "Etiketten", "AbstandSenkrecht", v.abstandSenkrecht, 0, 2000, false);
    LeseMass(a, "Etiketten", "Innenrand", v.innenrand, 0, 100);

    // A blank font name keeps Arial; the name is stored trimmed.
    if (const auto name = a.Wert("Schrift", "Name"); name && !Trimme(*name).empty())
        v.schrift = Trimme(*name);
    LeseMass(a, "Schrift", "Groesse", v.schriftgroesse, 1, 400);
    LeseSchalter(a, "Schrift", "Fett", v.fett);

    // Without a [Text] section the template has no lines; the lines of StandardVorlage are not
    // filled in.
    v.zeilen = LeseZeilen(a);
    return v;
}

EtikettenVorlage LeseVorlage(const fs::path& datei) {
    const auto inhalt = LeseDatei(datei);
    if (!inhalt)
        throw VorlagenFehler("Die Etikettenvorlage " + TextAusPfad(datei) + " kann nicht gelesen werden.");
    try {
        return VorlageAusText(*inhalt);
    } catch (const VorlagenFehler& e) {
        throw VorlagenFehler("Etikettenvorlage " + TextAusPfad(datei) + ":\r\n" + e.what());
    }
}

void SpeichereVorlage(const fs::path& datei, const EtikettenVorlage& vorlage) {
    SchreibeAtomar(datei, VorlageAlsText(vorlage));
}

}  // namespace kolma
