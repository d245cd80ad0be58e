#pragma once
// Character fields of a dBase table carry the code page that the table's
// language driver names; the engine holds cp1252. The translation goes through
// the system's own conversion (iconv, Windows' code page functions), so no
// code page table is written by hand here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolma {

// Code page of a dBase language driver identifier; 0 for "the system's ANSI
// code page" (identifier 0 or one without an entry).
int CodepageAusSprachtreiber(std::uint8_t sprachtreiber);

// Translates texts of one code page into cp1252. Code page 0 and 1252, and code
// pages that the system does not know, leave the bytes unchanged. Characters without
// a cp1252 form become "?".
class Zeichensatz {
  public:
    explicit Zeichensatz(int codepage);

    bool Unveraendert() const { return art_ == Art::Unveraendert; }
    int Codepage() const { return codepage_; }
    std::string NachAnsi(std::string_view text) const;

  private:
    enum class Art { Unveraendert, Tabelle, Mehrbyte };
    int codepage_;
    Art art_ = Art::Unveraendert;
    std::array<char, 256> tabelle_{};  // single-byte code pages: one cp1252 byte per byte
};

}  // namespace kolma
