// The label dialog "Abweichende Adressen drucken", the designer and the preview,
// offscreen, with a scripted person and a program folder of their own.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolBar>
#include <fstream>

#include "app/KOLMASHOP/QtPerson.h"
#include "core/Einstellungen.h"
#include "core/ui/QtText.h"
#include "orders/AdrDruck.h"
#include "orders/Etikettenvorlagen.h"
#include "orders/ui/TAdrDruckDlg.h"
#include "orders/ui/TEtikettenDesigner.h"
#include "tests/orders/EtikettenTesthilfe.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;
using Texte = std::vector<std::string>;

namespace {

// Runs `darin` once the modal dialog is up; closes it afterwards if `darin` did not.
void Waehrend(QDialog& dlg, std::function<void()> darin) {
    // The lambda copies darin because Waehrend returns before the timer fires. With delay 0 it
    // runs once dlg.Zeige has started its modal loop, and the closing reject keeps a test from
    // hanging when darin leaves the dialog open.
    QTimer::singleShot(0, &dlg, [&dlg, darin] {
        darin();
        if (dlg.isVisible()) dlg.reject();
    });
}

class AdrDruckDialog : public ::testing::Test {
  protected:
    // log and umg are built from programm, which is declared before them. XDG_DATA_HOME points at
    // daten, so a deleted template lands in daten's Trash folder. The two addresses make the info
    // text say 2, and the designer hook only records each call, saving the file unless
    // designerSpeichert is false.
    AdrDruckDialog() : log(programm.Pfad()), umg(programm.Pfad(), log, person, db) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(daten.Pfad().string()));
        fs::create_directories(programm.Pfad() / "Webshops");
        umg.shop.pfad = programm.Pfad() / "Webshops" / "Shop.INI";
        tabelle.Fuege(Anschrift(1, "Erste, Erna"));
        tabelle.Fuege(Anschrift(2, "Zweiter, Zeno"));
        dlg.designer = [this](const EtikettenVorlage& v, const fs::path& datei) {
            designerAufrufe.push_back({v, datei});
            if (designerSpeichert) SpeichereVorlage(datei, v);
        };
    }

    fs::path Vorlagen() const { return programm.Pfad() / "Etiketten"; }
    void LegeVorlage(const std::string& name, const EtikettenVorlage& v = StandardVorlage()) {
        fs::create_directories(Vorlagen());
        SpeichereVorlage(Vorlagen() / PfadAus(name + ".fr3"), v);
    }
    IniDatei Ini() const { return umg.Einstellungen(); }
    // The default "<nichts>" tells a missing key apart from an empty name that was written.
    std::string Gemerkt() const { return Ini().LeseText("Vorlagen", "AdressEtiketten", "<nichts>"); }
    Texte Liste() const {
        Texte t;
        // Each entry of the combo box is converted with Cp1252, so the list compares against plain
        // strings.
        for (int i = 0; i < dlg.VorlagenBox->count(); ++i) t.push_back(Cp1252(dlg.VorlagenBox->itemText(i)));
        return t;
    }
    // Shows the dialog, runs `darin` in it and returns whether it ended with "Drucken".
    bool Zeige(std::function<void()> darin) {
        // Waehrend must be queued before dlg.Zeige, because Zeige blocks until the dialog is
        // closed.
        AdrDruck druck(umg, tabelle);
        Waehrend(dlg, std::move(darin));
        return dlg.Zeige(druck);
    }

    QApplication& app = App();  // before the first widget
    TempOrdner programm;
    TempOrdner daten;  // XDG_DATA_HOME: the trash of the tests
    TransferLog log;
    GeskriptetePerson person;
    MyCon db;
    Umgebung umg;
    AbwAdrTable tabelle;
    // One dialog serves every Zeige of a test, so settings such as StartEdit's value carry over
    // from one showing to the next.
    TAdrDruckDlg dlg;
    struct Aufruf {
        EtikettenVorlage vorlage;
        fs::path datei;
    };
    std::vector<Aufruf> designerAufrufe;
    bool designerSpeichert = true;
};

}  // namespace

