// What a person sees in the windows of a run (offscreen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/KOLMASHOP/Lauf.h"
#include "app/KOLMASHOP/QtPerson.h"
#include "app/KOLMASHOP/Schritte.h"
#include "core/ui/Dialoge.h"
#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"
#include "core/ui/TMain.h"
#include "core/ui/TTransfer.h"
#include "tests/support/QtTesthilfe.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;

namespace {
QApplication& App() {
    return test::TestApp(false);
}

// A display that forwards to a window the test keeps.
struct Weiter : FortschrittAnzeige {
    TTransfer& f;
    explicit Weiter(TTransfer& f) : f(f) {}
    void Zeige(const FortschrittStand& s) override { f.Zeige(s); }
    void ZeileGeaendert(const FortschrittStand& s, Schritt z) override { f.ZeileGeaendert(s, z); }
    void ZaehlerGeaendert(const FortschrittStand& s) override { f.ZaehlerGeaendert(s); }
};
}  // namespace

TEST(TTransfer, ZeilenTexteZustaendeUndZaehler) {
    App();
    TTransfer fenster;
    Fortschritt f("2.2.1.0", "2", std::make_unique<Weiter>(fenster), [] { QApplication::processEvents(); });
    f.ZeigeMitZeilen(ZeilenFuerModus("ab"));
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(fenster.windowTitle(), "Transfer Ver2.2.1.0");
    EXPECT_EQ(fenster.TitelRLabel->text(), "KOLMA2xt:Commerce");
    ASSERT_EQ(fenster.PosLB->count(), 7);
    EXPECT_EQ(fenster.PosLB->item(4)->text(), QText("Download Aufträge"));
    EXPECT_EQ(fenster.PosLB->item(5)->text(), QText("Download Vollständige Kundenliste"));
    const Zeilenstatus erwartet[] = {Zeilenstatus::NichtAngefordert, Zeilenstatus::NichtAngefordert,
                                     Zeilenstatus::Ausstehend,       Zeilenstatus::Ausstehend,
                                     Zeilenstatus::Ausstehend,       Zeilenstatus::NichtAngefordert,
                                     Zeilenstatus::NichtAngefordert};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fenster.ZeilenZustand(i), erwartet[i]) << i;

    f.SetzeZeile(Schritt::UploadArtikel, Zeilenstatus::Laeuft);
    f.SetzeZeile(Schritt::DatenbankSichern, Zeilenstatus::Fertig);
    f.SetzeZeile(Schritt::UploadArtikelbilder, Zeilenstatus::Fehler);
    EXPECT_EQ(fenster.ZeilenZustand(2), Zeilenstatus::Laeuft);
    EXPECT_EQ(fenster.ZeilenZustand(6), Zeilenstatus::Fertig);
    EXPECT_EQ(fenster.ZeilenZustand(3), Zeilenstatus::Fehler);
    EXPECT_FALSE(fenster.MySQL4Label->isVisible());
    f.ZeigeMySQL4(true);
    EXPECT_TRUE(fenster.MySQL4Label->isVisible());
    EXPECT_EQ(fenster.MySQL4Label->text(), QText("MySQL4 - Kompatibilitätsmodus"));

    f.StarteZaehlung(4711);
    for (int i = 0; i < 47; ++i) f.ZaehleEins(i < 46 ? "anderer" : "Tisch");
    EXPECT_EQ(fenster.ProzentLabel->text(), "47 / 4711");
    EXPECT_EQ(fenster.PosLabel->text(), "Tisch");
    f.ZaehleEins("nicht gezeigt");
    EXPECT_EQ(fenster.ProzentLabel->text(), "47 / 4711");
    f.ZaehlungFertig("Datenvorbereitung abgeschlossen...");
    EXPECT_EQ(fenster.ProzentLabel->text(), "4711 / 4711");
    EXPECT_EQ(fenster.Progress->value(), fenster.Progress->maximum());
}

