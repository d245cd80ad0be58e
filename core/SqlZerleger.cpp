/*
 * Splits an SQL script, fed in pieces, into statements by tracking quotes, comments and a
 * delimiter that can change. Fuettere keeps the unfinished last line in rest_ and passes whole
 * lines to Verarbeite. Verarbeite dispatches on zustand_ and hands text outside quotes and
 * comments to VerarbeiteNormal. GibAus trims each finished statement and passes it to ausgabe_.
 * Ende must follow the last piece: it processes the rest, emits a last statement that has no
 * delimiter, and resets the delimiter, the state and the executable-comment flag, so a new script
 * can follow. TeileSqlScript does all of this for one text.
 */
#include "core/SqlZerleger.h"

#include "core/Text.h"

namespace kolma {

namespace {
bool IstLeerzeichen(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// "--" starts a comment only when a blank or control character follows.
bool IstKommentarEnde(std::string_view t, std::size_t i) {
    // "--x" is no comment; "-- x" is, and so is "--" at the end of the text.
    return i >= t.size() || static_cast<unsigned char>(t[i]) <= ' ';
}
}  // namespace

void SqlZerleger::Fuettere(std::string_view text) {
    // Whole lines only: every look-ahead (quotes, comment marks, delimiter,
    // a DELIMITER line) then finds its characters in the same piece.
    auto nl = text.rfind('\n');
    // A piece without a line end waits whole in rest_.
    if (nl == std::string_view::npos) {
        rest_.append(text);
        return;
    }
    // The buffered start of a line is completed with this piece's first line and processed as one
    // line.
    if (!rest_.empty()) {
        const auto erstes = text.find('\n');
        rest_.append(text.substr(0, erstes + 1));
        Verarbeite(rest_, false);
        rest_.clear();
        text.remove_prefix(erstes + 1);
        // Searched again in the shortened text; it becomes npos when the first line end was the
        // only one.
        nl = text.rfind('\n');
    }
    if (nl != std::string_view::npos) {
        Verarbeite(text.substr(0, nl + 1), false);
        text.remove_prefix(nl + 1);
    }
    // Whatever follows the last line end waits for the next piece.
    rest_.assign(text);
}

void SqlZerleger::Ende() {
    // rest_ is emptied before processing; amEnde lets an open comment end there.
    const std::string rest = std::move(rest_);
    rest_.clear();
    Verarbeite(rest, true);
    GibAus();
    statement_.clear();
    delimiter_ = ";";
    zustand_ = Zustand::Normal;
    ausfuehrbar_ = false;
}

void SqlZerleger::GibAus() {
    std::size_t n = statement_.size();
    while (n > 0 && IstLeerzeichen(statement_[n - 1])) --n;
    statement_.resize(n);
    // The flag is true when the statement closed under a delimiter other than ";".
    if (!statement_.empty()) ausgabe_(SqlStatement{statement_, delimiter_ != ";"});
    statement_.clear();
}

bool SqlZerleger::LeseDelimiterZeile(std::string_view t, std::size_t& i) {
    static constexpr std::string_view kWort = "delimiter";
    // At least one character must follow the word, and it must be a blank or tab: "DELIMITER $$"
    // sets "$$", while "delimiter;" is ordinary text.
    if (t.size() - i <= kWort.size() || !GleichOhneGross(t.substr(i, kWort.size()), kWort)) return false;
    const char danach = t[i + kWort.size()];
    if (danach != ' ' && danach != '\t') return false;
    // Only the first run of non-blanks on the line becomes the delimiter; i moves to the line end,
    // and the line end is then skipped as a blank.
    auto ende = t.find('\n', i);
    if (ende == std::string_view::npos) ende = t.size();
    std::size_t a = i + kWort.size();
    while (a < ende && IstLeerzeichen(t[a])) ++a;
    std::size_t b = a;
    while (b < ende && !IstLeerzeichen(t[b])) ++b;
    if (b == a) return false;
    delimiter_.assign(t.substr(a, b - a));
    i = ende;
    return true;
}

std::size_t SqlZerleger::VerarbeiteNormal(std::string_view t, std::size_t i) {
    // d0 gives a cheap first-character test before the whole delimiter is compared; it is
    // refreshed after a DELIMITER line.
    char d0 = delimiter_[0];
    auto besonders = [&](char c) {
        switch (c) {
            case '\'':
            case '"':
            case '`':
            case '#':
            case '-':
            case '/':
            case '*':
                return true;
            default:
                return c == d0;
        }
    };
    while (i < t.size()) {
        const char c = t[i];
        // A DELIMITER line is recognised only at the start of a statement, after leading blanks.
        if (statement_.empty()) {
            if (IstLeerzeichen(c)) {
                ++i;
                continue;
            }
            if ((c == 'd' || c == 'D') && !ausfuehrbar_ && LeseDelimiterZeile(t, i)) {
                d0 = delimiter_[0];
                continue;
            }
        }
        // Inside an executable comment the delimiter does not end the statement.
        if (!ausfuehrbar_ && c == d0 && t.substr(i, delimiter_.size()) == delimiter_) {
            GibAus();
            i += delimiter_.size();
            continue;
        }
        switch (c) {
            case '\'':
                // The quote stays in the statement, and Verarbeite goes on in the quote's state.
                statement_.push_back(c);
                zustand_ = Zustand::Einfach;
                return i + 1;
            case '"':
                statement_.push_back(c);
                zustand_ = Zustand::Doppelt;
                return i + 1;
            case '`':
                statement_.push_back(c);
                zustand_ = Zustand::Backtick;
                return i + 1;
            case '#':
                // A # comment is dropped, except inside an executable comment.
                if (ausfuehrbar_) break;
                zustand_ = Zustand::Zeile;
                return i + 1;
            case '-':
                if (ausfuehrbar_ || i + 1 >= t.size() || t[i + 1] != '-') break;
                if (!IstKommentarEnde(t, i + 2)) break;
                zustand_ = Zustand::Zeile;
                return i + 2;
            case '/':
                if (ausfuehrbar_ || i + 1 >= t.size() || t[i + 1] != '*') break;
                if (t.substr(i + 2, 1) == "!" || t.substr(i + 2, 2) == "M!") {
                    const std::size_t n = t[i + 2] == '!' ? 3 : 4;
                    statement_.append(t.substr(i, n));
                    ausfuehrbar_ = true;
                    i += n;
                    continue;
                }
                // A plain block comment is dropped.
                zustand_ = Zustand::Block;
                return i + 2;
            case '*':
                if (!ausfuehrbar_ || i + 1 >= t.size() || t[i + 1] != '/') break;
                statement_.append("*/");
                ausfuehrbar_ = false;
                i += 2;
                continue;
            default:
                break;
        }
        // a run of ordinary characters in one piece
        std::size_t j = i + 1;
        while (j < t.size() && !besonders(t[j])) ++j;
        statement_.append(t.substr(i, j - i));
        i = j;
    }
    return i;
}

void SqlZerleger::Verarbeite(std::string_view t, bool amEnde) {
    std::size_t i = 0;
    while (i < t.size()) {
        switch (zustand_) {
            case Zustand::Normal:
                i = VerarbeiteNormal(t, i);
                break;
            case Zustand::Einfach:
            case Zustand::Doppelt: {
                const char q = zustand_ == Zustand::Einfach ? '\'' : '"';
                std::size_t j = i;
                while (j < t.size() && t[j] != q && t[j] != '\\') ++j;
                statement_.append(t.substr(i, j - i));
                // The piece ended inside the literal; the state carries over to the next piece.
                if (j == t.size()) {
                    i = j;
                } else if (t[j] == '\\') {
                    // the escaped character, a quote included, belongs to the literal
                    statement_.append(t.substr(j, 2));
                    // Clamped when the backslash is the last character of the piece.
                    i = j + 2 < t.size() ? j + 2 : t.size();
                } else {
                    statement_.push_back(q);  // a doubled quote reopens the literal at once
                    zustand_ = Zustand::Normal;
                    i = j + 1;
                }
                break;
            }
            case Zustand::Backtick: {
                // Backtick names have no escapes; the next backtick closes them.
                const auto j = t.find('`', i);
                if (j == std::string_view::npos) {
                    statement_.append(t.substr(i));
                    i = t.size();
                } else {
                    statement_.append(t.substr(i, j + 1 - i));
                    zustand_ = Zustand::Normal;
                    i = j + 1;
                }
                break;
            }
            case Zustand::Block: {
                const auto j = t.find("*/", i);
                if (j == std::string_view::npos) {
                    i = t.size();
                } else {
                    // a comment separates the words around it
                    if (!statement_.empty() && !IstLeerzeichen(statement_.back())) statement_.push_back(' ');
                    zustand_ = Zustand::Normal;
                    i = j + 2;
                }
                break;
            }
            case Zustand::Zeile: {
                const auto j = t.find('\n', i);
                if (j == std::string_view::npos) {
                    i = t.size();
                } else {
                    zustand_ = Zustand::Normal;
                    i = j;  // the line end stays part of the statement
                }
                break;
            }
        }
    }
    // A comment still open at the end just ends; Ende still emits the statement before it.
    if (amEnde && (zustand_ == Zustand::Zeile || zustand_ == Zustand::Block)) zustand_ = Zustand::Normal;
}

std::vector<std::string> TeileSqlScript(std::string_view text) {
    std::vector<std::string> statements;
    // Only the texts are collected; the delimiter flag is dropped.
    SqlZerleger z([&](const SqlStatement& s) { statements.emplace_back(s.text); });
    z.Fuettere(text);
    z.Ende();
    return statements;
}

}  // namespace kolma
