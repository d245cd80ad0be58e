/*
 * Decides from a statement's text whether it may be sent again after a lost connection. Zerlege
 * splits the text into tokens, each marked with its depth in parentheses. PruefeWiederholung
 * refuses a text it cannot split, and any text with a user variable or a session-bound function;
 * it then judges by the first word. SELECT and SHOW pass, UPDATE and DELETE pass under conditions
 * checked with FindeOben and PruefeZuweisungen, and INSERT or REPLACE go to PruefeEinfuegen, which
 * records the table, the columns and the fixed nonzero numbers. LeseTabellenschluessel reads that
 * table's keys, and IstWiederholbar combines both.
 */
#include "core/SqlWiederholung.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/Text.h"

namespace kolma {

namespace {

// An opening and a closing parenthesis both carry the depth outside them, and their contents carry
// one more: in f(a), f and both parentheses have 0 and a has 1.
struct Token {
    enum class Art { Wort, Name, Text, Zahl, Variable, Zeichen };
    Art art;
    std::string text;  // words and names without quotes; a sign for Zeichen
    int tiefe = 0;     // parentheses around the token
};

// Bytes from 0x80 up count as word characters, so names in UTF-8 stay one word.
bool IstWortzeichen(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

// The tokens of a statement; false for what is not looked into (executable
// comments, an unterminated quote).
bool Zerlege(std::string_view s, std::vector<Token>& tokens) {
    int tiefe = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) <= ' ') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') return false;
        if (c == '\'' || c == '"' || c == '`') {
            std::string inhalt;
            std::size_t j = i + 1;
            bool zu = false;
            while (j < s.size()) {
                // A backslash escapes the next character only inside '…' and "…", not in backtick
                // names; a doubled quote gives one quote.
                if (s[j] == '\\' && c != '`' && j + 1 < s.size()) {
                    inhalt.push_back(s[j + 1]);
                    j += 2;
                    continue;
                }
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        inhalt.push_back(c);
                        j += 2;
                        continue;
                    }
                    zu = true;
                    ++j;
                    break;
                }
                inhalt.push_back(s[j++]);
            }
            if (!zu) return false;
            tokens.push_back({c == '`' ? Token::Art::Name : Token::Art::Text, std::move(inhalt), tiefe});
            i = j;
            continue;
        }
        // The whole run is taken, @@session.x included, and PruefeWiederholung refuses the
        // statement for it.
        if (c == '@') {
            std::size_t j = i + 1;
            while (j < s.size() && (s[j] == '@' || IstWortzeichen(s[j]) || s[j] == '.')) ++j;
            tokens.push_back({Token::Art::Variable, std::string(s.substr(i, j - i)), tiefe});
            i = j;
            continue;
        }
        const bool zahl =
            (c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9');
        if (zahl || IstWortzeichen(c)) {
            std::size_t j = i;
            while (j < s.size() && (IstWortzeichen(s[j]) || (zahl && s[j] == '.'))) ++j;
            const std::string_view wort = s.substr(i, j - i);
            // "1e5" and "12abc" (a name may start with digits) are told apart by what follows the digits
            const bool nurZahl = zahl && std::all_of(wort.begin(), wort.end(), [](char z) {
                                     return (z >= '0' && z <= '9') || z == '.' || z == 'e' || z == 'E' ||
                                            z == 'x' || z == 'X' || (z >= 'a' && z <= 'f') ||
                                            (z >= 'A' && z <= 'F');
                                 });
            tokens.push_back({nurZahl ? Token::Art::Zahl : Token::Art::Wort, std::string(wort), tiefe});
            i = j;
            continue;
        }
        // The depth is lowered before the push, so the closing parenthesis gets the same depth as
        // its opening one.
        if (c == ')') --tiefe;
        tokens.push_back({Token::Art::Zeichen, std::string(1, c), c == '(' ? tiefe++ : tiefe});
        ++i;
    }
    // Unbalanced parentheses refuse the text.
    return tiefe == 0;
}

bool IstWort(const Token& t, std::string_view wort) {
    return t.art == Token::Art::Wort && GleichOhneGross(t.text, wort);
}

bool IstZeichen(const Token& t, char c) {
    return t.art == Token::Art::Zeichen && t.text[0] == c;
}