TEST_F(AdrDruckDialog, InfotextListeUndGemerkteVorlage) {
    LegeVorlage("Paket");
    LegeVorlage("brief");
    LegeVorlage("Zettel");
    // The list is sorted without regard to case (brief, Paket, Zettel), and the remembered "PAKET"
    // still finds "Paket"; the name is stored back in the file's spelling.
    Ini().SchreibeText("Vorlagen", "AdressEtiketten", "PAKET");
    std::string info;
    const bool drucken = Zeige([&] {
        info = Cp1252(dlg.InfoLabel->text());
        EXPECT_EQ(Liste(), (Texte{"brief", "Paket", "Zettel"}));
        EXPECT_EQ(dlg.GezeigteVorlage(), "Paket");
        EXPECT_EQ(Cp1252(dlg.windowTitle()), "Abweichende Adressen drucken");
        // StartEdit is the label position where printing begins: 1 to 100, starting at 1.
        EXPECT_EQ(dlg.StartEdit->minimum(), 1);
        EXPECT_EQ(dlg.StartEdit->maximum(), 100);
        EXPECT_EQ(dlg.StartEdit->value(), 1);
        EXPECT_TRUE(dlg.DruckenBtn->isEnabled());
        dlg.SchliessenBtn->click();
    });
    EXPECT_FALSE(drucken);
    EXPECT_EQ(
        info,
        "Es wurden insgesamt 2 abweichende Versand- und Rechnungsadressen gefunden.\n"
        "Diese können nicht in die KOLMA importiert werden.\nSollen diese Adressen ausgedruckt werden ?");
    EXPECT_EQ(Gemerkt(), "Paket");  // "Schließen" remembers the template shown
}

TEST_F(AdrDruckDialog, UnbekannteVorlageWaehltDieErsteUndLeereListeNichts) {
    LegeVorlage("B");
    LegeVorlage("a");
    // "Weg" has no file, so the first entry, "a" (sorted before "B"), is shown and remembered.
    Ini().SchreibeText("Vorlagen", "AdressEtiketten", "Weg");
    Zeige([&] { EXPECT_EQ(dlg.GezeigteVorlage(), "a"); });
    EXPECT_EQ(Gemerkt(), "a");

    // Without the folder there is no template, so Bearbeiten, Loeschen and Drucken are disabled.
    // The clicks on them reach neither the designer nor a question.
    fs::remove_all(Vorlagen());
    Zeige([&] {
        EXPECT_TRUE(Liste().empty());
        EXPECT_EQ(dlg.GezeigteVorlage(), "");
        EXPECT_FALSE(dlg.BearbeitenBtn->isEnabled());
        EXPECT_FALSE(dlg.LoeschenBtn->isEnabled());
        EXPECT_FALSE(dlg.DruckenBtn->isEnabled());  // nothing to print with
        dlg.BearbeitenBtn->click();
        dlg.LoeschenBtn->click();
    });
    EXPECT_TRUE(designerAufrufe.empty());
    EXPECT_TRUE(person.Texte("Frage").empty());
    EXPECT_EQ(Gemerkt(), "");  // an empty name is remembered too
}

// Every way of closing writes "AdressEtiketten": Drucken, Schließen, the window's close, Escape.
TEST_F(AdrDruckDialog, JedesSchliessenMerktDieVorlage) {
    LegeVorlage("Eins");
    LegeVorlage("Zwei");
    const std::vector<std::pair<std::string, std::function<void()>>> wege = {
        {"Drucken", [&] { dlg.DruckenBtn->click(); }},
        {"Schliessen", [&] { dlg.SchliessenBtn->click(); }},
        {"Fenster", [&] { dlg.close(); }},
        {"Escape",
         [&] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dlg, &escape);
         }},
    };
    // wahl alternates 1, 0, 1, 0, so each way picks a different template than the one before.
    // "Vorher" is written again each time, so the check shows that this closing wrote the name.
    int wahl = 0;
    for (const auto& [name, weg] : wege) {
        wahl = 1 - wahl;
        Ini().SchreibeText("Vorlagen", "AdressEtiketten", "Vorher");
        const bool drucken = Zeige([&] {
            dlg.VorlagenBox->setCurrentIndex(wahl);
            weg();
        });
        EXPECT_EQ(drucken, name == "Drucken") << name;
        EXPECT_EQ(Gemerkt(), wahl ? "Zwei" : "Eins") << name;
        EXPECT_FALSE(dlg.isVisible()) << name;
    }
}

