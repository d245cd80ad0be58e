/*
 * Text helpers working on single cp1252 bytes: case mapping over ASCII and the high Latin letters,
 * trimming, splitting and replacing, strict number parsing, escaping of non-printable bytes, and
 * conversion between cp1252 and UTF-8. Both directions of the conversion share one table of the
 * code points of bytes 0x80 to 0x9F. CodepunktVon and HaengeUtf8An turn cp1252 into UTF-8, and
 * Cp1252Von maps a decoded code point back. Bytes the table leaves at 0 pass through both
 * directions as the code point of the same value, so they survive a round trip.
 */
#include "core/Text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace kolma {

namespace {

// Unicode code points of cp1252 0x80-0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kCp1252Hoch = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up are their own code point; only the 0x80-0x9F row goes through
// the table.
char32_t CodepunktVon(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t c = kCp1252Hoch[b - 0x80];
        return c ? c : b;  // unassigned bytes map to the C1 control of the same value
    }
    return b;
}

// Standard UTF-8 encoding chosen by the size of the code point, e.g. 0xE9 is below 0x800, so it
// becomes 0xC0|(0xE9>>6)=0xC3 and 0x80|(0xE9&0x3F)=0xA9. In this file it is fed only by
// CodepunktVon, whose values stay below 0x10000, so the four-byte branch is not reached from here.
void HaengeUtf8An(std::string& aus, char32_t cp) {
    if (cp < 0x80) {
        aus.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        aus.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        aus.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        aus.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        aus.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        aus.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        aus.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        aus.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        aus.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        aus.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reverse of CodepunktVon: ASCII and 0xA0-0xFF map to the same byte and table values to their
// slot, e.g. the value in slot 0 gives byte 0x80; anything else that cp1252 cannot hold becomes
// '?'.
char Cp1252Von(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    // cp is at least 0x80 here, so the zero entries of the table can never match.
    for (std::size_t i = 0; i < kCp1252Hoch.size(); ++i) {
        if (kCp1252Hoch[i] == cp) return static_cast<char>(0x80 + i);
    }
    // The unassigned slots round-trip: CodepunktVon gave their byte value as the code point, so
    // e.g. 0x81 comes back as byte 0x81 rather than '?'.
    if (cp >= 0x80 && cp <= 0x9F && kCp1252Hoch[cp - 0x80] == 0) return static_cast<char>(cp);
    return '?';
}

}  // namespace

// Shifts lower-case letters down by 32 (ASCII and 0xE0-0xFE, skipping 0xF7). Four letters in the
// 0x80-0x9F row and 0xFF have partners outside that pattern and are mapped one by one. Any other
// byte, 0xDF included, is returned unchanged.
char GrossBuchstabe(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    if (b == 0x9A) return static_cast<char>(0x8A);  // š
    if (b == 0x9C) return static_cast<char>(0x8C);  // œ
    if (b == 0x9E) return static_cast<char>(0x8E);  // ž
    if (b == 0xFF) return static_cast<char>(0x9F);  // ÿ
    return c;
}

// Inverse of GrossBuchstabe for the letters it maps: 0xC0-0xDE except 0xD7 go up by 32, and the
// four special bytes go back.
char KleinBuchstabe(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 32);
    if (b == 0x8A) return static_cast<char>(0x9A);
    if (b == 0x8C) return static_cast<char>(0x9C);
    if (b == 0x8E) return static_cast<char>(0x9E);
    if (b == 0x9F) return static_cast<char>(0xFF);
    return c;
}

std::string Gross(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = GrossBuchstabe(c);
    return r;
}

std::string Klein(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = KleinBuchstabe(c);
    return r;
}

// Compares byte by byte after lower-casing both, so texts of different length never match and only
// single-byte case pairs count, e.g. "ÄB" equals "äb".
bool GleichOhneGross(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (KleinBuchstabe(a[i]) != KleinBuchstabe(b[i])) return false;
    }
    return true;
}

