// The dBase III PLUS reader against small tables written by the test helper.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <functional>

#include "autouploader/Dbf.h"
#include "core/plattform/Dateisystem.h"
#include "tests/autouploader/DbfTestTabelle.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::DbfTestTabelle;
using test::TempOrdner;

// One field of each type the reader handles: character, numeric with two decimals, float with
// four, logical, date and memo. The test below addresses all six by name.
std::vector<test::TestFeld> AlleTypen() {
    return {{"NAME", 'C', 12}, {"PREIS", 'N', 10, 2}, {"FAKTOR", 'F', 12, 4},
            {"AKTIV", 'L', 1}, {"DATUM", 'D', 8},     {"TEXT", 'M', 10}};
}

// One full record and one blank record. Field lookup ignores case. The blank record yields empty
// text, zero numbers, false and an empty memo, and a step past the second record reaches the end.
TEST(DbfLesen, LiefertJedenFeldtypNachNamenOhneRuecksichtAufGross) {
    TempOrdner ordner;
    DbfTestTabelle t(AlleTypen());
    // The returned block number is stored as the memo field's text in the record, which is how a
    // record points into the memo file.
    const long long memo = t.Memo("Langtext\r\nzweite Zeile");
    t.Satz({"  Tisch", "12.50", "1.5E+3", "T", "20240229", std::to_string(memo)});
    t.Satz({"", "", "", "", "", ""});
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    ASSERT_EQ(dbf.Satzanzahl(), 2);
    ASSERT_EQ(dbf.Felder().size(), 6u);
    EXPECT_EQ(dbf.Felder()[1].typ, 'N');
    EXPECT_EQ(dbf.Felder()[1].dezimalen, 2);

    dbf.Erster();
    ASSERT_FALSE(dbf.Ende());
    EXPECT_EQ(dbf.Text("name"), "  Tisch");  // only trailing blanks go
    EXPECT_DOUBLE_EQ(dbf.Zahl("Preis"), 12.5);
    // "1.5E+3" in the float field is read with its exponent, giving 1500.
    EXPECT_DOUBLE_EQ(dbf.Zahl("FAKTOR"), 1500.0);
    // Ganzzahl of the numeric 12.50 gives 12; the rounding rules are worked through in the next
    // test.
    EXPECT_EQ(dbf.Ganzzahl("preis"), 12);
    EXPECT_TRUE(dbf.Wahrheitswert("aktiv"));
    // A date field comes back through Text as its eight stored characters.
    EXPECT_EQ(dbf.Text("datum"), "20240229");
    EXPECT_EQ(dbf.Memo("text"), "Langtext\r\nzweite Zeile");

    dbf.Naechster();
    ASSERT_FALSE(dbf.Ende());
    EXPECT_EQ(dbf.Text("NAME"), "");
    EXPECT_DOUBLE_EQ(dbf.Zahl("PREIS"), 0.0);
    EXPECT_EQ(dbf.Ganzzahl("PREIS"), 0);
    EXPECT_FALSE(dbf.Wahrheitswert("AKTIV"));
    EXPECT_EQ(dbf.Memo("TEXT"), "");

    dbf.Naechster();
    EXPECT_TRUE(dbf.Ende());
}

