// The number, integer and text forms of the transfer file writer.

#include <gtest/gtest.h>

#include "autouploader/ExportFelder.h"

namespace kolma {
namespace {

TEST(ExportFelder, Zahlform) {
    struct Fall {
        double wert;
        int stellen;
        std::string erwartet;
    };
    const std::vector<Fall> faelle = {
        {0.0, 15, "0,000"},
        {19.0, 15, "19,000"},
        {12.5, 15, "12,500"},
        {-3.25, 15, "-3,250"},
        {1234567.891, 15, "1234567,891"},
        {0.0004, 15, "0,000"},
        {-0.0004, 15, "0,000"},  // no "-0,000"
        {0.0005, 15, "0,001"},   // a half goes away from zero
        {2.0005, 15, "2,001"},   // decimal value, not its binary neighbour
        {-1.2345, 15, "-1,235"},
        {0.1 + 0.2, 15, "0,300"},
        {9.9996, 15, "10,000"},
        {12345.6789, 8, "12345,679"},  // GEWICHT: 8 significant digits
        {123456.789, 8, "123456,790"},
        {9999999.9996, 8, "10000000,000"},
        {12345678, 8, "12345678,000"},
        {123456789, 8, "1,2345679E8"},  // integer part longer than 8 digits
        {99999999.9996, 8, "1E8"},      // rounding makes it nine digits
        {-123456789012.5, 9, "-1,23456789E11"},
        {1234567890123.4567, 15, "1234567890123,460"},
        {1e15, 15, "1E15"},
        {999999999999.0, 12, "999999999999,000"},
        {1e20, 12, "1E20"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(ZahlText(f.wert, f.stellen), f.erwartet) << f.wert << " P=" << f.stellen;
    }
}

TEST(ExportFelder, Ganzzahlform) {
    EXPECT_EQ(GanzzahlText(0), "0");
    EXPECT_EQ(GanzzahlText(5), "5");
    EXPECT_EQ(GanzzahlText(-12), "-12");
}

TEST(ExportFelder, TextformVerdoppeltAnfuehrungszeichen) {
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"", "\"\""},
        {"Tisch", "\"Tisch\""},
        {"Zoll \"Profi\"", "\"Zoll \"\"Profi\"\"\""},
        {"a;b|c", "\"a;b|c\""},  // no "|" enclosure
        {"Zeile 1\r\nZeile 2", "\"Zeile 1\r\nZeile 2\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& [wert, erwartet] : faelle) EXPECT_EQ(TextFeld(wert), erwartet) << wert;
}

TEST(ExportFelder, ZeileMitSemikolonUndCrLf) {
    std::string ziel;
    HaengeZeileAn(ziel, {"\"a\"", "1,000", "2"});
    HaengeZeileAn(ziel, {"\"\""});
    EXPECT_EQ(ziel, "\"a\";1,000;2\r\n\"\"\r\n");
}

}  // namespace
}  // namespace kolma
