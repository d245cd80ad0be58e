// Address labels without windows: the template format, the layout of labels on
// the sheet, the template folder, and the rules of the label dialog.

#include <gtest/gtest.h>

#include <fstream>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "orders/AdrDruck.h"
#include "orders/DemoAdrTable.h"
#include "orders/EtikettenLayout.h"
#include "orders/EtikettenVorlage.h"
#include "orders/Etikettenvorlagen.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;
using Texte = std::vector<std::string>;

namespace {

// Builds a delivery address ("L") whose street and postcode come from the id, so each row is told
// apart by its number; the postcode keeps only the last digit, so id 42 gives "12342", the value
// the placeholder case below expects.
AbwAdresse Adresse(long long id, const std::string& name, const std::string& firma = "") {
    AbwAdresse a;
    a.orders_id = id;
    a.type = "L";
    a.name = name;
    a.company = firma;
    a.street_address = "Weg " + std::to_string(id);
    a.postcode = "1234" + std::to_string(id % 10);
    a.city = "Ort";
    a.country = "Deutschland";
    return a;
}

// Creates any missing parent folders, then writes the content in binary mode so no line endings
// are changed; the default "x" leaves no file empty.
void Lege(const fs::path& datei, const std::string& inhalt = "x") {
    fs::create_directories(datei.parent_path());
    std::ofstream(datei, std::ios::binary) << inhalt;
}

}  // namespace

// ---- the template format ----

TEST(EtikettenVorlage, StandardIstEinA4BogenMitDreiMalAcht) {
    // Paper number 9 must resolve to 210 by 297 mm in portrait, with 10 mm on every side and three
    // columns of eight rows.
    const EtikettenVorlage v = StandardVorlage();
    EXPECT_EQ(v.papier, 9);
    EXPECT_EQ(v.SeitenBreite(), 210);
    EXPECT_EQ(v.SeitenHoehe(), 297);
    EXPECT_FALSE(v.querformat);
    for (const double rand : {v.randLinks, v.randOben, v.randRechts, v.randUnten}) EXPECT_EQ(rand, 10);
    EXPECT_EQ(v.spalten, 3);
    EXPECT_EQ(v.reihen, 8);
    EXPECT_EQ(v.schrift, "Arial");
    EXPECT_EQ(v.schriftgroesse, 10);
    // The streamed text is only built when the check fails, so front() then has an entry to read.
    EXPECT_TRUE(PruefeVorlage(v).empty()) << PruefeVorlage(v).front();
    // The demo address's state "NRW" is absent from the six lines, so the standard template prints
    // no state line.
    EXPECT_EQ(Etikettentext(v, DemoAdrTable().Zeilen()[0]),
              (Texte{"Mustermann AG", "Mustermann, Markus", "Musterweg 25", "Vorort", "12345 Musterstadt",
                     "Deutschland"}));
}

// Covers values a text format can lose: own paper size, decimals, zero margins, a bracket that is
// not a field, trailing blanks, and an empty line.
TEST(EtikettenVorlage, TextUndZurueckErgibtDieselbeVorlage) {
    EtikettenVorlage v = StandardVorlage();
    v.papier = kEigenesPapier;
    v.papierBreite = 100.25;
    v.papierHoehe = 150;
    v.querformat = true;
    v.randLinks = 0;
    v.randOben = 4.5;
    v.spalten = 2;
    v.reihen = 1;
    v.breite = 48.26;
    v.abstandWaagerecht = 50.8;
    v.innenrand = 0;
    v.schrift = "DejaVu Sans";
    v.schriftgroesse = 9.5;
    v.fett = true;
    v.zeilen = {{"An: " + Platzhalter("name"), false}, {"Grüße = [kein Feld]  ", true}, {"", false}};
    const std::string text = VorlageAlsText(v);
    EXPECT_EQ(VorlageAusText(text), v) << text;
    // Lines are numbered from 1, written with CRLF, and keep their trailing blanks; the
    // keep-or-drop flag is written as 1.
    EXPECT_NE(text.find("\r\nZeile2=Grüße = [kein Feld]  \r\nWeglassen2=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nAbstandWaagerecht=50.8\r\n"), std::string::npos) << text;

    TempOrdner t;
    SpeichereVorlage(t.Pfad() / "a.fr3", v);
    EXPECT_EQ(LeseVorlage(t.Pfad() / "a.fr3"), v);
}

