// The whole transfer file of a table that holds every field form and every
// memo shape the reader knows, byte for byte against a file kept in
// tests/fixtures/autouploader. The kept files were written by the export as it
// formatted numbers with printf and held the whole file in memory; any change
// of the export's speed must leave them as they are.
// KOLMA_ABBILD_SCHREIBEN=1 writes the kept files anew (only after a deliberate
// change of the format).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "autouploader/ArtikelExport.h"
#include "autouploader/Dbf.h"
#include "core/Text.h"
#include "tests/autouploader/DbfTestTabelle.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::DbfTestTabelle;
using test::TestFeld;

// The fields of artikel.dbf, numbers wide enough for the edge values.
std::vector<TestFeld> BreiteFelder() {
    std::vector<TestFeld> felder;
    for (auto f : test::ArtikelFelder()) {
        if (f.typ == 'N') f.laenge = 26;
        if (f.name == "WEBBILD") f.laenge = 140;
        felder.push_back(f);
    }
    return felder;
}

const std::vector<std::string> kZahlFelder = {"NETTO",  "NETTO2", "NETTO3",  "NETTO4", "NETTO5",
                                              "BRUTTO", "MWST",   "MENGE1",  "MENGE2", "MENGE3",
                                              "MENGE4", "VE",     "BESTAND", "GEWICHT"};
const std::vector<std::string> kGanzzahlFelder = {"PKLASSE1", "PKLASSE2", "PKLASSE3", "PKLASSE4",
                                                  "SCHLUESSEL"};

// Each value goes into every number column at once, so it is written with
// every precision the columns have (15, 12, 9 and 8 digits).
const std::vector<std::string> kZahlen = {
    "",
    "0",
    "-0",
    "-0.0000",
    "0.0004",
    "-0.0004",
    "0.0005",
    "-0.0005",
    "0.00049999",
    "2.0005",
    "1.0015",
    "-1.2345",
    "0.1",
    "9.9996",
    "19.00",
    "  +3  ",
    ".5",
    "5.",
    "-.5",
    "100.5",
    "12345.6789",
    "123456.789",
    "9999999.9995",
    "9999999.9996",
    "12345678",
    "99999999.9996",
    "123456789",
    "-123456789012.5",
    "999999999999",
    "999999999999.9",
    "1234567890123.4567",
    "999999999999999",
    "1000000000000000",
    "1.23456789012345678",
    "0.1234567890123456789",
    "1.5E+3",
    "1e20",
    "-1e20",
    "1e300",
    "1e-320",
    "4.9e-324",
    "1e400",
    "nan",
    "inf",
    "abc",
    "1,5",
    "12-3",
    "0.0000000001",
    "4503599627370495.5",
    "9007199254740993",
    "0.30000000000000004",
    "2.675",
    "1.0005",
    "1234.5675",
    "-8.0045",
};

const std::vector<std::string> kGanzzahlen = {
    "",
    "0",
    "-0",
    "2",
    "2.5",
    "3.5",
    "-2.5",
    "-3.5",
    "0.5",
    "1.4999",
    "9",
    "99999",
    "-99999",
    "1e30",
    "-1e30",
    "x",
    "9223372036854775807",
    "4.5e18",
};

// Memos by shape; each one becomes the long text of one article.
struct MemoFall {
    std::string nummer;
    std::function<std::string(DbfTestTabelle&)> schreibe;  // the memo field's value
};

std::vector<MemoFall> MemoFaelle() {
    const auto block = [](long long b) { return std::to_string(b); };
    return {
        {"M-kein", [](DbfTestTabelle&) { return std::string(); }},
        {"M-null", [](DbfTestTabelle&) { return std::string("0"); }},
        {"M-kurz", [&](DbfTestTabelle& t) { return block(t.Memo("Ein Tisch aus Eiche.")); }},
        {"M-leer", [&](DbfTestTabelle& t) { return block(t.Memo("")); }},
        {"M-zeilen",
         [&](DbfTestTabelle& t) {
             return block(
                 t.Memo("Zeile 1 \"Zitat\"; Semikolon | Strich\r\nZeile 2\r\n\xE4\xF6\xFC\xDF\x80\x81"));
         }},
        {"M-einzelnes-1A",
         [&](DbfTestTabelle& t) {
             return block(
                 t.Memo("vor\x1A"
                        "nach"));
         }},
        {"M-drei-bloecke", [&](DbfTestTabelle& t) { return block(t.Memo(std::string(1300, 'x') + "Ende")); }},
        // The end mark spans two blocks: 0x1A as the block's last byte, the second one in the next.
        {"M-marke-ueber-grenze", [&](DbfTestTabelle& t) { return block(t.Memo(std::string(511, 'g'))); }},
        // 0x1A as a block's last byte, the next block goes on with text: no end mark.
        {"M-1A-an-grenze",
         [&](DbfTestTabelle& t) { return block(t.Memo(std::string(511, 'h') + "\x1A" + "weiter")); }},
        {"M-kopf", [&](DbfTestTabelle& t) { return block(t.MemoMitKopf("Mit Kopf\x1A\x1A und weiter")); }},
        {"M-kopf-lang", [&](DbfTestTabelle& t) { return block(t.MemoMitKopf(std::string(2000, 'k'))); }},
        {"M-kopf-leer", [&](DbfTestTabelle& t) { return block(t.MemoMitKopf("")); }},
        {"M-zu-lang", [&](DbfTestTabelle& t) { return block(t.Memo(std::string(5000, 'z') + "\"")); }},
        {"M-genau-3000", [&](DbfTestTabelle& t) { return block(t.Memo(std::string(3000, 'q'))); }},
        {"M-rechtsbuendig", [&](DbfTestTabelle& t) { return "  " + block(t.Memo("rechts")); }},
        {"M-mit-nul", [&](DbfTestTabelle& t) { return block(t.Memo(std::string("a\0b", 3))); }},
    };
}

