#pragma once
// Writes small dBase III PLUS tables with memo files for the tests of the reader
// and the export.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"

namespace kolma::test {

struct TestFeld {
    std::string name;
    char typ = 'C';
    int laenge = 10;
    int dezimalen = 0;
};

class DbfTestTabelle {
  public:
    explicit DbfTestTabelle(std::vector<TestFeld> felder, std::uint8_t version = 0x83,
                            std::uint8_t sprachtreiber = 0x03);

    // A record from values in field order; character values are padded to the
    // right, all others right-aligned (a memo field takes its block number).
    void Satz(const std::vector<std::string>& werte, bool geloescht = false);
    // A record from values by field name; absent fields are blank.
    void SatzNachNamen(const std::map<std::string, std::string>& werte, bool geloescht = false);

    // Appends a memo ended by 0x1A 0x1A and returns its first block number.
    long long Memo(const std::string& text);
    // Appends a memo with the block header 0xFF 0xFF 0x08 0x00 and its length.
    long long MemoMitKopf(const std::string& text);

    // Writes <ordner>/<name> and, when memos were added, the .dbt beside it.
    // kopfAnzahl: the record count written into the header (default: the true count).
    void Schreibe(const fs::path& ordner, const std::string& name = "artikel.dbf",
                  std::optional<std::uint32_t> kopfAnzahl = std::nullopt, bool eofMarke = true) const;

    std::string& MemoDaten() { return memo_; }  // the .dbt bytes, for tests that shape them by hand
    std::size_t Satzlaenge() const;

  private:
    std::vector<TestFeld> felder_;
    std::uint8_t version_;
    std::uint8_t sprachtreiber_;
    std::vector<std::string> saetze_;
    std::string memo_;
};

// The fields of KOLMA's artikel.dbf that the export reads.
std::vector<TestFeld> ArtikelFelder();

}  // namespace kolma::test