// Section and key names are matched without regard to case, blanks around '=' are allowed and
// "99,1" reads as 99.1; lines are ordered by their number, gaps (3 to 9) vanish, and a line
// without a Weglassen key is dropped when empty.
TEST(EtikettenVorlage, FehlendeSchluesselBehaltenDieVorgaben) {
    const EtikettenVorlage v = VorlageAusText(
        "[ETIKETTENVORLAGE]\n[etiketten]\nspalten = "
        "2\nBREITE=99,1\n[Text]\nZeile2=b\nZeile10=c\nWeglassen10=0\nZeile1=a\n");
    EtikettenVorlage erwartet;
    erwartet.spalten = 2;
    erwartet.breite = 99.1;
    erwartet.zeilen = {{"a", true}, {"b", true}, {"c", false}};
    EXPECT_EQ(v, erwartet);
}

// A known paper number wins over the written size (11 gives 148 by 210); an unknown one becomes
// kEigenesPapier and keeps the written width and height.
TEST(EtikettenVorlage, BekanntesPapierNimmtSeineMasse) {
    const EtikettenVorlage a5 =
        VorlageAusText("[Etikettenvorlage]\n[Seite]\nPapier=11\nBreite=500\nHoehe=500\n");
    EXPECT_EQ(a5.papierBreite, 148);
    EXPECT_EQ(a5.papierHoehe, 210);
    const EtikettenVorlage fremd =
        VorlageAusText("[Etikettenvorlage]\n[Seite]\nPapier=77\nBreite=100\nHoehe=60\n");
    EXPECT_EQ(fremd.papier, kEigenesPapier);
    EXPECT_EQ(fremd.papierBreite, 100);
    EXPECT_EQ(fremd.papierHoehe, 60);
}

// Each text must throw VorlagenFehler whose message names the section and key and, for ranges, the
// value and the allowed bounds; ADD_FAILURE catches a text that was read without complaint.
TEST(EtikettenVorlage, UnlesbareDateienWerdenBenannt) {
    struct Fall {
        std::string text;
        std::string meldung;
    };
    const std::vector<Fall> faelle = {
        {"<?xml version=\"1.0\"?><TfrxReport/>", "FastReport"},
        {"", "[Etikettenvorlage] fehlt"},
        {"[Seite]\nPapier=9\n", "[Etikettenvorlage] fehlt"},
        {"[Etikettenvorlage]\nFormat=2\n", "Format 2"},
        {"[Etikettenvorlage]\n[Etiketten]\nSpalten=0\n", "[Etiketten] Spalten: \"0\" (erlaubt 1 bis 100)"},
        {"[Etikettenvorlage]\n[Etiketten]\nReihen=drei\n", "[Etiketten] Reihen"},
        {"[Etikettenvorlage]\n[Etiketten]\nBreite=0\n",
         "[Etiketten] Breite: \"0\" (erlaubt mehr als 0 bis 2000)"},
        {"[Etikettenvorlage]\n[Etiketten]\nAbstandSenkrecht=-5\n", "[Etiketten] AbstandSenkrecht"},
        {"[Etikettenvorlage]\n[Seite]\nRandLinks=nan\n", "[Seite] RandLinks"},
        {"[Etikettenvorlage]\n[Schrift]\nGroesse=0,5\n", "[Schrift] Groesse"},
        {"[Etikettenvorlage]\n[Schrift]\nFett=vielleicht\n", "[Schrift] Fett"},
        {"[Etikettenvorlage]\n[Text]\nZeile1=a\nWeglassen1=2\n", "[Text] Weglassen1"},
    };
    for (const auto& f : faelle) {
        try {
            VorlageAusText(f.text);
            ADD_FAILURE() << "gelesen: " << f.text;
        } catch (const VorlagenFehler& e) {
            EXPECT_NE(std::string(e.what()).find(f.meldung), std::string::npos) << e.what();
        }
    }
    TempOrdner t;
    // A missing file raises the same error type as an unreadable one.
    EXPECT_THROW(LeseVorlage(t.Pfad() / "fehlt.fr3"), VorlagenFehler);
}