TEST_F(AdrDruckDialog, NeueVorlageBekommtDieKleinsteFreieNummer) {
    // With Etiketten1 and Etiketten3 on disk, the first new template is Etiketten2. The second,
    // unsaved one takes Etiketten4, because 1 to 3 are then taken, and it leaves no entry behind.
    LegeVorlage("Etiketten1");
    LegeVorlage("Etiketten3");
    Ini().SchreibeText("Vorlagen", "AdressEtiketten", "Etiketten3");
    Zeige([&] {
        dlg.NeuBtn->click();
        EXPECT_EQ(Liste(), (Texte{"Etiketten1", "Etiketten2", "Etiketten3"}));
        EXPECT_EQ(dlg.GezeigteVorlage(), "Etiketten3");  // the selection stays
        designerSpeichert = false;                       // closed without "Speichern": no file
        dlg.NeuBtn->click();
        EXPECT_EQ(Liste().size(), 3u);
    });
    ASSERT_EQ(designerAufrufe.size(), 2u);
    EXPECT_EQ(designerAufrufe[0].datei, Vorlagen() / "Etiketten2.fr3");
    EXPECT_EQ(designerAufrufe[0].vorlage, StandardVorlage());
    EXPECT_EQ(designerAufrufe[1].datei, Vorlagen() / "Etiketten4.fr3");
    EXPECT_FALSE(fs::exists(Vorlagen() / "Etiketten4.fr3"));

    // Without the folder: it is made.
    fs::remove_all(Vorlagen());
    // With the folder gone, numbering starts again at Etiketten1.
    designerSpeichert = true;
    Zeige([&] {
        dlg.NeuBtn->click();
        EXPECT_EQ(Liste(), Texte{"Etiketten1"});
    });
}

TEST_F(AdrDruckDialog, BearbeitenOeffnetDieGewaehlteVorlage) {
    EtikettenVorlage v = StandardVorlage();
    v.spalten = 2;
    LegeVorlage("Paket", v);
    Zeige([&] {
        // Bearbeiten reads the chosen file and hands the template it holds to the designer. Once
        // the file is gone the second click reaches no designer.
        dlg.BearbeitenBtn->click();
        fs::remove(Vorlagen() / "Paket.fr3");
        dlg.BearbeitenBtn->click();  // its file is gone: nothing
    });
    ASSERT_EQ(designerAufrufe.size(), 1u);
    EXPECT_EQ(designerAufrufe[0].vorlage, v);
    EXPECT_EQ(designerAufrufe[0].datei, Vorlagen() / "Paket.fr3");

    // A file that is no template of ours is reported.
    fs::create_directories(Vorlagen());
    // An XML report file is not read as a template: the person gets an error naming FastReport,
    // and the designer is not called.
    std::ofstream(Vorlagen() / "Alt.fr3") << "<?xml version=\"1.0\"?><TfrxReport/>";
    Zeige([&] { dlg.BearbeitenBtn->click(); });
    EXPECT_EQ(designerAufrufe.size(), 1u);
    ASSERT_EQ(person.Texte("Fehler").size(), 1u);
    EXPECT_NE(person.Texte("Fehler")[0].find("FastReport"), std::string::npos);
}

TEST_F(AdrDruckDialog, LoeschenNurNachJa) {
    LegeVorlage("A");
    LegeVorlage("B");
    Ini().SchreibeText("Vorlagen", "AdressEtiketten", "B");
    // The answers are used in order: No to the first question, Yes to the second.
    person.antworten = {false, true};
    Zeige([&] {
        dlg.LoeschenBtn->click();  // No
        EXPECT_EQ(Liste(), (Texte{"A", "B"}));
        EXPECT_TRUE(fs::exists(Vorlagen() / "B.fr3"));
        dlg.LoeschenBtn->click();  // Yes
        EXPECT_EQ(Liste(), Texte{"A"});
        // After "B" is deleted, the remaining "A" is shown and then remembered.
        EXPECT_EQ(dlg.GezeigteVorlage(), "A");
    });
    EXPECT_EQ(person.Texte("Frage").size(), 2u);
    EXPECT_EQ(person.Texte("Frage")[0], std::string(kLoeschFrage));
    EXPECT_FALSE(fs::exists(Vorlagen() / "B.fr3"));
    EXPECT_TRUE(fs::exists(daten.Pfad() / "Trash" / "files" / "B.fr3"));  // in the trash, not gone
    EXPECT_EQ(Gemerkt(), "A");
}