bool IstBezeichner(const Token& t) {
    return t.art == Token::Art::Wort || t.art == Token::Art::Name;
}

// Functions whose value belongs to the session or changes from call to call.
bool IstSitzungsfunktion(const Token& t) {
    static constexpr std::array<std::string_view, 10> kNamen = {
        "LAST_INSERT_ID", "CONNECTION_ID", "ROW_COUNT", "FOUND_ROWS", "RAND",
        "UUID",           "UUID_SHORT",    "GET_LOCK",  "SLEEP",      "NEXTVAL"};
    // Only bare words are matched; a name in backticks is a Name token.
    if (t.art != Token::Art::Wort) return false;
    return std::any_of(kNamen.begin(), kNamen.end(),
                       [&](std::string_view n) { return GleichOhneGross(t.text, n); });
}

// The first token from `ab` on at the outermost level that is one of the words.
std::size_t FindeOben(const std::vector<Token>& t, std::size_t ab,
                      std::initializer_list<std::string_view> woerter) {
    for (std::size_t i = ab; i < t.size(); ++i) {
        if (t[i].tiefe != 0) continue;
        for (const auto w : woerter) {
            if (IstWort(t[i], w)) return i;
        }
    }
    // t.size() means none; callers compare against it.
    return t.size();
}

// Where the parenthesis opened at `auf` closes.
std::size_t Schliessende(const std::vector<Token>& t, std::size_t auf) {
    for (std::size_t i = auf + 1; i < t.size(); ++i) {
        // Matching by equal depth works because both parentheses of a pair carry the outer depth.
        if (IstZeichen(t[i], ')') && t[i].tiefe == t[auf].tiefe) return i;
    }
    return t.size();
}

// Assignments "a = expr, b = expr" in [ab, bis) at the outermost level: the
// names set, and false when a value reads one of them (a second run would
// build on the first run's result). VALUES(x) names the value the row brings.
bool PruefeZuweisungen(const std::vector<Token>& t, std::size_t ab, std::size_t bis,
                       std::vector<std::string>* gesetzt = nullptr,
                       std::vector<const Token*>* einzelwerte = nullptr) {
    struct Zuweisung {
        std::string name;
        std::size_t von, bis;
    };
    std::vector<Zuweisung> liste;
    std::size_t anfang = ab;
    // The loop runs up to i == bis so that the last piece also closes. Each piece between depth-0
    // commas needs a depth-0 '=' with a name before it; "a = a + 1" records a, then finds a in its
    // own value and gives false.
    for (std::size_t i = ab; i <= bis; ++i) {
        if (i < bis && !(IstZeichen(t[i], ',') && t[i].tiefe == 0)) continue;
        std::size_t gleich = anfang;
        while (gleich < i && !(IstZeichen(t[gleich], '=') && t[gleich].tiefe == 0)) ++gleich;
        if (gleich == anfang || gleich >= i || !IstBezeichner(t[gleich - 1])) return false;
        liste.push_back({t[gleich - 1].text, gleich + 1, i});
        anfang = i + 1;
    }
    for (const auto& z : liste) {
        for (std::size_t i = z.von; i < z.bis; ++i) {
            if (IstWort(t[i], "VALUES") && i + 1 < z.bis && IstZeichen(t[i + 1], '(')) {
                // The whole VALUES(…) is skipped: i lands on its closing parenthesis and the loop
                // steps past it.
                i = Schliessende(t, i + 1);
                continue;
            }
            // A name followed by '(' is a function call, not a column.
            if (!IstBezeichner(t[i]) || (i + 1 < z.bis && IstZeichen(t[i + 1], '('))) continue;
            for (const auto& ziel : liste) {
                if (GleichOhneGross(t[i].text, ziel.name)) return false;
            }
        }
        if (gesetzt) gesetzt->push_back(z.name);
        // A value is recorded only when it is one token: "id = 5" gives the 5, and "id = 5 + 0"
        // gives nullptr.
        if (einzelwerte) einzelwerte->push_back(z.bis == z.von + 1 ? &t[z.von] : nullptr);
    }
    return !liste.empty();
}

bool IstFesteZahl(const Token* t) {
    if (!t || t->art != Token::Art::Zahl) return false;
    // "7" and "0.5" count; "0" and "0.00" do not.
    return t->text.find_first_not_of("0.") != std::string::npos;
}

