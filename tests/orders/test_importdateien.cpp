/*
 * Checks the comma-separated import lines built from downloaded shop orders, and the files they
 * are written to. Customer rows come from Kundenadresse and FuelleLeereFelder. Order and shipping
 * lines come from Auftragsimport's NimmPosition and NimmVersandkosten, and Schreibe then replaces
 * the .adr and .BES files. FestkommaText and LeseDbZahl fix the number format, including
 * half-to-even versus half-away rounding and a German process locale. Most tests are tables of
 * cases run in one loop, with the case name streamed into each failure message.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include "core/Text.h"
#include "orders/Importdateien.h"
#include "orders/Zahltext.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

// glibc keeps the LOCPATH of a setlocale() for the life of the process; not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook at startup and reads one suppression rule per line; a leak
    // whose stack contains __argz_add_sep is then not reported.
    return "leak:__argz_add_sep\n";
}

namespace {

// The single byte 0xA0 that the import writes into inner fields that would otherwise be empty; as
// a std::string it concatenates directly with the literals of the expected lines.
const std::string A0 = "\xA0";

// A complete male private customer with a country code; every case starts from this one and
// changes only the fields it is about, so its expected line differs from the base line in those
// fields alone.
Kundendaten Person() {
    Kundendaten k;
    k.kundennummer = "17";
    k.geschlecht = "m";
    k.vorname = "Hans";
    k.nachname = "M\xFCller";
    k.strasse = "Hauptstr. 5";
    k.plz = "12345";
    k.ort = "Musterstadt";
    k.telefon = "0123/456";
    k.email = "hans@example.com";
    k.laenderkuerzel = "DE";
    k.land = "Germany";
    return k;
}

// A missing file reads as "<fehlt>", which differs from every expected content including the empty
// one, so an unwritten file fails the comparison instead of passing as empty.
std::string Inhalt(const fs::path& p) {
    return LeseDatei(p).value_or("<fehlt>");
}

}  // namespace

TEST(Importdateien, Kundenadresse) {
    // Copies Person() and applies one change, keeping each case's setup down to the field it
    // tests.
    const auto mit = [](auto aendern) {
        Kundendaten k = Person();
        aendern(k);
        return k;
    };
    // Salutation follows geschlecht: m or M gives Herr, while f, empty and any other value all
    // give Frau. Without a country code, the country name fills the last field instead.
    const struct {
        const char* name;
        Kundendaten kunde;
        const char* kennung;
        std::string zeile;
    } faelle[] = {
        {"person", Person(), "WEB",
         "17,Herr,WEB,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"gender M", mit([](Kundendaten& k) { k.geschlecht = "M"; }), "",
         "17,Herr,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"gender f", mit([](Kundendaten& k) { k.geschlecht = "f"; }), "",
         "17,Frau,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"gender empty", mit([](Kundendaten& k) { k.geschlecht = ""; }), "",
         "17,Frau,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"gender other", mit([](Kundendaten& k) { k.geschlecht = "x"; }), "",
         "17,Frau,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"company", mit([](Kundendaten& k) {
             // With a company, the salutation becomes Firma, the first-name field stays empty, the
             // company takes the last-name field and the person's full name moves to the field
             // after it.
             k.firma = "Holz GmbH";
             k.geschlecht = "m";
         }),
         "",
         "17,Firma,,,Holz GmbH,Hans M\xFCller,,Hauptstr. "
         "5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"suburb", mit([](Kundendaten& k) { k.vorort = "Vorort"; }), "",
         "17,Herr,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt Vorort,0123/456,hans@example.com,,,,,DE"},
        {"city and suburb trimmed", mit([](Kundendaten& k) {
             // Whitespace around city and suburb is trimmed, so a suburb of only a CR adds
             // nothing. A real suburb is appended to the city after one space.
             k.ort = " Musterstadt\t";
             k.vorort = "\r";
         }),
         "", "17,Herr,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE"},
        {"unknown country", mit([](Kundendaten& k) { k.laenderkuerzel.reset(); }), "",
         "17,Herr,,Hans,M\xFCller,,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,Germany"},
        // A comma in a value would shift every following field; CR and LF would break the line.
        {"comma and line breaks", mit([](Kundendaten& k) {
             // Each comma becomes the byte 0x82 and each CR or LF a space. So "Weg
             // 1\r\nHinterhaus" gets two spaces and the e-mail's trailing LF becomes a trailing
             // space; the identifier K,1 is treated the same way.
             k.firma = "M\xFCller, Meier & Co";
             k.strasse = "Weg 1\r\nHinterhaus";
             k.email = "a,b@example.com\n";
         }),
         "K,1",
         "17,Firma,K\x82"
         "1,,M\xFCller\x82 Meier & Co,Hans M\xFCller,,Weg 1  Hinterhaus,12345,Musterstadt,0123/456,"
         "a\x82"
         "b@example.com ,,,,,DE"},
    };
    // Each line must split into exactly 17 fields, which catches any value that adds or drops a
    // separator.
    for (const auto& f : faelle) {
        const std::string zeile = Kundenadresse(f.kunde, f.kennung);
        EXPECT_EQ(zeile, f.zeile) << f.name;
        EXPECT_EQ(Teile(zeile, ',').size(), 17u) << f.name;
    }
}

// FuelleLeereFelder puts 0xA0 only into empty fields between two commas; the base customer has
// seven such fields and none at either end. An empty first or last field and the empty line come
// back unchanged.
TEST(Importdateien, LeereFelderWerdenA0) {
    EXPECT_EQ(FuelleLeereFelder(Kundenadresse(Person(), "")),
              "17,Herr," + A0 + ",Hans,M\xFCller," + A0 + "," + A0 +
                  ",Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com," + A0 + "," + A0 + "," + A0 +
                  "," + A0 + ",DE");
    const struct {
        const char* zeile;
        std::string ergebnis;
    } faelle[] = {
        {"a,,b", "a," + A0 + ",b"},
        {"a,,,,,b", "a," + A0 + "," + A0 + "," + A0 + "," + A0 + ",b"},
        {"a,b,", "a,b,"},          // empty last field stays empty
        {",a", ",a"},              // so does an empty first field
        {"a,,", "a," + A0 + ","},  // inner one filled, last one empty
        {"", ""},
    };
    for (const auto& f : faelle) EXPECT_EQ(FuelleLeereFelder(f.zeile), f.ergebnis) << f.zeile;
}

TEST(Importdateien, PositionsUndVersandkostenzeilen) {
    const Position pos{"17", "1001", "ART-1", "2", "23.8000", "19.0000"};
    const auto mit = [&](auto aendern) {
        Position p = pos;
        aendern(p);
        return p;
    };
    // With the first flag off, no price fields are written at all. With both on, the final price
    // becomes a net unit price: 23.80 / 1.19 = 20.00, divided by quantity 2 gives 10.0000. With
    // only the second off, 23.8000 passes through; tax always has two decimals.
    const Preiseinstellungen beide{true, true};
    const Preiseinstellungen netto{true, false};
    const struct {
        const char* name;
        Position position;
        Preiseinstellungen einstellungen;
        std::string zeile;
    } faelle[] = {
        {"final price incl. tax", pos, beide, "17,1001,ART-1,2,10.0000,19.00"},
        {"final price as is", pos, netto, "17,1001,ART-1,2,23.8000,19.00"},
        {"without shop prices", pos, Preiseinstellungen{false, true}, "17,1001,ART-1,2"},
        {"without article number", mit([](Position& p) { p.artikelnummer = ""; }), Preiseinstellungen{},
         "17,1001," + A0 + ",2"},
        {"comma in article number", mit([](Position& p) { p.artikelnummer = "A,1\r\n"; }),
         Preiseinstellungen{},
         "17,1001,A\x82"
         "1  ,2"},
        // Halves to the even neighbour at the 4th decimal.
        {"half to even down", mit([](Position& p) {
             // 0.00125 and 0.00135 lie exactly halfway at the fourth decimal and go to the even
             // digit, giving 0.0012 and 0.0014.
             p.endpreis = "0.00125";
             p.steuer = "0";
             p.menge = "1";
         }),
         beide, "17,1001,ART-1,1,0.0012,0.00"},
        {"half to even up", mit([](Position& p) {
             p.endpreis = "0.00135";
             p.steuer = "0";
             p.menge = "1";
         }),
         beide, "17,1001,ART-1,1,0.0014,0.00"},
        {"tax rounded", mit([](Position& p) {
             // Tax rounds half away from zero: 7.125 gives 7.13, not the even 7.12 that the price
             // rounding would choose.
             p.steuer = "7.125";
             p.endpreis = "0";
         }),
         beide, "17,1001,ART-1,2,0.0000,7.13"},
        {"three pieces", mit([](Position& p) {
             // 10 / 3 is rounded to four decimals, 3.3333.
             p.menge = "3";
             p.endpreis = "10";
             p.steuer = "0";
         }),
         beide, "17,1001,ART-1,3,3.3333,0.00"},
        // Nothing to divide by: the unit price is 0 (the download warns about the order).
        {"quantity 0 gives price 0", mit([](Position& p) { p.menge = "0"; }), beide,
         "17,1001,ART-1,0,0.0000,19.00"},
        {"quantity 0 without division", mit([](Position& p) { p.menge = "0"; }), netto,
         "17,1001,ART-1,0,23.8000,19.00"},
        {"negative price", mit([](Position& p) {
             // A negative price keeps its sign, and a seven-digit price keeps every digit plus
             // four decimals.
             p.endpreis = "-5";
             p.menge = "1";
             p.steuer = "0";
         }),
         beide, "17,1001,ART-1,1,-5.0000,0.00"},
        {"large price", mit([](Position& p) {
             p.endpreis = "1234567.5";
             p.menge = "1";
             p.steuer = "0";
         }),
         beide, "17,1001,ART-1,1,1234567.5000,0.00"},
    };
    // A fresh Auftragsimport per case, so each case must yield exactly one order line.
    for (const auto& f : faelle) {
        Auftragsimport import;
        import.NimmPosition(f.position, f.einstellungen);
        ASSERT_EQ(import.Bestellzeilen().size(), 1u);
        EXPECT_EQ(import.Bestellzeilen()[0], f.zeile) << f.name;
    }

    // Holds the price flag, the article written into the line and the tax rate; a shipping line
    // always carries quantity 1 and two decimals for value and tax.
    const Versandeinstellungen versand{true, "VERSAND", 19};
    const struct {
        const char* name;
        const char* wert;
        Versandeinstellungen einstellungen;
        std::string zeile;
    } versandfaelle[] = {
        {"value 4.9", "4.9000", versand, "17,1001,VERSAND,1,4.90,19.00"},
        {"tax 7", "4.9", Versandeinstellungen{true, "VERSAND", 7}, "17,1001,VERSAND,1,4.90,7.00"},
        {"4 decimals first, then 2", "4.90499", versand, "17,1001,VERSAND,1,4.91,19.00"},
        {"half up", "2.125", versand, "17,1001,VERSAND,1,2.13,19.00"},
        {"without shop prices", "4.9", Versandeinstellungen{false, "VERSAND", 19}, "17,1001,VERSAND,1"},
        // Shipping lines keep empty fields empty; commas in the article still cannot shift fields.
        {"empty value, article with comma", "", Versandeinstellungen{true, "V,1", 19},
         "17,1001,V\x82"
         "1,1,0.00,19.00"},
    };
    // The value is rounded twice: 4.90499 first becomes 4.9050 at four decimals and then 4.91 at
    // two, where a single rounding would give 4.90. 2.125 goes half up to 2.13.
    for (const auto& f : versandfaelle) {
        Auftragsimport import;
        import.NimmVersandkosten("17", "1001", f.wert, f.einstellungen);
        ASSERT_EQ(import.Bestellzeilen().size(), 1u);
        EXPECT_EQ(import.Bestellzeilen()[0], f.zeile) << f.name;
    }
    // Versandkostenzeile on its own inserts no 0xA0: an empty customer number and article stay
    // empty fields.
    EXPECT_EQ(Versandkostenzeile("", "1001", "1", Versandeinstellungen{false, "", 19}), ",1001,,1");
}

// 10.000000000000002 prints as 10.0000 and 1e-7 as plain 0.0000. 0.285 gives 0.29 half away but
// 0.28 half even. -0.001 prints without a minus sign, -2.5 half away gives -3, and a twelve-digit
// value keeps all its digits.
TEST(Importdateien, Festkommatext) {
    const struct {
        double wert;
        int stellen;
        Rundung rundung;
        const char* text;
    } faelle[] = {
        {10.000000000000002, 4, Rundung::HalbZurGeraden, "10.0000"},
        {0.00125, 4, Rundung::HalbZurGeraden, "0.0012"},
        {0.00375, 4, Rundung::HalbZurGeraden, "0.0038"},
        {0.285, 2, Rundung::HalbWegVonNull, "0.29"},
        {0.285, 2, Rundung::HalbZurGeraden, "0.28"},
        {9.995, 2, Rundung::HalbWegVonNull, "10.00"},
        {-0.001, 2, Rundung::HalbWegVonNull, "0.00"},
        {-2.5, 0, Rundung::HalbWegVonNull, "-3"},
        {1e-7, 4, Rundung::HalbZurGeraden, "0.0000"},
        {123456789012.0, 2, Rundung::HalbZurGeraden, "123456789012.00"},
    };
    for (const auto& f : faelle) EXPECT_EQ(FestkommaText(f.wert, f.stellen, f.rundung), f.text) << f.wert;
    // The string overload reads 4.9050 as text and rounds it half away to 4.91.
    EXPECT_EQ(FestkommaText(std::string_view("4.9050"), 2, Rundung::HalbWegVonNull), "4.91");
    EXPECT_EQ(LeseDbZahl("23.8000"), 23.8);
    // Surrounding spaces are trimmed and a comma is taken as the decimal separator; empty or
    // non-numeric text yields no value rather than 0.
    EXPECT_EQ(LeseDbZahl(" 1,5 "), 1.5);
    EXPECT_EQ(LeseDbZahl(""), std::nullopt);
    EXPECT_EQ(LeseDbZahl("abc"), std::nullopt);
}

// The decimal point stays "." when the process runs under a German locale.
TEST(Importdateien, PunktAuchUnterDeutschemLocale) {
    TempOrdner t;
    // The test is skipped when no German locale can be set up.
    if (!test::SetzeDeutschesLocale(t.Pfad())) GTEST_SKIP() << "no German locale";
    // Aligns the C++ global locale with the C locale just set, so stream formatting would use the
    // comma as well as printf.
    std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1,50");  // the locale is really in effect

    // All three results are taken while the German locale is active.
    const std::string position = Positionszeile(Position{"17", "1001", "ART-1", "2", "23.8000", "19.0000"},
                                                Preiseinstellungen{true, true});
    const std::string versand =
        Versandkostenzeile("17", "1001", "4.9000", Versandeinstellungen{true, "VERSAND", 7.5});
    const auto zahl = LeseDbZahl("23.8000");

    // Both locales are restored before the result checks, so later tests in the process run under
    // the classic locale.
    std::locale::global(std::locale::classic());
    test::SetzeLocaleZurueck();
    EXPECT_EQ(position, "17,1001,ART-1,2,10.0000,19.00");
    EXPECT_EQ(versand, "17,1001,VERSAND,1,4.90,7.50");
    EXPECT_EQ(zahl, 23.8);
}

TEST(Importdateien, KundendatenAusAuftragszeile) {
    Ergebnis e;
    // The order's columns come first; the customer table's columns of the same name follow.
    e.spalten = {"orders_id",           "CUSTOMERS_ID",
                 "customers_company",   "customers_street_address",
                 "customers_suburb",    "customers_city",
                 "customers_postcode",  "customers_country",
                 "customers_telephone", "customers_email_address",
                 "customers_gender",    "customers_firstname",
                 "customers_lastname",  "customers_email_address",
                 "customers_telephone", "countries_iso_code_2"};
    e.zeilen = {{"1001", "17", std::nullopt, "Weg 1", std::nullopt, "Ort", "12345", "Austria", "0815",
                 "order@x.at", "f", "Eva", "Huber", "customer@x.at", "9999", std::nullopt}};
    const Kundendaten k = KundendatenAus(e, 0);
    EXPECT_EQ(Kundenadresse(k, "W"), "17,Frau,W,Eva,Huber,,,Weg 1,12345,Ort,0815,order@x.at,,,,,Austria");
    Ergebnis pos;
    pos.spalten = {"orders_id",   "products_model",    "products_price",
                   "final_price", "products_quantity", "products_tax"};
    // A null products_model becomes an empty article field; Positionszeile alone inserts no 0xA0,
    // unlike the lines collected through NimmPosition.
    pos.zeilen = {{"1001", std::nullopt, "20", "23.8000", "2", "19.0000"}};
    EXPECT_EQ(Positionszeile(PositionAus(e, 0, pos, 0), Preiseinstellungen{true, true}),
              "17,1001,,2,10.0000,19.00");

    // Dropping countries_iso_code_2 from both the column list and the row leaves the customer read
    // without that column.
    e.spalten.pop_back();
    e.zeilen[0].pop_back();
    EXPECT_THROW(KundendatenAus(e, 0),
                 DatenbankFehler);  // a template without the column is an error, not a blank
}

// NimmAdresse returns false for a line it already holds. The comparison ignores case, including
// b's upper-case umlaut byte, while c with another customer number counts as new.
TEST(Importdateien, AdressenOhneDoppelteUnabhaengigVonGrossschreibung) {
    Auftragsimport import;
    Kundendaten a = Person();
    Kundendaten b = Person();
    b.nachname = "M\xDCLLER";  // the same with upper-case umlaut
    b.ort = "MUSTERSTADT";
    Kundendaten c = Person();
    c.kundennummer = "18";
    EXPECT_TRUE(import.NimmAdresse(a, "W"));
    EXPECT_TRUE(import.NimmAdresse(c, "W"));
    EXPECT_FALSE(import.NimmAdresse(b, "W"));
    EXPECT_FALSE(import.NimmAdresse(a, "W"));
    ASSERT_EQ(import.Adresszeilen().size(), 2u);
    EXPECT_TRUE(
        BeginntMit(import.Adresszeilen()[0], "17,Herr,W,Hans,M\xFCller," + A0));  // the first keeps its place
    EXPECT_TRUE(BeginntMit(import.Adresszeilen()[1], "18,"));
}

// Schreibe writes the address lines to <name>.adr and the order lines to <name>.BES, each line
// ended by CR LF.
TEST(Importdateien, DateienWerdenGanzErsetzt) {
    TempOrdner t;
    Auftragsimport import;
    import.NimmAdresse(Person(), "");
    import.NimmPosition(Position{"17", "1001", "A", "1", "1.19", "19"}, Preiseinstellungen{true, true});
    import.NimmPosition(Position{"17", "1001", "B", "2", "", ""}, Preiseinstellungen{});
    import.NimmVersandkosten("17", "1001", "4.9", Versandeinstellungen{true, "", 19});

    // An earlier file of the same name in other letter case is the one replaced; a
    // reader that has it open keeps reading the complete old file.
    SchreibeAtomar(t.Pfad() / "AE_1.adr", "alt\r\n");
    // Opened before the write, this reader still reads the old file afterwards.
    std::ifstream alterLeser(t.Pfad() / "AE_1.adr", std::ios::binary);
#ifndef _WIN32
    struct stat vorher {};
    ASSERT_EQ(::stat((t.Pfad() / "AE_1.adr").c_str(), &vorher), 0);
#endif

    import.Schreibe(t.Pfad(), "ae_1");

    // The existing AE_1.adr keeps its letter case, while the new order file takes the name as
    // given, ae_1.BES.
    EXPECT_EQ(Inhalt(t.Pfad() / "AE_1.adr"), import.Adresszeilen()[0] + "\r\n");
    // 1.19 at 19 % tax and quantity 1 gives 1.0000. B with empty price settings has no price
    // fields, and the shipping line keeps its empty article field.
    EXPECT_EQ(Inhalt(t.Pfad() / "ae_1.BES"),
              "17,1001,A,1,1.0000,19.00\r\n17,1001,B,2\r\n17,1001,,1,4.90,19.00\r\n");
#ifndef _WIN32  // Windows has no inode numbers; the old reader's content below shows the same
    struct stat nachher {};
    ASSERT_EQ(::stat((t.Pfad() / "AE_1.adr").c_str(), &nachher), 0);
    EXPECT_NE(vorher.st_ino, nachher.st_ino);  // replaced by rename, not rewritten in place
#endif
    std::string alt((std::istreambuf_iterator<char>(alterLeser)), std::istreambuf_iterator<char>());
    EXPECT_EQ(alt, "alt\r\n");

    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(t.Pfad())) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"AE_1.adr", "ae_1.BES"}));  // no temporary files left

    // A download without orders writes both files empty.
    Auftragsimport(Auftragsimport{}).Schreibe(t.Pfad(), "ae_1");
    EXPECT_EQ(Inhalt(t.Pfad() / "AE_1.adr"), "");
    EXPECT_EQ(Inhalt(t.Pfad() / "ae_1.BES"), "");
}

#ifdef _WIN32
// KOLMA may hold an import file open without sharing it for deletion; Windows
// then refuses to replace it. The write fails before either file is replaced
// and leaves no temporary file behind (the run then moves no order).
TEST(Importdateien, OffeneDateiOhneFreigabeBleibtWieSie) {
    TempOrdner t;
    Auftragsimport import;
    import.NimmAdresse(Person(), "");
    SchreibeAtomar(t.Pfad() / "ae_1.ADR", "alt\r\n");
    {
        std::ifstream leser(t.Pfad() / "ae_1.ADR", std::ios::binary);  // opened without FILE_SHARE_DELETE
        ASSERT_TRUE(leser);
        // The write must throw while this reader holds the file.
        EXPECT_THROW(import.Schreibe(t.Pfad(), "ae_1"), std::exception);
    }
    EXPECT_EQ(Inhalt(t.Pfad() / "ae_1.ADR"), "alt\r\n");
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(t.Pfad())) namen.push_back(e.path().filename().string());
    // Only the old file remains: neither a temporary file nor the new order file was created.
    EXPECT_EQ(namen, (std::vector<std::string>{"ae_1.ADR"}));
}
#endif

// SchreibeImportdatei writes the lines as given: equal lines both stay, and no 0xA0 is inserted.
TEST(Importdateien, Kundenliste) {
    TempOrdner t;
    Kundendaten k = Person();
    k.firma = "A, B";
    const std::vector<std::string> zeilen = {Kundenadresse(k, ""), Kundenadresse(k, "")};
    SchreibeImportdatei(t.Pfad(), "ae_1", ".ADL", zeilen);
    // Equal lines stay, empty fields stay empty, the comma is replaced.
    const std::string zeile =
        "17,Firma,,,A\x82 B,Hans M\xFCller,,Hauptstr. 5,12345,Musterstadt,0123/456,hans@example.com,,,,,DE";
    EXPECT_EQ(Inhalt(t.Pfad() / "ae_1.ADL"), zeile + "\r\n" + zeile + "\r\n");
    SchreibeImportdatei(t.Pfad(), "ae_1", ".ADL", {});
    EXPECT_EQ(Inhalt(t.Pfad() / "ae_1.ADL"), "");
    // A missing import folder is an error, not a silent loss.
    EXPECT_THROW(SchreibeImportdatei(t.Pfad() / "fehlt", "ae_1", ".ADL", zeilen), std::runtime_error);
}
