/*
 * Implements CodepageWandler with iconv. The constructor opens a converter into CP1252 and probes
 * all 256 bytes to decide whether the code page is single-byte. Einzelbyte and NachCp1252 reset
 * the converter's state before each conversion and write "?" for what cannot be converted. When
 * the code page is unknown, zustand_ stays null and both methods return their input unchanged.
 */
#include <iconv.h>

#include <cerrno>

#include "core/plattform/Codepage.h"

namespace kolma {

namespace {

// Mac code pages need their iconv names; others become "CP" plus the number, e.g. 850 gives
// "CP850".
std::string IconvName(int codepage) {
    switch (codepage) {
        case 10000:
            return "MACINTOSH";
        case 10007:
            return "MAC-CYRILLIC";
        case 10029:
            return "MAC-CENTRALEUROPE";
        default:
            return "CP" + std::to_string(codepage);
    }
}

iconv_t Iconv(void* zustand) {
    return static_cast<iconv_t>(zustand);
}

}  // namespace

CodepageWandler::CodepageWandler(int codepage) : codepage_(codepage) {
    const iconv_t cd = iconv_open("CP1252", IconvName(codepage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    zustand_ = cd;
    bekannt_ = true;
    // The probing stops at the first byte that iconv reports as incomplete (EINVAL), because such
    // a byte only starts a longer character.
    for (int b = 0; b < 256 && einbyte_; ++b) {
        char ein = static_cast<char>(b);
        char aus[8];
        char* einZeiger = &ein;
        char* ausZeiger = aus;
        std::size_t einRest = 1;
        std::size_t ausRest = sizeof aus;
        // The state is reset so that no earlier probe affects this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd, &einZeiger, &einRest, &ausZeiger, &ausRest);
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL) einbyte_ = false;  // a lead byte
    }
}

CodepageWandler::~CodepageWandler() {
    if (zustand_) iconv_close(Iconv(zustand_));
}

char CodepageWandler::Einzelbyte(unsigned char b) const {
    if (!zustand_) return static_cast<char>(b);
    char ein = static_cast<char>(b);
    char aus[8];
    char* einZeiger = &ein;
    char* ausZeiger = aus;
    std::size_t einRest = 1;
    std::size_t ausRest = sizeof aus;
    iconv(Iconv(zustand_), nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(Iconv(zustand_), &einZeiger, &einRest, &ausZeiger, &ausRest);
    // The result is "?" when the conversion fails or yields anything other than exactly one byte.
    return (r == static_cast<std::size_t>(-1) || sizeof aus - ausRest != 1) ? '?' : aus[0];
}

std::string CodepageWandler::NachCp1252(std::string_view text) const {
    if (!zustand_) return std::string(text);
    const iconv_t cd = Iconv(zustand_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string r;
    std::string ein(text);
    char* einZeiger = ein.data();
    std::size_t einRest = ein.size();
    char puffer[256];
    while (einRest > 0) {
        char* ausZeiger = puffer;
        std::size_t ausRest = sizeof puffer;
        const std::size_t n = iconv(cd, &einZeiger, &einRest, &ausZeiger, &ausRest);
        // Output produced before an error or a full buffer is kept.
        r.append(puffer, sizeof puffer - ausRest);
        // E2BIG only means the buffer is full, so the loop continues; any other failure skips one
        // input byte as "?" and resets the state.
        if (n == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // invalid or unmappable sequence, or a cut-off character at the end
            r.push_back('?');
            ++einZeiger;
            --einRest;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return r;
}

}  // namespace kolma
