/*
 * Builds dBase table files in memory for the tests. Satz and SatzNachNamen turn values into
 * fixed-width record strings. Memo and MemoMitKopf append texts to a memo buffer in 512-byte
 * blocks and return the block number that a memo field should hold. Schreibe lays out the header,
 * the field descriptors and the records, writes the .dbf, and adds the .dbt when there are memo
 * fields or memo text. A memo must be added before the Satz that stores its block number, because
 * the record keeps only that number as text.
 */
#include "tests/autouploader/DbfTestTabelle.h"

#include <algorithm>
#include <stdexcept>

namespace kolma::test {

namespace {

// Writes the low 16 bits of v little-endian at pos; s must already hold at least pos + 2 bytes.
void Le16(std::string& s, std::size_t pos, std::uint32_t v) {
    s[pos] = static_cast<char>(v & 0xFF);
    s[pos + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Le32(std::string& s, std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[pos + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Pads to the next 512-byte boundary: 515 bytes get 509 zeros and reach 1024, while a size already
// on a boundary, such as 512, stays as it is.
void AufBlock(std::string& memo) {
    const std::size_t rest = memo.size() % 512;
    if (rest) memo.append(512 - rest, '\0');
}

}  // namespace

// memo_ starts as one zeroed 512-byte block, where Schreibe later puts the next-free-block number,
// so the first memo lands in block 1.
DbfTestTabelle::DbfTestTabelle(std::vector<TestFeld> felder, std::uint8_t version, std::uint8_t sprachtreiber)
    : felder_(std::move(felder)), version_(version), sprachtreiber_(sprachtreiber), memo_(512, '\0') {}

std::size_t DbfTestTabelle::Satzlaenge() const {
    // One byte for the deletion flag plus each field's width: fields C 20 and N 12 give 1 + 20 +
    // 12 = 33.
    std::size_t n = 1;
    for (const auto& f : felder_) n += static_cast<std::size_t>(f.laenge);
    return n;
}

void DbfTestTabelle::Satz(const std::vector<std::string>& werte, bool geloescht) {
    std::string satz(1, geloescht ? '*' : ' ');
    for (std::size_t i = 0; i < felder_.size(); ++i) {
        const auto& f = felder_[i];
        std::string w = i < werte.size() ? werte[i] : "";
        const auto laenge = static_cast<std::size_t>(f.laenge);
        // The check comes before padding, so the subtraction below cannot wrap; nothing is stored
        // when this throws.
        if (w.size() > laenge) throw std::invalid_argument("value too long for " + f.name);
        if (f.typ == 'C' || f.typ == 'L' || f.typ == 'D') {
            w.append(laenge - w.size(), ' ');
        } else {
            // Numeric and memo values are right-aligned: '1.5' in an N 12 field becomes nine
            // spaces followed by '1.5'.
            w.insert(0, laenge - w.size(), ' ');
        }
        satz += w;
    }
    saetze_.push_back(std::move(satz));
}

void DbfTestTabelle::SatzNachNamen(const std::map<std::string, std::string>& werte, bool geloescht) {
    std::vector<std::string> liste;
    for (const auto& f : felder_) {
        const auto it = werte.find(f.name);
        liste.push_back(it == werte.end() ? "" : it->second);
    }
    // Unknown names are checked after the list is built but before Satz, so a misspelt name throws
    // and adds no record.
    for (const auto& [name, wert] : werte) {
        bool bekannt = false;
        for (const auto& f : felder_) bekannt = bekannt || f.name == name;
        if (!bekannt) throw std::invalid_argument("no field " + name);
    }
    Satz(liste, geloescht);
}

long long DbfTestTabelle::Memo(const std::string& text) {
    AufBlock(memo_);
    // After padding, size / 512 is this memo's first block. The first call sees 512 bytes and
    // returns 1; after 'abc' plus the two end bytes (517), the next call pads to 1024 and returns
    // 2.
    const long long block = static_cast<long long>(memo_.size() / 512);
    memo_ += text;
    memo_ += "\x1A\x1A";
    return block;
}

long long DbfTestTabelle::MemoMitKopf(const std::string& text) {
    AufBlock(memo_);
    const long long block = static_cast<long long>(memo_.size() / 512);
    std::string kopf("\xFF\xFF\x08\x00\0\0\0\0", 8);
    // The length written counts the text and the 8 header bytes; unlike Memo, no end marker
    // follows.
    Le32(kopf, 4, static_cast<std::uint32_t>(text.size() + 8));
    memo_ += kopf;
    memo_ += text;
    return block;
}

void DbfTestTabelle::Schreibe(const fs::path& ordner, const std::string& name,
                              std::optional<std::uint32_t> kopfAnzahl, bool eofMarke) const {
    // 32 header bytes, 32 per field descriptor, and one byte for the 0x0D terminator set below;
    // two fields give 97.
    const std::size_t kopflaenge = 32 + 32 * felder_.size() + 1;
    std::string daten(kopflaenge, '\0');
    daten[0] = static_cast<char>(version_);
    daten[1] = 125;  // 2025
    daten[2] = 1;
    daten[3] = 1;
    // kopfAnzahl lets a test write a count that differs from the records actually stored.
    Le32(daten, 4, kopfAnzahl.value_or(static_cast<std::uint32_t>(saetze_.size())));
    Le16(daten, 8, static_cast<std::uint32_t>(kopflaenge));
    Le16(daten, 10, static_cast<std::uint32_t>(Satzlaenge()));
    daten[29] = static_cast<char>(sprachtreiber_);
    for (std::size_t i = 0; i < felder_.size(); ++i) {
        const std::size_t p = 32 + 32 * i;
        const auto& f = felder_[i];
        // Names are cut to 10 bytes, so the descriptor's next byte stays zero.
        for (std::size_t k = 0; k < f.name.size() && k < 10; ++k) daten[p + k] = f.name[k];
        daten[p + 11] = f.typ;
        daten[p + 16] = static_cast<char>(f.laenge);
        daten[p + 17] = static_cast<char>(f.dezimalen);
    }
    daten[kopflaenge - 1] = '\x0D';
    for (const auto& s : saetze_) daten += s;
    if (eofMarke) daten += '\x1A';
    SchreibeAtomar(ordner / name, daten);

    // Like dBase itself: a table with memo fields always has its memo file.
    const bool memofelder =
        std::any_of(felder_.begin(), felder_.end(), [](const TestFeld& f) { return f.typ == 'M'; });
    // memo_ beyond its first 512 bytes means a memo was appended or the test grew MemoDaten by
    // hand.
    if (memofelder || memo_.size() > 512) {
        std::string memo = memo_;
        // The block count is rounded up: 517 bytes give (517 + 511) / 512 = 2. It is written into
        // the copy, so memo_ itself stays unchanged.
        Le32(memo, 0, static_cast<std::uint32_t>((memo.size() + 511) / 512));  // next free block
        // Without a dot, rfind gives npos and substr keeps the whole name, so 'artikel' becomes
        // 'artikel.dbt'.
        const std::size_t punkt = name.rfind('.');
        SchreibeAtomar(ordner / (name.substr(0, punkt) + ".dbt"), memo);
    }
}

// LANGTEXT is the only memo field here, so Schreibe always writes a .dbt for a table built from
// this list.
std::vector<TestFeld> ArtikelFelder() {
    return {
        {"NUMMER", 'C', 20},    {"ARTIKEL", 'C', 40},   {"ZUSATZ", 'C', 40},     {"ZUSATZ1", 'C', 40},
        {"EINHEIT", 'C', 10},   {"NETTO", 'N', 12, 4},  {"NETTO2", 'N', 12, 4},  {"NETTO3", 'N', 12, 4},
        {"NETTO4", 'N', 12, 4}, {"NETTO5", 'N', 12, 4}, {"BRUTTO", 'N', 12, 4},  {"MWST", 'N', 5, 2},
        {"MENGE1", 'N', 10, 2}, {"MENGE2", 'N', 10, 2}, {"MENGE3", 'N', 10, 2},  {"MENGE4", 'N', 10, 2},
        {"PKLASSE1", 'N', 1},   {"PKLASSE2", 'N', 1},   {"PKLASSE3", 'N', 1},    {"PKLASSE4", 'N', 1},
        {"VE", 'N', 9, 3},      {"WEBBILD", 'C', 160},  {"WEBGRUP", 'C', 30},    {"WAGRU2", 'C', 30},
        {"WAGRU3", 'C', 30},    {"WAGRU4", 'C', 30},    {"BESTAND", 'N', 12, 3}, {"GEWICHT", 'N', 8, 3},
        {"SCHLUESSEL", 'N', 5}, {"EAN", 'C', 20},       {"HERSTELLER", 'C', 32}, {"LANGTEXT", 'M', 10},
        {"INTERNET", 'L', 1},   {"ANGELEGT", 'D', 8},
    };
}

}  // namespace kolma::test
