/*
 * Reads and edits INI files and resolves shop profile files, ports and German name ordering. Every
 * IniDatei read re-reads the whole file through LeseIni, which turns each line into a Zeile.
 * Lookups then scan those lines, matching section and key names without regard to case, and the
 * first match wins. Each write takes a DateiSperre, reads the lines, applies AendereZeilen and
 * writes the whole file back with SchreibeZeilen. IniStapel records changes and applies them all
 * to one copy under one lock with one write, so a batch costs a single rewrite.
 */
#include "core/Einstellungen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/Text.h"

namespace kolma {

namespace {

// Permissions for files created here: read and write for the owner only.
constexpr auto kNurBesitzer = fs::perms::owner_read | fs::perms::owner_write;

// `text` keeps the line as read, so untouched lines are written back unchanged apart from the CRLF
// ending.
struct Zeile {
    std::string text;
    bool sektion = false;
    std::string name;  // section name, or key name of a key line
    bool schluessel = false;
    std::string wert;
};

// One line of an INI file as the profile functions see it.
Zeile Zerlege(std::string text) {
    // "  Port = '3307' " gives key "Port" with value "3307", and "a=b=c" gives key "a" with value
    // "b=c". Lines starting with ';', and lines without '=', are neither section nor key.
    Zeile z;
    z.text = std::move(text);
    const std::string t = Trimme(z.text);
    if (!t.empty() && t[0] == '[') {
        const std::size_t ende = t.find(']');
        z.sektion = true;
        // A header without ']' takes the rest of the line as its name.
        z.name = Trimme(t.substr(1, ende == std::string::npos ? std::string::npos : ende - 1));
        return z;
    }
    if (t.empty() || t[0] == ';') return z;
    const std::size_t gleich = t.find('=');
    if (gleich == std::string::npos) return z;
    z.schluessel = true;
    z.name = Trimme(t.substr(0, gleich));
    std::string w = Trimme(t.substr(gleich + 1));
    // A value in matching quotes is returned without them.
    if (w.size() >= 2 && (w.front() == '"' || w.front() == '\'') && w.back() == w.front()) {
        w = w.substr(1, w.size() - 2);
    }
    z.wert = std::move(w);
    return z;
}

// A missing or unreadable file yields no lines. Reads then return their defaults, and writes start
// a new file.
std::vector<Zeile> LeseIni(const fs::path& pfad) {
    std::vector<Zeile> zeilen;
    const auto roh = LeseZeilen(pfad);
    if (!roh) return zeilen;
    zeilen.reserve(roh->size());
    for (const auto& r : *roh) zeilen.push_back(Zerlege(r));
    return zeilen;
}

std::string Ganzzahltext(long long v) {
    return std::to_string(v);
}

}  // namespace

// Every header resets inSektion, so a section that appears twice is searched in both parts. The
// first matching key in file order wins, and its value is cut to kMaxWertLaenge.
std::optional<std::string> IniDatei::Rohwert(std::string_view sektion, std::string_view schluessel) const {
    bool inSektion = false;
    const auto zeilen = LeseIni(pfad_);
    for (const auto& z : zeilen) {
        if (z.sektion) {
            inSektion = GleichOhneGross(z.name, sektion);
        } else if (inSektion && z.schluessel && GleichOhneGross(z.name, schluessel)) {
            return z.wert.substr(0, kMaxWertLaenge);
        }
    }
    return std::nullopt;
}

std::string IniDatei::LeseText(std::string_view sektion, std::string_view schluessel,
                               std::string_view vorgabe) const {
    const auto w = Rohwert(sektion, schluessel);
    return w ? *w : std::string(vorgabe);
}

long long IniDatei::LeseInt(std::string_view sektion, std::string_view schluessel, long long vorgabe) const {
    const auto w = Rohwert(sektion, schluessel);
    if (!w) return vorgabe;
    // A value that is not an integer falls back to the default, just as a missing key does.
    const auto v = LeseGanzzahl(*w);
    return v ? *v : vorgabe;
}

bool IniDatei::LeseBool(std::string_view sektion, std::string_view schluessel, bool vorgabe) const {
    const auto w = Rohwert(sektion, schluessel);
    if (!w) return vorgabe;
    const auto v = LeseGanzzahl(*w);
    // Any non-zero integer is true. Words such as "true" are not integers and give the default.
    return v ? *v != 0 : vorgabe;
}

// Unlike LeseBool, this reports a missing or non-numeric value as nullopt rather than a default.
std::optional<bool> IniDatei::LeseGesetzt(const BoolSchluessel& s) const {
    const auto w = Rohwert(s.sektion, s.name);
    if (!w) return std::nullopt;
    const auto v = LeseGanzzahl(*w);
    if (!v) return std::nullopt;
    return *v != 0;
}

double IniDatei::LeseDezimal(std::string_view sektion, std::string_view schluessel, double vorgabe) const {
    const auto w = Rohwert(sektion, schluessel);
    if (!w) return vorgabe;
    // The qualification is needed because this member's name hides the free function.
    const auto v = kolma::LeseDezimal(*w);
    return v ? *v : vorgabe;
}

std::optional<Zeitpunkt> IniDatei::LeseDatumZeit(std::string_view sektion,
                                                 std::string_view schluessel) const {
    const auto w = Rohwert(sektion, schluessel);
    if (!w) return std::nullopt;
    return LeseDatumZeitDeutsch(*w);
}

std::optional<Zeitpunkt> IniDatei::LeseZeit(std::string_view sektion, std::string_view schluessel) const {
    const auto w = Rohwert(sektion, schluessel);
    if (!w) return std::nullopt;
    return LeseZeitDeutsch(*w);
}

// Only the first occurrence of a key is kept, matching what Rohwert returns for it.
std::vector<std::pair<std::string, std::string>> IniDatei::LeseSektion(std::string_view sektion) const {
    std::vector<std::pair<std::string, std::string>> paare;
    bool inSektion = false;
    for (const auto& z : LeseIni(pfad_)) {
        if (z.sektion) {
            inSektion = GleichOhneGross(z.name, sektion);
        } else if (inSektion && z.schluessel) {
            bool doppelt = false;
            for (const auto& p : paare) doppelt = doppelt || GleichOhneGross(p.first, z.name);
            if (!doppelt) paare.emplace_back(z.name, z.wert.substr(0, kMaxWertLaenge));
        }
    }
    return paare;
}

// A name repeated in another case is listed once, in its first spelling.
std::vector<std::string> IniDatei::Sektionen() const {
    std::vector<std::string> namen;
    for (const auto& z : LeseIni(pfad_)) {
        if (!z.sektion) continue;
        bool doppelt = false;
        for (const auto& n : namen) doppelt = doppelt || GleichOhneGross(n, z.name);
        if (!doppelt) namen.push_back(z.name);
    }
    return namen;
}

bool IniDatei::HatSchluessel(std::string_view sektion, std::string_view schluessel) const {
    return Rohwert(sektion, schluessel).has_value();
}

namespace {

// Applies one change to the lines of a file: sets (wert) or erases (no wert)
// a key, or erases a whole section (no schluessel). False when nothing changed.
bool AendereZeilen(std::vector<Zeile>& zeilen, std::string_view sektion, const std::string* schluessel,
                   const std::string* wert) {
    // Locate the section: [anfang, ende) are its lines after the header.
    std::size_t kopf = zeilen.size();
    // Only the first header of the section is edited. A later repeat of the same section is left
    // alone.
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].sektion && GleichOhneGross(zeilen[i].name, sektion)) {
            kopf = i;
            break;
        }
    }
    std::size_t ende = zeilen.size();
    if (kopf < zeilen.size()) {
        for (std::size_t i = kopf + 1; i < zeilen.size(); ++i) {
            if (zeilen[i].sektion) {
                ende = i;
                break;
            }
        }
    }

    if (schluessel == nullptr) {  // erase the whole section
        if (kopf == zeilen.size()) return false;
        zeilen.erase(zeilen.begin() + static_cast<long>(kopf), zeilen.begin() + static_cast<long>(ende));
        return true;
    }
    // New lines are written as "key=value" with no spaces or quotes, and the key spelled as passed
    // in.
    const std::string neueZeile = wert ? *schluessel + "=" + *wert : std::string();
    // A missing section is created only when setting. A blank line separates it from text above
    // unless the last line is already blank.
    if (kopf == zeilen.size()) {
        if (!wert) return false;
        if (!zeilen.empty() && !Trimme(zeilen.back().text).empty()) zeilen.push_back(Zerlege(""));
        zeilen.push_back(Zerlege("[" + std::string(sektion) + "]"));
        zeilen.push_back(Zerlege(neueZeile));
        return true;
    }
    std::size_t treffer = ende;
    for (std::size_t i = kopf + 1; i < ende; ++i) {
        if (zeilen[i].schluessel && GleichOhneGross(zeilen[i].name, *schluessel)) {
            treffer = i;
            break;
        }
    }
    // The first matching key is replaced or erased. Any later duplicates in the section remain.
    if (treffer != ende) {
        if (wert) {
            zeilen[treffer] = Zerlege(neueZeile);
        } else {
            zeilen.erase(zeilen.begin() + static_cast<long>(treffer));
        }
        return true;
    }
    if (!wert) return false;
    // after the section's last non-empty line
    std::size_t pos = ende;
    while (pos > kopf + 1 && Trimme(zeilen[pos - 1].text).empty()) --pos;
    zeilen.insert(zeilen.begin() + static_cast<long>(pos), Zerlege(neueZeile));
    return true;
}