TEST(TMain, ErgebnisUndKnoepfe) {
    App();
    TMain fenster;
    EXPECT_EQ(fenster.windowTitle(), "Fertig ...");
    const QStringList knoepfe{fenster.LogBtn->text(), fenster.HomepageBtn->text(),
                              fenster.HomepageAdminBtn->text(), fenster.AdressenBtn->text(),
                              fenster.ExitBtn->text()};
    EXPECT_EQ(knoepfe, (QStringList{"Log-Datei", "Homepage", "Homepage - Admin ", "Adressen", "&Beenden"}));
    bool ersteAnzeige = false;
    int log = 0;
    fenster.beiErsterAnzeige = [&] { ersteAnzeige = true; };
    fenster.beiLog = [&] { ++log; };
    fenster.show();
    QApplication::processEvents();
    EXPECT_TRUE(ersteAnzeige);

    // While the run goes on the window says so and cannot be closed or used.
    EXPECT_EQ(fenster.FertigLabel->text(), QText("Datentransfer läuft ..."));
    for (auto* b : fenster.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    fenster.close();
    QTest::keyClick(&fenster, Qt::Key_Escape);
    EXPECT_TRUE(fenster.isVisible());

    fenster.SetzeHomepages("https://shop.example/", " ");
    fenster.ZeigeErgebnis(true, true, ErgebnisText(1, 2));
    EXPECT_EQ(fenster.FertigLabel->text(), "Datentransfer abgeschlossen.");
    EXPECT_TRUE(fenster.HomepageBtn->isEnabled());
    EXPECT_FALSE(fenster.HomepageAdminBtn->isEnabled());  // no address
    EXPECT_TRUE(fenster.LogBtn->isEnabled());
    fenster.LogBtn->click();
    EXPECT_EQ(log, 1);
    EXPECT_TRUE(fenster.FehlerLabel->isVisible());
    // the result text's LF CR is shown as one line break
    EXPECT_EQ(fenster.FehlerLabel->text(),
              QText("Es sind 1 Fehler und 2 Warnungen bei der Datenüberagung aufgetreten\n"
                    "Für weitere Informationen überprüfen Sie bitte die LOG-Datei."));
    QTest::keyClick(&fenster, Qt::Key_Escape);
    EXPECT_FALSE(fenster.isVisible());
}

// Without a step that ran the window does not claim a finished transfer; Enter closes it.
TEST(TMain, OhneSchritteKeinAbgeschlossen) {
    App();
    TMain fenster;
    fenster.show();
    fenster.ZeigeErgebnis(false, true, ErgebnisText(1, 0));
    EXPECT_EQ(fenster.FertigLabel->text(), QText("Es wurde kein Datentransfer ausgeführt."));
    EXPECT_FALSE(fenster.HomepageBtn->isEnabled());
    QTest::keyClick(&fenster, Qt::Key_Return);
    EXPECT_FALSE(fenster.isVisible());
}

// Enlarged system text: the window grows with its contents instead of cutting them.
TEST(TMain, GrosseSchriftWirdNichtAbgeschnitten) {
    App();
    QFont gross = QApplication::font();
    const QFont vorher = gross;
    gross.setPointSizeF(gross.pointSizeF() * 1.6);
    QApplication::setFont(gross);
    {
        TMain fenster;
        fenster.show();
        fenster.ZeigeErgebnis(true, true, ErgebnisText(12, 345));
        QApplication::processEvents();
        for (auto* b : fenster.findChildren<QPushButton*>()) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')))
                << b->text().toStdString();
            EXPECT_LE(b->geometry().right(), fenster.width()) << b->text().toStdString();
        }
        EXPECT_GE(fenster.FehlerLabel->height(),
                  fenster.FehlerLabel->heightForWidth(fenster.FehlerLabel->width()));
    }
    QApplication::setFont(vorher);
}

// The progress window keeps its texts whole with enlarged system text, too.
TEST(TTransfer, GrosseSchriftWirdNichtAbgeschnitten) {
    App();
    QFont gross = QApplication::font();
    const QFont vorher = gross;
    gross.setPointSizeF(gross.pointSizeF() * 2.5);
    QApplication::setFont(gross);
    {
        TTransfer fenster;
        Fortschritt f("2.2.1.0", "2", std::make_unique<Weiter>(fenster), [] {});
        f.ZeigeMitZeilen(ZeilenFuerModus("ab"));
        QApplication::processEvents();
        const QLabel* titel = fenster.TitelRLabel;
        EXPECT_GE(titel->width(), titel->fontMetrics().horizontalAdvance(titel->text()));
        EXPECT_LE(titel->geometry().right(), fenster.width());
        const QListWidget* liste = fenster.PosLB;
        for (int i = 0; i < liste->count(); ++i) {
            const QRect zeile = liste->visualItemRect(liste->item(i));
            EXPECT_LE(zeile.bottom(), liste->viewport()->height()) << i;
            EXPECT_GE(zeile.height(), liste->fontMetrics().height()) << i;
        }
    }
    QApplication::setFont(vorher);
}