// The table: articles of every kind, deleted records and records not for the
// shop between them; memos written in one order and referred to in another.
DbfTestTabelle Tabelle(std::uint8_t sprachtreiber) {
    DbfTestTabelle t(BreiteFelder(), 0x83, sprachtreiber);
    t.SatzNachNamen({{"NUMMER", "4711"},
                     {"ARTIKEL", "Tisch \"Classic\"; Eiche | massiv"},
                     {"ZUSATZ", "  f\xFChrende Blanks"},
                     {"ZUSATZ1", "M\x81ller \x84\x94\xE1"},
                     {"EINHEIT", "Stk"},
                     {"NETTO", "100.5"},
                     {"MWST", "19.00"},
                     {"PKLASSE1", "2"},
                     {"WEBBILD", "Tisch.JPG"},
                     {"WEBGRUP",
                      "M\xF6"
                      "bel"},
                     {"WAGRU2", "Tische"},
                     {"EAN", "4001234567890"},
                     {"HERSTELLER", "Holz AG"},
                     {"LANGTEXT", std::to_string(t.Memo("Ein Tisch."))},
                     {"INTERNET", "T"}});
    for (std::size_t i = 0; i < kZahlen.size(); ++i) {
        std::map<std::string, std::string> satz{
            {"NUMMER", "Z" + std::to_string(i)}, {"ARTIKEL", "Zahl " + kZahlen[i]}, {"INTERNET", "T"}};
        for (const auto& f : kZahlFelder) satz[f] = kZahlen[i];
        t.SatzNachNamen(satz);
    }
    for (std::size_t i = 0; i < kGanzzahlen.size(); ++i) {
        std::map<std::string, std::string> satz{{"NUMMER", "G" + std::to_string(i)},
                                                {"ARTIKEL", "Ganzzahl " + kGanzzahlen[i]},
                                                {"INTERNET", "t"}};
        for (const auto& f : kGanzzahlFelder) satz[f] = kGanzzahlen[i];
        t.SatzNachNamen(satz);
    }
    // Memos are written in reverse, so the records refer to them from the back to the front.
    auto faelle = MemoFaelle();
    std::vector<std::string> bloecke(faelle.size());
    for (std::size_t i = faelle.size(); i-- > 0;) bloecke[i] = faelle[i].schreibe(t);
    for (std::size_t i = 0; i < faelle.size(); ++i) {
        t.SatzNachNamen({{"NUMMER", faelle[i].nummer}, {"LANGTEXT", bloecke[i]}, {"INTERNET", "T"}});
        if (i % 4 == 1) t.SatzNachNamen({{"NUMMER", "geloescht"}, {"INTERNET", "T"}}, true);
    }
    // Two articles with the same memo, and one going back to the first memo.
    t.SatzNachNamen({{"NUMMER", "M-wieder-1"}, {"LANGTEXT", bloecke[2]}, {"INTERNET", "T"}});
    t.SatzNachNamen({{"NUMMER", "M-wieder-2"}, {"LANGTEXT", bloecke[2]}, {"INTERNET", "T"}});
    t.SatzNachNamen({{"NUMMER", "M-erster"}, {"LANGTEXT", "1"}, {"INTERNET", "T"}});
    const std::vector<std::pair<std::string, std::string>> internet = {
        {"nicht-F", "F"}, {"nicht-Y", "Y"}, {"nicht-blank", " "}, {"ja-t", "t"}, {"nicht-?", "?"}};
    for (const auto& [nummer, wert] : internet) t.SatzNachNamen({{"NUMMER", nummer}, {"INTERNET", wert}});
    // Pictures: a plain name, a Windows path, a name too long for the column.
    t.SatzNachNamen({{"NUMMER", "B-pfad"}, {"WEBBILD", "C:\\KOLMA\\WEBBILD\\Stuhl.jpg"}, {"INTERNET", "T"}});
    t.SatzNachNamen({{"NUMMER", "B-lang"},
                     {"ARTIKEL", "Langer Bildname"},
                     {"WEBBILD", std::string(130, 'b') + ".jpg"},
                     {"INTERNET", "T"}});
    t.SatzNachNamen({{"NUMMER", "B-blank"}, {"WEBBILD", "   "}, {"INTERNET", "T"}});
    return t;
}