// Same lookup rule as Rohwert, but on the lines in memory. It therefore sees keys set earlier in
// the same batch.
bool HatSchluesselIn(const std::vector<Zeile>& zeilen, std::string_view sektion,
                     std::string_view schluessel) {
    bool inSektion = false;
    for (const auto& z : zeilen) {
        if (z.sektion) {
            inSektion = GleichOhneGross(z.name, sektion);
        } else if (inSektion && z.schluessel && GleichOhneGross(z.name, schluessel)) {
            return true;
        }
    }
    return false;
}

// A line break would end the value and start a line of its own.
std::string EinzeiligerWert(std::string_view wert) {
    // "a\r\nb" becomes "a  b".
    return ErsetzeAlle(ErsetzeAlle(wert, "\r", " "), "\n", " ");
}

// Writes the lines back in place of the file; a new file is readable by its owner only.
void SchreibeZeilen(const fs::path& pfad, bool neu, const std::vector<Zeile>& zeilen) {
    std::string inhalt;
    for (const auto& z : zeilen) {
        inhalt += z.text;
        inhalt += "\r\n";
    }
    std::error_code ec;
    fs::perms rechte = kNurBesitzer;
    // An existing file keeps its permission bits. If they cannot be read, owner-only is used.
    if (!neu) rechte = fs::status(pfad, ec).permissions() & fs::perms::all;
    if (ec) rechte = kNurBesitzer;
    SchreibeAtomar(pfad, inhalt, rechte);
}

}  // namespace