std::string Zitiert(std::string_view name) {
    // Backticks inside are doubled: a`b gives `a``b`.
    return "`" + ErsetzeAlle(name, "`", "``") + "`";
}

Wiederholpruefung PruefeEinfuegen(const std::vector<Token>& t) {
    Wiederholpruefung p;
    // Index 0 is INSERT or REPLACE; the modifiers that follow are skipped.
    std::size_t i = 1;
    while (i < t.size() &&
           (IstWort(t[i], "LOW_PRIORITY") || IstWort(t[i], "DELAYED") || IstWort(t[i], "HIGH_PRIORITY") ||
            IstWort(t[i], "IGNORE") || IstWort(t[i], "INTO")))
        ++i;
    // Every early return leaves art at Nein.
    if (i >= t.size() || !IstBezeichner(t[i])) return p;
    p.tabelle = Zitiert(t[i].text);
    ++i;
    if (i + 1 < t.size() && IstZeichen(t[i], '.') && IstBezeichner(t[i + 1])) {
        p.tabelle += "." + Zitiert(t[i + 1].text);
        i += 2;
    }
    // A statement with PARTITION is not analysed and stays refused.
    if (i < t.size() && IstWort(t[i], "PARTITION")) return p;
    if (i < t.size() && IstZeichen(t[i], '(')) {
        // A parenthesis that opens a subquery is not a column list.
        if (i + 1 < t.size() && (IstWort(t[i + 1], "SELECT") || IstWort(t[i + 1], "WITH"))) return p;
        const std::size_t zu = Schliessende(t, i);
        for (std::size_t k = i + 1; k < zu; ++k) {
            if (IstBezeichner(t[k])) {
                p.spalten.push_back(t[k].text);
            } else if (!IstZeichen(t[k], ',')) {
                return p;
            }
        }
        i = zu + 1;
    }
    if (i >= t.size()) return p;
    // A depth-0 ON must begin a full ON DUPLICATE KEY UPDATE whose assignments pass. When there is
    // none, odku is t.size(), so the VALUES loop below runs to the end.
    const std::size_t odku = FindeOben(t, i, {"ON"});
    if (odku < t.size()) {
        if (odku + 3 >= t.size() || !IstWort(t[odku + 1], "DUPLICATE") || !IstWort(t[odku + 2], "KEY") ||
            !IstWort(t[odku + 3], "UPDATE") || !PruefeZuweisungen(t, odku + 4, t.size()))
            return p;
    }
    if (IstWort(t[i], "VALUES") || IstWort(t[i], "VALUE")) {
        // every row: which places hold a number other than 0
        std::vector<bool> fest;
        bool ersteZeile = true;
        std::size_t k = i + 1;
        while (k < odku) {
            // Each row must be a parenthesised group at depth 0.
            if (!IstZeichen(t[k], '(') || t[k].tiefe != 0) return p;
            const std::size_t zu = Schliessende(t, k);
            std::vector<bool> zeile;
            std::size_t wertAnfang = k + 1;
            for (std::size_t m = k + 1; m <= zu; ++m) {
                // The values of a row are split at commas of depth 1, the level just inside the
                // row's parentheses.
                if (m < zu && !(IstZeichen(t[m], ',') && t[m].tiefe == 1)) continue;
                zeile.push_back(m == wertAnfang + 1 && IstFesteZahl(&t[wertAnfang]));
                wertAnfang = m + 1;
            }
            if (ersteZeile) {
                fest = zeile;
                ersteZeile = false;
            } else {
                for (std::size_t m = 0; m < fest.size(); ++m)
                    fest[m] = fest[m] && m < zeile.size() && zeile[m];
            }
            k = zu + 1;
            if (k < odku && IstZeichen(t[k], ',')) ++k;
        }
        for (std::size_t m = 0; m < fest.size(); ++m) {
            if (!fest[m]) continue;
            // Places beyond the named columns get "", which matches no counter column.
            p.festeZahlen.push_back(p.spalten.empty()      ? "#" + std::to_string(m)
                                    : m < p.spalten.size() ? p.spalten[m]
                                                           : "");
        }
    } else if (IstWort(t[i], "SET")) {
        // The SET form takes its columns from the assignments, so a column list as well is
        // refused.
        if (!p.spalten.empty()) return p;
        std::vector<const Token*> werte;
        if (!PruefeZuweisungen(t, i + 1, odku, &p.spalten, &werte)) return p;
        for (std::size_t m = 0; m < werte.size(); ++m) {
            if (IstFesteZahl(werte[m])) p.festeZahlen.push_back(p.spalten[m]);
        }
    } else if (!IstWort(t[i], "SELECT") && !IstWort(t[i], "WITH") && !IstWort(t[i], "TABLE")) {
        return p;
    }
    p.art = Wiederholpruefung::Art::JeNachTabelle;
    return p;
}

}  // namespace

