#include "upload/Transferdatei.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

#include "core/Text.h"
#include "core/TransferLog.h"

namespace kolma {

namespace {

// The characters that end a run of plain text outside quotes.
constexpr std::array<bool, 256> Tabelle(std::string_view zeichen) {
    std::array<bool, 256> t{};
    for (const char c : zeichen) t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> kBesonders = Tabelle(std::string_view("\";\r\n\0", 5));

}  // namespace

// Raw rows of the file: a row ends at CR, LF or CR LF and is split at ";", both
// only outside double quotes. The fields keep their quotes; Feldwert() removes them.
class Zeilenleser {
  public:
    enum class Ergebnis { Zeile, Ende, ZuLang, ZuVieleFelder, Nullbyte };

    explicit Zeilenleser(const fs::path& datei) : ein_(datei, std::ios::binary) {
        if (!ein_)
            throw TransferdateiFehler("Die Datei \"" + TextAusPfad(datei) + "\" kann nicht geöffnet werden.");
    }

    // Reads the next row into `felder`; `laenge` receives its characters (line end excluded).
    // With `nurFeld` only the first field and that one keep their text; the
    // others stay empty (a check of the rows needs the article number, whether
    // the row is empty, and the lengths, not the texts).
    Ergebnis Lies(std::vector<std::string>& felder, std::size_t& laenge,
                  std::optional<std::size_t> nurFeld = std::nullopt) {
        laenge = 0;
        if (amAnfang_) UeberspringeBom();
        if (!Fuelle()) {
            felder.clear();
            return Ergebnis::Ende;
        }
        // The strings of the previous row are reused: a row costs no allocation
        // once the fields have grown to their size.
        std::size_t n = 0;
        const auto fertig = [&felder, &n](Ergebnis e) {
            felder.resize(n);
            return e;
        };
        NeuesFeld(felder, n);
        bool inAnfuehrung = false;
        const auto behalten = [&nurFeld, &n] { return !nurFeld || n == 1 || *nurFeld == n - 1; };
        for (;;) {
            if (!Fuelle()) return fertig(Ergebnis::Zeile);  // last row without line end
            // The characters up to the next one that means something, in one piece.
            const char* anfang = puffer_.data() + pos_;
            const char* const pufferEnde = puffer_.data() + ende_;
            const char* stop = anfang;
            if (inAnfuehrung) {
                // long texts: the next quote and a NUL before it, found by the library's fast search
                const auto rest = static_cast<std::size_t>(pufferEnde - anfang);
                const void* quote = std::memchr(anfang, '"', rest);
                stop = quote ? static_cast<const char*>(quote) : pufferEnde;
                if (const void* nul = std::memchr(anfang, '\0', static_cast<std::size_t>(stop - anfang)))
                    stop = static_cast<const char*>(nul);
            } else {
                while (stop != pufferEnde && !kBesonders[static_cast<unsigned char>(*stop)]) ++stop;
            }
            if (stop != anfang) {
                const auto lauf = static_cast<std::size_t>(stop - anfang);
                if (laenge + lauf > kMaxZeilenlaenge) return fertig(Ergebnis::ZuLang);
                if (behalten()) felder[n - 1].append(anfang, lauf);
                laenge += lauf;
                pos_ += lauf;
                continue;
            }
            const int c = Zeichen();
            if (!inAnfuehrung && (c == '\r' || c == '\n')) {
                if (c == '\r' && Vorschau() == '\n') Zeichen();
                return fertig(Ergebnis::Zeile);
            }
            if (++laenge > kMaxZeilenlaenge) return fertig(Ergebnis::ZuLang);
            if (c == 0) return fertig(Ergebnis::Nullbyte);
            if (c == '"') {
                // Inside quotes a doubled quote is a quote character and does not switch.
                if (inAnfuehrung && Vorschau() == '"') {
                    Zeichen();
                    if (++laenge > kMaxZeilenlaenge) return fertig(Ergebnis::ZuLang);
                    if (behalten()) felder[n - 1] += "\"\"";
                    continue;
                }
                inAnfuehrung = !inAnfuehrung;
                if (behalten()) felder[n - 1] += '"';
            } else {  // ";" outside quotes
                if (n == kMaxFelder) return fertig(Ergebnis::ZuVieleFelder);
                NeuesFeld(felder, n);
            }
        }
    }

