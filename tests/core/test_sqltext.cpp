/*
 * Tests the helpers that turn user text into SQL values. Maskiere replaces quote characters with
 * accents, depending on the shop type and a flag. ZitiereSql wraps the masked text in double
 * quotes and escapes it with backslashes. PunktZahl and LeseZahl accept a decimal comma or point
 * and throw ZahlFehler for anything else. The last test stores such literals in a latin1 table and
 * checks that the server keeps exactly the masked bytes.
 */
#include <gtest/gtest.h>

#include "core/SqlText.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;

TEST(Maskiere, ErsetztAnfuehrungszeichenNachShoptyp) {
    struct Fall {
        const char* text;
        bool flag;
        // The shop type is an int so that values with no enumerator, such as 0 and 3, can be cast
        // in.
        int shoptyp;
        const char* erwartet;
    };
    const Fall faelle[] = {
        // osCommerce: " -> two acute accents; ' only with the flag
        {"Zoll 3\" und 'x'", false, 1, "Zoll 3\xB4\xB4 und 'x'"},
        {"Zoll 3\" und 'x'", true, 1, "Zoll 3\xB4\xB4 und \xB4x\xB4"},
        {"Caf\xB4", true, 1, "Caf\xB4"},  // an acute accent stays for osCommerce
        // xt:Commerce: " -> two grave accents; ' and the acute accent -> grave accent with the flag
        {"Zoll 3\" und 'x'", false, 2, "Zoll 3`` und 'x'"},
        {"Zoll 3\" und 'x'", true, 2, "Zoll 3`` und `x`"},
        {"Caf\xB4", false, 2, "Caf\xB4"},
        {"Caf\xB4", true, 2, "Caf`"},
        // every other shop type behaves like osCommerce
        {"\"'", true, 3, "\xB4\xB4\xB4"},
        {"\"'", true, 0, "\xB4\xB4\xB4"},
        // nothing else changes, the backslash included
        {"C:\\Bild\\a.jpg; \x80", true, 2, "C:\\Bild\\a.jpg; \x80"},
        {"", true, 1, ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Maskiere(f.text, f.flag, static_cast<Shoptyp>(f.shoptyp)), f.erwartet)
            << f.text << " Typ " << f.shoptyp;
    }
}

TEST(PunktZahl, VorgabeKommaUndUngueltigeTexte) {
    struct Fall {
        const char* text;
        const char* vorgabe;
        const char* erwartet;
    };
    // A comma becomes a point and surrounding blanks are dropped. An empty text yields the default
    // unchanged, ",5" stays ".5" without a leading zero, and exponent notation passes through.
    const Fall gut[] = {
        {"12,50", "0", "12.50"}, {"", "19", "19"},  {"7", "0", "7"},     {"-0,5", "0", "-0.5"},
        {" 3,0 ", "0", "3.0"},   {",5", "0", ".5"}, {"1e3", "0", "1e3"}, {"", "0.5", "0.5"},
    };
    for (const auto& f : gut) EXPECT_EQ(PunktZahl(f.text, f.vorgabe), f.erwartet) << f.text;
    // anything but a number never reaches a statement
    for (const char* schlecht : {"1.234,50", "12 Stk", "1);DROP TABLE products;--", "-", ",", "1e", "abc"}) {
        EXPECT_THROW(PunktZahl(schlecht, "0"), ZahlFehler) << schlecht;
    }
    // The message quotes the rejected input between single quotes.
    try {
        PunktZahl("x", "0");
        FAIL();
    } catch (const ZahlFehler& e) {
        EXPECT_STREQ(e.what(), "'x' ist kein gültiger Gleitkommawert");
    }
}

// LeseZahl returns a double. An empty text reads as 0, but a single blank throws, unlike
// PunktZahl, which trims blanks.
TEST(LeseZahl, PunktUndKommaLeerIstNull) {
    EXPECT_DOUBLE_EQ(LeseZahl("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(LeseZahl("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(LeseZahl(""), 0.0);
    EXPECT_DOUBLE_EQ(LeseZahl("-19"), -19.0);
    for (const char* schlecht : {"1.000,5", "abc", "1,5 kg", " "})
        EXPECT_THROW(LeseZahl(schlecht), ZahlFehler) << schlecht;
}

TEST(ZitiereSql, MaskiertUndEscaptFuerDasLiteral) {
    // Without the flag, only the double quote is masked. The result is then put between double
    // quotes.
    EXPECT_EQ(ZitiereSql("a\"b", Shoptyp::OsCommerce),
              "\"a\xB4\xB4"
              "b\"");
    EXPECT_EQ(ZitiereSql("a'b", Shoptyp::XtCommerce, true), "\"a`b\"");
    // Without the flag, the single quote survives masking and is escaped as \', and the backslash
    // is doubled.
    EXPECT_EQ(ZitiereSql("a'b\\", Shoptyp::OsCommerce), "\"a\\'b\\\\\"");
    // CR and LF become the two-character escapes \r and \n.
    EXPECT_EQ(ZitiereSql("x\r\ny", Shoptyp::XtCommerce), "\"x\\r\\ny\"");
}

// What the server stores for a literal built by ZitiereSql: the masked text, byte for byte.
TEST(ZitiereSql, KommtUnveraendertMaskiertInDerDatenbankAn) {
    KOLMA_BRAUCHT_DB();
    test::TestDatenbank db;
    auto& c = db.Con();
    // latin1 stores each byte as one character, so single high bytes come back as they went in.
    c.Ausfuehren("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name TEXT) CHARACTER SET latin1");
    // The cases are a quote mix, an attempt to end the literal early, a trailing backslash, an
    // embedded NUL byte (its length of 9 is given so the string is not cut there) and high bytes.
    const std::string texte[] = {
        "Zoll 3\" 'Mutter'",
        "\\\"; DROP TABLE t; -- ",
        "Ende mit Backslash \\",
        std::string("Null\0Byte", 9),
        "M\xFC"
        "ller \x80 \xB4 ",
    };
    for (const Shoptyp typ : {Shoptyp::OsCommerce, Shoptyp::XtCommerce}) {
        for (const auto& t : texte) {
            c.Ausfuehren("DELETE FROM t");
            c.Ausfuehren("INSERT INTO t (name) VALUES (" + ZitiereSql(t, typ, true) + ")");
            const auto e = c.Abfrage("SELECT name FROM t");
            ASSERT_EQ(e.Anzahl(), 1u);
            // The expected value is the masked text, not the original: the server undoes the
            // escapes but keeps the masking.
            EXPECT_EQ(e.Text(0, "name"), Maskiere(t, true, typ));
        }
    }
}