fs::path Abbild(const std::string& name) {
    return test::FixturePfad("autouploader") / name;
}

// The picture folder stands in the file with the test's temporary path: the
// kept file holds "{WEBBILD}" there.
std::string OhneBildordner(std::string text, const fs::path& kolma) {
    const char trenner = static_cast<char>(fs::path::preferred_separator);
    const std::string ordner = TextAusPfad(kolma) + trenner + "WEBBILD" + trenner;
    for (std::size_t p = text.find(ordner); p != std::string::npos; p = text.find(ordner, p)) {
        text.replace(p, ordner.size(), "{WEBBILD}");
    }
    return text;
}

TEST(ArtikelExport, DieGanzeDateiBleibtByteFuerByteGleich) {
    struct Fall {
        std::uint8_t sprachtreiber;
        std::string abbild;
    };
    const std::vector<Fall> faelle = {{0x03, "abbild_cp1252.txt"}, {0x02, "abbild_cp850.txt"}};
    const bool schreiben = std::getenv("KOLMA_ABBILD_SCHREIBEN") != nullptr;
    for (const auto& f : faelle) {
        test::TempOrdner temp;
        const fs::path kolma = temp.Pfad() / "KOLMA";
        fs::create_directories(kolma / "WEBEXP");
        Tabelle(f.sprachtreiber).Schreibe(kolma);

        const ExportErgebnis e =
            ExportiereArtikel(kolma, [] { return Zeitpunkt{2011, 12, 11, 15, 30, 12}; }, {});
        std::string ist = OhneBildordner(*LeseDatei(e.datei), kolma);
        ist += "---- Warnungen\r\n";
        for (const auto& w : e.warnungen) ist += w + "\r\n";
        if (schreiben) SchreibeAtomar(Abbild(f.abbild), ist);

        const auto soll = LeseDatei(Abbild(f.abbild));
        ASSERT_TRUE(soll) << TextAusPfad(Abbild(f.abbild));
        EXPECT_EQ(e.zeilen, 1 + kZahlen.size() + kGanzzahlen.size() + MemoFaelle().size() + 3 + 1 + 3);
        if (ist == *soll) continue;
        // The first differing line, so a failure shows where.
        std::size_t p = 0;
        while (p < ist.size() && p < soll->size() && ist[p] == (*soll)[p]) ++p;
        const std::size_t zeile = ist.rfind('\n', p == 0 ? 0 : p - 1);
        const std::size_t anfang = zeile == std::string::npos ? 0 : zeile + 1;
        ADD_FAILURE() << f.abbild << ": differs at byte " << p
                      << "\nist:  " << ist.substr(anfang, ist.find('\n', p) - anfang)
                      << "\nsoll: " << soll->substr(anfang, soll->find('\n', p) - anfang);
    }
}

// The file is written while the table is read: a table found not whole in the
// middle of the pass (here the memo of its last article is missing), after
// more than a block of rows went to the temporary file, leaves no file under
// the real name, the older file of that name as it was, and no temporary file,
// neither its own nor one that a killed export had left.
TEST(ArtikelExport, FehlerMittenImLesenHinterlaesstKeineDatei) {
    test::TempOrdner temp;
    const fs::path kolma = temp.Pfad() / "KOLMA";
    fs::create_directories(kolma / "WEBEXP");
    DbfTestTabelle t(test::ArtikelFelder());
    for (int i = 0; i < 3000; ++i) {
        t.SatzNachNamen({{"NUMMER", std::to_string(i)},
                         {"LANGTEXT", std::to_string(t.Memo(std::string(700, 'x')))},
                         {"INTERNET", "T"}});
    }
    t.SatzNachNamen({{"NUMMER", "kaputt"}, {"LANGTEXT", "999999"}, {"INTERNET", "T"}});
    t.Schreibe(kolma);
    const fs::path alt = kolma / "WEBEXP" / "AE_11121530.txt";
    SchreibeAtomar(alt, "alt\r\n");
    // what an export killed in its pass left behind (no process has this number)
    SchreibeAtomar(kolma / "WEBEXP" / "AE_.txt.~2147483646_0.tmp", std::string(4096, 'x'));

    EXPECT_THROW(ExportiereArtikel(kolma, [] { return Zeitpunkt{2011, 12, 11, 15, 30, 12}; }, {}),
                 DbfUnvollstaendig);
    EXPECT_EQ(LeseDatei(alt), "alt\r\n");
    std::vector<std::string> dateien;
    for (const auto& e : fs::directory_iterator(kolma / "WEBEXP"))
        dateien.push_back(TextAusPfad(e.path().filename()));
    EXPECT_EQ(dateien, std::vector<std::string>{"AE_11121530.txt"});
}

}  // namespace
}  // namespace kolma