    void ZurueckZumAnfang() {
        ein_.clear();
        ein_.seekg(0);
        pos_ = ende_ = 0;
        amAnfang_ = true;
        if (!ein_) throw TransferdateiFehler(std::string(kMeldungExportdateiNichtGeoeffnet));
    }

  private:
    static void NeuesFeld(std::vector<std::string>& felder, std::size_t& n) {
        if (n == felder.size()) {
            felder.emplace_back();
        } else {
            felder[n].clear();
        }
        ++n;
    }

    // A file saved by an editor as UTF-8 may begin with a byte-order mark; it is
    // no part of the first value.
    void UeberspringeBom() {
        amAnfang_ = false;
        if (!Fuelle() || ende_ - pos_ < 3) return;
        if (puffer_[pos_] == '\xEF' && puffer_[pos_ + 1] == '\xBB' && puffer_[pos_ + 2] == '\xBF') pos_ += 3;
    }

    bool Fuelle() {
        if (pos_ < ende_) return true;
        ein_.read(puffer_.data(), static_cast<std::streamsize>(puffer_.size()));
        if (ein_.bad()) throw TransferdateiFehler(std::string(kMeldungExportdateiNichtGeoeffnet));
        pos_ = 0;
        ende_ = static_cast<std::size_t>(ein_.gcount());
        return ende_ > 0;
    }
    int Zeichen() { return Fuelle() ? static_cast<unsigned char>(puffer_[pos_++]) : -1; }
    int Vorschau() { return Fuelle() ? static_cast<unsigned char>(puffer_[pos_]) : -1; }