// The check returns every problem it finds, in a fixed order: the right edge before the overlap of
// rows.
TEST(EtikettenVorlage, PruefungMeldetWasNichtAufDenBogenPasst) {
    EtikettenVorlage v = StandardVorlage();
    v.spalten = 4;
    v.abstandSenkrecht = 30;
    const Texte h = PruefeVorlage(v);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_NE(h[0].find("rechten Papierrand"), std::string::npos);
    EXPECT_NE(h[1].find("berlappen"), std::string::npos);
    // A fresh template resets the two changes, so the bottom margin is the only problem left.
    v = StandardVorlage();
    v.randUnten = 15;
    EXPECT_EQ(PruefeVorlage(v), Texte{"Die Etiketten reichen in den unteren Rand."});
    v.querformat = true;  // 8 rows of 34.5 mm do not fit 210 mm
    EXPECT_NE(PruefeVorlage(v).at(0).find("unteren Papierrand"), std::string::npos);
}

// ---- the text of a label ----

TEST(Etikettentext, PlatzhalterUndLeereZeilen) {
    // The "R" type, a suburb of blanks and a state give fields for the placeholder cases to read.
    AbwAdresse a = Adresse(42, "Meier, Paul");
    a.type = "R";
    a.suburb = "  ";
    a.state = "Bayern";
    struct Fall {
        std::string zeile;
        bool weglassen;
        Texte erwartet;
    };
    const std::vector<Fall> faelle = {
        {Platzhalter("name"), true, {"Meier, Paul"}},
        {"Nr. " + Platzhalter("orders_id") + "/" + Platzhalter("type"), true, {"Nr. 42/R"}},
        {Platzhalter("company"), true, {}},              // empty field: the line vanishes
        {Platzhalter("company"), false, {""}},           // unless it keeps its place
        {Platzhalter("suburb"), true, {}},               // blanks count as empty
        {"Firma: " + Platzhalter("company"), true, {}},  // fixed text does not keep it
        {Platzhalter("company") + " " + Platzhalter("state"), true, {"Bayern"}},  // one field is enough
        {"Absender: KOLMA", true, {"Absender: KOLMA"}},                           // no field: always printed
        {"[abw. adressen.\"CITY\"] [ Abw. Adressen . postcode ]", true, {"Ort 12342"}},
        {"[Abw. Adressen.\"fax\"] [x] [Abw. Adressen.\"name\"",
         true,
         {"[Abw. Adressen.\"fax\"] [x] [Abw. Adressen.\"name\""}},
    };
    // Each case gets a template with just its one line, so the result shows only that line's rule.
    for (const auto& f : faelle) {
        EtikettenVorlage v;
        v.zeilen = {{f.zeile, f.weglassen}};
        EXPECT_EQ(Etikettentext(v, a), f.erwartet) << f.zeile;
    }
}

// An address with no fields yields no lines even when the template has fixed text that must keep
// its place, so a blank row prints an empty label.
TEST(Etikettentext, LeeresEtikettDrucktNichts) {
    EtikettenVorlage v = StandardVorlage();
    v.zeilen.push_back({"Absender: KOLMA", false});
    EXPECT_TRUE(Etikettentext(v, AbwAdresse{}).empty());
}

// ---- the labels on the sheet ----

