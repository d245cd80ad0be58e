#pragma once
// Translation of texts of other code pages into cp1252 by the system's own
// conversion tables.

#include <optional>
#include <string>
#include <string_view>

namespace kolma {

// A converter from one code page (Windows numbering: 437, 850, 932, 10000 ...)
// into cp1252. Characters without a cp1252 form become "?".
class CodepageWandler {
  public:
    explicit CodepageWandler(int codepage);
    ~CodepageWandler();
    CodepageWandler(const CodepageWandler&) = delete;
    CodepageWandler& operator=(const CodepageWandler&) = delete;

    // Whether the system knows the code page.
    bool Bekannt() const { return bekannt_; }
    // Whether one byte is one character in this code page.
    bool Einbyte() const { return einbyte_; }
    // The cp1252 byte of a single byte of a single-byte code page ('?' when none).
    char Einzelbyte(unsigned char b) const;
    // A whole text; invalid or cut-off sequences become "?".
    std::string NachCp1252(std::string_view text) const;

  private:
    int codepage_;
    bool bekannt_ = false;
    bool einbyte_ = true;
    void* zustand_ = nullptr;  // the system's converter, where it keeps one
};

}  // namespace kolma
