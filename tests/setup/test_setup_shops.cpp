// The shops of the setup dialog: new shop, a name taken already, names that
// cannot be file names, deleting into the trash, switching shops and the
// question when page "Shop" is left for a shop without a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/Shopprofil.h"
#include "core/ui/QtText.h"
#include "setup/ui/TShopNeuDlg.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#include "tests/setup/SetupTesthilfe.h"

namespace kolma {
namespace {

using test::SetupFenster;

// Collects the combo's entries as cp1252 strings and sorts them, so the checks compare the set of
// shop names and not the order the combo shows them in.
std::vector<std::string> Liste(const TSetup& s) {
    std::vector<std::string> namen;
    for (int i = 0; i < s.ShopCombo->count(); ++i) namen.push_back(Cp1252(s.ShopCombo->itemText(i)));
    std::sort(namen.begin(), namen.end());
    return namen;
}

// NeuerShop takes its name from frageShopname, adds the shop to the list, selects it, resets the
// form to defaults and writes the settings and description files, while the edit made to the shown
// shop is dropped.
TEST(ShopNeu, NeuerShopMitAllenVorgabenWirdGezeigt) {
    SetupFenster f;
    // Shop A gets a non-default server, so a reset form is visible against it.
    SchreibeAtomar(f.Shop("Shop A"), "[Verbindung]\r\nServer=a.example\r\n");
    f.dienste.frageShopname = [] { return std::string("Shop B"); };
    TSetup& s = f.Oeffne();
    // The bytes of A's file are taken after opening, so the comparison at the end proves NeuerShop
    // did not save the edit made to A's server field.
    const auto a = LeseDatei(f.Shop("Shop A"));
    s.ServerEdit->setText("ungespeichert.example");
    s.NeuerShop();

    EXPECT_EQ(Liste(s), (std::vector<std::string>{"Shop A", "Shop B"}));
    EXPECT_EQ(s.ShopCombo->currentText(), QText("Shop B"));
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Shop B"));
    EXPECT_EQ(s.ServerEdit->text(), QText(""));
    EXPECT_EQ(s.BeschreibungMemo->toPlainText(), QText("Neuer Webshop"));
    EXPECT_EQ(*LeseDatei(f.Beschreibung("Shop B")), "Neuer Webshop\r\n");
    // every key with the dialog's default: the same as a default file saved by
    // the model, and TLS to the database when the server offers it
    const fs::path vorgaben = f.ordner.Pfad() / "vorgaben.INI";
    // Loading a missing file and saving the result writes a file in which every key has its
    // default, which serves as the expected map for the new shop.
    SpeichereSetupWerte(IniDatei(vorgaben), LadeSetupWerte(IniDatei(vorgaben)));
    auto erwartet = test::AlleWerte(vorgaben);
    // The only key where a new shop differs from those defaults; LeseShopprofil reads "1" as
    // DbVerschluesselung::Bevorzugt.
    erwartet["Verbindung"]["Verschlüsselung"] = "1";
    EXPECT_EQ(test::AlleWerte(f.Shop("Shop B")), erwartet);
    EXPECT_EQ(LeseShopprofil(f.Shop("Shop B")).verbindung.verschluesselung, DbVerschluesselung::Bevorzugt);
    // Shop A is unchanged: its unsaved change is discarded
    EXPECT_EQ(LeseDatei(f.Shop("Shop A")), a);
    EXPECT_TRUE(s.LoeschenBtn->isEnabled());
}

// The first start makes an empty "Standard Webshop"; the first shop of the
// owner's own takes its place (into the trash), so runs need no shop name.
// It stays when it got a connection or when there are other shops.
TEST(ShopNeu, ErsterEigenerShopErsetztDenLeerenStandardWebshop) {
    // Each case has a name for the trace, a step run before the dialog opens, and the sorted shop
    // list expected after NeuerShop.
    const struct {
        const char* name;
        std::function<void(SetupFenster&)> vorher;
        std::vector<std::string> liste;
    } faelle[] = {
        {"erster Start", [](SetupFenster&) {}, {"Mein Shop"}},
        {"mit allen Vorgaben gespeichert",
         [](SetupFenster& f) {
             // Saving only the defaults into it still leaves it counted as empty, so it is
             // replaced.
             SpeichereSetupWerte(f.Ini("Standard Webshop"), LadeSetupWerte(f.Ini("Standard Webshop")));
         },
         {"Mein Shop"}},
        {"mit Datenbank",
         [](SetupFenster& f) { f.Ini("Standard Webshop").SchreibeText("Verbindung", "Datenbank", "shop"); },
         {"Mein Shop", "Standard Webshop"}},
        {"mit FTP-Server",
         [](SetupFenster& f) { f.Ini("Standard Webshop").SchreibeText("FTP", "Server", "ftp.example"); },
         {"Mein Shop", "Standard Webshop"}},
        {"neben einem anderen Shop",
         [](SetupFenster& f) {
             // An empty Standard Webshop file next to another shop: here it stays although it has
             // no settings.
             SchreibeAtomar(f.Shop("Standard Webshop"), "");
             SchreibeAtomar(f.Shop("Alt"), "[Verbindung]\r\nServer=alt.example\r\n");
         },
         {"Alt", "Mein Shop", "Standard Webshop"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SetupFenster f;
        fall.vorher(f);
        std::vector<fs::path> papierkorb;
        // Stands in for the trash: records each path it gets and removes the file, reporting what
        // fs::remove returns.
        f.dienste.papierkorb = [&](const fs::path& datei) {
            papierkorb.push_back(datei);
            return fs::remove(datei);
        };
        f.dienste.frageShopname = [] { return std::string("Mein Shop"); };
        TSetup& s = f.Oeffne();  // the shop list makes "Standard Webshop" where there is none
        ASSERT_TRUE(fs::exists(f.Shop("Standard Webshop")));
        s.ServerEdit->setText("ungespeichert.example");  // discarded by the new shop
        s.NeuerShop();
        EXPECT_EQ(Liste(s), fall.liste);
        EXPECT_EQ(s.AktuelleDatei(), f.Shop("Mein Shop"));
        // The shop list read from the folder must agree with the combo, so a replaced Standard
        // Webshop is gone from the disk too.
        EXPECT_EQ(ShopListe(f.programm).size(), fall.liste.size());
        // Only the one-entry lists mean Standard Webshop was replaced; for example "erster Start"
        // expects {"Mein Shop"}, size 1, so the file must be gone and exactly one path went to the
        // trash.
        const bool entfernt = fall.liste.size() == 1;
        EXPECT_EQ(fs::exists(f.Shop("Standard Webshop")), !entfernt);
        EXPECT_EQ(papierkorb.size(), entfernt ? 1u : 0u);  // it never had a description file
        // Neither replacing nor keeping Standard Webshop asks or warns the user.
        EXPECT_TRUE(f.person.Texte("Warnung").empty());
    }
}

TEST(ShopNeu, VorhandenerNameZeigtDenVorhandenenShopUndSchreibtNichts) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Shop A"), "[Verbindung]\r\nServer=a.example\r\n");
    SchreibeBeschreibung(f.Shop("Shop A"), "Laden A");
    SchreibeAtomar(f.Shop("Shop B"), "[Verbindung]\r\nServer=b.example\r\n");
    f.dienste.frageShopname = [] { return std::string("shop a"); };  // names match without regard to case
    TSetup& s = f.Oeffne();
    f.WaehleShop("Shop B");
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Shop B"));
    s.ServerEdit->setText("ungespeichert.example");
    // Snapshot of every file under the program folder; equality afterwards shows nothing was
    // written, not even Shop B with its unsaved server edit.
    const auto vorher = test::Dateiinhalte(f.programm);
    s.NeuerShop();

    // The warning repeats the name as typed ("shop a"), not the casing of the stored shop.
    EXPECT_EQ(
        f.person.Texte("Warnung"),
        std::vector<std::string>{"Ein Webshop mit der Bezeichnung \r\n\"shop a\"\r\nexistiert bereits. Es "
                                 "wurde kein neuer Webshop angelegt."});
    EXPECT_EQ(test::Dateiinhalte(f.programm), vorher);
    // The shop with the matching name is shown instead, under its stored casing, with its own
    // server and description loaded.
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Shop A"));
    EXPECT_EQ(s.ShopCombo->currentText(), QText("Shop A"));
    EXPECT_EQ(s.ServerEdit->text(), QText("a.example"));
    EXPECT_EQ(s.BeschreibungMemo->toPlainText(), QText("Laden A"));
    EXPECT_EQ(Liste(s).size(), 2u);
}

TEST(ShopNeu, AbgebrochenOderUnzulaessigPassiertNichts) {
    SetupFenster f;
    // Empty at first, so the first NeuerShop gets no name, as when the name dialog is cancelled;
    // then "a/b" is answered.
    std::optional<std::string> antwort;
    f.dienste.frageShopname = [&] { return antwort; };
    TSetup& s = f.Oeffne();
    const auto vorher = test::Dateiinhalte(f.programm);
    s.NeuerShop();
    antwort = "a/b";
    s.NeuerShop();
    EXPECT_EQ(test::Dateiinhalte(f.programm), vorher);
    // Exactly one warning: it comes from the name that cannot be a file name, the cancel shows
    // none.
    EXPECT_EQ(f.person.Texte("Warnung").size(), 1u);
    // With no other shop, the Standard Webshop made at opening stays the current one.
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Standard Webshop"));
}

TEST(ShopNeu, DialogLehntNamenAbDieKeinDateinameSeinKoennen) {
    test::SetupApp();
    test::GeskriptetePerson person;
    TShopNeuDlg dlg(person);
    EXPECT_EQ(dlg.windowTitle(), QText("Neuen Webshop anlegen"));
    EXPECT_TRUE(dlg.OkBtn->isDefault());
    // Names refused: empty, leading or trailing space, path separators, a drive colon, characters
    // Windows forbids in file names, a tab, "..", 300 characters, and characters outside cp1252.
    const std::vector<QString> falsch = {
        "",
        " Shop",
        "Shop ",
        "a/b",
        "a\\b",
        "C:Shop",
        "a*b",
        "a?b",
        "a\"b",
        "a<b",
        "a>b",
        "a|b",
        QText("a\tb"),
        "..",
        QString(300, 'x'),
        QString::fromUtf16(u"Shop \u20AC\u4E2D")};  // a character cp1252 does not know
    for (const QString& name : falsch) {
        // Log and result are reset for each name, so a warning or an Accepted left from an earlier
        // name cannot pass the checks.
        person.protokoll.clear();
        dlg.setResult(QDialog::Rejected);
        dlg.NameEdit->setText(name);
        dlg.OkBtn->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << name.toStdString();
        ASSERT_EQ(person.Texte("Warnung").size(), 1u) << name.toStdString();
        EXPECT_FALSE(person.Texte("Warnung")[0].empty());
    }
    // Umlauts exist in cp1252, so this name passes and Name() returns it as typed.
    dlg.NameEdit->setText(QText("Möbel Süd"));
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name(), "Möbel Süd");
}

TEST(ShopNeu, SpeicherfehlerBleibtBeimGezeigtenShopUndSagtWarum) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Shop A"), "[Verbindung]\r\nServer=a.example\r\n");
    // a folder where the settings file would go (listed after "Shop A"): the save cannot write it
    fs::create_directories(f.programm / "Webshops" / "Zerbrochen.INI");
    // A file inside keeps the folder non-empty, so it cannot be removed or replaced like an empty
    // one and the save fails.
    fs::create_directories(f.programm / "Webshops" / "Zerbrochen.INI" / "x");
    f.dienste.frageShopname = [] { return std::string("Zerbrochen"); };
    TSetup& s = f.Oeffne();
    f.WaehleShop("Shop A");
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Shop A"));
    // Only messages from NeuerShop are counted below.
    f.person.protokoll.clear();
    // the entry of the folder is no settings file, so the name is free
    s.NeuerShop();
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    EXPECT_NE(f.person.Texte("Fehler")[0].find("nicht gespeichert"), std::string::npos);
    // After the failure the dialog stays on A with A's values, and no description file for the
    // failed shop is left behind.
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Shop A"));
    EXPECT_EQ(s.ServerEdit->text(), QText("a.example"));
    EXPECT_FALSE(fs::exists(f.Beschreibung("Zerbrochen")));
}

TEST(ShopLoeschen, InDenPapierkorbUndDerLetzteWirdStandardWebshop) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Einziger"), "[Verbindung]\r\nServer=e.example\r\n");
    SchreibeBeschreibung(f.Shop("Einziger"), "Beschreibung");
    std::vector<fs::path> papierkorb;
    f.dienste.papierkorb = [&](const fs::path& datei) {
        papierkorb.push_back(datei);
        return fs::remove(datei);
    };
    // With the only shop on disk, it is shown at opening.
    TSetup& s = f.Oeffne();
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Einziger"));