// Each raw string goes into a numeric field of width 10 with three decimals. The expected values
// show two rules. The whole field must parse, or the result is 0 ("1.5x", "1 2", "- 5"). Ganzzahl
// rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 0.5 gives 0.
TEST(DbfLesen, ZahlenGanzzahlenUndWahrheitswerte) {
    struct Fall {
        std::string roh;
        double zahl;
        long long ganz;
    };
    const std::vector<Fall> faelle = {
        {"12.345", 12.345, 12},
        {"-3.25", -3.25, -3},
        {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"-2.5", -2.5, -2},
        {"7.49", 7.49, 7},
        {"", 0, 0},
        {"abc", 0, 0},
        {"1.5x", 0, 0},
        {"****", 0, 0},
        {"+4", 4, 4},
        {"0.5", 0.5, 0},
        {"1.5", 1.5, 2},
        // integers read straight from their digits where a double holds them exactly
        {"-0", 0, 0},
        {"-", 0, 0},
        {"+", 0, 0},
        {"+-5", -5, -5},
        {"- 5", 0, 0},
        {"007", 7, 7},
        {"-42", -42, -42},
        {"1 2", 0, 0},
        {"999999999", 999999999, 999999999},
        {"1e3", 1000, 1000},
    };
    // Only T and t read as true; Y, y, F, a blank and any other byte read as false.
    const std::vector<std::pair<std::string, bool>> logisch = {
        {"T", true}, {"t", true}, {"Y", false}, {"y", false}, {"F", false}, {" ", false}, {"?", false}};
    TempOrdner ordner;
    DbfTestTabelle t({{"WERT", 'N', 10, 3}, {"JA", 'L', 1}});
    // The two lists hold 23 and 7 entries, so 23 records are written. Rows past the shorter list
    // get an empty value in that column.
    for (std::size_t i = 0; i < std::max(faelle.size(), logisch.size()); ++i) {
        t.Satz({i < faelle.size() ? faelle[i].roh : "", i < logisch.size() ? logisch[i].first : ""});
    }
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    dbf.Erster();
    // The cursor advances in the loop header, so each row's checks run against its own record.
    // ASSERT stops the test if the table ends early.
    for (std::size_t i = 0; i < std::max(faelle.size(), logisch.size()); ++i, dbf.Naechster()) {
        ASSERT_FALSE(dbf.Ende());
        if (i < faelle.size()) {
            EXPECT_DOUBLE_EQ(dbf.Zahl("WERT"), faelle[i].zahl) << "'" << faelle[i].roh << "'";
            EXPECT_EQ(dbf.Ganzzahl("WERT"), faelle[i].ganz) << "'" << faelle[i].roh << "'";
        }
        if (i < logisch.size()) {
            EXPECT_EQ(dbf.Wahrheitswert("JA"), logisch[i].second) << logisch[i].first;
        }
    }
}

// Records 1, 3, 4 and 6 carry the deletion flag. Satzanzahl still counts all six, but the walk
// visits only 2 and 5, and Satznummer gives their physical one-based position.
TEST(DbfLesen, GeloeschteSaetzeWerdenUebersprungenAberGezaehlt) {
    TempOrdner ordner;
    DbfTestTabelle t({{"NR", 'C', 3}});
    t.Satz({"1"}, true);
    t.Satz({"2"});
    t.Satz({"3"}, true);
    t.Satz({"4"}, true);
    t.Satz({"5"});
    t.Satz({"6"}, true);
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    EXPECT_EQ(dbf.Satzanzahl(), 6);
    std::vector<std::pair<std::string, long long>> besucht;
    for (dbf.Erster(); !dbf.Ende(); dbf.Naechster()) besucht.emplace_back(dbf.Text("NR"), dbf.Satznummer());
    EXPECT_EQ(besucht, (std::vector<std::pair<std::string, long long>>{{"2", 2}, {"5", 5}}));
}

// 102 records of length 5, the flag byte plus four characters.
TEST(DbfLesen, SatzanzahlKommtAusDerDateigroesse) {
    TempOrdner ordner;
    DbfTestTabelle t({{"NR", 'C', 4}});
    for (int i = 1; i <= 102; ++i) t.Satz({std::to_string(i)});

    // The header is made to claim 100 records; the count of 102 must come from the file's size,
    // not from that field.
    t.Schreibe(ordner, "kopf100.dbf", 100u);
    EXPECT_EQ(DbfTabelle(ordner, "kopf100.dbf").Satzanzahl(), 102);

    // Written without the end-of-file byte, all 102 records are still counted and walked, the last
    // being "102".
    t.Schreibe(ordner, "ohneeof.dbf", 0u, false);
    DbfTabelle ohneEof(ordner, "ohneeof.dbf");
    EXPECT_EQ(ohneEof.Satzanzahl(), 102);
    long long n = 0;
    std::string letzter;
    for (ohneEof.Erster(); !ohneEof.Ende(); ohneEof.Naechster(), ++n) letzter = ohneEof.Text("NR");
    EXPECT_EQ(n, 102);
    EXPECT_EQ(letzter, "102");

    // A record cut off at the end of the file does not count.
    const fs::path abgeschnitten = ordner.Pfad() / "kopf100.dbf";
    // Taking 3 bytes off removes the end-of-file byte and 2 of the last record's 5 bytes, so 101
    // whole records remain.
    fs::resize_file(abgeschnitten, fs::file_size(abgeschnitten) - 3);
    EXPECT_EQ(DbfTabelle(ordner, "kopf100.dbf").Satzanzahl(), 101);
}