    std::ifstream ein_;
    std::array<char, 65536> puffer_{};
    std::size_t pos_ = 0;
    std::size_t ende_ = 0;
    bool amAnfang_ = true;
};

namespace {

std::string TrimmeLeerUndTab(std::string_view s) {
    std::size_t a = 0;
    std::size_t e = s.size();
    while (a < e && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (e > a && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(a, e - a));
}

bool IstLeereZeile(const std::vector<std::string>& felder, std::size_t laenge) {
    return laenge == 0 || (felder.size() == 1 && TrimmeLeerUndTab(felder.front()).empty());
}

std::string Grund(Zeilenleser::Ergebnis e, long long zeile) {
    const std::string wo = "Zeile " + std::to_string(zeile) + ": ";
    switch (e) {
        case Zeilenleser::Ergebnis::ZuLang:
            return wo + "länger als " + std::to_string(kMaxZeilenlaenge) + " Zeichen";
        case Zeilenleser::Ergebnis::ZuVieleFelder:
            return wo + "mehr als " + std::to_string(kMaxFelder) + " Felder";
        case Zeilenleser::Ergebnis::Nullbyte:
            return wo + "enthält ein Nullbyte, die Datei ist keine Textdatei";
        default:
            return {};
    }
}

}  // namespace

fs::path TransferdateiPfad(const fs::path& exportOrdner, std::string_view laufname) {
    return FindeOhneGross(exportOrdner, std::string(laufname) + ".TXT");
}

int ZaehleSpalten(const fs::path& datei) {
    Zeilenleser leser(datei);
    std::vector<std::string> felder;
    std::size_t laenge = 0;
    // An over-long first row still gives the fields seen so far; opening the file then refuses it.
    if (leser.Lies(felder, laenge) == Zeilenleser::Ergebnis::Ende || laenge == 0) return 0;
    return static_cast<int>(felder.size());
}

int ZaehleSpalten(const fs::path& datei, TransferLog& log) {
    const int anzahl = ZaehleSpalten(datei);
    log.Info("Artikelexport : Anzahl der Datenspalten : " + std::to_string(anzahl));
    return anzahl;
}

std::string SpaltenanzahlMeldung(std::string_view webadresse) {
    return "Die Anzahl der übertragenen Spalten stimmt nicht mit den Vorgaben überein.\r\n\r\n"
           "Bitte überprüfen Sie die Version der KOLMA und des KOLMASHOP-Moduls.\r\n"
           "Ggf. ist ein Update erforderlich.\r\n\r\n"
           "Updates werden auf unserer HomePage : " +
           std::string(webadresse) + " bekanntgegeben.";
}

std::string Feldwert(std::string_view roh, std::size_t breite) {
    std::string wert = TrimmeLeerUndTab(roh);
    if (wert.size() >= 2 && wert.front() == '"' && wert.back() == '"') {
        wert = ErsetzeAlle(std::string_view(wert).substr(1, wert.size() - 2), "\"\"", "\"");
    }
    const std::size_t max = std::min(breite, kMaxFeldlaenge);
    if (wert.size() > max) wert.resize(max);
    return wert;
}

Transferdatei::Transferdatei(const fs::path& datei, const Spaltenlayout& layout,
                             const std::function<void(const std::string&)>& jedeNummer)
    : layout_(layout) {
    try {
        leser_ = std::make_unique<Zeilenleser>(datei);
    } catch (const TransferdateiFehler& f) {
        throw TransferdateiFehler(std::string(kMeldungExportdateiNichtGeoeffnet), f.what());
    }
    const std::size_t nummer = *layout_.Position(Spalte::Nummer);
    const std::size_t breite = layout_.Spalten()[nummer].breite;
    std::size_t laenge = 0;
    for (long long zeile = 1;; ++zeile) {
        const auto ergebnis = leser_->Lies(felder_, laenge, nummer);
        if (ergebnis == Zeilenleser::Ergebnis::Ende) break;
        if (ergebnis != Zeilenleser::Ergebnis::Zeile)
            throw TransferdateiFehler(std::string(kMeldungExportdateiNichtGeoeffnet), Grund(ergebnis, zeile));
        if (IstLeereZeile(felder_, laenge)) continue;
        ++anzahl_;
        if (nummer < felder_.size() && !Trimme(Feldwert(felder_[nummer], kMaxFeldlaenge)).empty()) {
            ++mitNummer_;
            if (jedeNummer) {
                // empty after the cut to the width: not looked up, as the upload would not find it either
                const std::string wert = Trimme(Feldwert(felder_[nummer], breite));
                if (!wert.empty()) jedeNummer(wert);
            }
        }
    }
    leser_->ZurueckZumAnfang();
}

Transferdatei::~Transferdatei() = default;

bool Transferdatei::Naechste() {
    std::size_t laenge = 0;
    for (;;) {
        const auto ergebnis = leser_->Lies(felder_, laenge);
        if (ergebnis == Zeilenleser::Ergebnis::Ende) {
            for (auto& w : werte_) w.clear();
            return false;
        }
        // The rows were checked when the file was opened; a file changed since then is refused.
        if (ergebnis != Zeilenleser::Ergebnis::Zeile)
            throw TransferdateiFehler(std::string(kMeldungExportdateiNichtGeoeffnet));
        if (!IstLeereZeile(felder_, laenge)) break;
    }
    ++nummer_;
    const auto spalten = layout_.Spalten();
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        // Short rows: the missing columns are empty; surplus fields are ignored.
        const std::string_view roh = i < felder_.size() ? std::string_view(felder_[i]) : std::string_view();
        werte_[static_cast<std::size_t>(spalten[i].spalte)] = Feldwert(roh, spalten[i].breite);
    }
    return true;
}

const std::string& Transferdatei::Wert(std::string_view name) const {
    const auto s = SpalteAusName(name);
    if (!s) throw std::invalid_argument("Unbekannte Spalte der Exportdatei: " + std::string(name));
    return Wert(*s);
}

}  // namespace kolma