TEST_F(AdrDruckDialog, BeginnenBeiBleibtZwischenDenAnzeigen) {
    LegeVorlage("A");
    Zeige([&] {
        // The value is kept by the dialog across showings, and BeginnenBei reports it afterwards.
        dlg.StartEdit->setValue(3);
        dlg.DruckenBtn->click();
    });
    Zeige([&] { EXPECT_EQ(dlg.StartEdit->value(), 3); });
    EXPECT_EQ(dlg.BeginnenBei(), 3);
}

// DruckeAdrAction with windows: the dialog, the blank labels, the preview and its PDF export.
TEST_F(AdrDruckDialog, DruckenZeigtDieVorschauMitLeerenEtiketten) {
    const EtikettenVorlage v = StandardVorlage();
    LegeVorlage("Paket", v);
    const fs::path pdf = programm.Pfad() / "etiketten.pdf";
    const auto drucke = [&](int beginnenBei) {
        AdrDruck druck(umg, tabelle);
        Waehrend(dlg, [&] {
            dlg.StartEdit->setValue(beginnenBei);
            dlg.DruckenBtn->click();
        });
        int vorschauen = 0;
        // The callback receives the preview. Exporting its PDF gives EtikettText something to read
        // back label by label.
        const bool gedruckt = DruckeAdressen(dlg, druck, nullptr, [&](TEtikettenVorschau& vorschau) {
            ++vorschauen;
            EXPECT_TRUE(vorschau.findChild<QToolBar*>()->actions().contains(vorschau.PdfAction));
            // readable from the start: the page's width fills the window
            vorschau.show();
            ASSERT_NE(vorschau.findChild<QPrintPreviewWidget*>(), nullptr);
            EXPECT_EQ(vorschau.findChild<QPrintPreviewWidget*>()->zoomMode(),
                      QPrintPreviewWidget::FitToWidth);
            EXPECT_TRUE(vorschau.ExportierePdf(QString::fromStdString(pdf.string())));
        });
        EXPECT_EQ(vorschauen, 1);
        return gedruckt;
    };

    // Starting at label 3 puts two blank labels before the two addresses: the table grows to 4,
    // labels 0 and 1 of page 1 are empty, and 2 and 3 hold the names.
    EXPECT_TRUE(drucke(3));
    EXPECT_EQ(tabelle.Anzahl(), 4u);
    EXPECT_TRUE(EtikettText(pdf, v, 1, 0).empty());
    EXPECT_TRUE(EtikettText(pdf, v, 1, 1).empty());
    EXPECT_EQ(EtikettText(pdf, v, 1, 2).at(0), "Erste, Erna");
    EXPECT_EQ(EtikettText(pdf, v, 1, 3).at(0), "Zweiter, Zeno");

    // Starting at 1, the blanks of the earlier printing are removed first, so the table is back to
    // 2 and the first address takes label 0.
    EXPECT_TRUE(drucke(1));
    EXPECT_EQ(tabelle.Anzahl(), 2u);
    EXPECT_EQ(EtikettText(pdf, v, 1, 0).at(0), "Erste, Erna");

    // "Schließen": no blank labels, no preview.
    AdrDruck druck(umg, tabelle);
    // After "Schließen" the start value 5 adds no blank labels, and DruckeAdressen returns false.
    dlg.StartEdit->setValue(5);
    Waehrend(dlg, [&] { dlg.SchliessenBtn->click(); });
    EXPECT_FALSE(
        DruckeAdressen(dlg, druck, nullptr, [](TEtikettenVorschau&) { ADD_FAILURE() << "Vorschau"; }));
    EXPECT_EQ(tabelle.Anzahl(), 2u);
}

TEST_F(AdrDruckDialog, UnlesbareVorlageBeimDruckenWirdGemeldet) {
    fs::create_directories(Vorlagen());
    // Spalten=0 makes the template unreadable. DruckeAdressen still returns true because the
    // dialog ended with Drucken, but it reports an error naming Spalten and shows no preview.
    std::ofstream(Vorlagen() / "Kaputt.fr3") << "[Etikettenvorlage]\n[Etiketten]\nSpalten=0\n";
    AdrDruck druck(umg, tabelle);
    Waehrend(dlg, [&] { dlg.DruckenBtn->click(); });
    EXPECT_TRUE(
        DruckeAdressen(dlg, druck, nullptr, [](TEtikettenVorschau&) { ADD_FAILURE() << "Vorschau"; }));
    ASSERT_EQ(person.Texte("Fehler").size(), 1u);
    EXPECT_NE(person.Texte("Fehler")[0].find("Spalten"), std::string::npos);
}

