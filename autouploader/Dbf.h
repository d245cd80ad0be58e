#pragma once
// Reader of KOLMA's dBase III PLUS tables (artikel.dbf with its memo file
// artikel.dbt). Read-only and shared: opening neither locks nor changes the
// files, so KOLMA may go on writing them meanwhile.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "autouploader/Zeichensatz.h"
#include "core/Dateien.h"
#include "core/plattform/Lesedatei.h"

namespace kolma {

// A table that cannot be opened or a field it does not have; the text is the message shown.
class DbfFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A table that is not whole: shorter than its header says, a record cut off at
// its end, memo fields without their memo file, or a memo missing from the
// memo file. Usually KOLMA is rewriting it.
class DbfUnvollstaendig : public DbfFehler {
  public:
    using DbfFehler::DbfFehler;
};

struct DbfFeld {
    std::string name;
    char typ = 'C';  // C, N, F, L, D, M
    std::size_t laenge = 0;
    int dezimalen = 0;
    std::size_t versatz = 0;  // position inside the record (byte 0 is the deletion flag)
};

// An open file, closed with the object.
using DateiHandle = Lesedatei;

class DbfTabelle {
  public:
    // Opens <ordner>/<name> (the name found without regard to case) and its memo
    // file. Throws DbfFehler "Open: file not found: "<path>"." or "Invalid DBF file.".
    DbfTabelle(const fs::path& ordner, std::string_view name);

    const fs::path& Pfad() const { return pfad_; }
    const std::vector<DbfFeld>& Felder() const { return felder_; }
    int Codepage() const { return zeichensatz_.Codepage(); }

    // Records in the file, deleted ones included: (file size - header length) / record length.
    long long Satzanzahl() const { return satzanzahl_; }
    // The record count the header gives.
    long long KopfAnzahl() const { return kopfAnzahl_; }

    // Why the table is not whole; empty while nothing says so. Checked when
    // opening (file size against header and record length) and while reading
    // (records and memos that the files do not hold, or no longer hold).
    const std::string& Unvollstaendig() const { return unvollstaendig_; }

    // Visit the valid records in file order; deleted records are skipped.
    void Erster();
    void Naechster();
    bool Ende() const { return ende_; }
    // Position of the current record in the file, from 1, deleted records counted.
    long long Satznummer() const { return position_ + 1; }

    // Index of a field by name without regard to case; throws DbfFehler
    // "Das Feld '<name>' wurde nicht gefunden".
    std::size_t FeldIndex(std::string_view name) const;

    // Values of the current record.
    std::string Text(std::size_t feld) const;    // trailing blanks removed, in cp1252
    double Zahl(std::size_t feld) const;         // blank or not a number: 0
    long long Ganzzahl(std::size_t feld) const;  // rounded, a half to the even neighbour
    bool Wahrheitswert(std::size_t feld) const;  // "T" or "t"
    std::string Memo(std::size_t feld) const;    // the memo's bytes, untranslated
    // The same text without a string of its own: a view of the record, or of
    // `puffer` when the code page is translated.
    std::string_view Text(std::size_t feld, std::string& puffer) const;
    // The memo's first `hoechstens` bytes into `ziel` (replacing its content);
    // returns the memo's whole length. Reads no more of the memo file than
    // that length, and holds no more of it than `hoechstens` and one window.
    std::size_t Memo(std::size_t feld, std::string& ziel, std::size_t hoechstens) const;
    std::string_view Roh(std::size_t feld) const;  // the field's bytes as stored

    std::string Text(std::string_view name) const { return Text(FeldIndex(name)); }
    double Zahl(std::string_view name) const { return Zahl(FeldIndex(name)); }
    long long Ganzzahl(std::string_view name) const { return Ganzzahl(FeldIndex(name)); }
    bool Wahrheitswert(std::string_view name) const { return Wahrheitswert(FeldIndex(name)); }
    std::string Memo(std::string_view name) const { return Memo(FeldIndex(name)); }

    static constexpr std::size_t kMemoBlock = 512;

  private:
    bool LadeSatz(long long position);  // false at the end of the file
    void SucheGueltigen();
    std::size_t LeseMemo(long long block, std::string& ziel, std::size_t hoechstens) const;
    // Bytes of the memo file from `versatz`, served from a window that is read
    // in one call: memos that follow each other cost one read per window, not
    // one per memo. Empty at the end of the file; at least `mindestens` bytes
    // unless the file ends before.
    std::string_view MemoBytes(long long versatz, std::size_t mindestens = 1) const;
    void Unvollstaendig(std::string grund) const;
    void PruefeGroesse(long long groesse);

    fs::path pfad_;
    DateiHandle tabelle_;
    DateiHandle memo_;
    std::vector<DbfFeld> felder_;
    Zeichensatz zeichensatz_{0};
    std::uint32_t kopflaenge_ = 0;
    std::uint32_t satzlaenge_ = 0;
    long long satzanzahl_ = 0;
    long long kopfAnzahl_ = 0;
    mutable std::string unvollstaendig_;  // the first reason found

    long long position_ = 0;
    bool ende_ = true;
    // A window of whole records read with one call.
    std::string puffer_;
    long long pufferAnfang_ = 0;
    long long pufferSaetze_ = 0;
    std::string_view satz_;
    // The window of the memo file.
    mutable std::string memoFenster_;
    mutable long long memoFensterAnfang_ = 0;
};

}  // namespace kolma
