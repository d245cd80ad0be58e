#pragma once
// Reader of the article transfer file that KOLMA and the autouploader write
// into KOLMA's export folder: cp1252 text, one article per row, fields
// separated by ";", text values in double quotes (a doubled double quote
// stands for one; quoted values may hold ";" and line breaks).
//
// The reader streams: it holds one row at a time, so the size of the file
// does not matter. Opening checks every row once (to count the articles and
// to refuse a file with an over-long row before anything is uploaded); the
// rows are then visited in file order with Naechste().

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "upload/Spaltenlayout.h"

namespace kolma {

class TransferLog;

// The transfer file cannot be counted or opened; what() is the user-facing
// message, Grund() what was wrong with the file (may be empty).
class TransferdateiFehler : public std::runtime_error {
  public:
    explicit TransferdateiFehler(const std::string& meldung, std::string grund = "")
        : std::runtime_error(meldung), grund_(std::move(grund)) {}
    const std::string& Grund() const { return grund_; }

  private:
    std::string grund_;
};

inline constexpr std::string_view kMeldungExportdateiNichtGeoeffnet =
    "Exportdatei konnte nicht geöffnet werden";

// Limits of a row: longer rows or rows with more fields make the file unreadable.
// A row holds its values whole (a long text of many kilobytes is cut to its
// column's width, not refused); the limit only stops a row that never ends,
// such as a file with an unbalanced double quote.
inline constexpr std::size_t kMaxZeilenlaenge = 1024 * 1024;
inline constexpr std::size_t kMaxFelder = 120;
// No value is ever longer than this, whatever the layout says.
inline constexpr std::size_t kMaxFeldlaenge = 4096;

// The transfer file of a run: <exportOrdner>/<laufname>.TXT, the name compared
// without regard to case (AE_11121530.txt is found as ae_11121530.TXT).
fs::path TransferdateiPfad(const fs::path& exportOrdner, std::string_view laufname);

// Number of fields of the first row (0 for an empty file or an empty first row).
// Throws TransferdateiFehler when the file does not exist or cannot be read.
int ZaehleSpalten(const fs::path& datei);
// The same, followed by the log line "Artikelexport : Anzahl der Datenspalten : <n>".
int ZaehleSpalten(const fs::path& datei, TransferLog& log);

// The message box text for a column count without a layout; `webadresse` is
// the address under which updates are announced.
std::string SpaltenanzahlMeldung(std::string_view webadresse);

class Zeilenleser;

// The values of one article, kept when the reader has moved on (the upload
// prepares a group of articles before it writes them).
class Artikelsatz {
  public:
    Artikelsatz(const Spaltenlayout& layout, const std::array<std::string, kSpaltenGesamt>& werte)
        : layout_(layout), werte_(werte) {}
    const std::string& Wert(Spalte s) const { return werte_[static_cast<std::size_t>(s)]; }
    bool HatSpalte(Spalte s) const { return layout_.HatSpalte(s); }

  private:
    Spaltenlayout layout_;
    std::array<std::string, kSpaltenGesamt> werte_;
};

class Transferdatei {
  public:
    // Opens the file and checks all rows. Throws TransferdateiFehler with
    // kMeldungExportdateiNichtGeoeffnet when the file cannot be read, a row is
    // longer than kMaxZeilenlaenge characters or has more than kMaxFelder fields,
    // or the file holds a NUL byte (no text file: a file cut by a crash is
    // often padded with them).
    // `jedeNummer` sees the article number of every row while the rows are
    // checked, as the upload takes it (cut to the column's width, blanks
    // removed; rows without one are left out), before any row is read.
    Transferdatei(const fs::path& datei, const Spaltenlayout& layout,
                  const std::function<void(const std::string&)>& jedeNummer = {});
    ~Transferdatei();
    Transferdatei(const Transferdatei&) = delete;
    Transferdatei& operator=(const Transferdatei&) = delete;

    const Spaltenlayout& Layout() const { return layout_; }
    // Number of articles (rows that are not empty).
    long long Anzahl() const { return anzahl_; }
    // Number of articles with an article number (the others are not uploaded).
    long long AnzahlMitNummer() const { return mitNummer_; }

    // Moves to the next article; false after the last one.
    bool Naechste();
    // 1-based number of the current article.
    long long Nummer() const { return nummer_; }

    // Value of a column of the current article: trimmed, unquoted, cut to the
    // layout's width. A column the layout lacks reads as "".
    const std::string& Wert(Spalte s) const { return werte_[static_cast<std::size_t>(s)]; }
    // By the column's name, without regard to case; throws std::invalid_argument
    // for a name no layout knows.
    const std::string& Wert(std::string_view name) const;
    bool HatSpalte(Spalte s) const { return layout_.HatSpalte(s); }
    bool HatSpalte(std::string_view name) const { return layout_.HatSpalte(name); }
    // A copy of the current article's values.
    Artikelsatz Satz() const { return Artikelsatz(layout_, werte_); }

  private:
    Spaltenlayout layout_;
    std::unique_ptr<Zeilenleser> leser_;
    std::vector<std::string> felder_;  // raw fields of the current row
    std::array<std::string, kSpaltenGesamt> werte_;
    long long anzahl_ = 0;
    long long mitNummer_ = 0;
    long long nummer_ = 0;
};

// The value of a raw field: blanks and tabs around it removed, enclosing double
// quotes removed with each doubled double quote inside made single, cut to `breite`.
std::string Feldwert(std::string_view roh, std::size_t breite);

}  // namespace kolma
