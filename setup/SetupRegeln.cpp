/*
 * Checks and derived values for the setup dialog: conflicts among three order status pairs, image
 * paths from the shop's start path, a colour for the server version, whether a shop name suits the
 * files named after it, and whether a chosen default image lies in WEBBILD or must be copied or
 * overwritten there. The functions share no state; each returns a verdict, a path or a message
 * text.
 */
#include "setup/SetupRegeln.h"

#include "core/Dateien.h"
#include "core/Datenbankhilfen.h"
#include "core/SqlText.h"
#include "core/Text.h"
#include "setup/Wiederherstellung.h"

namespace kolma {

// Pair 0 is always checked, and pairs 1 and 2 only when zwei or drei are set. Pair i's flags are
// k[2i] for its from-state and k[2i+1] for its to-state; pairs that are not checked keep false.
std::array<bool, 6> StatusKonflikte(const std::array<Statuspaar, 3>& paare, bool zwei, bool drei) {
    const std::array<bool, 3> inGebrauch{true, zwei, drei};
    std::array<bool, 6> k{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!inGebrauch[i]) continue;
        const Statuspaar& p = paare[i];
        // Both flags start true when a pair's from-state and to-state are equal.
        bool von = p.von == p.nach;
        bool nach = p.nach == p.von;
        for (std::size_t j = 0; j < 3; ++j) {
            if (j == i) continue;
            const Statuspaar& q = paare[j];
            if (i == 0) {
                // pair 1 against the optional pairs in use
                if (inGebrauch[j]) von = von || p.von == q.von || p.von == q.nach;
                if (inGebrauch[j]) nach = nach || p.nach == q.von;
            } else if (j == 0) {
                // an optional pair against pair 1
                von = von || p.von == q.nach || p.von == q.von;
                nach = nach || p.nach == q.von;
            } else {
                // the other optional pair: its from-state counts for the to-state
                // whether or not that pair is in use
                if (inGebrauch[j]) von = von || p.von == q.von || p.von == q.nach;
                nach = nach || p.nach == q.von;
            }
        }
        // With pair 0 = (1,2) and pair 1 = (2,3) in use, pair 0's to-state 2 is pair 1's
        // from-state, which sets k[1]; pair 1's from-state 2 is pair 0's to-state, which sets
        // k[2].
        k[2 * i] = von;
        k[2 * i + 1] = nach;
    }
    return k;
}

std::string OscBildpfad(std::string_view startpfad) {
    // An empty start path gives "/images/kolma", and "/shop/" and "/shop" both give
    // "/shop/images/kolma".
    if (startpfad.empty()) return "/images/kolma";
    if (startpfad.back() == '/') return std::string(startpfad) + "images/kolma";
    return std::string(startpfad) + "/images/kolma";
}

std::string NormiereStartpfad(std::string_view startpfad) {
    std::string s = ErsetzeAlle(startpfad, "\\", "/");
    // Backslashes become slashes and a final slash is added once: a\b gives "a/b/", and empty text
    // gives "/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::optional<std::string> StandardBildpfad(std::string_view startpfad, int webshop) {
    // The start path is joined as it is, so it needs its final slash, as NormiereStartpfad
    // provides; other shop types have no default.
    if (webshop == 1) return std::string(startpfad) + "images/kolma";
    if (webshop == 2) return std::string(startpfad) + "images/product_images/original_images";
    return std::nullopt;
}

Versionsfarbe FarbeDerVersion(std::string_view version) {
    int haupt = 0;
    try {
        haupt = ServerHauptversion(version);
    } catch (const ZahlFehler&) {
        return Versionsfarbe::Normal;  // "unbekannt"
    }
    // A major version below 4 is red, 4 is yellow, and 5 or above is normal; a version that cannot
    // be read stays normal.
    if (haupt < 4) return Versionsfarbe::Rot;
    if (haupt < 5) return Versionsfarbe::Gelb;
    return Versionsfarbe::Normal;
}

