/*
 * Parses FTP folder listings into FtpEintrag values. LeseListe handles each line on its own: it
 * uses the MLSD parser for MLSD lines, and for LIST lines it tries the Unix form first and the DOS
 * form second. Lines that no parser accepts are dropped without notice. ZeigtLeerenOrdner decides
 * separately whether a listing means an empty folder: every line must be blank, a total line, a
 * "." or ".." entry, or an MLSD cdir/pdir line. The helpers split a line into words and remember
 * where each word ends, so a name can be cut from the raw line with its inner blanks kept.
 */
#include "images/FtpListe.h"

#include <array>
#include <charconv>

#include "core/Text.h"

namespace kolma {

namespace {

// The ende position lets callers take the rest of the raw line after a word, so a name with
// several blanks in it survives intact.
struct Wort {
    std::string_view text;
    std::size_t ende = 0;  // position after the word in the line
};

// Splits on runs of blanks and tabs; leading and trailing whitespace yields no empty words.
// Example: "a  b" gives {"a", 1} and {"b", 4}.
std::vector<Wort> Woerter(std::string_view zeile) {
    std::vector<Wort> w;
    std::size_t i = 0;
    while (i < zeile.size()) {
        while (i < zeile.size() && (zeile[i] == ' ' || zeile[i] == '\t')) ++i;
        if (i >= zeile.size()) break;
        const std::size_t anfang = i;
        while (i < zeile.size() && zeile[i] != ' ' && zeile[i] != '\t') ++i;
        w.push_back({zeile.substr(anfang, i - anfang), i});
    }
    return w;
}

// The whole text must be an unsigned decimal. "12x", "-1", "+5" and values beyond the uint64 range
// all give nullopt, because from_chars stops early or reports an error.
std::optional<std::uint64_t> Zahl(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The length must lie within min..max and every character must be a digit. "007" passes with (1,
// 3); "" fails for any min above 0.
bool NurZiffern(std::string_view s, std::size_t min, std::size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Compares case-insensitively against English abbreviations only, so German forms such as "Mai" or
// "Okt" do not match.
bool IstMonat(std::string_view s) {
    static constexpr std::array<std::string_view, 12> kMonate = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3) return false;
    const std::string k = Klein(s);
    for (const auto m : kMonate) {
        if (k == m) return true;
    }
    return false;
}

// "10:15" or "2019"
bool IstUhrzeitOderJahr(std::string_view s) {
    // Four digits count as a year. Otherwise the text must be one or two digits, a colon and
    // exactly two digits, so "1:5" fails. Only digit counts are checked, not value ranges.
    if (NurZiffern(s, 4, 4)) return true;
    const auto p = s.find(':');
    return p != std::string_view::npos && NurZiffern(s.substr(0, p), 1, 2) &&
           NurZiffern(s.substr(p + 1), 2, 2);
}

// "2019-03-07" (ls --time-style=long-iso)
bool IstIsoDatum(std::string_view s) {
    // Checks the shape only: four digits, dash, two digits, dash, two digits.
    return s.size() == 10 && NurZiffern(s.substr(0, 4), 4, 4) && s[4] == '-' &&
           NurZiffern(s.substr(5, 2), 2, 2) && s[7] == '-' && NurZiffern(s.substr(8, 2), 2, 2);
}

// The first character must be a file type letter and the next nine must come from the permission
// alphabet. "drwxr-xr-x" passes; "total" fails on its length.
bool IstRechte(std::string_view s) {
    if (s.size() < 10) return false;
    static constexpr std::string_view kTypen = "-dlbcpsD";
    static constexpr std::string_view kRechte = "rwxsStTlL-";
    if (kTypen.find(s[0]) == std::string_view::npos) return false;
    for (std::size_t i = 1; i < 10; ++i) {
        if (kRechte.find(s[i]) == std::string_view::npos) return false;
    }
    // an ACL or extended attribute mark may follow ("+", "@", ".")
    return s.size() == 10 || (s.size() == 11 && (s[10] == '+' || s[10] == '@' || s[10] == '.'));
}

bool IstPunktname(std::string_view n) {
    return n == "." || n == "..";
}

// The rest of the line after the word that ends at `ende`, one separating blank skipped.
std::string_view RestNach(std::string_view zeile, std::size_t ende) {
    // Further blanks belong to the name. An ende at or past the end of the line gives an empty
    // rest.
    if (ende < zeile.size() && (zeile[ende] == ' ' || zeile[ende] == '\t')) ++ende;
    return ende < zeile.size() ? zeile.substr(ende) : std::string_view{};
}

// "01-23-20", "01-23-2020", "01/23/2020"
bool IstDosDatum(std::string_view s) {
    // The separator at index 2 must repeat at index 5. The year part may have 2 to 4 digits, but
    // the length test already limits it to 2 or 4.
    if (s.size() != 8 && s.size() != 10) return false;
    const char t = s[2];
    if ((t != '-' && t != '/') || s[5] != t) return false;
    return NurZiffern(s.substr(0, 2), 2, 2) && NurZiffern(s.substr(3, 2), 2, 2) &&
           NurZiffern(s.substr(6), 2, 4);
}

// "10:15AM", "10:15", "22:15"
bool IstDosZeit(std::string_view s) {
    // An AM or PM suffix is dropped, case-insensitively, before the H:MM check, so "10:15pm"
    // passes. A bare "AM" has size 2, is left as it is, and fails the colon search.
    if (s.size() > 2) {
        const std::string ende = Gross(s.substr(s.size() - 2));
        if (ende == "AM" || ende == "PM") s.remove_suffix(2);
    }
    const auto p = s.find(':');
    return p != std::string_view::npos && NurZiffern(s.substr(0, p), 1, 2) &&
           NurZiffern(s.substr(p + 1), 2, 2);
}

}  // namespace

// The facts run up to the first blank and the name is everything after it, inner blanks kept.
// Example: "type=file;size=1234; bild.jpg" gives name "bild.jpg", groesse 1234 and ordner false. A
// line without a type fact, a cdir or pdir type, or the name "." or ".." gives empty.
std::optional<FtpEintrag> LeseMlsdZeile(std::string_view zeile) {
    const auto blank = zeile.find(' ');
    if (blank == std::string_view::npos || blank == 0) return std::nullopt;
    const std::string_view fakten = zeile.substr(0, blank);
    const std::string_view name = zeile.substr(blank + 1);
    if (name.empty() || fakten.find('=') == std::string_view::npos) return std::nullopt;
    FtpEintrag e;
    e.name = std::string(name);
    bool hatTyp = false;
    for (const auto& f : Teile(fakten, ';')) {
        const auto gleich = f.find('=');
        // Pieces without '=' are skipped rather than rejected.
        if (gleich == std::string::npos) continue;
        const std::string schluessel = Klein(f.substr(0, gleich));
        const std::string wert = f.substr(gleich + 1);
        if (schluessel == "type") {
            const std::string typ = Klein(wert);
            if (typ == "cdir" || typ == "pdir") return std::nullopt;
            // Any type other than "dir" counts as a file.
            e.ordner = typ == "dir";
            hatTyp = true;
        } else if (schluessel == "size" || schluessel == "sizd") {
            const auto g = Zahl(wert);
            if (g) e.groesse = *g;
        }
    }
    if (!hatTyp || IstPunktname(e.name)) return std::nullopt;
    return e;
}

std::optional<FtpEintrag> LeseUnixZeile(std::string_view zeile) {
    const auto w = Woerter(zeile);
    if (w.size() < 6 || !IstRechte(w[0].text)) return std::nullopt;
    // The owner and group columns vary (group missing, numeric ids, blanks in
    // names), so the date is the anchor: size, then month day time|year, then the name.
    for (std::size_t m = 2; m + 1 < w.size(); ++m) {
        std::size_t letztesDatumswort = 0;
        if (m + 2 < w.size() && IstMonat(w[m].text) && NurZiffern(w[m + 1].text, 1, 2) &&
            IstUhrzeitOderJahr(w[m + 2].text)) {
            letztesDatumswort = m + 2;
        } else if (IstIsoDatum(w[m].text) && IstUhrzeitOderJahr(w[m + 1].text)) {
            letztesDatumswort = m + 1;
        } else {
            continue;
        }
        const auto groesse = Zahl(w[m - 1].text);
        if (!groesse) continue;
        std::string_view name = RestNach(zeile, w[letztesDatumswort].ende);
        const char typ = w[0].text[0];
        // Only symbolic links have their " -> target" part cut off; other names keep an arrow as
        // part of the name.
        if (typ == 'l') {
            const auto pfeil = name.find(" -> ");
            if (pfeil != std::string_view::npos) name = name.substr(0, pfeil);
        }
        // Checked after the link target is cut off: "2020  -> z" names nothing.
        if (name.empty() || IstPunktname(name)) return std::nullopt;
        // Only type 'd' counts as a folder, so a link to a folder is listed as a file.
        return FtpEintrag{std::string(name), *groesse, typ == 'd'};
    }
    return std::nullopt;
}

// The expected order is date, time (optionally with a separate AM/PM word), then "<DIR>" or a
// size, then the name. Example: "01-23-20 10:15 AM <DIR> Bilder" has five words with "AM" at index
// 2, so i becomes 2 and the size column is w[3].
std::optional<FtpEintrag> LeseDosZeile(std::string_view zeile) {
    const auto w = Woerter(zeile);
    if (w.size() < 4 || !IstDosDatum(w[0].text)) return std::nullopt;
    std::size_t i = 1;
    if (!IstDosZeit(w[i].text)) return std::nullopt;
    // "10:15 AM" with a blank before the day half
    if (w.size() > 4 && (Gross(w[2].text) == "AM" || Gross(w[2].text) == "PM")) ++i;
    if (w.size() < i + 3) return std::nullopt;
    const std::string_view art = w[i + 1].text;
    FtpEintrag e;
    if (Gross(art) == "<DIR>") {
        e.ordner = true;
    } else {
        // Thousands separators are removed before parsing, so "1,234" gives 1234 and "1.234.567"
        // gives 1234567.
        const auto g = Zahl(ErsetzeAlle(ErsetzeAlle(art, ",", ""), ".", ""));
        if (!g) return std::nullopt;
        e.groesse = *g;
    }
    // The name starts after the size or <DIR> word with every leading blank skipped, unlike the
    // Unix form, which skips only one.
    std::string_view name = zeile.substr(w[i + 1].ende);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    if (name.empty() || IstPunktname(name)) return std::nullopt;
    e.name = std::string(name);
    return e;
}

// The Unix form is tried first; the DOS form is tried only when the Unix form rejects the line.
std::optional<FtpEintrag> LeseListenzeile(std::string_view zeile) {
    if (auto e = LeseUnixZeile(zeile)) return e;
    return LeseDosZeile(zeile);
}

namespace {

// A line of a listing that stands for no file: blank, "total 0" (or the
// German "insgesamt 0" of a localised ls), the entries "." and "..", MLSD's
// cdir and pdir.
bool IstZeileOhneDatei(std::string_view zeile, bool mlsd) {
    const auto w = Woerter(zeile);
    if (w.empty()) return true;
    // The MLSD facts are compared in lower case. A line without a blank returns false, so
    // ZeigtLeerenOrdner reports the folder as not empty.
    if (mlsd) {
        const auto blank = zeile.find(' ');
        if (blank == std::string_view::npos) return false;
        const std::string fakten = Klein(zeile.substr(0, blank));
        const std::string_view name = zeile.substr(blank + 1);
        for (const auto& f : Teile(fakten, ';')) {
            if (f == "type=cdir" || f == "type=pdir") return true;
        }
        return IstPunktname(name) && fakten.find("type=") != std::string::npos;
    }
    // "total 12" style lines are recognised: one word followed by 1 to 20 digits.
    if (w.size() == 2 && NurZiffern(w[1].text, 1, 20)) {
        const std::string wort = Klein(w[0].text);
        return wort == "total" || wort == "insgesamt";
    }
    // A LIST line for "." or ".." is recognised by a rights word or a DOS date at its start and
    // the dot name as its last word.
    return w.size() >= 4 && IstPunktname(w.back().text) && (IstRechte(w[0].text) || IstDosDatum(w[0].text));
}

}  // namespace

// An empty vector gives true, so no lines means an empty folder. A single unrecognised line gives
// false, even when LeseListe would drop that same line.
bool ZeigtLeerenOrdner(const std::vector<std::string>& zeilen, bool mlsd) {
    for (const auto& z : zeilen) {
        if (!IstZeileOhneDatei(z, mlsd)) return false;
    }
    return true;
}

// Lines that no parser understands are dropped, so the result can have fewer entries than there
// are lines.
std::vector<FtpEintrag> LeseListe(const std::vector<std::string>& zeilen, bool mlsd) {
    std::vector<FtpEintrag> eintraege;
    for (const auto& z : zeilen) {
        auto e = mlsd ? LeseMlsdZeile(z) : LeseListenzeile(z);
        if (e) eintraege.push_back(std::move(*e));
    }
    return eintraege;
}

}  // namespace kolma