TEST(EtikettenLayout, ErstQuerDannNachUntenUndSeiteFuerSeite) {
    // Positions are margin plus column or row times the spacing: column 1 gives 5 + 100 = 105, row
    // 1 gives 7 + 50 = 57.
    EtikettenVorlage v = StandardVorlage();
    v.spalten = 2;
    v.reihen = 2;
    v.randLinks = 5;
    v.randOben = 7;
    v.abstandWaagerecht = 100;
    v.abstandSenkrecht = 50;
    // A leading empty row plus five addresses makes six labels: four fill the first 2 by 2 sheet,
    // two go on the second.
    std::vector<AbwAdresse> zeilen{AbwAdresse{}};
    for (int i = 1; i <= 5; ++i) zeilen.push_back(Adresse(i, "N" + std::to_string(i)));
    const auto seiten = LegeEtikettenAus(v, zeilen);
    ASSERT_EQ(seiten.size(), 2u);
    ASSERT_EQ(seiten[0].etiketten.size(), 4u);
    ASSERT_EQ(seiten[1].etiketten.size(), 2u);
    const auto& s = seiten[0].etiketten;
    EXPECT_EQ(std::make_pair(s[0].x, s[0].y), std::make_pair(5.0, 7.0));
    EXPECT_EQ(std::make_pair(s[1].x, s[1].y), std::make_pair(105.0, 7.0));
    EXPECT_EQ(std::make_pair(s[2].x, s[2].y), std::make_pair(5.0, 57.0));
    EXPECT_EQ(std::make_pair(s[3].x, s[3].y), std::make_pair(105.0, 57.0));
    EXPECT_EQ(s[3].breite, v.breite);
    EXPECT_EQ(s[3].hoehe, v.hoehe);
    // The empty row still takes the first place on the sheet; it only has no text.
    EXPECT_TRUE(s[0].zeilen.empty());
    EXPECT_EQ(s[1].zeilen.at(0), "N1");  // no company: its line vanished
    // A new page starts again at the left margin.
    EXPECT_EQ(seiten[1].etiketten[0].x, 5.0);
    EXPECT_EQ(seiten[1].etiketten[1].zeilen.at(0), "N5");
}

// An empty table still yields one page, with no labels on it.
TEST(EtikettenLayout, LeereTabelleGibtEineLeereSeite) {
    const auto seiten = LegeEtikettenAus(StandardVorlage(), {});
    ASSERT_EQ(seiten.size(), 1u);
    EXPECT_TRUE(seiten[0].etiketten.empty());
}

TEST(DemoAdrTable, ZweiFesteAdressen) {
    const auto& z = DemoAdrTable().Zeilen();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].orders_id, 1);
    EXPECT_EQ(z[0].type, "L");
    EXPECT_EQ(z[0].state, "NRW");
    EXPECT_EQ(z[1].type, "R");
    EXPECT_EQ(z[1].name, "Mustermann, Maria");
    EXPECT_EQ(z[1].company, "");
    EXPECT_EQ(z[1].street_address, "Musterstrasse 105");
    EXPECT_EQ(z[1].postcode, "54321");
}

// ---- the template folder ----

TEST(Etikettenvorlagen, ListeSortiertOhneGrossKleinschreibung) {
    // Without a folder the list is empty, not an error.
    TempOrdner t;
    EXPECT_TRUE(ListeVorlagen(t.Pfad()).empty());  // no folder
    const fs::path o = t.Pfad() / "Etiketten";
    fs::create_directories(o);
    EXPECT_TRUE(ListeVorlagen(t.Pfad()).empty());
    // Only names ending in ".fr3" in any case count; ".fr3" alone has no name and is skipped,
    // while ".versteckt" keeps its leading dot.
    for (const char* n :
         {"paket.fr3", "Brief.FR3", ".versteckt.fr3", "Alt.fr3.bak", "notiz.txt", ".fr3", "Änderung.fr3"}) {
        Lege(PfadAus(TextAusPfad(o) + "/" + n));
    }
    fs::create_directories(o / "Ordner.fr3");
    // A read-only template is still listed.
    fs::permissions(o / "paket.fr3", fs::perms::owner_read);
    // Sorting ignores case, and the name starting with a non-ASCII letter comes after the ASCII
    // names.
    EXPECT_EQ(ListeVorlagen(t.Pfad()), (Texte{".versteckt", "Brief", "paket", "Änderung"}));
    // The file is found whatever case the name is given in, and the path keeps the case on disk.
    EXPECT_EQ(VorlagenDatei(t.Pfad(), "PAKET"), o / "paket.fr3");
    EXPECT_EQ(VorlagenDatei(t.Pfad(), "brief"), o / "Brief.FR3");
}