// The interactive person shows the dialog (and keeps it between showings).
TEST_F(AdrDruckDialog, QtPersonZeigtDenDialog) {
    LegeVorlage("Paket");
    QtPerson qt;
    AdrDruck druck(umg, tabelle);
    Texte gesehen;
    const auto schliesse = [&] {
        // QtPerson shows its own dialog, so the timer finds it as the active modal widget. The
        // first 22 characters of the info text are enough to tell that the dialog appeared.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TAdrDruckDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            gesehen.push_back(Cp1252(d->InfoLabel->text()).substr(0, 22));
            d->StartEdit->setValue(d->StartEdit->value() + 1);
            d->SchliessenBtn->click();
        });
    };
    schliesse();
    EXPECT_FALSE(qt.ZeigeAdrDruck(druck));
    schliesse();
    EXPECT_FALSE(FrageAdrDruck(qt, druck));  // found through the orders' own question
    EXPECT_EQ(gesehen, (Texte{"Es wurden insgesamt 2 ", "Es wurden insgesamt 2 "}));
    EXPECT_EQ(Gemerkt(), "Paket");
}

// ---- the designer ----

class Designer : public ::testing::Test {
  protected:
    // The application must exist before any designer widget is made.
    void SetUp() override { App(); }
    TempOrdner ordner;
    GeskriptetePerson person;
};

TEST_F(Designer, ZeigtUndSpeichertAlles) {
    EtikettenVorlage v = StandardVorlage();
    v.schrift = "Arial";  // not on this computer: the name stays
    v.zeilen[0].leerWeglassen = false;
    const fs::path datei = ordner.Pfad() / "Neu.fr3";
    TEtikettenDesigner d(v, datei, person);
    EXPECT_EQ(d.Vorlage(), v);
    EXPECT_FALSE(d.Geaendert());
    // The paper width can only be edited with kEigenesPapier; A4 has a fixed size.
    EXPECT_FALSE(d.PapierBreiteEdit->isEnabled());  // A4 has its size
    EXPECT_GE(d.Ansicht->Seiten(), 1);
    EXPECT_TRUE(d.HinweisLabel->text().isEmpty());

    d.SpaltenEdit->setValue(2);
    // Alignment entry 1 stands for landscape, which the expected template records as querformat.
    d.AusrichtungBox->setCurrentIndex(1);
    d.FettBox->setChecked(true);
    d.PapierBox->setCurrentIndex(d.PapierBox->findData(kEigenesPapier));
    EXPECT_TRUE(d.PapierBreiteEdit->isEnabled());
    d.PapierBreiteEdit->setValue(120.5);
    // The expected rows show what these steps do: orders_id is appended to the chosen row after a
    // space, that row moves first, and the text typed into row 1 becomes a new row.
    d.ZeilenTabelle->setCurrentCell(1, 0);
    d.FeldBox->setCurrentIndex(d.FeldBox->findData(QText("orders_id")));
    d.FeldBtn->click();
    d.VerschiebeZeile(-1);
    d.NeueZeile();
    d.ZeilenTabelle->item(1, 0)->setText(QText("Grüße"));
    d.ZeilenTabelle->setCurrentCell(5, 0);
    d.LoescheZeile();
    EXPECT_TRUE(d.Geaendert());
    // Edits stay in the designer; nothing is written before Speichern.
    EXPECT_FALSE(fs::exists(datei));

    EtikettenVorlage erwartet = v;
    erwartet.spalten = 2;
    erwartet.querformat = true;
    erwartet.fett = true;
    erwartet.papier = kEigenesPapier;
    erwartet.papierBreite = 120.5;
    erwartet.zeilen = {
        {Platzhalter("name") + " " + Platzhalter("orders_id"), true},
        {"Grüße", true},
        {Platzhalter("company"), false},
        {Platzhalter("street_address"), true},
        {Platzhalter("suburb"), true},
        {Platzhalter("country"), true},
    };
    EXPECT_EQ(d.Vorlage(), erwartet);
    EXPECT_FALSE(d.HinweisLabel->text().isEmpty());  // 8 rows do not fit 120.5 mm
    d.SpeichernBtn->click();
    EXPECT_FALSE(d.Geaendert());
    EXPECT_EQ(LeseVorlage(datei), erwartet);
}

