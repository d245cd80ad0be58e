// The number, integer and text forms of the transfer file writer.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "autouploader/Dbf.h"
#include "autouploader/ExportFelder.h"
#include "tests/autouploader/DbfTestTabelle.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

// Each case gives a value, the number of significant digits its column allows and the exact text
// expected: a comma before three decimals, or mantissa and E exponent once the integer part needs
// more digits than allowed.
TEST(ExportFelder, Zahlform) {
    struct Fall {
        double wert;
        // The precision as significant digits, not decimals: with 8, 12345.6789 keeps 12345,679
        // and 123456.789 becomes 123456,790.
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

// The number form as it was written through printf("%.14e"); the new form
// must give the same bytes for every value.
std::string ZahlTextUeberPrintf(double wert, int stellen) {
    std::string ziffern;
    int exponent = 0;
    bool negativ = false;
    // Zero, NaN and infinities leave ziffern empty, and an empty digit string ends as "0,000"
    // further down.
    if (wert != 0.0 && std::isfinite(wert)) {
        negativ = wert < 0;
        char puffer[64];
        // "%.14e" yields 15 significant digits in the form d.dddddddddddddde±XX, so the rounding
        // below works on this 15-digit decimal text and not on the binary value; 2.0005 prints as
        // 2.00050000000000 and rounds up to 2,001.
        std::snprintf(puffer, sizeof puffer, "%.14e", std::fabs(wert));
        const std::string s(puffer);
        const std::size_t e = s.find('e');
        // Keeps only the digits before 'e' and drops the point: 19.0 prints as
        // 1.90000000000000e+01 and gives "190000000000000".
        for (std::size_t i = 0; i < e; ++i) {
            if (s[i] != '.') ziffern.push_back(s[i]);
        }
        // The printf exponent plus one is the count of digits before the decimal comma: 19.0 gives
        // 2, 0.0004 gives -3.
        exponent = std::atoi(puffer + e + 1) + 1;
        while (!ziffern.empty() && ziffern.back() == '0') ziffern.pop_back();
    }
    // Cuts the digits to anzahl and rounds half up by the first dropped digit alone; a negative
    // count means the whole value lies below the last kept place and clears every digit.
    const auto runde = [&](int anzahl) {
        if (anzahl < 0) {
            ziffern.clear();
            return;
        }
        if (static_cast<int>(ziffern.size()) <= anzahl) return;
        const bool auf = ziffern[static_cast<std::size_t>(anzahl)] >= '5';
        ziffern.resize(static_cast<std::size_t>(anzahl));
        if (auf) {
            int i = anzahl - 1;
            // Nines carry into zeros. When all of them were nines, a leading 1 is added and the
            // exponent grows: 99999999.9996 at 8 digits becomes "1" with exponent 9.
            while (i >= 0 && ziffern[static_cast<std::size_t>(i)] == '9')
                ziffern[static_cast<std::size_t>(i--)] = '0';
            if (i < 0) {
                ziffern.insert(ziffern.begin(), '1');
                ++exponent;
            } else {
                ++ziffern[static_cast<std::size_t>(i)];
            }
        }
        while (!ziffern.empty() && ziffern.back() == '0') ziffern.pop_back();
    };
    runde(stellen);
    // Scientific form once the integer part has more digits than the precision: 123456789 at 8
    // becomes "12345679" with exponent 9 and prints as 1,2345679E8. A value that rounds to nine
    // digits, such as 99999999.9996, prints as 1E8.
    if (!ziffern.empty() && exponent > stellen) {
        std::string r = negativ ? "-" : "";
        r += ziffern[0];
        if (ziffern.size() > 1) r += "," + ziffern.substr(1);
        return r + "E" + std::to_string(exponent - 1);
    }
    // Rounds again, this time to three decimals. For 0.0005 the exponent is -3, so runde(0) rounds
    // "5" up to "1" with exponent -2, which prints as 0,001. For -0.0004 every digit is dropped,
    // so no "-0,000" can appear.
    runde(exponent + 3);
    if (ziffern.empty()) return "0,000";
    std::string ganz, bruch;
    // Pads the integer part with zeros beyond the kept digits, so 12345678 with digits "12345678"
    // and exponent 8 gives "12345678".
    for (int i = 0; i < exponent; ++i)
        ganz.push_back(i < static_cast<int>(ziffern.size()) ? ziffern[static_cast<std::size_t>(i)] : '0');
    // Decimal places with a negative index lie before the first digit and are written as zero;
    // this yields the leading zeros of 0,001.
    for (int i = exponent; i < exponent + 3; ++i)
        bruch.push_back(i >= 0 && i < static_cast<int>(ziffern.size()) ? ziffern[static_cast<std::size_t>(i)]
                                                                       : '0');
    if (ganz.empty()) ganz = "0";
    return (negativ ? "-" : "") + ganz + "," + bruch;
}

// Edge values (halves at every position, negative zero, the limits of a
// double, nines that carry into a new digit) and 200,000 values, from dBase
// number fields and any bit pattern, each with every precision the columns use.
TEST(ExportFelder, ZahlformGleichDerUeberPrintf) {
    std::vector<double> werte = {0.0,
                                 -0.0,
                                 0.0005,
                                 -0.0005,
                                 0.0004999999999,
                                 2.0005,
                                 1.0015,
                                 2.675,
                                 1234.5675,
                                 -8.0045,
                                 9.9995,
                                 9.9996,
                                 99999999.9995,
                                 999999999999.9995,
                                 999999999999999.0,
                                 9999999999999999.0,
                                 4503599627370495.5,
                                 9007199254740993.0,
                                 0.1 + 0.2,
                                 1e-5,
                                 1e15,
                                 1e16,
                                 1e20,
                                 -1e20,
                                 1e300,
                                 DBL_MAX,
                                 -DBL_MAX,
                                 DBL_MIN,
                                 DBL_TRUE_MIN,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    // For every precision from 1 to 15 and every number of decimals from 0 to 6, adds a tie and a
    // run of nines. With 3 and 1 these are 50 and 100 - 0.05 = 99.95.
    for (int stellen = 1; stellen <= 15; ++stellen) {
        for (int dez = 0; dez <= 6; ++dez) {
            // 0.5 and 9.5 at every position: ties and carries
            werte.push_back(5 * std::pow(10.0, stellen - dez - 1));
            werte.push_back(std::pow(10.0, stellen - dez) - 0.5 * std::pow(10.0, -dez));
        }
    }
    // A fixed seed keeps the random values the same on every run, so a failure can be repeated.
    std::mt19937_64 zufall(4711);
    std::uniform_int_distribution<long long> ganz(-999999999999LL, 999999999999LL);
    std::uniform_int_distribution<int> dezimalen(0, 6);
    for (int i = 0; i < 100000; ++i) {
        // what a field holds: a decimal text, read as double
        const long long g = ganz(zufall);
        const int d = dezimalen(zufall);
        // Builds a decimal text from a random integer of up to 12 digits and reads it with strtod,
        // as a dBase number field would be read.
        werte.push_back(
            std::strtod((std::to_string(g / 1000000) + "." + std::to_string(std::llabs(g) % 1000000))
                            .substr(0, 20 - static_cast<std::size_t>(6 - d))
                            .c_str(),
                        nullptr));
        // Reinterpreting 64 random bits covers subnormals, NaNs, infinities and the largest
        // exponents.
        werte.push_back(std::bit_cast<double>(zufall()));  // any bit pattern
    }
    int fehler = 0;
    for (const double w : werte) {
        // These are the precisions the columns use (15, 12, 9 and 8 digits).
        for (const int stellen : {8, 9, 12, 15}) {
            // fehler grows only when the two forms differ. Every mismatch is counted, but only the
            // first 20 are reported, so the output stays readable.
            if (ZahlText(w, stellen) != ZahlTextUeberPrintf(w, stellen) && ++fehler <= 20) {
                ADD_FAILURE() << std::hexfloat << w << " P=" << stellen << ": " << ZahlText(w, stellen)
                              << " statt " << ZahlTextUeberPrintf(w, stellen);
            }
        }
    }
    EXPECT_EQ(fehler, 0);
}

// A number field's text read straight from its digits gives the bytes of the
// double the reader makes of it, or is left to that double: edge texts and
// 100,000 random decimals of 1 to 20 digits, each with every precision.
TEST(ExportFelder, ZahlAusDemTextGleichDerAusDemDouble) {
    std::vector<std::string> texte = {"",
                                      "0",
                                      "-0",
                                      "+0",
                                      "-0.000",
                                      "000012.50",
                                      ".5",
                                      "5.",
                                      "-.5",
                                      ".",
                                      "-",
                                      "+",
                                      "+-5",
                                      "--5",
                                      "1.2.3",
                                      "1 2",
                                      "1,5",
                                      "1e5",
                                      "0x10",
                                      "nan",
                                      "0.0005",
                                      "-0.0005",
                                      "999999999999999",
                                      "9999999999999995",
                                      "999999999999999.5",
                                      "123456789012345",
                                      "1234567890123456",
                                      "1234567890123450",
                                      "12345678901234500000",
                                      "1234567890123450001",
                                      "0.000000000000000000001",
                                      "0.123456789012345",
                                      "0.1234567890123456",
                                      "99999999.9996",
                                      "4503599627370495.5",
                                      std::string("\0\0"
                                                  "12.5",
                                                  6),
                                      "  -3.25  "};
    std::mt19937_64 zufall(815);
    for (int i = 0; i < 100000; ++i) {
        // Random texts of 1 to 20 digits, about a quarter of them negative. A tenth of the digits
        // are forced to 0 and a fifth to 9, so ties and carries happen often.
        const int laenge = 1 + static_cast<int>(zufall() % 20);
        std::string t = zufall() % 4 == 0 ? "-" : "";
        for (int k = 0; k < laenge; ++k) {
            const auto z = zufall() % 10;
            t.push_back(static_cast<char>('0' + (z < 3 ? (z == 0 ? 0 : 9) : zufall() % 10)));  // many 0 and 9
        }
        // punkt runs from -1 to laenge. -1 means no point at all, 0 puts the point at the end
        // ("5."), and laenge puts it before the first digit (".5").
        const int punkt = static_cast<int>(zufall() % static_cast<std::uint64_t>(laenge + 2)) - 1;
        if (punkt >= 0) t.insert(t.size() - static_cast<std::size_t>(punkt), ".");
        // Only texts that fit the 26-character column are kept.
        if (t.size() <= 26) texte.push_back(t);
    }
    test::DbfTestTabelle tabelle({{"WERT", 'N', 26, 0}}, 0x03);
    for (const auto& t : texte) tabelle.Satz({t});
    test::TempOrdner temp;
    tabelle.Schreibe(temp.Pfad(), "zahlen.dbf");
    DbfTabelle dbf(temp.Pfad(), "zahlen.dbf");
    int direkt = 0;
    int fehler = 0;
    for (dbf.Erster(); !dbf.Ende(); dbf.Naechster()) {
        for (const int stellen : {8, 9, 12, 15}) {
            std::string ist;
            // When the direct reading declines a text, it must have appended nothing; the export
            // then uses the double instead.
            if (!HaengeZahlAusTextAn(ist, dbf.Roh(0), stellen)) {
                EXPECT_EQ(ist, "");
                continue;
            }
            ++direkt;
            // The reference is ZahlText of the double the table reader makes of the same field.
            const std::string soll = ZahlText(dbf.Zahl(0), stellen);
            if (ist != soll && ++fehler <= 20) {
                ADD_FAILURE() << "'" << dbf.Roh(0) << "' P=" << stellen << ": " << ist << " statt " << soll;
            }
        }
    }
    EXPECT_EQ(fehler, 0);
    // With about 100,000 texts at four precisions each, more than 200,000 direct results means the
    // direct reading handles most of them.
    EXPECT_GT(direkt, 200000);  // most texts take the direct way
}

TEST(ExportFelder, Ganzzahlform) {
    EXPECT_EQ(GanzzahlText(0), "0");
    EXPECT_EQ(GanzzahlText(5), "5");
    EXPECT_EQ(GanzzahlText(-12), "-12");
    // The smallest long long cannot be negated without overflow, so its full digits are checked
    // here.
    EXPECT_EQ(GanzzahlText(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

// TextFeld wraps the value in double quotes and doubles each inner quote. Semicolons, "|" and line
// breaks stay inside the quotes unchanged, and an empty value becomes a pair of quotes.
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

// HaengeZeileAn takes fields that are already formatted, joins them with ";", ends the row with
// CRLF and appends it to what the target already holds.
TEST(ExportFelder, ZeileMitSemikolonUndCrLf) {
    std::string ziel;
    HaengeZeileAn(ziel, {"\"a\"", "1,000", "2"});
    HaengeZeileAn(ziel, {"\"\""});
    EXPECT_EQ(ziel, "\"a\";1,000;2\r\n\"\"\r\n");
}

}  // namespace
}  // namespace kolma