    // No: nothing happens
    s.LoescheShop();
    EXPECT_TRUE(fs::exists(f.Shop("Einziger")));
    EXPECT_EQ(
        f.person.Texte("Frage"),
        std::vector<std::string>{"Sie wollen die Einstellungen für den Webshop\r\nEinziger\r\nlöschen. Diese "
                                 "Daten können nicht wieder hergestellt werden.\r\n\r\nSind Sie sicher ?"});

    // The next question is answered Yes.
    f.person.antworten = {true};
    s.LoescheShop();
    // The settings file goes to the trash first, then the description file.
    EXPECT_EQ(papierkorb, (std::vector<fs::path>{f.Shop("Einziger"), f.Beschreibung("Einziger")}));
    EXPECT_EQ(Liste(s), std::vector<std::string>{"Standard Webshop"});
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Standard Webshop"));
    // Deleting the last shop leaves an empty Standard Webshop file, and the form shows defaults
    // such as port 3306.
    EXPECT_EQ(fs::file_size(f.Shop("Standard Webshop")), 0u);
    EXPECT_EQ(s.ServerEdit->text(), QText(""));
    EXPECT_EQ(s.PortEdit->text(), QText("3306"));
    // the deleted shop was not saved again
    EXPECT_FALSE(fs::exists(f.Shop("Einziger")));
}