TEST_F(Designer, SchliessenMitAenderungenFragt) {
    const fs::path datei = ordner.Pfad() / "Etiketten1.fr3";
    {
        TEtikettenDesigner d(StandardVorlage(), datei, person);
        // An unchanged template closes without a question and without writing a file.
        d.SchliessenBtn->click();  // unchanged: no question, no file
        EXPECT_TRUE(person.Texte("Frage").empty());
    }
    EXPECT_FALSE(fs::exists(datei));
    person.antworten = {false, true};
    {
        TEtikettenDesigner d(StandardVorlage(), datei, person);
        d.show();
        d.ReihenEdit->setValue(7);
        d.SchliessenBtn->click();  // No: closed without saving
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_FALSE(fs::exists(datei));
    {
        TEtikettenDesigner d(StandardVorlage(), datei, person);
        d.ReihenEdit->setValue(7);
        // reject goes through the same question as the Schließen button; here the answer Yes saves
        // reihen 7.
        d.reject();  // Yes: saved
    }
    EXPECT_EQ(person.Texte("Frage").size(), 2u);
    EXPECT_EQ(LeseVorlage(datei).reihen, 7);

    // Cancel: the designer stays open with its changes and nothing is saved.
    person.dreiwege = {Antwort::Abbrechen};
    {
        TEtikettenDesigner d(StandardVorlage(), datei, person);
        d.show();
        d.ReihenEdit->setValue(3);
        d.SchliessenBtn->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Geaendert());
        EXPECT_EQ(LeseVorlage(datei).reihen, 7);
    }

    // A file that cannot be written: the error, and the designer stays open.
    person.antworten = {true};
    // The folder "fehlt" does not exist, so saving fails: the person gets one error, and the
    // designer stays open.
    TEtikettenDesigner d(StandardVorlage(), ordner.Pfad() / "fehlt" / "x.fr3", person);
    d.show();
    d.ReihenEdit->setValue(6);
    d.SchliessenBtn->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(person.Texte("Fehler").size(), 1u);
}

// Every button of the designer has an accelerator of its own.
TEST_F(Designer, TastenEindeutig) {
    TEtikettenDesigner d(StandardVorlage(), ordner.Pfad() / "x.fr3", person);
    ErwarteEigeneTasten(d);
}

// The designer fits a 1920 x 1080 screen at 150 % (1280 x 720, less the panel and the
// title bar): what does not fit scrolls.
TEST_F(Designer, PasstAufEinenKleinenBildschirm) {
    TEtikettenDesigner d(StandardVorlage(), ordner.Pfad() / "x.fr3", person);
    const QSize mindestens = d.minimumSizeHint().expandedTo(d.minimumSize());
    EXPECT_LE(mindestens.width(), 1280);
    // 640 is the 720 pixels of height, less the panel and the title bar.
    EXPECT_LE(mindestens.height(), 640);
    d.resize(1280, 640);
    d.show();
    QApplication::processEvents();
    EXPECT_LE(d.height(), 640);
    EXPECT_TRUE(d.SpeichernBtn->isVisible());
    EXPECT_LE(d.SchliessenBtn->geometry().bottom(), d.height());
}

// The preview of the designer and the setup dialog's "Druck" page: pages, zoom, empty.
TEST_F(Designer, AnsichtMitZoom) {
    TEtikettenAnsicht a;
    a.resize(400, 600);
    a.show();
    EtikettenVorlage v = StandardVorlage();
    // One label per page and three addresses make three pages. SetzeZoom keeps 0.2 and 2.5
    // exactly, and Leere leaves one empty page.
    v.spalten = 1;
    v.reihen = 1;
    std::vector<AbwAdresse> zeilen;
    for (int i = 1; i <= 3; ++i) zeilen.push_back(Anschrift(i, "N"));
    a.Zeige(v, zeilen);
    EXPECT_EQ(a.Seiten(), 3);
    a.SetzeZoom(2.5);
    EXPECT_DOUBLE_EQ(a.Zoom(), 2.5);
    a.SetzeZoom(0.2);
    EXPECT_DOUBLE_EQ(a.Zoom(), 0.2);
    a.Leere();
    EXPECT_EQ(a.Seiten(), 1);
}
