#include "autouploader/Dbf.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Text.h"

namespace kolma {

namespace {

constexpr std::size_t kPufferBytes = 256 * 1024;
constexpr std::size_t kMemoFenster = 64 * 1024;

std::uint32_t Le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads up to `laenge` bytes at `versatz`; fewer at the end of the file.
std::size_t LeseAn(const DateiHandle& datei, char* ziel, std::size_t laenge, long long versatz) {
    return datei.LeseAn(ziel, laenge, static_cast<std::uint64_t>(versatz));
}

std::string_view OhneRaender(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Trailing blanks removed, eight at a time where the field is mostly blank
// (the text fields of a table are).
std::string_view OhneBlanksRechts(std::string_view s) {
    constexpr char kAcht[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    while (s.size() >= 8 && std::memcmp(s.data() + s.size() - 8, kAcht, 8) == 0) s.remove_suffix(8);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

DateiHandle OeffneLesend(const fs::path& pfad) {
    return DateiHandle(pfad);
}

[[noreturn]] void Ungueltig() {
    throw DbfFehler("Invalid DBF file.");
}

}  // namespace

DbfTabelle::DbfTabelle(const fs::path& ordner, std::string_view name) {
    pfad_ = FindeOhneGross(ordner, name);
    std::error_code ec;
    if (!fs::is_regular_file(pfad_, ec)) {
        throw DbfFehler("Open: file not found: \"" + TextAusPfad(pfad_) + "\".");
    }
    tabelle_ = OeffneLesend(pfad_);
    if (!tabelle_) throw DbfFehler("Open: file not found: \"" + TextAusPfad(pfad_) + "\".");

    const long long groesse = static_cast<long long>(tabelle_.Groesse());

    unsigned char kopf[32];
    if (LeseAn(tabelle_, reinterpret_cast<char*>(kopf), sizeof kopf, 0) != sizeof kopf) Ungueltig();
    if (kopf[0] != 0x03 && kopf[0] != 0x83) Ungueltig();
    kopfAnzahl_ = Le32(kopf + 4);
    kopflaenge_ = Le16(kopf + 8);
    satzlaenge_ = Le16(kopf + 10);
    zeichensatz_ = Zeichensatz(CodepageAusSprachtreiber(kopf[29]));

    // Field descriptors: 32 bytes each from offset 32, ended by 0x0D (or by the header's end).
    const long long deskriptorEnde = kopflaenge_ > 32 ? std::min<long long>(kopflaenge_, groesse) : groesse;
    std::string deskriptoren(static_cast<std::size_t>(std::max<long long>(
                                 0, std::min<long long>(deskriptorEnde, 32 + 32 * 1024) - 32)),
                             '\0');
    deskriptoren.resize(LeseAn(tabelle_, deskriptoren.data(), deskriptoren.size(), 32));
    std::size_t versatz = 1;
    for (std::size_t p = 0; p + 32 <= deskriptoren.size() && deskriptoren[p] != '\x0D'; p += 32) {
        const auto* d = reinterpret_cast<const unsigned char*>(deskriptoren.data() + p);
        DbfFeld f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        f.name.assign(reinterpret_cast<const char*>(d), n);
        f.typ = static_cast<char>(d[11]);
        f.laenge = d[16];
        f.dezimalen = d[17];
        f.versatz = versatz;
        versatz += f.laenge;
        felder_.push_back(std::move(f));
    }
    // A record shorter than its fields would make every read run past it.
    if (satzlaenge_ > 0 && versatz > satzlaenge_) Ungueltig();

    if (kopflaenge_ > 0 && satzlaenge_ > 0 && groesse > kopflaenge_) {
        satzanzahl_ = (groesse - kopflaenge_) / satzlaenge_;
    }
    PruefeGroesse(groesse);

    // The memo file: same folder and base name, extension ".dbt"; without it every memo is empty.
    const std::string tabellenname = TextAusPfad(pfad_.filename());
    const std::size_t punkt = tabellenname.rfind('.');
    const fs::path memoPfad = FindeOhneGross(
        pfad_.parent_path(),
        tabellenname.substr(0, punkt == std::string::npos ? tabellenname.size() : punkt) + ".dbt");
    if (fs::is_regular_file(memoPfad, ec)) memo_ = OeffneLesend(memoPfad);
    // Memo fields without their memo file (KOLMA rewriting it, a copy without
    // it): read as empty, every long text would vanish from the shop.
    const bool memofelder =
        std::any_of(felder_.begin(), felder_.end(), [](const DbfFeld& f) { return f.typ == 'M'; });
    if (memofelder && !memo_) {
        Unvollstaendig("die Memodatei " + TextAusPfad(memoPfad.filename()) +
                       (fs::exists(memoPfad, ec) ? " kann nicht gelesen werden" : " fehlt"));
    }
}

void DbfTabelle::Unvollstaendig(std::string grund) const {
    if (unvollstaendig_.empty()) unvollstaendig_ = std::move(grund);
}

// More records than the header gives are fine (KOLMA appends before it updates
// the header); fewer, or bytes of a record after the last whole one, are not.
// An end-of-file byte 0x1A after the last record is no record.
void DbfTabelle::PruefeGroesse(long long groesse) {
    if (groesse < kopflaenge_) {
        Unvollstaendig("die Datei ist mit " + std::to_string(groesse) + " Bytes kürzer als ihr Kopf (" +
                       std::to_string(kopflaenge_) + " Bytes)");
        return;
    }
    if (satzlaenge_ > 0 && kopflaenge_ > 0) {
        const long long rest = (groesse - kopflaenge_) % satzlaenge_;
        char erstes = 0;
        if (rest > 0 && (LeseAn(tabelle_, &erstes, 1, groesse - rest) != 1 || erstes != '\x1A')) {
            Unvollstaendig("der letzte Satz ist abgeschnitten (" + std::to_string(rest) + " von " +
                           std::to_string(satzlaenge_) + " Bytes)");
            return;
        }
    }
    if (kopfAnzahl_ > satzanzahl_) {
        Unvollstaendig("der Kopf nennt " + std::to_string(kopfAnzahl_) + " Sätze, die Datei enthält " +
                       std::to_string(satzanzahl_));
    }
}

bool DbfTabelle::LadeSatz(long long position) {
    if (position >= satzanzahl_) return false;
    if (position < pufferAnfang_ || position >= pufferAnfang_ + pufferSaetze_) {
        const long long proPuffer =
            std::max<long long>(1, static_cast<long long>(kPufferBytes / satzlaenge_));
        const long long anzahl = std::min(proPuffer, satzanzahl_ - position);
        puffer_.resize(static_cast<std::size_t>(anzahl) * satzlaenge_);
        const std::size_t gelesen = LeseAn(tabelle_, puffer_.data(), puffer_.size(),
                                           kopflaenge_ + position * static_cast<long long>(satzlaenge_));
        pufferAnfang_ = position;
        pufferSaetze_ = static_cast<long long>(gelesen / satzlaenge_);
        if (gelesen < puffer_.size()) {
            Unvollstaendig("die Datei wurde beim Lesen kürzer (Satz " +
                           std::to_string(position + pufferSaetze_ + 1) + " von " +
                           std::to_string(satzanzahl_) + " fehlt)");
        }
        if (pufferSaetze_ == 0) return false;
    }
    satz_ = std::string_view(puffer_).substr(static_cast<std::size_t>(position - pufferAnfang_) * satzlaenge_,
                                             satzlaenge_);
    return true;
}

void DbfTabelle::SucheGueltigen() {
    while (LadeSatz(position_)) {
        if (satz_[0] != '*') {
            ende_ = false;
            return;
        }
        ++position_;
    }
    ende_ = true;
    satz_ = {};
}

void DbfTabelle::Erster() {
    position_ = 0;
    SucheGueltigen();
}

void DbfTabelle::Naechster() {
    if (ende_) return;
    ++position_;
    SucheGueltigen();
}

std::size_t DbfTabelle::FeldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < felder_.size(); ++i) {
        if (GleichOhneGross(felder_[i].name, name)) return i;
    }
    throw DbfFehler("Das Feld '" + std::string(name) + "' wurde nicht gefunden");
}

std::string_view DbfTabelle::Roh(std::size_t feld) const {
    if (ende_ || feld >= felder_.size()) return {};
    const DbfFeld& f = felder_[feld];
    return satz_.substr(f.versatz, f.laenge);
}

std::string DbfTabelle::Text(std::size_t feld) const {
    const std::string_view w = OhneBlanksRechts(Roh(feld));
    if (w.empty()) return {};
    return zeichensatz_.NachAnsi(w);
}

std::string_view DbfTabelle::Text(std::size_t feld, std::string& puffer) const {
    const std::string_view w = OhneBlanksRechts(Roh(feld));
    if (w.empty() || zeichensatz_.Unveraendert()) return w;
    puffer = zeichensatz_.NachAnsi(w);
    return puffer;
}

double DbfTabelle::Zahl(std::size_t feld) const {
    std::string_view w = OhneRaender(Roh(feld));
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty()) return 0.0;
    double v = 0.0;
    const auto [ende, fehler] = std::from_chars(w.data(), w.data() + w.size(), v, std::chars_format::general);
    if (fehler != std::errc() || ende != w.data() + w.size() || !std::isfinite(v)) return 0.0;
    return v;
}

long long DbfTabelle::Ganzzahl(std::size_t feld) const {
    // A plain integer of up to 15 digits is its own value (a double holds it
    // exactly, so reading it as a number and rounding gives the same).
    std::string_view w = OhneRaender(Roh(feld));
    const bool minus = !w.empty() && w.front() == '-';
    if (!w.empty() && (w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
    if (w.size() <= 15 && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long long v = 0;
        for (const char c : w) v = v * 10 + (c - '0');
        if (w.empty() && minus) return 0;  // "-" is no number: 0 like any other
        return minus ? -v : v;
    }
    const double v = std::nearbyint(Zahl(feld));  // the default rounding: a half to the even neighbour
    constexpr double kGrenze = 9.2e18;
    if (v >= kGrenze) return std::numeric_limits<long long>::max();
    if (v <= -kGrenze) return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

bool DbfTabelle::Wahrheitswert(std::size_t feld) const {
    const std::string_view w = Roh(feld);
    return !w.empty() && (w[0] == 'T' || w[0] == 't');
}

std::string DbfTabelle::Memo(std::size_t feld) const {
    std::string memo;
    Memo(feld, memo, std::string::npos);
    return memo;
}

std::size_t DbfTabelle::Memo(std::size_t feld, std::string& ziel, std::size_t hoechstens) const {
    ziel.clear();
    const auto block = LeseGanzzahl(OhneRaender(Roh(feld)));
    if (!block || *block <= 0 || !memo_) return 0;
    return LeseMemo(*block, ziel, hoechstens);
}

std::string_view DbfTabelle::MemoBytes(long long versatz, std::size_t mindestens) const {
    const long long ende = memoFensterAnfang_ + static_cast<long long>(memoFenster_.size());
    if (versatz < memoFensterAnfang_ || versatz >= ende ||
        static_cast<std::size_t>(ende - versatz) < mindestens) {
        memoFenster_.resize(kMemoFenster);
        memoFenster_.resize(LeseAn(memo_, memoFenster_.data(), memoFenster_.size(), versatz));
        memoFensterAnfang_ = versatz;
    }
    return std::string_view(memoFenster_)
        .substr(std::min(memoFenster_.size(), static_cast<std::size_t>(versatz - memoFensterAnfang_)));
}

std::size_t DbfTabelle::LeseMemo(long long block, std::string& ziel, std::size_t hoechstens) const {
    const auto fehlt = [&] {
        Unvollstaendig("der Memo-Block " + std::to_string(block) + " fehlt in der Memodatei");
        return std::size_t{0};
    };
    if (block > std::numeric_limits<long long>::max() / static_cast<long long>(kMemoBlock)) return fehlt();
    const long long anfang = block * static_cast<long long>(kMemoBlock);
    // The memo's bytes: all of them counted, the first `hoechstens` kept.
    std::size_t laenge = 0;
    const auto haengeAn = [&](std::string_view teil) {
        laenge += teil.size();
        if (ziel.size() < hoechstens) ziel.append(teil.substr(0, hoechstens - ziel.size()));
    };

    std::string_view w = MemoBytes(anfang, 8);
    if (w.empty()) return fehlt();
    const auto* u = reinterpret_cast<const unsigned char*>(w.data());
    if (w.size() >= 8 && u[0] == 0xFF && u[1] == 0xFF && u[2] == 0x08 && u[3] == 0x00) {
        // Block header: the length counts the 8 header bytes too.
        const std::uint32_t angabe = Le32(u + 4);
        if (angabe <= 8) return 0;
        const long long verfuegbar =
            std::max<long long>(0, static_cast<long long>(memo_.Groesse()) - (anfang + 8));
        if (verfuegbar < static_cast<long long>(angabe) - 8) {
            Unvollstaendig("das Memo in Block " + std::to_string(block) +
                           " reicht über das Ende der Memodatei");
        }
        const std::size_t gesamt = static_cast<std::size_t>(std::min<long long>(angabe - 8, verfuegbar));
        // Only what is kept is read; the rest is counted.
        for (long long p = anfang + 8; laenge < std::min(gesamt, hoechstens);) {
            const std::string_view teil = MemoBytes(p).substr(0, std::min(gesamt, hoechstens) - laenge);
            if (teil.empty()) return laenge;  // the file became shorter meanwhile
            haengeAn(teil);
            p += static_cast<long long>(teil.size());
        }
        return gesamt;
    }

    // Up to the end mark: 0x1A followed by 0x1A or NUL, possibly across a
    // window's end; a 0x1A as the file's last byte ends the memo too. Without a
    // mark the end of the memo file ends the memo.
    bool endetMit1A = false;  // the last window ended with a 0x1A not yet counted
    for (long long p = anfang;; p += static_cast<long long>(w.size()), w = MemoBytes(p)) {
        if (w.empty()) return laenge;
        if (endetMit1A) {
            if (w[0] == '\x1A' || w[0] == '\0') return laenge;
            haengeAn("\x1A");
            endetMit1A = false;
        }
        for (std::size_t von = 0;;) {
            const std::size_t i = w.find('\x1A', von);
            if (i == std::string_view::npos) {
                haengeAn(w.substr(von));
                break;
            }
            haengeAn(w.substr(von, i - von));
            if (i + 1 == w.size()) {
                endetMit1A = true;
                break;
            }
            if (w[i + 1] == '\x1A' || w[i + 1] == '\0') return laenge;
            haengeAn("\x1A");
            von = i + 1;
        }
    }
}

}  // namespace kolma
