/*
 * Maps dBase language driver identifiers to code pages and translates text into cp1252. The
 * constructor picks one of three ways per code page: bytes left unchanged, a 256-entry byte table
 * filled once from the system converter, or a converter for each text on multibyte code pages.
 * NachAnsi then applies that choice.
 */
#include "autouploader/Zeichensatz.h"

#include <utility>

#include "core/plattform/Codepage.h"

namespace kolma {

namespace {

// The standard dBase language driver table (identifier -> code page).
constexpr std::pair<std::uint8_t, int> kSprachtreiber[] = {
    {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
    {0x13, 932},  {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},  {0x18, 437},  {0x19, 437},
    {0x1A, 850},  {0x1B, 437},   {0x1C, 863},   {0x1D, 850},   {0x1F, 852},  {0x22, 852},  {0x23, 852},
    {0x24, 860},  {0x25, 850},   {0x26, 866},   {0x37, 850},   {0x40, 852},  {0x4D, 936},  {0x4E, 949},
    {0x4F, 950},  {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252}, {0x64, 852},  {0x65, 866},
    {0x66, 865},  {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x6C, 863},  {0x78, 950},  {0x79, 949},
    {0x7A, 936},  {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0xC8, 1250},  {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},
    {0xCC, 1257},
};

}  // namespace

int CodepageAusSprachtreiber(std::uint8_t sprachtreiber) {
    // Linear search; the first matching identifier wins, and an identifier without an entry gives
    // 0.
    for (const auto& [id, cp] : kSprachtreiber) {
        if (id == sprachtreiber) return cp;
    }
    return 0;
}

Zeichensatz::Zeichensatz(int codepage) : codepage_(codepage) {
    // These already hold cp1252 bytes, so art_ stays Unveraendert and no converter is opened.
    if (codepage == 0 || codepage == 1252) return;
    const CodepageWandler wandler(codepage);
    if (!wandler.Bekannt())
        return;  // unknown to the system: taken as ANSI, like an identifier without an entry
    if (!wandler.Einbyte()) {
        art_ = Art::Mehrbyte;  // lead bytes: translated text by text
        return;
    }
    // The converter is asked once for each byte value, so a later translation needs one table
    // lookup per byte and the result keeps the input's length.
    art_ = Art::Tabelle;
    for (int b = 0; b < 256; ++b)
        tabelle_[static_cast<std::size_t>(b)] = wandler.Einzelbyte(static_cast<unsigned char>(b));
}

std::string Zeichensatz::NachAnsi(std::string_view text) const {
    switch (art_) {
        case Art::Unveraendert:
            return std::string(text);
        case Art::Tabelle: {
            std::string r(text.size(), '\0');
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The cast to unsigned char keeps bytes from 0x80 up from becoming negative
                // indices.
                r[i] = tabelle_[static_cast<unsigned char>(text[i])];
            }
            return r;
        }
        case Art::Mehrbyte:
            break;
    }
    // Only Mehrbyte gets here: a converter is made for each call because a lead byte changes how
    // the following byte is read, which a per-byte table cannot express.
    return CodepageWandler(codepage_).NachCp1252(text);
}

}  // namespace kolma