// The first free number is taken, and existing names are compared without regard to case:
// ETIKETTEN3.FR3 blocks 3 and etiketten2.fr3 blocks 2, so the next is 4.
TEST(Etikettenvorlagen, NeueVorlageNimmtDieKleinsteFreieNummer) {
    TempOrdner t;
    const fs::path o = t.Pfad() / "Etiketten";
    EXPECT_EQ(NeueVorlagenDatei(t.Pfad()), o / "Etiketten1.fr3");
    EXPECT_TRUE(fs::is_directory(o));  // created on the way
    Lege(o / "Etiketten1.fr3");
    Lege(o / "ETIKETTEN3.FR3");
    EXPECT_EQ(NeueVorlagenDatei(t.Pfad()), o / "Etiketten2.fr3");
    Lege(o / "etiketten2.fr3");
    EXPECT_EQ(NeueVorlagenDatei(t.Pfad()), o / "Etiketten4.fr3");

    // A plain file where the base folder should be makes the call throw.
    Lege(t.Pfad() / "datei", "");
    EXPECT_THROW(NeueVorlagenDatei(t.Pfad() / "datei"), std::runtime_error);
}

// The first start installs a template; a folder that exists is left alone,
// also when its templates were deleted on purpose.
TEST(Etikettenvorlagen, ErsteVorlageNurOhneOrdner) {
    // The first template is named "Adressetiketten" and equals the standard one.
    TempOrdner t;
    EXPECT_TRUE(LegeErsteVorlageAn(t.Pfad()));
    EXPECT_EQ(ListeVorlagen(t.Pfad()), Texte{"Adressetiketten"});
    EXPECT_EQ(LeseVorlage(VorlagenDatei(t.Pfad(), "Adressetiketten")), StandardVorlage());
    fs::remove(VorlagenDatei(t.Pfad(), "Adressetiketten"));
    // Once the folder exists, an empty folder gets no new template.
    EXPECT_FALSE(LegeErsteVorlageAn(t.Pfad()));
    EXPECT_TRUE(ListeVorlagen(t.Pfad()).empty());

    TempOrdner gross;
    fs::create_directories(gross.Pfad() / "ETIKETTEN");
    EXPECT_FALSE(LegeErsteVorlageAn(gross.Pfad()));  // found without regard to case
    EXPECT_FALSE(fs::exists(gross.Pfad() / "Etiketten"));
}