// A table that KOLMA is rewriting: what the reader can tell from the files.
TEST(DbfLesen, UnvollstaendigeTabelle) {
    // Each case rewrites or cuts the files as a writer might leave them mid-write. It gives the
    // reason Unvollstaendig must report and how many records the walk reaches.
    struct Fall {
        std::string name;
        std::function<void(const fs::path& ordner, DbfTestTabelle& t)> schreibe;
        std::string grund;  // empty: whole
        long long saetze;   // records visited
    };
    // Path of the table inside a case's folder, used by the cases that cut the file.
    const auto tabelle = [](const fs::path& o) { return o / "artikel.dbf"; };
    const std::vector<Fall> faelle = {
        {"ganz", [](const fs::path& o, DbfTestTabelle& t) { t.Schreibe(o); }, "", 3},
        {"mehr Saetze als der Kopf nennt",
         [](const fs::path& o, DbfTestTabelle& t) { t.Schreibe(o, "artikel.dbf", 2u); }, "", 3},
        {"ohne Dateiendezeichen",
         [](const fs::path& o, DbfTestTabelle& t) { t.Schreibe(o, "artikel.dbf", {}, false); }, "", 3},
        {"letzter Satz abgeschnitten",
         [&](const fs::path& o, DbfTestTabelle& t) {
             t.Schreibe(o);
             // A record is 1 + 7 + 10 = 18 bytes. Removing 4 takes the end-of-file byte and 3
             // bytes of the last record, leaving 15 of 18, so two records are visited.
             fs::resize_file(tabelle(o), fs::file_size(tabelle(o)) - 4);
         },
         "der letzte Satz ist abgeschnitten (15 von 18 Bytes)", 2},
        {"an einer Satzgrenze abgeschnitten",
         [&](const fs::path& o, DbfTestTabelle& t) {
             t.Schreibe(o);
             // Removing the end-of-file byte and one whole record leaves two complete records
             // while the header still names three.
             fs::resize_file(tabelle(o), fs::file_size(tabelle(o)) - 1 - t.Satzlaenge());
         },
         "der Kopf nennt 3 S\xE4tze, die Datei enth\xE4lt 2", 2},
        {"im Kopf abgeschnitten",
         [&](const fs::path& o, DbfTestTabelle& t) {
             t.Schreibe(o);
             // The header is 32 bytes, plus 32 per field, plus a terminator: 32 + 64 + 1 = 97. At
             // 70 bytes the field list itself is cut, so no record is visited.
             fs::resize_file(tabelle(o), 70);
         },
         "die Datei ist mit 70 Bytes k\xFCrzer als ihr Kopf (97 Bytes)", 0},
        {"Memoblock fehlt",
         [&](const fs::path& o, DbfTestTabelle& t) {
             t.Schreibe(o);
             // 1024 bytes keep only blocks 0 and 1 of 512 bytes each. Block 3, named in the
             // expected reason, lies beyond them, yet all three records are still visited.
             fs::resize_file(o / "artikel.dbt", 1024);
         },
         "der Memo-Block 3 fehlt in der Memodatei", 3},
        {"Memo mit Blockkopf reicht ueber das Dateiende",
         [&](const fs::path& o, DbfTestTabelle& t) {
             // A fourth record whose 1000-byte memo has a block header and is written after the
             // three others. Cutting 100 bytes off the memo file leaves that memo short, while the
             // record itself is still visited.
             t.Satz({"4", std::to_string(t.MemoMitKopf(std::string(1000, 'k')))});
             t.Schreibe(o);
             fs::resize_file(o / "artikel.dbt", fs::file_size(o / "artikel.dbt") - 100);
         },
         "das Memo in Block 7 reicht \xFC"
         "ber das Ende der Memodatei",
         4},
    };
    for (const auto& f : faelle) {
        TempOrdner ordner;
        // Every case starts from the same three records, each with a 600-byte memo, longer than
        // one 512-byte block.
        DbfTestTabelle t({{"NR", 'C', 7}, {"TEXT", 'M', 10}});
        for (int i = 1; i <= 3; ++i)
            t.Satz({std::to_string(i), std::to_string(t.Memo(std::string(600, 'm')))});
        f.schreibe(ordner, t);

        DbfTabelle dbf(ordner, "artikel.dbf");
        long long saetze = 0;
        // Each memo is read during the walk, so the memo cases touch the memo file for every
        // record.
        for (dbf.Erster(); !dbf.Ende(); dbf.Naechster(), ++saetze) dbf.Memo("TEXT");
        EXPECT_EQ(saetze, f.saetze) << f.name;
        EXPECT_EQ(dbf.Unvollstaendig(), f.grund) << f.name;
    }
}

