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
    if (zeile.size() > 3 && zeile[3] != ' ' && zeile[3] != '-') return std::nullopt;
    if (code < 100) return std::nullopt;
    return code;
}

std::string AntwortZuGross(std::size_t grenze) {
    return "Die Antwort des FTP-Servers ist größer als " + std::to_string(grenze) +
           " Bytes; die Verbindung wird getrennt";
}

bool AntwortSammler::Nimm(std::string_view zeile) {
    groesse_ += zeile.size() + 2;  // CR LF
    if (groesse_ > grenze_) throw FtpGrenzfehler(AntwortZuGross(grenze_));
    if (antwort_.zeilen.empty()) {
        const auto code = AntwortCode(zeile);
        if (!code) throw FtpFehler("Unerwartete Antwort vom FTP-Server : " + std::string(zeile));
        antwort_.code = *code;
        antwort_.zeilen.emplace_back(zeile);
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
