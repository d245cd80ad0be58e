/*
 * Tests the reader for semicolon-separated article transfer files. Helpers write a file into a
 * temp folder (Schreibe), build one row from a per-field function (Zeile) and read every article
 * back (LeseAlle). A Transferdatei is opened on a path and a Spaltenlayout. Opening already checks
 * the whole file and knows the article count (Anzahl), so limit errors surface as
 * TransferdateiFehler from the constructor. Naechste then steps row by row, and Wert reads a
 * column of the current row by enum or by name. ZaehleSpalten counts only the first row's fields,
 * and LayoutFuerSpalten maps that count to one of seven fixed layouts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "core/TransferLog.h"
#include "tests/support/TestUmgebung.h"
#include "upload/Transferdatei.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {

// SchreibeAtomar puts the text at the given name in the temp folder. With the default name, each
// call overwrites the file of the previous call.
fs::path Schreibe(const TempOrdner& t, const std::string& inhalt, const std::string& name = "ae_test.TXT") {
    const fs::path p = t.Pfad() / name;
    SchreibeAtomar(p, inhalt);
    return p;
}

// All articles of a file as values of the given columns.
std::vector<std::vector<std::string>> LeseAlle(const fs::path& datei, int spalten,
                                               const std::vector<Spalte>& welche) {
    // LayoutFuerSpalten returns nullptr for unsupported counts and is dereferenced unchecked here,
    // so callers pass only 13, 15 or 28 to 31 or 33.
    Transferdatei d(datei, *LayoutFuerSpalten(spalten));
    std::vector<std::vector<std::string>> zeilen;
    while (d.Naechste()) {
        std::vector<std::string> z;
        for (const Spalte s : welche) z.push_back(d.Wert(s));
        zeilen.push_back(std::move(z));
    }
    // The count known right after opening must equal the number of rows Naechste actually
    // delivers.
    EXPECT_EQ(d.Anzahl(), static_cast<long long>(zeilen.size()));
    return zeilen;
}

// A row of `n` fields, field i (1-based) holding `wert(i)`, with CR LF.
template <class F>
std::string Zeile(int n, F wert) {
    // Fields are joined by ';' with none after the last, e.g. Zeile(3, f) gives
    // "f(1);f(2);f(3)\r\n".
    std::string z;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) z += ';';
        z += wert(i);
    }
    return z + "\r\n";
}

}  // namespace

TEST(Spaltenlayout, SiebenLayoutsMitNamenUndBreiten) {
    // preise and gruppen are shared blocks ending in ';', so plain concatenation yields a valid
    // definition string of NAME:$width entries.
    const std::string preise =
        "NETTO:$12;NETTO2:$12;NETTO3:$12;NETTO4:$12;NETTO5:$12;BRUTTO:$12;MWST:$5;MENGE1:$12;MENGE2:$12;"
        "MENGE3:$12;"
        "MENGE4:$12;PKLASSE1:$1;PKLASSE2:$1;PKLASSE3:$1;PKLASSE4:$1;EINHEIT:$10;";
    const std::string gruppen =
        "WEBBILD:$125;WEBGRUPPE1:$30;WEBGRUPPE2:$30;WEBGRUPPE3:$30;WEBGRUPPE4:$30;ZUSATZ:$40;ZUSATZ1:$40;"
        "BESTAND:$20;"
        "GEWICHT:$12;";
    const struct {
        int spalten;
        std::string definition;
    } faelle[] = {
        {13,
         "ARTIKEL:$40;NUMMER:$15;NETTO:$12;BRUTTO:$12;MWST:$5;EINHEIT:$10;WEBBILD:$125;WEBGRUPPE1:$30;"
         "WEBGRUPPE2:$30;ZUSATZ:$40;ZUSATZ1:$40;BESTAND:$20;LANGTEXT:$1500"},
        {15,
         "ARTIKEL:$40;NUMMER:$15;NETTO:$12;BRUTTO:$12;MWST:$5;EINHEIT:$10;WEBBILD:$125;WEBGRUPPE1:$30;"
         "WEBGRUPPE2:$30;ZUSATZ:$40;ZUSATZ1:$40;BESTAND:$20;EAN:$20;GEWICHT:$12;LANGTEXT:$1500"},
        {28, "ARTIKEL:$40;NUMMER:$15;" + preise + gruppen + "LANGTEXT:$1500"},
        {29, "ARTIKEL:$40;NUMMER:$15;" + preise + "VPE:$20;" + gruppen + "LANGTEXT:$1500"},
        {30, "ARTIKEL:$40;NUMMER:$64;" + preise + "VPE:$20;" + gruppen + "PPE:$5;LANGTEXT:$1500"},
        {31, "ARTIKEL:$40;NUMMER:$64;" + preise + "VPE:$20;" + gruppen + "PPE:$5;EAN:$20;LANGTEXT:$2500"},
        {33,
         "ARTIKEL:$40;NUMMER:$64;NETTO:$12;NETTO2:$12;NETTO3:$12;NETTO4:$12;NETTO5:$12;BRUTTO:$12;MWST:$5;"
         "MENGE1:$12;MENGE2:$12;MENGE3:$12;MENGE4:$12;PKLASSE1:$1;PKLASSE2:$1;PKLASSE3:$1;PKLASSE4:$1;"
         "EINHEIT:$10;"
         "VPE:$20;WEBBILD:$125;WEBGRUPPE1:$30;WEBGRUPPE2:$30;WEBGRUPPE3:$30;WEBGRUPPE4:$30;ZUSATZ:$40;"
         "ZUSATZ1:$40;BESTAND:$20;GEWICHT:$12;PPE:$5;EAN:$20;HERSTELLER:$32;HERSTELLERBILD:$100;LANGTEXT:$"
         "3000"},
    };
    for (const auto& f : faelle) {
        const Spaltenlayout* l = LayoutFuerSpalten(f.spalten);
        ASSERT_NE(l, nullptr) << f.spalten;
        EXPECT_EQ(l->Spaltenanzahl(), f.spalten);
        EXPECT_EQ(l->FeldDefinition(), f.definition) << f.spalten;
    }
    // Counts between and beyond the seven layouts, including 0 and 120, have no layout.
    for (const int n : {0, 1, 12, 14, 16, 27, 32, 34, 120}) EXPECT_EQ(LayoutFuerSpalten(n), nullptr) << n;

    // HatSpalte matches names regardless of case, and a column outside the chosen layout is absent
    // even when other layouts have it.
    EXPECT_TRUE(LayoutFuerSpalten(33)->HatSpalte("herstellerbild"));
    EXPECT_FALSE(LayoutFuerSpalten(31)->HatSpalte("Hersteller"));
    EXPECT_FALSE(LayoutFuerSpalten(13)->HatSpalte("GEWICHT"));
    EXPECT_FALSE(LayoutFuerSpalten(33)->HatSpalte("GIBTESNICHT"));
}

// Every layout reads each column from its own position; columns it lacks read as "".
TEST(Transferdatei, JedesLayoutLiestSeineSpaltenAnIhrerStelle) {
    TempOrdner t;
    for (const int n : {13, 15, 28, 29, 30, 31, 33}) {
        const Spaltenlayout& l = *LayoutFuerSpalten(n);
        const auto spalten = l.Spalten();
        // Each field holds its column's name, quoted, followed by "#" up to 3 characters beyond the width.
        const auto wert = [&](std::size_t i) {
            std::string w(SpaltenName(spalten[i].spalte));
            w.resize(std::max(w.size(), spalten[i].breite + 3), '#');
            return w;
        };
        const std::string inhalt =
            Zeile(n, [&](int i) { return "\"" + wert(static_cast<std::size_t>(i - 1)) + "\""; });
        const fs::path p = Schreibe(t, inhalt);
        // The file's first row must count as many fields as the layout has columns.
        ASSERT_EQ(ZaehleSpalten(p), n);
        Transferdatei d(p, l);
        ASSERT_TRUE(d.Naechste());
        // Every Spalte enumerator is checked, and the layout's Position decides whether a value or
        // "" is expected.
        for (std::size_t s = 0; s < kSpaltenGesamt; ++s) {
            const Spalte sp = static_cast<Spalte>(s);
            const std::string name(SpaltenName(sp));
            const auto pos = l.Position(sp);
            if (pos) {
                // The read value is the field without its quotes, cut to the column's width.
                EXPECT_EQ(d.Wert(name), wert(*pos).substr(0, spalten[*pos].breite)) << n << " " << name;
            } else {
                EXPECT_EQ(d.Wert(name), "") << n << " " << name;
                EXPECT_FALSE(d.HatSpalte(name));
            }
        }
        // The file holds a single row, so a second Naechste must fail.
        EXPECT_FALSE(d.Naechste());
    }
}

TEST(Transferdatei, FuenfzehnSpaltenEanVorGewicht) {
    TempOrdner t;
    const fs::path p = Schreibe(t, Zeile(15, [](int i) { return "\"f" + std::to_string(i) + "\""; }));
    Transferdatei d(p, *LayoutFuerSpalten(15));
    ASSERT_TRUE(d.Naechste());
    EXPECT_EQ(d.Wert("EAN"), "f13");
    EXPECT_EQ(d.Wert("gewicht"), "f14");
    EXPECT_EQ(d.Wert("LangText"), "f15");
    // A name known to no column throws, while a known column missing from the layout reads as "".
    EXPECT_THROW((void)d.Wert("GIBTESNICHT"), std::invalid_argument);
}

TEST(Transferdatei, Leseregeln) {
    struct Fall {
        const char* name;
        std::string feld;  // raw text of the second field of a 3-column row
        std::string wert;
    };
    // The cases cover trimming outside quotes, blanks kept inside quotes, doubled quotes,
    // separators and line ends inside quotes, and bytes above 127 passed through untouched. They
    // also cover a quote inside an unquoted field, which opens a quoted stretch yet keeps its
    // quote characters.
    const Fall faelle[] = {
        {"unquoted", "abc", "abc"},
        {"quoted", "\"abc\"", "abc"},
        {"blanks and tabs around", " \t \"a b\" \t", "a b"},
        {"blanks inside quotes stay", "\"  a  \"", "  a  "},
        {"unquoted trimmed", "  12,50  ", "12,50"},
        {"doubled quotes", "\"12\"\" Zoll \"\"Profi\"\"\"", "12\" Zoll \"Profi\""},
        {"semicolon inside quotes", "\"a;b;c\"", "a;b;c"},
        {"line breaks inside quotes", "\"Zeile1\r\nZeile2\rZeile3\nZeile4\"",
         "Zeile1\r\nZeile2\rZeile3\nZeile4"},
        {"empty quoted", "\"\"", ""},
        {"only a quote pair of quotes", "\"\"\"\"", "\""},
        {"vertical bar is ordinary", "\"|a|\"", "|a|"},
        {"cp1252 bytes", "\"M\xFC\x80 \x84x\x93\"", "M\xFC\x80 \x84x\x93"},
        {"quote in the middle keeps quotes", "ab\"c;d\"e", "ab\"c;d\"e"},
    };
    TempOrdner t;
    std::string inhalt;
    // All cases go into one file, one row each, and the third field "ende" shows where each row
    // ended.
    for (const auto& f : faelle) inhalt += "\"x\";" + f.feld + ";\"ende\"\r\n";
    const fs::path p = Schreibe(t, inhalt);
    // A hand-built three-column layout with a wide middle column, so no case is cut by width.
    const Spaltendefinition def[] = {{Spalte::Artikel, 40}, {Spalte::Langtext, 3000}, {Spalte::Nummer, 64}};
    const Spaltenlayout l(def);
    Transferdatei d(p, l);
    for (const auto& f : faelle) {
        ASSERT_TRUE(d.Naechste()) << f.name;
        EXPECT_EQ(d.Wert(Spalte::Langtext), f.wert) << f.name;
        // A row broken only inside quotes ends where it should.
        EXPECT_EQ(d.Wert(Spalte::Nummer), "ende") << f.name;
    }
}

TEST(Transferdatei, EinzelnesAnfuehrungszeichenLaeuftBisZumNaechsten) {
    // A lone quote opens a quoted stretch that swallows separators and the line end.
    TempOrdner t;
    // Two physical lines form one row: the quote after x opens a stretch that lasts until the
    // quote after w, so Anzahl is 1.
    const fs::path p = Schreibe(t, "\"a\";x\"y;z\r\nw\"v;\"n\"\r\n");
    const Spaltendefinition def[] = {{Spalte::Artikel, 40}, {Spalte::Langtext, 3000}, {Spalte::Nummer, 64}};
    const Spaltenlayout l(def);
    Transferdatei d(p, l);
    EXPECT_EQ(d.Anzahl(), 1);
    ASSERT_TRUE(d.Naechste());
    EXPECT_EQ(d.Wert(Spalte::Langtext), "x\"y;z\r\nw\"v");
    EXPECT_EQ(d.Wert(Spalte::Nummer), "n");
}

TEST(Transferdatei, KurzeLeereUndUeberzaehligeZeilen) {
    TempOrdner t;
    // Rows with nothing at all, or only blanks, are skipped and not counted, while ";;" is an
    // article of three empty values. A short row reads missing fields as "", surplus fields are
    // dropped, and a last row without a line end is still read.
    const std::string inhalt =
        "\"A1\";\"N1\";\"1\"\r\n"
        "\r\n"                                     // empty row
        "\"A2\"\r\n"                               // short row
        "   \t\r\n"                                // blanks only
        "\n\r"                                     // bare LF, bare CR
        "\"A3\";\"N3\";\"3\";\"zu viel\";\"x\"\n"  // surplus fields, LF end
        ";;\r\n"                                   // not empty: three empty values
        "\"A5\";\"N5\";\"5\"";                     // no line end after the last row
    const fs::path p = Schreibe(t, inhalt);
    const Spaltendefinition def[] = {{Spalte::Artikel, 40}, {Spalte::Nummer, 64}, {Spalte::Bestand, 20}};
    const auto zeilen = [&] {
        const Spaltenlayout l(def);
        Transferdatei d(p, l);
        std::vector<std::vector<std::string>> z;
        while (d.Naechste()) {
            z.push_back({d.Wert(Spalte::Artikel), d.Wert(Spalte::Nummer), d.Wert(Spalte::Bestand)});
            // Nummer is the 1-based count of articles delivered so far, not the physical line
            // number.
            EXPECT_EQ(d.Nummer(), static_cast<long long>(z.size()));
        }
        EXPECT_EQ(d.Anzahl(), 5);
        return z;
    }();
    const std::vector<std::vector<std::string>> erwartet = {
        {"A1", "N1", "1"}, {"A2", "", ""}, {"A3", "N3", "3"}, {"", "", ""}, {"A5", "N5", "5"}};
    EXPECT_EQ(zeilen, erwartet);
}

TEST(Transferdatei, BreitenWieInDenLayouts) {
    TempOrdner t;
    // The LANGTEXT value of 3500 characters exceeds every layout's width (1500, 2500 or 3000).
    const std::string langtext(3500, 'L');
    const auto zeile = [&](int n) {
        return Zeile(n, [&](int i) {
            if (i == n) return "\"" + langtext + "\"";
            // Field 9 is MWST in the layouts of 28 or more columns (ARTIKEL, NUMMER, NETTO to
            // NETTO5, BRUTTO, MWST). In the 13-column layout it is another column, so MWST is
            // checked only from 28 columns.
            if (i == 9) return std::string("19,000");  // MWST: 5 characters kept
            return std::string("\"x\"");
        });
    };
    const struct {
        int spalten;
        std::size_t langtext;
    } faelle[] = {{13, 1500}, {30, 1500}, {31, 2500}, {33, 3000}};
    for (const auto& f : faelle) {
        const auto z = LeseAlle(Schreibe(t, zeile(f.spalten)), f.spalten, {Spalte::Langtext, Spalte::Mwst});
        ASSERT_EQ(z.size(), 1u);
        EXPECT_EQ(z[0][0].size(), f.langtext) << f.spalten;
        if (f.spalten >= 28) {
            EXPECT_EQ(z[0][1], "19,00");
        }
    }
}

// A long text of 20 KB in one article does not make the file unreadable: its
// row is read, the value cut to the column's width, the other articles follow.
TEST(Transferdatei, LangerLangtextMachtDieDateiNichtUnlesbar) {
    TempOrdner t;
    std::string lang;
    while (lang.size() < 20000) lang += "Absatz \"\"zitiert\"\"; weiter\r\n";
    const auto zeile = [&](const std::string& nummer, const std::string& langtext) {
        return Zeile(33, [&](int i) {
            if (i == 2) return "\"" + nummer + "\"";
            if (i == 33) return "\"" + langtext + "\"";
            return std::string("\"x\"");
        });
    };
    const auto z = LeseAlle(Schreibe(t, zeile("1", "kurz") + zeile("2", lang) + zeile("3", "auch kurz")), 33,
                            {Spalte::Nummer, Spalte::Langtext});
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[1][0], "2");
    // Doubled quotes are undone first, and the width of 3000 then cuts the undoubled text.
    EXPECT_EQ(z[1][1], ErsetzeAlle(lang, "\"\"", "\"").substr(0, 3000));
    EXPECT_EQ(z[2], (std::vector<std::string>{"3", "auch kurz"}));
}

// A UTF-8 byte-order mark (from an editor) is no part of the first value.
TEST(Transferdatei, BytereihenfolgemarkeAmAnfangWirdUebersprungen) {
    TempOrdner t;
    // The UTF-8 mark is skipped only at the very start of the file. Later it stays part of the
    // value, as in "only at the start".
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string inhalt;
        int spalten;
        std::vector<std::vector<std::string>> artikel;
    } faelle[] = {
        {"quoted",
         bom + Zeile(13, [](int i) { return i == 1 ? "\"Tisch\"" : "\"x\""; }),
         13,
         {{"Tisch", "x"}}},
        {"unquoted", bom + Zeile(13, [](int i) { return i == 1 ? "Tisch" : "x"; }), 13, {{"Tisch", "x"}}},
        {"mark only", bom, 0, {}},
        {"mark and empty line", bom + "\r\n" + Zeile(13, [](int) { return "y"; }), 0, {{"y", "y"}}},
        {"only at the start",
         Zeile(13, [](int) { return "a"; }) + bom + Zeile(13, [](int) { return "b"; }),
         13,
         {{"a", "a"}, {bom + "b", "b"}}},
    };
    for (const auto& f : faelle) {
        const fs::path datei = Schreibe(t, f.inhalt);
        // With the mark only, or with an empty first line after it, the column count is 0, yet the
        // articles after the empty line are still read with the given layout.
        EXPECT_EQ(ZaehleSpalten(datei), f.spalten) << f.name;
        EXPECT_EQ(LeseAlle(datei, 13, {Spalte::Artikel, Spalte::Nummer}), f.artikel) << f.name;
    }
}

TEST(Transferdatei, SpaltenanzahlDerErstenZeile) {
    TempOrdner t;
    // Semicolons and a line break inside the quoted fields must not raise the count above 33.
    const std::string z33 =
        Zeile(33, [](int i) { return i == 33 ? "\"Lang\r\ntext; mit Umbruch\"" : "\"a;b\""; });
    const struct {
        const char* name;
        std::string inhalt;
        int anzahl;
    } faelle[] = {
        {"empty file", "", 0},
        {"empty first line", "\r\n" + Zeile(13, [](int) { return "1"; }), 0},
        {"33 with line break in LANGTEXT", z33 + z33, 33},
        {"13 without final line end", "1;2;3;4;5;6;7;8;9;10;11;12;13", 13},
        {"blanks do not split", "\"a b\"; c d ;e", 3},
        {"doubled quotes inside", "\"a\"\";\"\"b\";c", 2},
        {"first row decides", Zeile(15, [](int) { return "x"; }) + Zeile(13, [](int) { return "y"; }), 15},
    };
    // Only the first row is counted, quotes (including doubled ones) are honoured, blanks do not
    // split fields, and an empty first line or an empty file gives 0.
    for (const auto& f : faelle) EXPECT_EQ(ZaehleSpalten(Schreibe(t, f.inhalt)), f.anzahl) << f.name;

    // A missing file throws TransferdateiFehler rather than giving 0.
    EXPECT_THROW(ZaehleSpalten(t.Pfad() / "fehlt.TXT"), TransferdateiFehler);
}

TEST(Transferdatei, SpaltenanzahlWirdGeloggt) {
    TempOrdner t;
    TransferLog log(t.Pfad() / "OSC");
    log.SetzeLaufname("ae_test");
    // The overload taking a TransferLog also writes the count as exactly one log line in the log
    // of the run named above.
    EXPECT_EQ(ZaehleSpalten(Schreibe(t, Zeile(33, [](int) { return "\"\""; })), log), 33);
    const auto zeilen = LeseZeilen(log.LogPfad());
    ASSERT_TRUE(zeilen);
    ASSERT_EQ(zeilen->size(), 1u);
    EXPECT_TRUE(BeginntMit((*zeilen)[0], ":)  ")) << (*zeilen)[0];
    EXPECT_TRUE(EndetMit((*zeilen)[0], " : Artikelexport : Anzahl der Datenspalten : 33")) << (*zeilen)[0];
}

TEST(Transferdatei, Fehlermeldungen) {
    EXPECT_EQ(kMeldungExportdateiNichtGeoeffnet,
              "Exportdatei konnte nicht ge\xF6"
              "ffnet werden");
    // SpaltenanzahlMeldung places its argument at the end of the fixed text, after "HomePage : ".
    EXPECT_EQ(SpaltenanzahlMeldung("www.beispiel.de"),
              "Die Anzahl der \xFC"
              "bertragenen Spalten stimmt nicht mit den Vorgaben \xFC"
              "berein.\r\n\r\n"
              "Bitte \xFC"
              "berpr\xFC"
              "fen Sie die Version der KOLMA und des KOLMASHOP-Moduls.\r\n"
              "Ggf. ist ein Update erforderlich.\r\n\r\n"
              "Updates werden auf unserer HomePage : www.beispiel.de bekanntgegeben.");

    TempOrdner t;
    const Spaltenlayout& l = *LayoutFuerSpalten(13);
    // oeffnen returns "" when opening succeeds, otherwise the what() text. Construction alone must
    // detect these errors, so they hold for rows after the first.
    const auto oeffnen = [&](const std::string& inhalt) {
        try {
            Transferdatei d(Schreibe(t, inhalt), l);
            return std::string();
        } catch (const TransferdateiFehler& e) {
            return std::string(e.what());
        }
    };
    const std::string gut = Zeile(13, [](int) { return "\"x\""; });
    // Row length: kMaxZeilenlaenge characters are read, one more makes the file unreadable (also in a later
    // row).
    const std::string grenze = "\"" + std::string(kMaxZeilenlaenge - 2, 'a') + "\"\r\n";
    const std::string zuLang = "\"" + std::string(kMaxZeilenlaenge - 1, 'a') + "\"\r\n";
    EXPECT_EQ(oeffnen(gut + grenze), "");
    EXPECT_EQ(oeffnen(gut + zuLang),
              "Exportdatei konnte nicht ge\xF6"
              "ffnet werden");
    // A quoted line break counts towards the row.
    EXPECT_EQ(oeffnen(gut + "\"" + std::string(kMaxZeilenlaenge / 2, 'a') + "\r\n" +
                      std::string(kMaxZeilenlaenge / 2, 'a') + "\"\r\n"),
              "Exportdatei konnte nicht ge\xF6"
              "ffnet werden");
    // Fields: 120 are read, 121 are not.
    EXPECT_EQ(oeffnen(gut + Zeile(120, [](int) { return "1"; })), "");
    // A row of 121 fields makes the whole file unreadable, not just that row.
    EXPECT_EQ(oeffnen(gut + Zeile(121, [](int) { return "1"; })),
              "Exportdatei konnte nicht ge\xF6"
              "ffnet werden");
    // A missing file cannot be opened either.
    EXPECT_THROW(Transferdatei(t.Pfad() / "fehlt.TXT", l), TransferdateiFehler);
    // A NUL byte anywhere (a file padded by a crash): no text file; the reason names the row.
    try {
        // The explicit length 7 keeps the NUL inside the string, since the literal alone would end
        // at it. The NUL sits in the third row, which Grund names while what() stays the general
        // message.
        Transferdatei d(Schreibe(t, gut + gut + std::string("\"a\0b\"\r\n", 7)), l);
        ADD_FAILURE() << "Nullbyte gelesen";
    } catch (const TransferdateiFehler& e) {
        EXPECT_EQ(std::string(e.what()), kMeldungExportdateiNichtGeoeffnet);
        EXPECT_EQ(e.Grund(), "Zeile 3: enth\xE4lt ein Nullbyte, die Datei ist keine Textdatei");
    }
}

// Rows without an article number are articles of the file, but none to upload.
TEST(Transferdatei, ArtikelMitNummer) {
    TempOrdner t;
    // The quoted number " 7 " counts as a number, while a field of blanks only counts as none,
    // although blanks inside quotes are kept in the value.
    const std::string mit = Zeile(13, [](int i) { return i == 2 ? "\" 7 \"" : "\"x\""; });
    const std::string ohne = Zeile(13, [](int i) { return i == 2 ? "\"  \"" : "\"x\""; });
    // The articles are: ohne, then mit, ohne and a row of only "x", while the empty line is
    // skipped. That gives four articles, only one with a number, and both counts are available on
    // a const reader.
    const Transferdatei d(Schreibe(t, ohne + "\r\n" + mit + ohne + "\"x\"\r\n"), *LayoutFuerSpalten(13));
    EXPECT_EQ(d.Anzahl(), 4);
    EXPECT_EQ(d.AnzahlMitNummer(), 1);
}

TEST(Transferdatei, DateinameOhneRuecksichtAufGrossschreibung) {
    TempOrdner t;
    Schreibe(t, Zeile(33, [](int) { return "1"; }), "AE_11121530.txt");
    // TransferdateiPfad finds an existing file whose name matches the run name and extension
    // regardless of case.
    const fs::path p = TransferdateiPfad(t.Pfad(), "ae_11121530");
    EXPECT_EQ(p.filename(), "AE_11121530.txt");
    EXPECT_EQ(ZaehleSpalten(p), 33);
    // Without such a file the name is the run name with ".TXT".
    EXPECT_EQ(TransferdateiPfad(t.Pfad(), "ae_0101").filename(), "ae_0101.TXT");
}

// The autouploader writes text values in double quotes with every inner double
// quote doubled; whatever the value holds arrives unchanged.
TEST(Transferdatei, WerteDesAutouploadersKommenUnveraendertAn) {
    const std::vector<std::string> werte = {
        "Tisch \"Eiche\"",
        "a;b|c||d",
        "\"",
        "\"\"",
        "|\"a;b\"|",
        "Z1\r\nZ2\r\n\r\nZ4; \"\"",
        " f\xFChrende und folgende Blanks ",
        "",
    };
    // quote doubles each inner quote and wraps the value, so any value, including the empty one
    // and ones with leading or trailing blanks, must read back unchanged.
    const auto quote = [](const std::string& w) { return "\"" + ErsetzeAlle(w, "\"", "\"\"") + "\""; };
    std::string inhalt;
    for (const auto& w : werte) {
        // Fields 1 and 33 (ARTIKEL and LANGTEXT) hold the value, and all others hold "N" plus the
        // value, which is read back through HERSTELLER.
        inhalt += Zeile(33, [&](int i) { return i == 1 || i == 33 ? quote(w) : quote("N" + w); });
    }
    TempOrdner t;
    const fs::path p = Schreibe(t, inhalt);
    ASSERT_EQ(ZaehleSpalten(p), 33);
    const auto zeilen = LeseAlle(p, 33, {Spalte::Artikel, Spalte::Langtext, Spalte::Hersteller});
    ASSERT_EQ(zeilen.size(), werte.size());
    for (std::size_t i = 0; i < werte.size(); ++i) {
        EXPECT_EQ(zeilen[i][0], werte[i]) << i;
        EXPECT_EQ(zeilen[i][1], werte[i]) << i;
        EXPECT_EQ(zeilen[i][2], "N" + werte[i]) << i;
    }
}