Wiederholpruefung PruefeWiederholung(std::string_view statement) {
    using Art = Wiederholpruefung::Art;
    std::vector<Token> t;
    // A text that cannot be split, or an empty one, gives the default Nein.
    if (!Zerlege(statement, t) || t.empty()) return {};
    for (const Token& k : t) {
        if (k.art == Token::Art::Variable || IstSitzungsfunktion(k)) return {};
    }
    Wiederholpruefung p;
    if (IstWort(t[0], "SELECT") || IstWort(t[0], "SHOW")) {
        p.art = Art::Ja;
    } else if (IstWort(t[0], "UPDATE")) {
        // UPDATE needs a depth-0 SET and no depth-0 LIMIT after it. Its assignments run up to
        // WHERE, ORDER or LIMIT and must not read a column they set.
        const std::size_t set = FindeOben(t, 1, {"SET"});
        const std::size_t ende = FindeOben(t, set, {"WHERE", "ORDER", "LIMIT"});
        if (set < t.size() && FindeOben(t, set, {"LIMIT"}) == t.size() && PruefeZuweisungen(t, set + 1, ende))
            p.art = Art::Ja;
    } else if (IstWort(t[0], "DELETE")) {
        // DELETE passes unless it has a depth-0 LIMIT.
        if (FindeOben(t, 1, {"LIMIT"}) == t.size()) p.art = Art::Ja;
    } else if (IstWort(t[0], "INSERT") || IstWort(t[0], "REPLACE")) {
        p = PruefeEinfuegen(t);
    }
    return p;
}

// The table is put into the queries as given, so callers pass the already quoted
// Wiederholpruefung::tabelle. Both queries go out in one Sammelabfrage.
Tabellenschluessel LeseTabellenschluessel(MyCon& con, const std::string& tabelle) {
    Tabellenschluessel t;
    try {
        const std::vector<Stapelergebnis> r =
            con.Sammelabfrage({"SHOW COLUMNS FROM " + tabelle, "SHOW INDEX FROM " + tabelle});
        const Ergebnis& spalten = r.at(0).Zeilen();
        for (std::size_t i = 0; i < spalten.Anzahl(); ++i) {
            if (Klein(spalten.Text(i, "Extra")).find("auto_increment") == std::string::npos) continue;
            t.zaehler = spalten.Text(i, "Field");
            // The row index is the column's place. If several columns are auto_increment, the last
            // one is kept.
            t.zaehlerPlatz = i;
        }
        const Ergebnis& schluessel = r.at(1).Zeilen();
        for (std::size_t i = 0; i < schluessel.Anzahl(); ++i) {
            // Non_unique 0 marks a primary or unique key.
            if (schluessel.Zahl(i, "Non_unique") == 0) t.eindeutig = true;
        }
        t.gelesen = true;
    } catch (const DatenbankFehler&) {
        // a table that cannot be read is not relied on
    }
    return t;
}

bool IstWiederholbar(const Wiederholpruefung& p, const Tabellenschluessel& t) {
    if (p.art != Wiederholpruefung::Art::JeNachTabelle) return p.art == Wiederholpruefung::Art::Ja;
    if (!t.gelesen) return false;
    // Without a counter, a unique key alone decides.
    if (t.zaehler.empty()) return t.eindeutig;
    // The row must bring its own value for the counter, or a second run adds a second row.
    const std::string name = p.spalten.empty() ? "#" + std::to_string(t.zaehlerPlatz) : t.zaehler;
    return std::any_of(p.festeZahlen.begin(), p.festeZahlen.end(),
                       [&](const std::string& f) { return GleichOhneGross(f, name); });
}

}  // namespace kolma
