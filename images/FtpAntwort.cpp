/*
 * Parses FTP server replies: the three-digit code of a line, the data port of PASV and EPSV
 * replies, and multi-line replies collected under a byte limit. AntwortSammler::Nimm takes one
 * line at a time and returns true once the reply is complete. Hole then hands out the reply and
 * resets the collector for the next one. FtpAntwort::Text joins the lines into one message, with
 * the code once at the front.
 */
#include "images/FtpAntwort.h"

namespace kolma {

std::optional<int> AntwortCode(std::string_view zeile) {
    if (zeile.size() < 3) return std::nullopt;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = zeile[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
    }
    // For example, "230-Welcome" yields 230 and "2301" yields none. A code below 100, such as
    // "099", is not a reply code.
    if (zeile.size() > 3 && zeile[3] != ' ' && zeile[3] != '-') return std::nullopt;
    if (code < 100) return std::nullopt;
    return code;
}

// "227 Entering Passive Mode (127,0,0,1,117,48)": the port of the six numbers.
std::optional<unsigned> PasvPort(std::string_view text) {
    // The search starts past "227 " and tries each digit as the start of six comma-separated
    // numbers of 0 to 255. A failed start moves on to the next character. The four host numbers
    // are ignored: (127,0,0,1,117,48) gives 117*256+48 = 30000.
    for (std::size_t i = 4; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        unsigned zahlen[6] = {};
        std::size_t j = i;
        int n = 0;
        for (; n < 6; ++n) {
            const std::size_t anfang = j;
            unsigned v = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - anfang < 3)
                v = v * 10 + (text[j++] - '0');
            if (j == anfang || v > 255) break;
            zahlen[n] = v;
            if (n < 5) {
                if (j >= text.size() || text[j] != ',') break;
                ++j;
            }
        }
        if (n == 6) return zahlen[4] * 256 + zahlen[5];
    }
    return std::nullopt;
}

// "229 Entering Extended Passive Mode (|||6446|)"
std::optional<unsigned> EpsvPort(std::string_view text) {
    const auto klammer = text.find('(');
    // The delimiter is whatever follows "(" and must appear three times before the digits. For
    // "(|||6446|)" the digits start at klammer+4.
    if (klammer == std::string_view::npos || klammer + 5 > text.size()) return std::nullopt;
    const char d = text[klammer + 1];
    if (text[klammer + 2] != d || text[klammer + 3] != d) return std::nullopt;
    unsigned port = 0;
    std::size_t i = klammer + 4;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        port = port * 10 + static_cast<unsigned>(text[i] - '0');
        if (port > 65535) return std::nullopt;  // before the number wraps round to a port
    }
    // The port must be followed by the same delimiter, and port 0 is refused.
    if (i == klammer + 4 || i >= text.size() || text[i] != d || port == 0 || port > 65535)
        return std::nullopt;
    return port;
}

std::string AntwortZuGross(std::size_t grenze) {
    return "Die Antwort des FTP-Servers ist größer als " + std::to_string(grenze) +
           " Bytes; die Verbindung wird getrennt";
}

bool AntwortSammler::Nimm(std::string_view zeile) {
    // Two bytes per line count the CR LF the line arrived with. The line that pushes past the
    // limit throws before it is stored.
    groesse_ += zeile.size() + 2;  // CR LF
    if (groesse_ > grenze_) throw FtpGrenzfehler(AntwortZuGross(grenze_));
    if (antwort_.zeilen.empty()) {
        const auto code = AntwortCode(zeile);
        if (!code) throw FtpFehler("Unerwartete Antwort vom FTP-Server : " + std::string(zeile));
        antwort_.code = *code;
        antwort_.zeilen.emplace_back(zeile);
        // A hyphen after the code opens a multi-line reply. "230 ok" is complete at once, while
        // "230-" waits for a line "230 ..." or "230".
        mehrzeilig_ = zeile.size() > 3 && zeile[3] == '-';
        return !mehrzeilig_;
    }
    antwort_.zeilen.emplace_back(zeile);
    // Lines inside a multi-line reply may start with anything, digits included;
    // only the same code followed by a blank (or nothing) ends it.
    const auto code = AntwortCode(zeile);
    return code && *code == antwort_.code && (zeile.size() == 3 || zeile[3] == ' ');
}

FtpAntwort AntwortSammler::Hole() {
    FtpAntwort a = std::move(antwort_);
    // After the reset, the next first line is again parsed for its code and the size counts from
    // zero.
    antwort_ = {};
    mehrzeilig_ = false;
    groesse_ = 0;
    return a;
}

std::string FtpAntwort::Text() const {
    std::string text = std::to_string(code);
    const std::string praefix = text;
    for (const auto& z : zeilen) {
        std::string_view t = z;
        // The prefix is stripped only from lines carrying the reply's own code. "230-Welcome" and
        // "230 Done" give "230 Welcome Done", and lines left empty are dropped.
        if (t.substr(0, 3) == praefix && (t.size() == 3 || t[3] == ' ' || t[3] == '-'))
            t.remove_prefix(t.size() > 3 ? 4 : 3);
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        if (t.empty()) continue;
        text += ' ';
        text += t;
    }
    return text;
}

}  // namespace kolma