// A message box belongs over the window in front: an open dialog, then the
// progress window, and only then the result window.
TEST(QtPerson, MeldungenUeberDemVorderenFenster) {
    App();
    TMain fenster;
    QtPerson person(&fenster);
    EXPECT_EQ(person.FensterVorn(), &fenster);
    auto anzeige = person.ErzeugeFortschrittAnzeige();
    Fortschritt f("2.2.1.0", "1", std::move(anzeige), [] {});
    f.ZeigeMitZeilen(ZeilenFuerModus("a"));
    QWidget* vorn = person.FensterVorn();
    ASSERT_NE(vorn, nullptr);
    EXPECT_NE(vorn, &fenster);
    EXPECT_EQ(vorn->objectName(), "Transfer");
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(person.FensterVorn(), &dialog);
}

// The button under Enter of each kind of question: No where a wrong Yes
// destroys, Yes where the person asked to be asked or has unsaved work.
TEST(QtPerson, VorgabeknoepfeDerFragen) {
    App();
    QtPerson person;
    struct Fall {
        const char* name;
        std::function<void()> frage;
        QMessageBox::StandardButtons knoepfe;
        QMessageBox::StandardButton vorgabe;
    };
    const Fall faelle[] = {
        {"Ja/Nein sicher Nein", [&] { person.FrageJaNein("Löschen ?", false); },
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {"Ja/Nein Vorgabe Ja", [&] { person.FrageJaNeinVorgabeJa("Bilder abgleichen ?", false); },
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {"Ja/Nein/Abbrechen", [&] { person.FrageJaNeinAbbrechen("Speichern ?"); },
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes},
    };
    for (const Fall& f : faelle) {
        QMessageBox::StandardButtons gesehen;
        QMessageBox::StandardButton vorgabe = QMessageBox::NoButton;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            gesehen = box->standardButtons();
            vorgabe = box->standardButton(box->defaultButton());
            box->reject();
        });
        f.frage();
        EXPECT_EQ(gesehen, f.knoepfe) << f.name;
        EXPECT_EQ(vorgabe, f.vorgabe) << f.name;
    }
}

// A program folder laid out by hand without the folders that come with the
// programs: each missing one is named, so the owner knows what to copy.
TEST(Programmstart, FehlendeBeigabenWerdenGenannt) {
    struct Fall {
        std::vector<std::string> vorhanden;
        std::vector<std::string> genannt;
    };
    for (const Fall& f :
         {Fall{{"Schriften", "Uebersetzungen"}, {}}, Fall{{"Uebersetzungen"}, {"Schriften"}},
          Fall{{"Schriften"}, {"Uebersetzungen"}}, Fall{{}, {"Schriften", "Uebersetzungen"}}}) {
        test::TempOrdner t;
        for (const std::string& name : f.vorhanden) fs::create_directory(t.Pfad() / name);
        const std::vector<std::string> zeilen = FehlendeBeigaben(t.Pfad());
        ASSERT_EQ(zeilen.size(), f.genannt.size());
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            EXPECT_TRUE(
                zeilen[i].starts_with("Der Ordner \"" + TextAusPfad(t.Pfad() / f.genannt[i]) + "\" fehlt"))
                << zeilen[i];
        }
    }
}

// A short message under the long program title: the box is wide enough for the whole caption.
TEST(QtPerson, MeldungsboxZeigtDenGanzenTitel) {
    App();
    const QString vorher = QApplication::applicationName();
    QApplication::setApplicationName(QText("KOLMA 2 osCommerce V2"));
    QtPerson person;
    const std::pair<const char*, std::function<void()>> faelle[] = {
        {"Information", [&] { person.Meldung(Meldungsart::Information, "Fertig"); }},
        {"Fehler", [&] { person.Meldung(Meldungsart::Fehler, "Nein"); }},
        {"Frage", [&] { person.FrageJaNein("Ok ?", false); }},
    };
    for (const auto& [name, zeige] : faelle) {
        int breite = 0;
        int titelbreite = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QText("KOLMA 2 osCommerce V2"));
            breite = box->width();
            titelbreite = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->reject();
        });
        zeige();
        // the caption beside the window's icon and its buttons
        EXPECT_GE(breite, titelbreite + 150) << name;
    }
    QApplication::setApplicationName(vorher);
}