// No trash function is given here, so LoescheShop uses the system's trash.
TEST(ShopLoeschen, MitDemPapierkorbDesSystems) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Weg"), "");
    SchreibeAtomar(f.Shop("Bleibt"), "");
    TSetup& s = f.Oeffne();
    f.WaehleShop("Weg");
    f.person.antworten = {true};
    s.LoescheShop();
    EXPECT_FALSE(fs::exists(f.Shop("Weg")));
    EXPECT_FALSE(fs::exists(f.Beschreibung("Weg")));
    EXPECT_TRUE(f.person.Texte("Fehler").empty());
    EXPECT_EQ(Liste(s), std::vector<std::string>{"Bleibt"});
    // the trash holds it (XDG_DATA_HOME of the tests)
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    bool gefunden = false;
    for (const auto& e : fs::directory_iterator(trash))
        gefunden = gefunden || e.path().filename() == "Weg.INI";
    EXPECT_TRUE(gefunden);
}

// Saving and deleting leave no lock file ".<shop>.INI.lock" in the folder, also
// not one that an earlier run left behind for the deleted shop.
TEST(ShopLoeschen, KeineSperrdateienBleibenZurueck) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Weg"), "[Verbindung]\r\nServer=w.example\r\n");
    SchreibeAtomar(f.Shop("Bleibt"), "");
    // A lock file left by an earlier run for the shop that will be deleted.
    SchreibeAtomar(f.programm / "Webshops" / ".Weg.INI.lock", "");
    f.dienste.papierkorb = [](const fs::path& datei) { return fs::remove(datei); };
    TSetup& s = f.Oeffne();
    f.WaehleShop("Weg");
    s.ServerEdit->setText("neu.example");
    f.WaehleShop("Bleibt");  // saves "Weg"
    f.WaehleShop("Weg");
    f.person.antworten = {true};
    s.LoescheShop();
    ASSERT_FALSE(fs::exists(f.Shop("Weg")));
    // Closing with OK saves the shown shop; afterwards the folder holds only Bleibt's settings and
    // description file.
    s.accept();
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(f.programm / "Webshops"))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"Bleibt.INI", "Bleibt.TXT"}));
    // The program folder itself must not keep a lock file either.
    EXPECT_FALSE(fs::exists(f.programm / ".KOLMASHOP.INI.lock"));
}