// A file that becomes shorter after it was opened.
TEST(DbfLesen, BeimLesenGekuerzteTabelle) {
    TempOrdner ordner;
    DbfTestTabelle t({{"NR", 'C', 7}});
    for (int i = 1; i <= 5; ++i) t.Satz({std::to_string(i)});
    t.Schreibe(ordner);
    // The table is opened while still whole, as the empty reason right after shows.
    DbfTabelle dbf(ordner, "artikel.dbf");
    EXPECT_EQ(dbf.Unvollstaendig(), "");
    // 32 + 32 + 1 is the 65-byte header for one field. Two records of 1 + 7 = 8 bytes follow, and
    // the end-of-file byte is gone.
    fs::resize_file(ordner.Pfad() / "artikel.dbf", 32 + 32 + 1 + 2 * t.Satzlaenge());
    long long saetze = 0;
    for (dbf.Erster(); !dbf.Ende(); dbf.Naechster()) ++saetze;
    EXPECT_EQ(saetze, 2);
    // The walk stops after two records and reports the first missing record against the five
    // counted at opening.
    EXPECT_EQ(dbf.Unvollstaendig(), "die Datei wurde beim Lesen k\xFCrzer (Satz 3 von 5 fehlt)");
}

// In the dBase III header, offsets 8 and 10 hold the 16-bit header length and record length.
// Zeroing either one gives a table with no records: Ende is true at once and Text yields an empty
// string.
TEST(DbfLesen, KopfOderSatzlaengeNullErgibtLeereTabelle) {
    for (const std::size_t stelle : {8u, 10u}) {
        TempOrdner ordner;
        DbfTestTabelle t({{"NR", 'C', 4}});
        t.Satz({"1"});
        t.Schreibe(ordner);
        auto daten = *LeseDatei(ordner.Pfad() / "artikel.dbf");
        daten[stelle] = 0;
        daten[stelle + 1] = 0;
        SchreibeAtomar(ordner.Pfad() / "artikel.dbf", daten);

        DbfTabelle dbf(ordner, "artikel.dbf");
        EXPECT_EQ(dbf.Satzanzahl(), 0) << stelle;
        dbf.Erster();
        EXPECT_TRUE(dbf.Ende());
        EXPECT_EQ(dbf.Text("NR"), "");
    }
}