namespace {
// Whether every file named after the shop fits the file system: the settings
// and the description file, the settings file's lock, the manual backups, and
// the temporary names each is written under first (the longest of all).
bool NamenPassen(std::string_view shop) {
    const std::string name(shop);
    const fs::path ini = PfadAus(name + ".INI");
    const fs::path namen[] = {
        LaengsterTempname(ini),
        LaengsterTempname(PfadAus(name + ".TXT")),
        DateiSperre::Sperrdatei(ini),
        LaengsterTempname(PfadAus(ManuelleSicherungsDateiname(name, Zeitpunkt{}))),
    };
    for (const fs::path& n : namen) {
        if (!PasstAlsDateiname(n.filename())) return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> PruefeShopname(std::string_view name) {
    // Trimme decides emptiness, so a name made only of blanks gets this message rather than the
    // next one.
    if (Trimme(name).empty()) return "Bitte geben Sie einen Namen für den Webshop ein.";
    const auto leer = [](char c) { return c == ' ' || c == '\xA0'; };
    if (leer(name.front()) || leer(name.back())) {
        return "Der Name des Webshops darf nicht mit einem Leerzeichen beginnen oder enden.";
    }
    for (const char c : name) {
        // The cast keeps bytes from 0x80 upward, which a signed char would make negative, out of
        // this test.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            return "Der Name des Webshops darf keine Steuerzeichen (zum Beispiel Tabulatoren) enthalten.";
        }
        // These characters are refused on every platform.
        if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            return "Der Name des Webshops darf keines der Zeichen / \\ : * ? \" < > | enthalten.";
        }
    }
    if (name == "." || name == "..") return "Der Name des Webshops darf nicht nur aus Punkten bestehen.";
    if (!NamenPassen(name)) {
        // Shortens the name one byte at a time until every derived file name fits, giving the
        // longest usable prefix, or 0 when none fits.
        std::size_t moeglich = name.size();
        while (moeglich > 0 && !NamenPassen(name.substr(0, moeglich))) --moeglich;
        return "Der Name des Webshops ist mit " + std::to_string(name.size()) +
               " Zeichen zu lang. M\xF6glich sind h\xF6"
               "chstens " +
               std::to_string(moeglich) +
               " Zeichen, damit die Namen seiner Dateien (Einstellungen, Sicherungen) in das Dateisystem "
               "passen.";
    }
    return std::nullopt;
}

Standardbild PruefeStandardbild(const fs::path& gewaehlt, const fs::path& webbildOrdner) {
    Standardbild b;
    b.name = TextAusPfad(gewaehlt.filename());
    // Both paths are normalized lexically, so a '.' or '..' in either one does not hide that they
    // name the same folder; the file system is not asked.
    const fs::path ordner = gewaehlt.parent_path().lexically_normal();
    const fs::path webbild = webbildOrdner.lexically_normal();
    // The second test matches a WEBBILD folder that ends in a separator: "/x/WEBBILD/" equals
    // "/x/WEBBILD" / "".
    if (ordner == webbild || ordner / "" == webbild) {
        b.wahl = Bildwahl::ImOrdner;
        b.ziel = gewaehlt;
        return b;
    }
    // WEBBILD's names are matched without regard to case, as the upload matches them.
    b.ziel = FindeOhneGross(webbildOrdner, b.name);
    // A file there with the same name, in any case, means overwriting; no such file means copying.
    b.wahl = IstDatei(b.ziel) ? Bildwahl::Ueberschreiben : Bildwahl::Kopieren;
    return b;
}

std::string UeberschreibenFrage(std::string_view name) {
    return "Eine Datei mit dem Namen \"" + std::string(name) +
           "\" existiert bereits !\r\n\r\nErklärung :\r\n"
           "Default-Bilder werden, wenn sie nicht aus dem WEBBILD-Verzeichnis \r\n"
           "ausgewählt wurden, ins WEBBILD-Verzeichnis der KOLMA kopiert. \r\n\r\n"
           "Vorhandene Dateien können auf Wunsch überschrieben werden. \r\n"
           "Ggf. wird dadurch ein falsches Bild zu einem Artikel angezeigt.\r\n"
           "Sicherer ist, das Bild zunächst umzubenennen.\r\n\r\n"
           "Möchten Sie die vorhandene Datei überschreiben ?";
}

}  // namespace kolma