TEST(ShopWechsel, SchreibtDenVerlassenenShopVorDemLaden) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Shop A"), "[Verbindung]\r\nServer=a.example\r\n");
    SchreibeAtomar(f.Shop("Shop B"), "[Verbindung]\r\nServer=b.example\r\n");
    SchreibeBeschreibung(f.Shop("Shop B"), "Laden B");
    TSetup& s = f.Oeffne();
    f.WaehleShop("Shop A");
    s.ServerEdit->setText("neu-a.example");
    // The memo's line breaks are saved as CRLF, with a CRLF after the last line too.
    s.BeschreibungMemo->setPlainText(QText("Zeile 1\nZeile 2"));
    f.WaehleShop("Shop B");
    EXPECT_EQ(f.Ini("Shop A").LeseText("Verbindung", "Server"), "neu-a.example");
    EXPECT_EQ(*LeseDatei(f.Beschreibung("Shop A")), "Zeile 1\r\nZeile 2\r\n");
    EXPECT_EQ(s.ServerEdit->text(), QText("b.example"));
    EXPECT_EQ(s.BeschreibungMemo->toPlainText(), QText("Laden B"));
    // "&Abbrechen" afterwards leaves A's saved state
    s.ServerEdit->setText("verworfen.example");
    // Cancelling drops only B's unsaved edit; A's values were already written by the switch.
    s.reject();
    EXPECT_EQ(f.Ini("Shop A").LeseText("Verbindung", "Server"), "neu-a.example");
    EXPECT_EQ(f.Ini("Shop B").LeseText("Verbindung", "Server"), "b.example");
}