void IniDatei::Aendere(std::string_view sektion, const std::string* schluessel,
                       const std::string* wert) const {
    // The lock is held across the read, the change and the write.
    const DateiSperre sperre(pfad_);
    std::error_code ec;
    const bool neu = !fs::exists(pfad_, ec);
    auto zeilen = LeseIni(pfad_);
    // Nothing is written when nothing changed. Erasing from a missing file therefore does not
    // create it.
    if (!AendereZeilen(zeilen, sektion, schluessel, wert)) return;
    SchreibeZeilen(pfad_, neu, zeilen);
}

void IniDatei::SchreibeText(std::string_view sektion, std::string_view schluessel,
                            std::string_view wert) const {
    const std::string s(schluessel);
    const std::string w = EinzeiligerWert(wert);
    // Only the value is flattened to one line, not the key.
    Aendere(sektion, &s, &w);
}

void IniDatei::SchreibeInt(std::string_view sektion, std::string_view schluessel, long long wert) const {
    SchreibeText(sektion, schluessel, Ganzzahltext(wert));
}

void IniDatei::SchreibeBool(std::string_view sektion, std::string_view schluessel, bool wert) const {
    // Writes "1"/"0", which LeseBool reads back as integers.
    SchreibeText(sektion, schluessel, wert ? "1" : "0");
}