// Memos without a block header end at two 0x1A bytes. The cases check that mark across a block
// boundary, a lone 0x1A kept as text, 0x1A followed by NUL, and a memo that runs to the file's
// end.
TEST(DbfLesen, MemoMitEndemarke) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    const std::string lang(1200, 'x');
    const std::string grenze(511,
                             'g');  // 0x1A as the block's last byte, the second at the next block's start
    struct Fall {
        std::string name;
        long long block;
        std::string erwartet;
    };
    std::vector<Fall> faelle;
    faelle.push_back({"ueber Bloecke", t.Memo(lang), lang});
    faelle.push_back({"Endemarke ueber die Blockgrenze", t.Memo(grenze), grenze});
    faelle.push_back({"einzelnes 0x1A gehoert zum Text",
                      t.Memo("a\x1A"
                             "b"),
                      "a\x1A"
                      "b"});
    const long long mitNul = t.Memo("vor NUL");
    // "vor NUL" has 7 characters, so offset 7 of its block holds the first 0x1A and offset 8 the
    // byte after it.
    t.MemoDaten()[static_cast<std::size_t>(mitNul) * 512 + 8] = '\0';  // 0x1A followed by NUL ends it
    faelle.push_back({"0x1A und NUL", mitNul, "vor NUL"});
    // 0x1A at a block's end followed by an ordinary byte stays in the text.
    std::string ueber(511, 'u');
    // 511 'u' bytes put this 0x1A last in its first block, and "weiter" starts the next block.
    ueber +=
        "\x1A"
        "weiter";
    faelle.push_back({"einzelnes 0x1A an der Blockgrenze", t.Memo(ueber), ueber});
    for (const auto& f : faelle) t.Satz({std::to_string(f.block)});
    // A block number of 0 and an empty memo field both read as an empty memo.
    t.Satz({"0"});
    t.Satz({""});
    // The last memo runs to the end of the file without any end mark.
    const std::size_t ohneMarke = (t.MemoDaten().size() + 511) / 512;
    t.MemoDaten().resize(ohneMarke * 512, '\0');
    t.MemoDaten() += "bis zum Dateiende";
    t.Satz({std::to_string(ohneMarke)});
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    // Records follow the order of faelle, then the block-0 record, the empty record and the
    // unmarked memo.
    dbf.Erster();
    for (const auto& f : faelle) {
        ASSERT_FALSE(dbf.Ende());
        EXPECT_EQ(dbf.Memo("TEXT"), f.erwartet) << f.name;
        dbf.Naechster();
    }
    EXPECT_EQ(dbf.Memo("TEXT"), "");
    dbf.Naechster();
    EXPECT_EQ(dbf.Memo("TEXT"), "");
    dbf.Naechster();
    EXPECT_EQ(dbf.Memo("TEXT"), "bis zum Dateiende");
}

// With a block header, the stored length decides where the memo ends, so the 0x1A bytes inside it
// are ordinary text. The 150 lines span several blocks.
TEST(DbfLesen, MemoMitBlockkopf) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    std::string lang;
    for (int i = 0; i < 150; ++i)
        lang += "Zeile " + std::to_string(i) + "\x1A\r\n";  // 0x1A is no end mark here
    t.Satz({std::to_string(t.MemoMitKopf(lang))});
    t.Satz({std::to_string(t.MemoMitKopf("kurz"))});
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    dbf.Erster();
    EXPECT_EQ(dbf.Memo("TEXT"), lang);
    dbf.Naechster();
    EXPECT_EQ(dbf.Memo("TEXT"), "kurz");
}