TEST(ShopWechsel, SpeicherfehlerBleibtBeimGezeigtenShop) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Shop A"), "[Verbindung]\r\nServer=a.example\r\n");
    SchreibeAtomar(f.Shop("Shop B"), "[Verbindung]\r\nServer=b.example\r\n");
    TSetup& s = f.Oeffne();
    f.WaehleShop("Shop A");
    // A's file becomes a folder behind the dialog's back
    fs::remove(f.Shop("Shop A"));
    fs::create_directories(f.Shop("Shop A") / "x");
    s.ServerEdit->setText("neu-a.example");
    f.WaehleShop("Shop B");
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    // After the failed save the switch is undone: A stays current and selected, and the edit typed
    // into the form is kept.
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Shop A"));
    EXPECT_EQ(s.ShopCombo->currentText(), QText("Shop A"));
    EXPECT_EQ(s.ServerEdit->text(), QText("neu-a.example"));
}

TEST(ShopSeiteVerlassen, FragtNachDerFehlendenDatei) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Shop A"), "");
    f.dienste.frageShopname = [] { return std::string("Shop Neu"); };
    TSetup& s = f.Oeffne();
    // The file is removed after opening, so the shown shop no longer has a settings file.
    fs::remove(f.Shop("Shop A"));

    // No: the page is not left
    EXPECT_FALSE(s.WechsleSeite(TSetup::kDb));
    EXPECT_EQ(s.AktuelleSeite(), TSetup::kShop);
    EXPECT_EQ(
        f.person.Texte("Frage"),
        std::vector<std::string>{"Eine Einstellungsdatei für Shop\r\nShop A\r\nexistiert noch nicht.\r\nSoll "
                                 "diese Datei angelegt werden ? "});
    // Yes: the new-shop steps, then the page is left
    f.person.antworten = {true};
    // Yes runs the new-shop steps with the name from frageShopname; only then does WechsleSeite
    // return true and move to page kDb.
    EXPECT_TRUE(s.WechsleSeite(TSetup::kDb));
    EXPECT_EQ(s.AktuelleSeite(), TSetup::kDb);
    // The new file is made under the asked name "Shop Neu", and that shop becomes current.
    EXPECT_TRUE(fs::exists(f.Shop("Shop Neu")));
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Shop Neu"));
}

}  // namespace
}  // namespace kolma