TEST(Etikettenvorlagen, LoeschenNurNachJa) {
    TempOrdner t;
    const fs::path datei = t.Pfad() / "Etiketten" / "Paket.fr3";
    Lege(datei);
    std::vector<fs::path> papierkorb;
    // Records each path handed to the trash and really removes it, so the test sees both the call
    // and the result.
    const Papierkorb wegwerfen = [&](const fs::path& p) {
        papierkorb.push_back(p);
        return fs::remove(p);
    };
    GeskriptetePerson person;
    // The scripted person answers the first question with No.
    person.antworten = {false};
    EXPECT_FALSE(LoescheVorlage(t.Pfad(), "paket", person, wegwerfen));
    EXPECT_TRUE(fs::exists(datei));
    EXPECT_EQ(
        person.Texte("Frage"),
        Texte{"Wollen Sie den Report\r\n\r\n\r\n\r\nwirklich löschen ?\r\nDie Daten können nicht wieder "
              "hergestellt werden !"});

    // Without a person the question is answered with No, so nothing is deleted.
    person.interaktiv = false;  // without a person: the safe answer No
    EXPECT_FALSE(LoescheVorlage(t.Pfad(), "Paket", person, wegwerfen));
    EXPECT_TRUE(fs::exists(datei));

    person.antworten = {true};
    EXPECT_TRUE(LoescheVorlage(t.Pfad(), "Paket", person, wegwerfen));
    EXPECT_EQ(papierkorb, std::vector<fs::path>{datei});
    EXPECT_FALSE(fs::exists(datei));

    // No file: no question.
    person.protokoll.clear();
    // A missing file or an empty name returns false without asking, so the protocol stays empty.
    EXPECT_FALSE(LoescheVorlage(t.Pfad(), "Paket", person, wegwerfen));
    EXPECT_FALSE(LoescheVorlage(t.Pfad(), "", person, wegwerfen));
    EXPECT_TRUE(person.protokoll.empty());

    // A trash that refuses is reported, not passed over.
    Lege(datei);
    person.antworten = {true};
    // A trash that returns false makes the call return false and shows one error that names the
    // template.
    EXPECT_FALSE(LoescheVorlage(t.Pfad(), "Paket", person, [](const fs::path&) { return false; }));
    EXPECT_TRUE(fs::exists(datei));
    ASSERT_EQ(person.Texte("Fehler").size(), 1u);
    EXPECT_NE(person.Texte("Fehler")[0].find("Paket"), std::string::npos);
}

// ---- the rules of the label dialog ----

struct DruckLauf {
    // log, person and db are declared after ordner and the environment after all of them, so the
    // folder exists before they use its path; moving the members would break that.
    DruckLauf() : log(ordner.Pfad()), umg(ordner.Pfad(), log, person, db) {
        fs::create_directories(ordner.Pfad() / "Webshops");
        // The environment's settings are written into this shop INI, which Ini() reads back.
        umg.shop.pfad = ordner.Pfad() / "Webshops" / "Shop.INI";
    }
    IniDatei Ini() const { return umg.Einstellungen(); }
    TempOrdner ordner;
    TransferLog log;
    GeskriptetePerson person;
    MyCon db;
    Umgebung umg;
    AbwAdrTable tabelle;
};

// Two added addresses give the count 2; the lines are joined with "\n\r".
TEST(AdrDruck, InfotextZaehltDieAdressen) {
    DruckLauf l;
    l.tabelle.Fuege(Adresse(1, "a"));
    l.tabelle.Fuege(Adresse(2, "b"));
    AdrDruck d(l.umg, l.tabelle);
    EXPECT_EQ(
        d.Infotext(),
        "Es wurden insgesamt 2 abweichende Versand- und Rechnungsadressen gefunden.\n\r"
        "Diese können nicht in die KOLMA importiert werden.\n\rSollen diese Adressen ausgedruckt werden ?");
    // SetzeLeere(n) inserts n - 1 blank rows, so 4 gives 2 + 3 = 5 rows, while the text still
    // counts only real addresses.
    d.SetzeLeere(4);  // blank labels are no addresses found
    EXPECT_EQ(l.tabelle.Anzahl(), 5u);
    EXPECT_TRUE(d.Infotext().starts_with("Es wurden insgesamt 2 abweichende"));
}