// Memos read through the window of the memo file, with a limit of what is
// kept: the whole length is counted, only the first bytes held; end marks and
// single 0x1A bytes where one window of 64 KB ends and the next begins; a memo
// without an end mark and a block header that claims 4 GB end at the file's end.
TEST(DbfLesen, MemoMitGrenzeZaehltAllesUndHaeltDenAnfang) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    // The reader's window size; the memos below are built around its boundaries.
    constexpr std::size_t kFenster = 64 * 1024;
    std::string gross;
    while (gross.size() < 200000) gross += "Absatz " + std::to_string(gross.size()) + "\r\n";
    // 65535 'm' bytes put the end mark's first 0x1A last in a window and the second first in the
    // next, provided the window starts at this memo's first block.
    const std::string markeAnDerFenstergrenze(kFenster - 1, 'm');  // 0x1A last in the window, 0x1A next
    const std::string einzelnAnDerFenstergrenze = std::string(kFenster - 1, 'e') + "\x1A" + "weiter";
    struct Fall {
        std::string name;
        long long block;
        std::string text;
    };
    const Fall erstes{"ueber mehrere Fenster", t.Memo(gross), gross};
    const Fall marke{"Endemarke ueber die Fenstergrenze", t.Memo(markeAnDerFenstergrenze),
                     markeAnDerFenstergrenze};
    const Fall einzeln{"einzelnes 0x1A an der Fenstergrenze", t.Memo(einzelnAnDerFenstergrenze),
                       einzelnAnDerFenstergrenze};
    const Fall kopf{"Blockkopf", t.MemoMitKopf(gross), gross};
    const Fall kurz{"kurz, hinter den anderen", t.Memo("kurz"), "kurz"};
    // Without an end mark the memo runs to the file's end.
    const long long ohneMarke = static_cast<long long>((t.MemoDaten().size() + 511) / 512);
    t.MemoDaten().resize(static_cast<std::size_t>(ohneMarke) * 512, '\0');
    t.MemoDaten() += gross;
    // The short memo lies behind the others: read before one of them, it makes
    // the window start exactly at that memo's first block, so its 64 KB end
    // where the window does.
    const std::vector<Fall> faelle = {kurz,   marke, kurz, einzeln, kurz,
                                      erstes, kopf,  kurz, erstes,  {"ohne Endemarke", ohneMarke, gross}};
    for (const auto& f : faelle) t.Satz({std::to_string(f.block)});
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    dbf.Erster();
    std::string memo;
    for (const auto& f : faelle) {
        ASSERT_FALSE(dbf.Ende());
        for (const std::size_t grenze :
             {std::size_t{0}, std::size_t{3}, std::size_t{3000}, kFenster + 5, std::string::npos}) {
            // The index form of Memo returns the full length whatever the limit, while memo holds
            // only the first grenze bytes.
            EXPECT_EQ(dbf.Memo(0, memo, grenze), f.text.size()) << f.name << " bis " << grenze;
            EXPECT_EQ(memo, f.text.substr(0, grenze)) << f.name << " bis " << grenze;
        }
        // The name-based Memo must return the same whole text as the unlimited read.
        EXPECT_EQ(dbf.Memo("TEXT"), f.text) << f.name;
        dbf.Naechster();
    }
    // None of these memos may mark the table as not whole.
    EXPECT_TRUE(dbf.Unvollstaendig().empty()) << dbf.Unvollstaendig();
}

// A block header that claims far more than the memo file holds reads what the
// file holds and marks the table as not whole; nothing near the claimed 4 GB
// is held.
TEST(DbfLesen, BlockkopfMitRiesigerLaengeEndetAmDateiende) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    const long long block = t.MemoMitKopf("Anfang");
    std::string& daten = t.MemoDaten();
    // Bytes 4 to 7 of the memo's first block, where the test puts the header's length, become
    // 0xFF, the largest 32-bit length.
    const std::size_t p = static_cast<std::size_t>(block) * 512 + 4;
    for (int i = 0; i < 4; ++i) daten[p + static_cast<std::size_t>(i)] = '\xFF';
    t.Satz({std::to_string(block)});
    t.Schreibe(ordner);

    DbfTabelle dbf(ordner, "artikel.dbf");
    dbf.Erster();
    std::string memo;
    // The returned length is 6, the size of "Anfang", not the length the header claims.
    EXPECT_EQ(dbf.Memo(0, memo, 3000), 6u);
    EXPECT_EQ(memo, "Anfang");
    // Only part of the reason is checked: it must contain "reicht".
    EXPECT_NE(dbf.Unvollstaendig().find("reicht"), std::string::npos) << dbf.Unvollstaendig();
}