void IniDatei::SchreibeDezimal(std::string_view sektion, std::string_view schluessel, double wert) const {
    SchreibeText(sektion, schluessel, DezimalText(wert));
}

void IniDatei::SchreibeDatumZeit(std::string_view sektion, std::string_view schluessel,
                                 const Zeitpunkt& wert) const {
    SchreibeText(sektion, schluessel, DatumZeitDeutsch(wert));
}

void IniDatei::SchreibeZeit(std::string_view sektion, std::string_view schluessel,
                            const Zeitpunkt& wert) const {
    SchreibeText(sektion, schluessel, ZeitDeutsch(wert));
}

void IniDatei::LoescheSchluessel(std::string_view sektion, std::string_view schluessel) const {
    const std::string s(schluessel);
    Aendere(sektion, &s, nullptr);
}

void IniDatei::LoescheSektion(std::string_view sektion) const {
    Aendere(sektion, nullptr, nullptr);
}

void IniStapel::SchreibeText(std::string_view sektion, std::string_view schluessel, std::string_view wert) {
    // Only records the change; the file is untouched until Ausfuehren.
    aenderungen_.push_back(
        {std::string(sektion), std::string(schluessel), EinzeiligerWert(wert), Art::Setzen});
}

void IniStapel::SchreibeTextWennFehlt(std::string_view sektion, std::string_view schluessel,
                                      std::string_view wert) {
    aenderungen_.push_back(
        {std::string(sektion), std::string(schluessel), EinzeiligerWert(wert), Art::SetzenWennFehlt});
}

void IniStapel::SchreibeInt(std::string_view sektion, std::string_view schluessel, long long wert) {
    SchreibeText(sektion, schluessel, Ganzzahltext(wert));
}

void IniStapel::SchreibeBool(std::string_view sektion, std::string_view schluessel, bool wert) {
    SchreibeText(sektion, schluessel, wert ? "1" : "0");
}

void IniStapel::SchreibeDezimal(std::string_view sektion, std::string_view schluessel, double wert) {
    SchreibeText(sektion, schluessel, DezimalText(wert));
}

void IniStapel::LoescheSektion(std::string_view sektion) {
    // Empty key and value; the Art alone marks a section delete.
    aenderungen_.push_back({std::string(sektion), "", "", Art::SektionLoeschen});
}

void IniStapel::Ausfuehren() const {
    const fs::path& pfad = datei_.Pfad();
    const DateiSperre sperre(pfad);
    std::error_code ec;
    const bool neu = !fs::exists(pfad, ec);
    auto zeilen = LeseIni(pfad);
    // Starts true for a new file, so the batch creates the file even when no change applies.
    bool geaendert = neu;
    for (const auto& a : aenderungen_) {
        switch (a.art) {
            case Art::Setzen:
                geaendert = AendereZeilen(zeilen, a.sektion, &a.schluessel, &a.wert) || geaendert;
                break;
            case Art::SetzenWennFehlt:
                // Checked against the lines in memory, so an earlier Setzen in the batch counts as
                // present.
                if (!HatSchluesselIn(zeilen, a.sektion, a.schluessel)) {
                    geaendert = AendereZeilen(zeilen, a.sektion, &a.schluessel, &a.wert) || geaendert;
                }
                break;
            case Art::SektionLoeschen:
                geaendert = AendereZeilen(zeilen, a.sektion, nullptr, nullptr) || geaendert;
                break;
        }
    }
    if (geaendert) SchreibeZeilen(pfad, neu, zeilen);
}

std::string DezimalText(double wert) {
    char b[64];
    // 15 significant digits, then '.' becomes ','. 1234.5 gives "1234,5", and 1e20 gives "1e+20".
    std::snprintf(b, sizeof b, "%.15g", wert);
    return ErsetzeAlle(b, ".", ",");
}

