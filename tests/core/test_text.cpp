/*
 * Checks the text and time helpers on fixed examples: cp1252 case mapping and comparison, file
 * names from Windows and Linux paths, integer and decimal parsing, cp1252/UTF-8 conversion, and
 * German date formats with their parsing and day stepping.
 */
#include <gtest/gtest.h>

#include "core/Text.h"
#include "core/Zeit.h"

using namespace kolma;

// Case mapping covers umlauts, and strings of different length never compare equal, even when one
// is a prefix of the other.
TEST(Text, GrossKleinUndVergleichOhneGrossFuerCp1252) {
    EXPECT_EQ(Gross("Leere WG löschen"), "LEERE WG LÖSCHEN");
    EXPECT_EQ(Klein("ÄÖÜ ABC"), "äöü abc");
    EXPECT_TRUE(GleichOhneGross("Leere WG LÖSCHEN", "leere wg löschen"));
    EXPECT_FALSE(GleichOhneGross("ab", "abc"));
    EXPECT_EQ(Gross("ß"), "ß");  // no upper-case form in cp1252
}

TEST(Text, DateinameAusWindowsUndLinuxPfaden) {
    EXPECT_EQ(DateinameAusPfad("C:\\KOLMA\\WEBBILD\\Tisch.JPG"), "Tisch.JPG");
    EXPECT_EQ(DateinameAusPfad("/a/b/c.png"), "c.png");
    EXPECT_EQ(DateinameAusPfad("bild.bmp"), "bild.bmp");
    // A path that ends in a separator has no file name, so the result is empty.
    EXPECT_EQ(DateinameAusPfad("C:\\Ordner\\"), "");
}

// Integers accept surrounding spaces and a sign but no separator; decimals accept a comma or a
// point and an exponent, while several commas make both fail.
TEST(Text, ZahlenLesen) {
    struct Fall {
        const char* text;
        std::optional<long long> ganz;
        std::optional<double> dezimal;
    };
    const Fall faelle[] = {
        {"12", 12, 12.0},
        {" -3 ", -3, -3.0},
        {"1,5", std::nullopt, 1.5},
        {"1.5", std::nullopt, 1.5},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"+7", 7, 7.0},
        {"1e3", std::nullopt, 1000.0},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(LeseGanzzahl(f.text), f.ganz) << f.text;
        EXPECT_EQ(LeseDezimal(f.text), f.dezimal) << f.text;
    }
}

// Converting to UTF-8 and back must give the original bytes; a character outside cp1252 becomes
// one question mark.
TEST(Text, Cp1252UndUtf8HinUndZurueck) {
    const std::string cp = "M\xFCller \x80 \x84Test\x93 \x82";
    const std::string utf8 = Cp1252NachUtf8(cp);
    EXPECT_EQ(utf8, "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9ETest\xE2\x80\x9C \xE2\x80\x9A");
    EXPECT_EQ(Utf8NachCp1252(utf8), cp);
    EXPECT_EQ(Utf8NachCp1252("\xE4\xB8\xAD"), "?");  // not in cp1252
}

// Parsing accepts a date with seconds, without them, or without any time, and rejects impossible
// dates and hours; NaechsterTag rolls over into the next year and reaches 29 February in 2028.
TEST(Zeit, FormateUndLesen) {
    const Zeitpunkt z{2026, 12, 11, 17, 5, 33};
    EXPECT_EQ(LogZeit(z), "11.12.2026  -  17:05:33");
    EXPECT_EQ(DatumZeitDeutsch(z), "11.12.2026 17:05:33");
    EXPECT_EQ(SqlZeit(z), "2026-12-11 17:05:33");
    EXPECT_EQ(LeseDatumZeitDeutsch("11.12.2026 17:05:33"), z);
    EXPECT_EQ(LeseDatumZeitDeutsch("01.01.2000 00:00"), (Zeitpunkt{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(LeseDatumZeitDeutsch("01.01.2000"), (Zeitpunkt{2000, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(LeseDatumZeitDeutsch("31.02.2026 10:00"));
    EXPECT_FALSE(LeseDatumZeitDeutsch("gestern"));
    EXPECT_EQ(LeseZeitDeutsch("06:00")->stunde, 6);
    EXPECT_EQ(LeseZeitDeutsch("18:30:15")->sekunde, 15);
    EXPECT_FALSE(LeseZeitDeutsch("25:00"));
    EXPECT_EQ(NaechsterTag(Zeitpunkt{2026, 12, 31, 8, 0, 0}), (Zeitpunkt{2027, 1, 1, 8, 0, 0}));
    EXPECT_EQ(NaechsterTag(Zeitpunkt{2028, 2, 28, 8, 0, 0}), (Zeitpunkt{2028, 2, 29, 8, 0, 0}));
}