// Memo fields without their memo file read as empty, and the table counts as
// not whole: exported so, every long text of the shop would be emptied.
TEST(DbfLesen, OhneMemodateiSindMemosLeerUndDieTabelleUnvollstaendig) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    t.Satz({std::to_string(t.Memo("da"))});
    t.Schreibe(ordner);
    // Removing the memo file after writing leaves memo fields pointing into a file that is gone.
    fs::remove(ordner.Pfad() / "artikel.dbt");

    DbfTabelle dbf(ordner, "artikel.dbf");
    // The reason is known right after opening, before any record is read.
    EXPECT_EQ(dbf.Unvollstaendig(), "die Memodatei artikel.dbt fehlt");
    dbf.Erster();
    EXPECT_EQ(dbf.Memo("TEXT"), "");

    // A table without memo fields needs no memo file.
    DbfTestTabelle ohneMemo({{"NR", 'C', 4}});
    ohneMemo.Satz({"1"});
    ohneMemo.Schreibe(ordner, "lager.dbf");
    // Schreibe writes no memo file for a table without memo fields. The empty reason shows a memo
    // file is needed only where memo fields exist.
    EXPECT_FALSE(fs::exists(ordner.Pfad() / "lager.dbt"));
    EXPECT_EQ(DbfTabelle(ordner, "lager.dbf").Unvollstaendig(), "");
}

TEST(DbfLesen, DateinamenOhneRuecksichtAufGross) {
    TempOrdner ordner;
    DbfTestTabelle t({{"TEXT", 'M', 10}});
    t.Satz({std::to_string(t.Memo("gefunden"))});
    t.Schreibe(ordner, "ARTIKEL.DBF");
    // The table is written in upper case, and the rename gives its memo file a mixed-case name.
    // Opening by the lower-case name must still find both.
    fs::rename(ordner.Pfad() / "ARTIKEL.dbt", ordner.Pfad() / "Artikel.DBT");

    DbfTabelle dbf(ordner, "artikel.dbf");
    dbf.Erster();
    EXPECT_EQ(dbf.Memo("text"), "gefunden");
}

// Each case writes a driver byte into the header and the same raw bytes into a character field and
// a memo. Character fields come back in cp1252, with '?' for characters cp1252 lacks, while memo
// bytes come back as stored.
TEST(DbfLesen, ZeichenfelderNachCodepageDesSprachtreibers) {
    struct Fall {
        std::uint8_t treiber;
        std::string roh;
        std::string erwartet;
    };
    const std::vector<Fall> faelle = {
        {0x02, "M\x81ller", "M\xFCller"},        // 850: ü
        {0x01, "\x84\x94\xE1", "\xE4\xF6\xDF"},  // 437: ä ö ß
        {0x64, "\xAC", "?"},                     // 852: Č has no cp1252 form
        {0xC9, "\xC0", "?"},                     // 1251: А
        {0xC8, "\x8A", "\x8A"},                  // 1250: Š
        {0x03, "M\xFCller", "M\xFCller"},        // 1252: unchanged
        {0x57, "\x81", "\x81"},                  // ANSI: unchanged
        {0x00, "\x81", "\x81"},                  // no driver: the system's ANSI code page
        {0xFE, "\x81", "\x81"},                  // unknown driver: the same
    };
    for (const auto& f : faelle) {
        TempOrdner ordner;
        DbfTestTabelle t({{"NAME", 'C', 10}, {"TEXT", 'M', 10}}, 0x83, f.treiber);
        t.Satz({f.roh, std::to_string(t.Memo(f.roh))});
        t.Schreibe(ordner);
        DbfTabelle dbf(ordner, "artikel.dbf");
        dbf.Erster();
        EXPECT_EQ(dbf.Text("NAME"), f.erwartet) << "driver " << int(f.treiber);
        EXPECT_EQ(dbf.Memo("TEXT"), f.roh) << "memos stay untranslated, driver " << int(f.treiber);
    }
}