// Every byte up to 0x20 counts as blank, NUL and control characters included; bytes from 0x80 up
// are kept. Example: "\t x \r\n" gives "x", and an all-blank text gives "".
std::string Trimme(std::string_view s) {
    std::size_t a = 0;
    std::size_t e = s.size();
    while (a < e && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (e > a && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(a, e - a));
}

// Replaces non-overlapping matches left to right, continuing after each replacement, so "aaa" with
// "aa" -> "b" gives "ba" and inserted text is never searched again. An empty `von` would match
// everywhere, so the text is returned unchanged.
std::string ErsetzeAlle(std::string_view s, std::string_view von, std::string_view nach) {
    if (von.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t f = s.find(von, pos);
        if (f == std::string_view::npos) break;
        r.append(s.substr(pos, f - pos));
        r.append(nach);
        pos = f + von.size();
    }
    r.append(s.substr(pos));
    return r;
}

// Always yields one part more than there are separators: "a,,b" gives "a", "", "b", and the empty
// text gives one empty part.
std::vector<std::string> Teile(std::string_view s, char trenner) {
    std::vector<std::string> teile;
    std::size_t pos = 0;
    while (true) {
        const std::size_t f = s.find(trenner, pos);
        if (f == std::string_view::npos) {
            teile.emplace_back(s.substr(pos));
            break;
        }
        teile.emplace_back(s.substr(pos, f - pos));
        pos = f + 1;
    }
    return teile;
}

bool BeginntMit(std::string_view s, std::string_view anfang) {
    // substr clamps the length when s is shorter, so the comparison then fails; an empty prefix
    // always matches.
    return s.substr(0, anfang.size()) == anfang;
}

bool EndetMit(std::string_view s, std::string_view ende) {
    // The size test must come first: with ende longer than s the subtraction would wrap, and
    // substr would throw std::out_of_range.
    return s.size() >= ende.size() && s.substr(s.size() - ende.size()) == ende;
}

// Both separators count, whichever comes last: "C:\\a/b.txt" gives "b.txt". A path ending in a
// separator gives "", and one without any separator gives the whole text.
std::string DateinameAusPfad(std::string_view pfad) {
    const std::size_t p = pfad.find_last_of("\\/");
    return std::string(p == std::string_view::npos ? pfad : pfad.substr(p + 1));
}

// Checks the digits itself because strtoll would stop silently at the first non-digit. A lone sign
// gives empty, " -12 " gives -12, and a value beyond long long sets ERANGE and gives empty instead
// of a clamped value.
std::optional<long long> LeseGanzzahl(std::string_view s) {
    const std::string t = Trimme(s);
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (std::size_t j = i; j < t.size(); ++j) {
        if (t[j] < '0' || t[j] > '9') return std::nullopt;
    }
    // strtoll sets errno only on error, so errno is cleared first to tell a stale ERANGE from this
    // call's.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return v;
}

// Accepts digits with at most one '.' or ',' (turned into '.', so "1,5" gives 1.5) and an optional
// exponent after at least one digit. A second separator, a letter, a bare "e5" or a trailing "1e"
// makes the result empty.
std::optional<double> LeseDezimal(std::string_view s) {
    std::string t = Trimme(s);
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    bool ziffer = false;
    bool trenner = false;
    for (std::size_t j = i; j < t.size(); ++j) {
        if (t[j] >= '0' && t[j] <= '9') {
            ziffer = true;
        } else if ((t[j] == '.' || t[j] == ',') && !trenner) {
            trenner = true;
            t[j] = '.';
        } else if ((t[j] == 'e' || t[j] == 'E') && ziffer && j + 1 < t.size()) {
            // exponent: the rest must be an optional sign and digits
            std::size_t k = j + 1;
            // A sign alone is not an exponent: "1e+" ends here with empty.
            if (t[k] == '+' || t[k] == '-') ++k;
            if (k == t.size()) return std::nullopt;
            for (; k < t.size(); ++k) {
                if (t[k] < '0' || t[k] > '9') return std::nullopt;
            }
            // Everything after 'e' has been checked, so the outer loop need not look further.
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!ziffer) return std::nullopt;
    // from_chars ignores the process locale (a German locale would read "1.5" as 1).
    double v = 0;
    // std::from_chars does not accept a leading '+', so it is skipped; a '-' is left for
    // from_chars.
    const char* anfang = t.data() + (t[0] == '+' ? 1 : 0);
    const auto [ende, fehler] = std::from_chars(anfang, t.data() + t.size(), v);
    // A result that does not use up the whole text, or lies outside the double range, is rejected
    // as well.
    if (fehler != std::errc() || ende != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string Cp1252NachUtf8(std::string_view s) {
    std::string r;
    // Reserves an eighth extra for multi-byte characters; the string still grows beyond that if
    // needed.
    r.reserve(s.size() + s.size() / 8);
    for (const char c : s) HaengeUtf8An(r, CodepunktVon(static_cast<unsigned char>(c)));
    return r;
}

// Example: ESC (0x1B) becomes the four characters "\x1B", while a tab stays as it is.
std::string MaskiereSteuerzeichen(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        const bool steuer = (b < 0x20 && c != '\t' && c != '\r' && c != '\n') || b == 0x7F;
        // These five bytes are the zero slots of kCp1252Hoch.
        const bool undefiniert = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (!steuer && !undefiniert) {
            r.push_back(c);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        r += "\\x";
        r.push_back(kHex[b >> 4]);
        r.push_back(kHex[b & 0x0F]);
    }
    return r;
}

// Decodes UTF-8 by the lead byte's length and maps each code point with Cp1252Von. A stray lead
// byte gives '?' and moves on by one byte. A sequence cut off by the end gives one '?' and ends
// the text. A bad continuation byte gives '?' for the lead only, and the following bytes are read
// again as leads. Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9, written as byte 0xE9.
std::string Utf8NachCp1252(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        std::size_t laenge = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            laenge = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            laenge = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            laenge = 4;
        } else {
            r.push_back('?');
            ++i;
            continue;
        }
        if (i + laenge > s.size()) {
            r.push_back('?');
            break;
        }
        bool gueltig = true;
        for (std::size_t k = 1; k < laenge; ++k) {
            const auto f = static_cast<unsigned char>(s[i + k]);
            if ((f & 0xC0) != 0x80) {
                gueltig = false;
                break;
            }
            cp = (cp << 6) | (f & 0x3F);
        }
        if (!gueltig) {
            r.push_back('?');
            ++i;
            continue;
        }
        r.push_back(Cp1252Von(cp));
        i += laenge;
    }
    return r;
}

}  // namespace kolma