// The start of both programs: the fonts that come with them decide how labels
// and logs look, whatever this machine has; Qt's own buttons speak German under any locale.
TEST(Programmstart, SchriftenUndDeutscheKnoepfe) {
    App();
    EXPECT_GE(LadeSchriften(SchriftenOrdner(KOLMA_BIN)), 6);
    struct Fall {
        const char* name;
        const char* familie;
        bool fest;
    };
    for (const Fall& f : {Fall{"Arial", "DejaVu Sans", false}, Fall{"Times New Roman", "DejaVu Serif", false},
                          Fall{"courier new", "DejaVu Sans Mono", true}}) {
        const QFontInfo info(EtikettenSchrift(f.name));
        EXPECT_EQ(info.family(), f.familie) << f.name;
        EXPECT_EQ(info.fixedPitch(), f.fest) << f.name;
    }
    EXPECT_EQ(EtikettenSchrift("Eigene Schrift").family(), "Eigene Schrift");  // kept as chosen
    EXPECT_TRUE(QFontInfo(QFont(kFesteSchrift)).fixedPitch());

    ASSERT_TRUE(LadeDeutscheUebersetzung(KOLMA_BIN));
    QMessageBox box(QMessageBox::Question, "t", "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Ja");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Nein");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Abbrechen");
}

// A folder whose name Windows' ANSI code page cannot hold ("Łódź"):
// fonts load from there and a path handed to Qt and back is the same path; a
// person reads it with the system's separators.
TEST(Programmstart, PfadeAusserhalbDerCodepage) {
    App();
    test::TempOrdner t;
    const fs::path ordner = t.Pfad() / fs::path(u8"Schriften \u0141\u00f3d\u017a");
    fs::create_directory(ordner);
    fs::copy_file(SchriftenOrdner(KOLMA_BIN) / "DejaVuSans.ttf", ordner / "DejaVuSans.ttf");
    EXPECT_EQ(LadeSchriften(ordner), 1);
    EXPECT_EQ(PfadAusQ(QPfad(ordner)), ordner);
    EXPECT_TRUE(QFileInfo(QPfad(ordner / "DejaVuSans.ttf")).isFile());
    EXPECT_TRUE(QPfad(ordner).endsWith(QString::fromUtf8(u8"Schriften \u0141\u00f3d\u017a")));
#ifdef _WIN32
    EXPECT_EQ(QPfadText(fs::path("C:/KOLMA/OSC") / "Log"), "C:\\KOLMA\\OSC\\Log");
    EXPECT_EQ(PfadAusQ("C:/KOLMA/OSC/Scripte/vor.sql").native(), L"C:\\KOLMA\\OSC\\Scripte\\vor.sql");
#else
    EXPECT_EQ(QPfadText(fs::path("/opt/KOLMA/OSC") / "Log"), "/opt/KOLMA/OSC/Log");
#endif
}

// The columns of the system information and the SQL editor line up: a
// fixed-pitch font also where the system has none (wine without "Courier New").
TEST(Programmstart, FesteSystemschriftIstFest) {
    App();
    LadeSchriften(SchriftenOrdner(KOLMA_BIN));
    EXPECT_TRUE(QFontInfo(FesteSystemschrift()).fixedPitch());
}

TEST(Dialoge, ShopauswahlUndAnmeldung) {
    App();
    TShopauswahl auswahl({"Erster", "Zweiter M\xFCller"});
    EXPECT_EQ(auswahl.windowTitle(), "Shopauswahl");
    EXPECT_FALSE(auswahl.ShopCombo->isEditable());
    EXPECT_EQ(auswahl.ShopCombo->currentIndex(), 0);
    auswahl.ShopCombo->setCurrentIndex(1);
    EXPECT_EQ(auswahl.GewaehlterShop(), "Zweiter M\xFCller");
    EXPECT_EQ(auswahl.OkBtn->text(), "&OK");
    EXPECT_EQ(auswahl.AbbrechenBtn->text(), "&Abbrechen");

    Anmeldedaten d;
    d.server = "db.example";
    d.benutzer = "shop";
    d.datenbank = "shopdb";
    d.port = 3307;
    MyConDlg dlg(d);
    EXPECT_EQ(dlg.windowTitle(), "Anmeldung");
    EXPECT_EQ(dlg.PasswortEdit->echoMode(), QLineEdit::Password);
    dlg.PasswortEdit->setText(QText("pässwort"));
    const Anmeldedaten aus = dlg.Daten();
    EXPECT_EQ(aus.server, "db.example");
    EXPECT_EQ(aus.passwort, "p\xE4sswort");
    EXPECT_EQ(aus.port, 3307u);
}