namespace {

// The key by which a German reader looks a name up (cp1252): no case, an
// umlaut beside its base letter, "ß" as "ss", accented letters as their base.
std::string Suchschluessel(std::string_view name) {
    static constexpr std::string_view kBasis[] = {
        // 0xC0 - 0xFF
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};
    std::string schluessel;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // The table is indexed by byte minus 0xC0. An empty entry falls through and keeps the
        // byte.
        if (b >= 0xC0 && kBasis[b - 0xC0].size() > 0) {
            schluessel += kBasis[b - 0xC0];
        } else if (b == 0x8A || b == 0x9A) {
            schluessel += 's';  // Š š
        } else if (b == 0x8E || b == 0x9E) {
            schluessel += 'z';  // Ž ž
        } else {
            // Only ASCII A–Z are lowered. Every other byte is copied unchanged.
            schluessel += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : c;
        }
    }
    return schluessel;
}

}  // namespace

void SortiereDeutsch(std::vector<std::string>& namen) {
    // Keys are rebuilt on every comparison.
    std::stable_sort(namen.begin(), namen.end(), [](const std::string& a, const std::string& b) {
        const std::string ka = Suchschluessel(a);
        const std::string kb = Suchschluessel(b);
        // equal keys (Muller, Müller, muller): by their bytes, always the same way
        return ka != kb ? ka < kb : a < b;
    });
}

std::vector<std::string> ShopListe(const fs::path& programmOrdner) {
    // The folder is created if missing. An error while listing ends the loop without an exception.
    const fs::path ordner = programmOrdner / "Webshops";
    std::error_code ec;
    fs::create_directories(ordner, ec);
    std::vector<std::string> namen;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = TextAusPfad(it->path().filename());
        // Requires more than four characters, so a file named just ".INI" is skipped. The suffix
        // is matched in any case and then cut off.
        if (name.size() > 4 && GleichOhneGross(name.substr(name.size() - 4), ".INI")) {
            namen.push_back(name.substr(0, name.size() - 4));
        }
    }
    // With no profile at all, an empty owner-only "Standard Webshop.INI" is created, unless it
    // already exists, and listed.
    if (namen.empty()) {
        const fs::path standard = ordner / "Standard Webshop.INI";
        if (!fs::exists(standard, ec)) SchreibeAtomar(standard, "", kNurBesitzer);
        namen.emplace_back("Standard Webshop");
    }
    SortiereDeutsch(namen);
    return namen;
}

// Names are matched without regard to case, as the shop list matches "*.INI".
fs::path ShopPfad(const fs::path& programmOrdner, std::string_view shopname) {
    return FindeOhneGross(programmOrdner / "Webshops", std::string(shopname) + ".INI");
}

fs::path ShopBeschreibungPfad(const fs::path& programmOrdner, std::string_view shopname) {
    return FindeOhneGross(programmOrdner / "Webshops", std::string(shopname) + ".TXT");
}

std::optional<unsigned> LesePort(std::string_view text) {
    const std::string t = Trimme(text);
    // more than five digits is no port, whatever their value
    if (t.empty() || t.size() > 5) return std::nullopt;
    // At most five digits keeps wert at or below 99999, so it cannot overflow. "080" gives 80,
    // while "65536", "0" and "000001" give nullopt.
    unsigned wert = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        wert = wert * 10 + static_cast<unsigned>(c - '0');
    }
    if (wert < 1 || wert > 65535) return std::nullopt;
    return wert;
}

std::string UngueltigerPortText(std::string_view wo, std::string_view wert) {
    return "Ungültiger Port \"" + std::string(wert) + "\" (" + std::string(wo) +
           "): erlaubt sind die Zahlen 1 bis 65535";
}

// A blank value gives the default with no error. An invalid value also keeps the default, but sets
// `fehler` to a message naming the file, section and key.
Porteintrag LesePortSchluessel(const IniDatei& ini, const IntSchluessel& schluessel) {
    Porteintrag e;
    e.port = static_cast<unsigned>(schluessel.vorgabe);
    const std::string wert = ini.LeseText(schluessel.sektion, schluessel.name);
    if (Trimme(wert).empty()) return e;
    if (const auto port = LesePort(wert)) {
        e.port = *port;
    } else {
        e.fehler =
            UngueltigerPortText(TextAusPfad(ini.Pfad().filename()) + ", [" + std::string(schluessel.sektion) +
                                    "] " + std::string(schluessel.name),
                                wert);
    }
    return e;
}

}  // namespace kolma
