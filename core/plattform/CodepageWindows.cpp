#include <windows.h>

#include "core/plattform/Codepage.h"
#include "core/plattform/WindowsText.h"

// The conversion goes through UTF-16 with the system's own tables
// (MultiByteToWideChar, WideCharToMultiByte). They know every code page a
// dBase language driver names (the DOS, ANSI, Mac and East Asian ones), so no
// further library (iconv) has to come with the program.

namespace kolma {

CodepageWandler::CodepageWandler(int codepage) : codepage_(codepage) {
    CPINFO info{};
    if (codepage <= 0 || !GetCPInfo(static_cast<UINT>(codepage), &info)) return;
    bekannt_ = true;
    einbyte_ = info.MaxCharSize == 1;
}

CodepageWandler::~CodepageWandler() = default;

char CodepageWandler::Einzelbyte(unsigned char b) const {
    if (!bekannt_) return static_cast<char>(b);
    const char ein = static_cast<char>(b);
    wchar_t breit = 0;
    if (MultiByteToWideChar(static_cast<UINT>(codepage_), MB_ERR_INVALID_CHARS, &ein, 1, &breit, 1) != 1)
        return '?';
    char aus = 0;
    BOOL ersetzt = FALSE;
    if (WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &breit, 1, &aus, 1, nullptr, &ersetzt) != 1 ||
        ersetzt)
        return '?';
    return aus;
}

std::string CodepageWandler::NachCp1252(std::string_view text) const {
    if (!bekannt_) return std::string(text);
    // Invalid sequences become U+FFFD here and "?" in cp1252.
    std::wstring breit = BreitAusCodepage(text, static_cast<unsigned>(codepage_));
    std::string r;
    r.reserve(breit.size());
    for (const wchar_t c : breit) {
        char aus = 0;
        BOOL ersetzt = FALSE;
        const bool ok =
            WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &c, 1, &aus, 1, nullptr, &ersetzt) == 1;
        r.push_back(ok && !ersetzt ? aus : '?');
    }
    return r;
}

}  // namespace kolma