// Traces the rule of n - 1 blanks, where each call first removes the blanks of the call before.
TEST(AdrDruck, LeereEtikettenVorDerErstenAdresse) {
    DruckLauf l;
    l.tabelle.Fuege(Adresse(5, "a"));
    l.tabelle.Fuege(Adresse(9, "b"));
    const AdrDruck d(l.umg, l.tabelle);
    const auto ids = [&] {
        std::vector<long long> v;
        for (const auto& z : l.tabelle.Zeilen()) v.push_back(z.orders_id);
        return v;
    };
    // 3 puts two blank rows (id 0) before the addresses.
    d.SetzeLeere(3);
    EXPECT_EQ(ids(), (std::vector<long long>{0, 0, 5, 9}));
    d.SetzeLeere(1);  // the blank rows of the earlier printing go first
    EXPECT_EQ(ids(), (std::vector<long long>{5, 9}));
    d.SetzeLeere(2);
    // Two calls with 2 leave one blank, not two, since the second removes the first's blank.
    d.SetzeLeere(2);
    EXPECT_EQ(ids(), (std::vector<long long>{0, 5, 9}));
    d.SetzeLeere(0);
    EXPECT_EQ(ids(), (std::vector<long long>{5, 9}));
    // The blanks are capped: 1000 gives 99 blanks, 101 rows with the two addresses.
    d.SetzeLeere(1000);
    EXPECT_EQ(l.tabelle.Anzahl(), 101u);
}

TEST(AdrDruck, VorauswahlUndGemerkteVorlage) {
    DruckLauf l;
    const AdrDruck d(l.umg, l.tabelle);
    // With no templates there is no preselection; with some and none remembered, the first is
    // chosen.
    EXPECT_EQ(d.Vorauswahl({}), std::nullopt);
    const Texte liste{"Brief", "Paket", "Rechnung"};
    EXPECT_EQ(d.Vorauswahl(liste), 0u);  // nothing remembered
    // The remembered name is matched without regard to case.
    l.Ini().SchreibeText("Vorlagen", "AdressEtiketten", "PAKET");
    EXPECT_EQ(d.Vorauswahl(liste), 1u);
    l.Ini().SchreibeText("Vorlagen", "AdressEtiketten", "Gibt es nicht mehr");
    EXPECT_EQ(d.Vorauswahl(liste), 0u);

    d.Schliesse("Rechnung");
    EXPECT_EQ(l.Ini().LeseText("Vorlagen", "AdressEtiketten", "?"), "Rechnung");
    // An empty name is written as an empty value rather than removing the key.
    d.Schliesse("");
    EXPECT_TRUE(l.Ini().HatSchluessel("Vorlagen", "AdressEtiketten"));
    EXPECT_EQ(l.Ini().LeseText("Vorlagen", "AdressEtiketten", "?"), "");

    // Before a shop is chosen there is nothing to remember it in.
    l.umg.shop.pfad.clear();
    EXPECT_NO_THROW(d.Schliesse("Paket"));
    EXPECT_EQ(d.GemerkteVorlage(), "");
}

// The action is only offered when the table holds at least one address.
TEST(AdrDruck, AktionFragtDiePersonNurBeiAdressen) {
    DruckLauf l;
    EXPECT_FALSE(DruckeAdrAktiv(l.tabelle));
    l.tabelle.Fuege(Adresse(1, "a"));
    EXPECT_TRUE(DruckeAdrAktiv(l.tabelle));
    std::size_t gesehen = 0;
    // The scripted dialog records how many addresses it was given and asks for one blank label
    // before printing.
    l.person.adrDruck = [&](AdrDruck& d) {
        gesehen = d.Adressen();
        d.SetzeLeere(2);
        return true;
    };
    EXPECT_TRUE(DruckeAdrAction(l.umg, l.tabelle));
    EXPECT_EQ(gesehen, 1u);
    EXPECT_EQ(l.person.Texte("AdrDruck").size(), 1u);
    // One address plus the single blank from SetzeLeere(2) makes two rows.
    EXPECT_EQ(l.tabelle.Anzahl(), 2u);
    l.person.adrDruck = nullptr;  // closed with "Schließen"
    // A dialog closed without printing returns false and leaves the table as it was.
    EXPECT_FALSE(DruckeAdrAction(l.umg, l.tabelle));
    EXPECT_EQ(l.tabelle.Anzahl(), 2u);
}