// A missing table, a version byte the reader refuses, a file too short for its header and an
// unknown field name each raise DbfFehler with the checked text.
TEST(DbfLesen, Fehlermeldungen) {
    TempOrdner ordner;
    try {
        DbfTabelle dbf(ordner, "artikel.dbf");
        FAIL();
    } catch (const DbfFehler& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Open: file not found: \"" + (ordner.Pfad() / "artikel.dbf").string() + "\".");
    }

    // Written without records, this table is refused for its version byte alone.
    DbfTestTabelle t({{"NR", 'C', 4}}, 0x30);  // a FoxPro table
    t.Schreibe(ordner);
    try {
        DbfTabelle dbf(ordner, "artikel.dbf");
        FAIL();
    } catch (const DbfFehler& e) {
        EXPECT_STREQ(e.what(), "Invalid DBF file.");
    }

    // Three bytes cannot hold the 32-byte header.
    SchreibeAtomar(ordner.Pfad() / "kurz.dbf", "\x03\x7D\x01");
    EXPECT_THROW(DbfTabelle(ordner, "kurz.dbf"), DbfFehler);

    DbfTestTabelle ok({{"NR", 'C', 4}}, 0x03);
    ok.Satz({"1"});
    ok.Schreibe(ordner, "ok.dbf");
    DbfTabelle dbf(ordner, "ok.dbf");
    try {
        // FeldIndex throws for a name that no field has.
        dbf.FeldIndex("INTERNET");
        FAIL();
    } catch (const DbfFehler& e) {
        EXPECT_STREQ(e.what(), "Das Feld 'INTERNET' wurde nicht gefunden");
    }
}

TEST(DbfLesen, FelderDieUeberDenSatzHinausreichenSindUngueltig) {
    TempOrdner ordner;
    DbfTestTabelle t({{"NR", 'C', 4}, {"NAME", 'C', 8}});
    t.Satz({"1", "x"});
    t.Schreibe(ordner);
    auto daten = *LeseDatei(ordner.Pfad() / "artikel.dbf");
    // Offsets 10 and 11 hold the record length, low byte first. The two fields plus the flag need
    // 1 + 4 + 8 bytes, so opening must fail.
    daten[10] = 6;  // record length 6, fields need 13
    daten[11] = 0;
    SchreibeAtomar(ordner.Pfad() / "artikel.dbf", daten);
    EXPECT_THROW(DbfTabelle(ordner, "artikel.dbf"), DbfFehler);
}

// While a DbfTabelle is open and has read a memo, another handle must still get an exclusive lock
// on both files. After the table closes, its bytes and modification time are unchanged.
TEST(DbfLesen, OeffnenSperrtUndAendertNichts) {
    TempOrdner ordner;
    DbfTestTabelle t({{"NR", 'C', 4}, {"TEXT", 'M', 10}});
    t.Satz({"1", std::to_string(t.Memo("m"))});
    t.Schreibe(ordner);
    const fs::path tabelle = ordner.Pfad() / "artikel.dbf";
    const auto vorher = *LeseDatei(tabelle);
    const auto zeitVorher = fs::last_write_time(tabelle);
    {
        DbfTabelle dbf(ordner, "artikel.dbf");
        dbf.Erster();
        EXPECT_EQ(dbf.Memo("TEXT"), "m");
        // Another program (KOLMA) can take an exclusive lock and write meanwhile.
        for (const auto& datei : {tabelle, ordner.Pfad() / "artikel.dbt"}) {
#ifdef _WIN32
            const Sperrgriff sperre = VersucheSperreExklusiv(datei);
            // The exclusive lock must be granted, so the handle differs from kKeineSperre.
            EXPECT_NE(sperre, kKeineSperre) << datei;
            GibSperreFrei(sperre);
#else
            const int fd = ::open(datei.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            // LOCK_NB and F_TLOCK make both attempts fail at once instead of waiting if a lock
            // were held, so the test cannot hang.
            EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << datei;
            EXPECT_EQ(::lockf(fd, F_TLOCK, 0), 0) << datei;
            ::close(fd);
#endif
        }
    }
    EXPECT_EQ(*LeseDatei(tabelle), vorher);
    EXPECT_EQ(fs::last_write_time(tabelle), zeitVorher);
}

}  // namespace
}  // namespace kolma
