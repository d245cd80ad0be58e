// The setup dialog as a person sees it, without a database: opening, OK and
// Abbrechen, the rules of its fields and what its pages refuse.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFormLayout>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "core/plattform/Autostartordner.h"
#include "core/ui/QtText.h"
#include "setup/ui/Dialoghilfen.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#include "tests/setup/SetupTesthilfe.h"
#ifdef _WIN32
#include "tests/support/Verknuepfung.h"
#endif

namespace kolma {
namespace {

using test::SetupFenster;

// The shop folder is deleted first, so the combo offers exactly one shop, "Standard Webshop", and
// every widget shows its built-in default. Opening also writes the program-level INI (port 3306)
// and its TXT companion. The shop file itself is created with size zero, so none of the defaults
// checked here come from it.
TEST(SetupDialog, LeererOrdnerZeigtStandardWebshopMitVorgabenUndSchreibtDieProgrammdatei) {
    SetupFenster f;
    fs::remove_all(f.programm / "Webshops");
    TSetup& s = f.Oeffne();
    // The version in the title must match the one VersionInfoLabel shows in
    // SysteminfoMitGewoehnlichenZeilenumbruechen, so changing the version changes both
    // expectations.
    EXPECT_EQ(s.windowTitle(), QText("Setup Ver. 2.2.1.0"));
    EXPECT_EQ(s.ShopCombo->count(), 1);
    EXPECT_EQ(s.ShopCombo->currentText(), QText("Standard Webshop"));
    EXPECT_EQ(s.AktuelleDatei(), f.Shop("Standard Webshop"));
    EXPECT_EQ(s.PortEdit->text(), QText("3306"));
    EXPECT_EQ(s.FtpPortEdit->text(), QText("21"));
    EXPECT_EQ(s.StartverzEdit->text(), QText("/"));
    EXPECT_EQ(s.BilderverzEdit->text(), QText("/images/"));
    // The radio index is the number saved for the group. JedeEingabeWirdGespeichert shows
    // InaktivRadio[1] saving "1" and LeereWGRadio[2] saving "2", so these defaults would save 3
    // and 1.
    EXPECT_TRUE(s.InaktivRadio[3]->isChecked());
    EXPECT_TRUE(s.LeereWGRadio[1]->isChecked());
    EXPECT_EQ(s.KennungEdit->text(), QText("Webshop"));
    EXPECT_EQ(s.StatusSpin[0]->value(), 1);
    EXPECT_EQ(s.StatusSpin[1]->value(), 2);
    EXPECT_EQ(s.LeereWGEdit->text(), QText("Sonstiges"));
    EXPECT_TRUE(s.CheckerCheck->isChecked());
    EXPECT_EQ(s.KurzCombo->currentIndex(), 0);
    // The combo shows the level as text. The saved number is the index plus one: index 4 saves
    // "5", as the next test shows.
    EXPECT_EQ(s.PreisstufeCombo->currentText(), QText("1"));
    EXPECT_TRUE(s.ShoppreiseCheck->isChecked());
    EXPECT_DOUBLE_EQ(s.VersandSteuerSpin->value(), 19);
    EXPECT_TRUE(s.HtmlCheck->isChecked());
    EXPECT_TRUE(s.LangtexteCheck->isChecked());
    EXPECT_TRUE(s.NurAenderungenCheck->isChecked());
    EXPECT_TRUE(s.OscRadio->isChecked());
    EXPECT_TRUE(s.LoeschenBtn->isEnabled());
    // the program-level file and its description were written by the opening
    EXPECT_EQ(IniDatei(f.programm / "KOLMASHOP.INI").LeseText("Verbindung", "Port"), "3306");
    EXPECT_TRUE(fs::exists(f.programm / "KOLMASHOP.TXT"));
#ifndef _WIN32  // Windows: the folder's access list decides
    // Masking with fs::perms::all drops the set-id and sticky bits, so only the nine rwx bits are
    // compared: owner read and write, and nothing for group or others.
    EXPECT_EQ(fs::status(f.programm / "KOLMASHOP.INI").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    // A zero size proves the defaults above were filled in by the dialog, not read from this file.
    EXPECT_EQ(fs::file_size(f.Shop("Standard Webshop")), 0u);
}

// The test is driven by a table. Each entry pairs one widget change with the INI section, key and
// exact text that a single accept must write, so a new field needs one new row here.
TEST(SetupDialog, JedeEingabeWirdGespeichert) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    struct Eingabe {
        std::function<void()> tippe;
        const char* sektion;
        const char* schluessel;
        const char* wert;
    };
    // The table pins these encodings: doubles take a decimal comma (2.5 gives "2,5", 7.5 gives
    // "7,5"), checkboxes give "1"/"0", radio groups and combos give their index, and the price
    // level gives index plus one. Umlauts must survive in values ("Möbel") and in key names
    // ("Leere WG löschen", "Nur Änderungen").
    const std::vector<Eingabe> eingaben = {
        {[&] { s.ServerEdit->setText("db.example"); }, "Verbindung", "Server", "db.example"},
        {[&] { s.UserEdit->setText("u1"); }, "Verbindung", "User", "u1"},
        {[&] { s.PasswortEdit->setText("p1"); }, "Verbindung", "Passwort", "p1"},
        {[&] { s.PortEdit->setText("3307"); }, "Verbindung", "Port", "3307"},
        {[&] { s.DatenbankCombo->setEditText("shop1"); }, "Verbindung", "Datenbank", "shop1"},
        {[&] { s.PrefixEdit->setText("xt_"); }, "Verbindung", "Prefix", "xt_"},
        {[&] { s.TrennenCheck->setChecked(true); }, "Verbindung", "Trennen", "1"},
        {[&] { s.WiederverbindenSpin->setValue(2.5); }, "Verbindung", "Wiederverbinden", "2,5"},
        {[&] { s.XtcRadio->setChecked(true); }, "Verbindung", "Webshop", "2"},
        {[&] { s.WebshopUrlEdit->setText("https://s/"); }, "Verbindung", "Webshop URL", "https://s/"},
        {[&] { s.AdminUrlEdit->setText("https://s/a/"); }, "Verbindung", "Webshop Admin URL", "https://s/a/"},
        {[&] { s.FtpServerEdit->setText("ftp1"); }, "FTP", "Server", "ftp1"},
        {[&] { s.FtpUserEdit->setText("fu"); }, "FTP", "User", "fu"},
        {[&] { s.FtpPasswortEdit->setText("fp"); }, "FTP", "Passwort", "fp"},
        {[&] { s.FtpPortEdit->setText("2121"); }, "FTP", "Port", "2121"},
        {[&] { s.StartverzEdit->setText("/w/"); }, "FTP", "Startpfad", "/w/"},
        {[&] { s.BilderverzEdit->setText("/w/b/"); }, "FTP", "Bildpfad", "/w/b/"},
        {[&] { s.BildtransferCheck->setChecked(true); }, "FTP", "Bildtransfer", "1"},
        {[&] { s.ProxyCheck->setChecked(true); }, "Proxy", "Aktiv", "1"},
        {[&] { s.ProxyServerEdit->setText("px"); }, "Proxy", "Server", "px"},
        {[&] { s.ProxyUserEdit->setText("pu"); }, "Proxy", "User", "pu"},
        {[&] { s.ProxyPasswortEdit->setText("pp"); }, "Proxy", "Passwort", "pp"},
        {[&] { s.ProxyPortEdit->setText("8080"); }, "Proxy", "Port", "8080"},
        {[&] { s.ProxytypCombo->setCurrentIndex(4); }, "Proxy", "Proxytyp", "4"},
        {[&] { s.InaktivRadio[1]->setChecked(true); }, "Setup", "Inaktive Artikel", "1"},
        {[&] { s.LeereWGRadio[2]->setChecked(true); }, "Setup", "Leere WG löschen", "2"},
        {[&] { s.CheckerCheck->setChecked(false); }, "Setup", "Checker", "0"},
        {[&] { s.KennungEdit->setText("K"); }, "Setup", "Kennung", "K"},
        {[&] { s.StatusSpin[0]->setValue(7); }, "Setup", "Status von", "7"},
        {[&] { s.StatusSpin[1]->setValue(8); }, "Setup", "Status nach", "8"},
        {[&] { s.Status2Check->setChecked(true); }, "Setup", "Status 2", "1"},
        {[&] { s.StatusSpin[2]->setValue(9); }, "Setup", "Status 2 von", "9"},
        {[&] { s.StatusSpin[3]->setValue(10); }, "Setup", "Status 2 nach", "10"},
        {[&] { s.Status3Check->setChecked(true); }, "Setup", "Status 3", "1"},
        {[&] { s.StatusSpin[4]->setValue(11); }, "Setup", "Status 3 von", "11"},
        {[&] { s.StatusSpin[5]->setValue(12); }, "Setup", "Status 3 nach", "12"},
        {[&] { s.OffeneCheck->setChecked(true); }, "Setup", "Offene abziehen", "1"},
        {[&] { s.OffeneStatusEdit->setText("1,4"); }, "Setup", "Offene Status", "1,4"},
        {[&] { s.UebergeordnetEdit->setText(QText("Möbel")); }, "Setup", "Uebergeordnete WG", "Möbel"},
        {[&] { s.LeereWGEdit->setText("Rest"); }, "Setup", "Leere WG", "Rest"},
        {[&] { s.ArtikelbildEdit->setText("a.jpg"); }, "Setup", "Artikelbilder", "a.jpg"},
        {[&] { s.WagrubildEdit->setText("w.jpg"); }, "Setup", "Wagrubilder", "w.jpg"},
        {[&] { s.PreisstufeCombo->setCurrentIndex(4); }, "Setup", "Standardpreisstufe", "5"},
        {[&] { s.StaffelpreiseRadio->setChecked(true); }, "Setup", "Staffelpreise", "1"},
        {[&] { s.FixCheck->setChecked(true); }, "Setup", "Fix", "1"},
        {[&] { s.FixAnzahlSpin->setValue(-1); }, "Setup", "Fix Anzahl", "-1"},
        {[&] { s.HtmlCheck->setChecked(false); }, "Setup", "HTML Langtexte", "0"},
        {[&] { s.LangtexteCheck->setChecked(false); }, "Setup", "Langtexte aktualisieren", "0"},
        {[&] { s.NurAenderungenCheck->setChecked(false); }, "Setup", "Nur Änderungen", "0"},
        {[&] { s.KurzCombo->setCurrentIndex(2); }, "Setup", "Kurzbeschreibung", "2"},
        {[&] { s.ShoppreiseCheck->setChecked(false); }, "Setup", "Shoppreise importieren", "0"},
        {[&] { s.VersandCheck->setChecked(true); }, "Setup", "Versandkosten importieren", "1"},
        {[&] { s.VersandArtikelEdit->setText("VK"); }, "Setup", "Versandkosten Artikel", "VK"},
        {[&] { s.VersandSteuerSpin->setValue(7.5); }, "Setup", "Versandkosten Steuer", "7,5"},
        {[&] {
             // A script is saved only together with its tick. FreigabenFolgenDenHaken shows that
             // an unticked script is written empty, so setting only the path would store "".
             s.ScriptCheck[5]->setChecked(true);
             s.ScriptEdit[5]->setText("/s/n.sql");
         },
         "SQL", "Nach Script", "/s/n.sql"},
        {[&] { s.SichernArtikelCheck->setChecked(true); }, "Sicherung", "Artikel", "1"},
        {[&] { s.SichernAuftragCheck->setChecked(true); }, "Sicherung", "Auftrag", "1"},
    };
    // All changes are applied before one accept, so no change may undo another. For example,
    // TrennenCheck is ticked before WiederverbindenSpin gets 2.5, and the spin is only enabled by
    // that tick.
    for (const auto& e : eingaben) e.tippe();
    s.accept();
    const IniDatei ini = f.Ini("Standard Webshop");
    // The key is streamed into the failure so a broken row names itself.
    for (const auto& e : eingaben) EXPECT_EQ(ini.LeseText(e.sektion, e.schluessel), e.wert) << e.schluessel;
}

// This is a round trip. A complete file from SchreibeVolleDatei must keep every key and value
// after opening and OK. It must also keep its owner-only mode, and the person must be shown
// nothing at all (empty protokoll).
TEST(SetupDialog, JederWertUebersteht_OeffnenUndOk) {
    SetupFenster f;
    test::SchreibeVolleDatei(f.Shop("Voll"));
    // The mode is set before opening, so the later check proves the save keeps the file's
    // permissions rather than applying its own.
    fs::permissions(f.Shop("Voll"), fs::perms::owner_read | fs::perms::owner_write);
    const auto vorher = test::AlleWerte(f.Shop("Voll"));
    TSetup& s = f.Oeffne();
    // ASSERT stops here if another shop is current, because every following check reads widgets
    // filled from the current file.
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Voll"));
    // The full file selects the non-default XtcRadio and KundenpreiseRadio, price level 3 and an
    // umlaut category, so loading is checked beyond the defaults.
    EXPECT_TRUE(s.XtcRadio->isChecked());
    EXPECT_TRUE(s.KundenpreiseRadio->isChecked());
    EXPECT_EQ(s.PreisstufeCombo->currentText(), QText("3"));
    EXPECT_EQ(s.UebergeordnetEdit->text(), QText("Möbel"));
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(test::AlleWerte(f.Shop("Voll")), vorher);
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(f.Shop("Voll")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    EXPECT_TRUE(f.person.protokoll.empty());
}

TEST(SetupDialog, AbbrechenSchreibtNachDemOeffnenNichts) {
    SetupFenster f;
    test::SchreibeVolleDatei(f.Shop("Voll"));
    TSetup& s = f.Oeffne();
    // The snapshot is taken after opening, because opening itself writes the program-level files
    // (see the first test). After reject the whole folder must be byte-identical despite the edits
    // below.
    const auto nachOeffnen = test::Dateiinhalte(f.programm);
    s.ServerEdit->setText("anders.example");
    // The field, memo and checkbox edits cover three widget kinds. None may reach the disk on
    // reject.
    s.BeschreibungMemo->setPlainText("geändert");
    s.Status2Check->setChecked(false);
    s.reject();
    EXPECT_EQ(s.result(), QDialog::Rejected);
    EXPECT_EQ(test::Dateiinhalte(f.programm), nachOeffnen);
}

TEST(SetupDialog, PasswoerterAlsSternchen) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    for (QLineEdit* e : {s.PasswortEdit, s.FtpPasswortEdit, s.ProxyPasswortEdit}) {
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        // The style sheet sets the mask character to code 42, an asterisk, instead of the
        // platform's default mask glyph.
        EXPECT_TRUE(e->styleSheet().contains("lineedit-password-character: 42"));
    }
}

// With status 2 active, pair one (1 to 2) and pair two (2 to 3) clash on the value 2. Spin 1, the
// first pair's target, and spin 2, the second pair's source, turn light red; the other four spins
// do not.
TEST(SetupDialog, StatuskonflikteWerdenHellrotGemalt) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    const QColor hellrot(255, 128, 128);
    s.StatusSpin[0]->setValue(1);
    s.StatusSpin[1]->setValue(2);
    s.StatusSpin[2]->setValue(2);
    s.StatusSpin[3]->setValue(3);
    // Before Status2Check is ticked no spin is red, so only active pairs are compared.
    for (QSpinBox* feld : s.StatusSpin) EXPECT_NE(feld->palette().color(QPalette::Base), hellrot);
    s.Status2Check->setChecked(true);
    const std::array<bool, 6> rot = {false, true, true, false, false, false};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.StatusSpin[i]->palette().color(QPalette::Base) == hellrot, rot[i]) << i;
    }
    // the colours are a warning only: the values are saved
    s.accept();
    // The clashing value 2 is still written.
    EXPECT_EQ(f.Ini("Standard Webshop").LeseText("Setup", "Status 2 von"), "2");
}

// For both shop types, leaving the start folder turns backslashes into slashes and appends one
// trailing slash ("shop\www" becomes "shop/www/"). The image folder is then derived from it:
// "images/kolma" for OscRadio, the longer product-image path for XtcRadio. Only the XtcRadio field
// stays editable.
TEST(SetupDialog, StartverzeichnisWirdBeimVerlassenGeordnet) {
    struct Fall {
        // The member pointer lets one loop select either radio on a fresh dialog.
        QRadioButton* TSetup::*typ;
        const char* bildpfad;
        bool nurLesen;
    };
    for (const auto& fall :
         {Fall{&TSetup::OscRadio, "shop/www/images/kolma", true},
          Fall{&TSetup::XtcRadio, "shop/www/images/product_images/original_images", false}}) {
        SetupFenster f;
        TSetup& s = f.Oeffne();
        (s.*fall.typ)->setChecked(true);
        // Clearing the image folder first makes the derived value visible in the check.
        s.BilderverzEdit->clear();
        s.StartverzEdit->setText("shop\\www");
        // Setting the start text already refilled the field, so it is cleared again; the derived
        // path then can only come from editingFinished.
        if (fall.nurLesen) s.BilderverzEdit->clear();  // osCommerce keeps it in step while typing
        // The signal is emitted directly, as focus leaving the field would emit it, so no shown
        // window is needed.
        emit s.StartverzEdit->editingFinished();
        EXPECT_EQ(s.StartverzEdit->text(), QText("shop/www/"));
        EXPECT_EQ(s.BilderverzEdit->text(), QText(fall.bildpfad));
        EXPECT_EQ(s.BilderverzEdit->isReadOnly(), fall.nurLesen);
    }
}

// On opening, the stored "/eigen/" is shown even though it does not follow "/shop/". The first
// typed start folder then overrides it: "/neu" gives "/neu/images/kolma", with the separating
// slash inserted by the join.
TEST(SetupDialog, OsCommerceFolgtDemStartverzeichnisUndLaedtDanachDenGespeichertenBildpfad) {
    SetupFenster f;
    f.Ini("Standard Webshop").SchreibeText("FTP", "Startpfad", "/shop/");
    f.Ini("Standard Webshop").SchreibeText("FTP", "Bildpfad", "/eigen/");
    TSetup& s = f.Oeffne();
    EXPECT_EQ(s.BilderverzEdit->text(), QText("/eigen/"));
    EXPECT_TRUE(s.BilderverzEdit->isReadOnly());
    s.StartverzEdit->setText("/neu");
    EXPECT_EQ(s.BilderverzEdit->text(), QText("/neu/images/kolma"));
}

// Only KundenpreiseRadio shows the Kd-Preise tab, and it disables the price level combo.
// StaffelpreiseRadio or FixePreisstufeRadio hides the tab again, and FixePreisstufeRadio
// re-enables the combo.
TEST(SetupDialog, SeiteKdPreiseNurBeiKundenpreisen) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    EXPECT_FALSE(s.Reiter->isTabVisible(TSetup::kKdPreise));
    s.KundenpreiseRadio->setChecked(true);
    EXPECT_TRUE(s.Reiter->isTabVisible(TSetup::kKdPreise));
    EXPECT_FALSE(s.PreisstufeCombo->isEnabled());
    s.StaffelpreiseRadio->setChecked(true);
    EXPECT_FALSE(s.Reiter->isTabVisible(TSetup::kKdPreise));
    s.KundenpreiseRadio->setChecked(true);
    s.FixePreisstufeRadio->setChecked(true);
    EXPECT_FALSE(s.Reiter->isTabVisible(TSetup::kKdPreise));
    EXPECT_TRUE(s.PreisstufeCombo->isEnabled());
}

// What a person sees of "Kd-Preise": its tab in the row right after ticking, and no gap after unticking.
TEST(SetupDialog, ReiterKdPreiseErscheintSofortOhneLuecke) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // The dialog must be shown and exposed before measuring, because tab geometry is laid out only
    // for a visible bar.
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    // QRect::right() is inclusive (left + width - 1). Two tabs therefore adjoin exactly when the
    // left one's right edge plus one equals the right one's left edge.
    const auto anschliessend = [&](int links, int rechts) {
        return s.Reiter->tabRect(links).right() + 1 == s.Reiter->tabRect(rechts).left();
    };
    struct Fall {
        QRadioButton* option;
        bool sichtbar;
    };
    // The sequence shows, hides, shows and hides again, so re-showing after a hide and both ways
    // of hiding are checked.
    for (const Fall& fall : {Fall{s.KundenpreiseRadio, true}, Fall{s.StaffelpreiseRadio, false},
                             Fall{s.KundenpreiseRadio, true}, Fall{s.FixePreisstufeRadio, false}}) {
        SCOPED_TRACE(fall.option->objectName().toStdString());
        fall.option->setChecked(true);
        // Processing events lets the tab bar re-lay out after the radio change before anything is
        // measured.
        QCoreApplication::processEvents();
        const QRect reiter = s.Reiter->tabRect(TSetup::kKdPreise);
        if (fall.sichtbar) {
            EXPECT_FALSE(reiter.isEmpty());
            EXPECT_TRUE(s.Reiter->rect().contains(reiter));
            // tabAt at the rectangle's centre must resolve to Kd-Preise, so no other tab overlaps
            // it.
            EXPECT_EQ(s.Reiter->tabAt(reiter.center()), TSetup::kKdPreise);
            EXPECT_TRUE(anschliessend(TSetup::kEinstellungen, TSetup::kKdPreise));
            EXPECT_TRUE(anschliessend(TSetup::kKdPreise, TSetup::kDruck));
        } else {
            EXPECT_TRUE(anschliessend(TSetup::kEinstellungen, TSetup::kDruck));
        }
        // In every state the Info tab must stay inside the bar, so showing the extra tab never
        // pushes it out of view.
        EXPECT_TRUE(s.Reiter->rect().contains(s.Reiter->tabRect(TSetup::kInfo)));
    }
}

// Tab walks the tax classes from top to bottom as they stand on the page.
TEST(SetupDialog, TabFolgtDenSteuerklassenVonObenNachUnten) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // Walks the focus chain from a widget until it meets any tax combo and returns it. It returns
    // null if the chain comes back to the start.
    const auto naechsteSteuer = [&](QWidget* von) {
        for (QWidget* w = von->nextInFocusChain(); w != von; w = w->nextInFocusChain()) {
            for (QComboBox* c : s.SteuerCombo)
                if (w == c) return c;
        }
        return static_cast<QComboBox*>(nullptr);
    };
    QWidget* oben = s.SteuerCombo[0];
    // All three combos must share one parent whose layout is a QFormLayout with exactly three
    // rows. The row order is then the visual top-to-bottom order, which is compared with the focus
    // order.
    ASSERT_EQ(s.SteuerCombo[0]->parentWidget(), s.SteuerCombo[2]->parentWidget());
    auto* form = qobject_cast<QFormLayout*>(s.SteuerCombo[0]->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    std::vector<QWidget*> reihen;
    for (int z = 0; z < form->rowCount(); ++z)
        reihen.push_back(form->itemAt(z, QFormLayout::FieldRole)->widget());
    ASSERT_EQ(reihen.size(), 3u);
    // Only the top row is tied to an index. The lower rows are compared by position, so Tab must
    // follow the layout however the array indices map to rows.
    EXPECT_EQ(reihen[0], oben);
    EXPECT_EQ(naechsteSteuer(reihen[0]), reihen[1]);
    EXPECT_EQ(naechsteSteuer(reihen[1]), reihen[2]);
}

// "Bilderverz. :" looks as it behaves: read-only for osCommerce (no field to type into), editable for
// xt:Commerce.
TEST(SetupDialog, BilderverzeichnisSiehtNurLesbarAus) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // The page palette is captured once as the reference. A read-only field must paint its base in
    // the page's Window colour; an editable field paints it in the page's Base colour.
    const QPalette seite = s.BilderverzEdit->parentWidget()->palette();
    struct Fall {
        QRadioButton* shop;
        bool nurLesbar;
    };
    int n = 0;
    // The sequence returns to OscRadio so that switching back re-applies the read-only look.
    for (const Fall& fall : {Fall{s.OscRadio, true}, Fall{s.XtcRadio, false}, Fall{s.OscRadio, true}}) {
        fall.shop->setChecked(true);
        // The counter makes each start folder differ from the previous one (/shop1/, /shop2/,
        // /shop3/), so the text really changes every pass.
        s.StartverzEdit->setText(QString("/shop%1/").arg(++n));  // the rule follows the typing
        EXPECT_EQ(s.BilderverzEdit->isReadOnly(), fall.nurLesbar);
        EXPECT_EQ(s.BilderverzEdit->palette().color(QPalette::Base),
                  seite.color(fall.nurLesbar ? QPalette::Window : QPalette::Base));
    }
}

// Every field of the page has a label; the shipping article's names what it holds.
TEST(SetupDialog, VersandartikelMitBeschriftung) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // The label is found by object name, so renaming it breaks the lookup. The buddy check ties
    // the label to the edit it describes.
    auto* beschriftung = s.findChild<QLabel*>("VersandArtikelLabel");
    ASSERT_NE(beschriftung, nullptr);
    EXPECT_EQ(beschriftung->text(), QText("Artikelnummer :"));
    EXPECT_EQ(beschriftung->buddy(), s.VersandArtikelEdit);
}

// The file dialog shows a backup's whole name (shop and time) in its list.
TEST(SetupDialog, DateiwahlZeigtGanzeNamen) {
    SetupFenster f;
    const fs::path ordner = f.programm / "Sicherungen";
    fs::create_directories(ordner);
    // The name is converted with Cp1252 and PfadAus before it becomes a path, the same way as in
    // DateiwahlGibtDenGewaehltenNamen.
    const QString name = QText("Möbelhaus Süd Filiale Nord - 2011-03-02 16-30.SQL");
    SchreibeAtomar(ordner / PfadAus(Cp1252(name)), "");
    int namensbreite = 0;
    int spalte = 0;
    // Dateiwahl blocks in a modal dialog, so the checks are queued on a zero timer and run from
    // that dialog's event loop. They record the first column's width and close the dialog with
    // reject.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::qWait(200);  // the folder is read in the background
        auto* liste = dialog->findChild<QTreeView*>();
        ASSERT_NE(liste, nullptr);
        EXPECT_TRUE(liste->isVisible());
        spalte = liste->columnWidth(0);
        // The required width is the name's text advance plus the icon width plus 16. The column
        // must be at least that wide.
        namensbreite = liste->fontMetrics().horizontalAdvance(name) + liste->iconSize().width() + 16;
        dialog->reject();
    });
    // A rejected dialog makes Dateiwahl return an empty optional. The width check follows it
    // because the lambda has filled spalte by then.
    EXPECT_FALSE(Dateiwahl(nullptr, "Sicherung wählen", ordner, "SQL-Dumpfile (*.SQL)", "SQL"));
    EXPECT_GE(spalte, namensbreite);
}

// The name chosen comes back as the same file, umlauts and separators included.
TEST(SetupDialog, DateiwahlGibtDenGewaehltenNamen) {
    SetupFenster f;
    const fs::path ordner = f.programm / "Sicherungen";
    fs::create_directories(ordner);
    const fs::path datei = ordner / PfadAus(Cp1252(QText("Möbelhaus Süd - 2011-03-02 16-30.SQL")));
    SchreibeAtomar(datei, "");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The file is selected by its name alone, and accept is invoked by name as OK would be, so
        // the returned path is rebuilt by Dateiwahl.
        dialog->selectFile(QPfad(datei.filename()));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto gewaehlt = Dateiwahl(nullptr, "Sicherung wählen", ordner, "SQL-Dumpfile (*.SQL)", "SQL");
    ASSERT_TRUE(gewaehlt.has_value());
    EXPECT_TRUE(fs::exists(*gewaehlt));
    // The result is compared both as a path and as displayed text, so neither the stored bytes nor
    // the shown name may lose an umlaut or a separator.
    EXPECT_EQ(gewaehlt->filename(), datei.filename());
    // as a person reads it (a chosen script stands in its field and the settings so)
    EXPECT_EQ(TextAusPfad(*gewaehlt), TextAusPfad(datei));
}

// The stored file has Webshop=1 and customer prices on, with two mappings. After OK, Kundenpreise
// is saved as "0" and no key remains in the Kundenpreise section.
TEST(SetupDialog, OsCommerceOhneKundenpreise) {
    SetupFenster f;
    SchreibeAtomar(
        f.Shop("Osc"),
        "[Verbindung]\r\nWebshop=1\r\n[Setup]\r\nKundenpreise=1\r\n[Kundenpreise]\r\n1=2\r\n2=3\r\n");
    TSetup& s = f.Oeffne();
    s.accept();
    EXPECT_EQ(f.Ini("Osc").LeseText("Setup", "Kundenpreise"), "0");
    EXPECT_TRUE(f.Ini("Osc").LeseSektion("Kundenpreise").empty());
    EXPECT_FALSE(f.Ini("Osc").HatSchluessel("Kundenpreise", "1"));
}

// ZeigeVersion shows the version text and colours the label: "4.1.22" yellow, "3.23" red, "5.0.51"
// the dialog's normal Window colour. The last call also proves that a red label returns to normal.
TEST(SetupDialog, VersionsfarbeGelbRotNormal) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    const QColor normal = s.palette().color(QPalette::Window);
    s.ZeigeVersion("4.1.22");
    EXPECT_EQ(s.VersionLabel->text(), QText("4.1.22"));
    EXPECT_EQ(s.VersionLabel->palette().color(QPalette::Window), QColor(255, 255, 0));
    s.ZeigeVersion("3.23");
    EXPECT_EQ(s.VersionLabel->palette().color(QPalette::Window), QColor(255, 0, 0));
    s.ZeigeVersion("5.0.51");
    EXPECT_EQ(s.VersionLabel->palette().color(QPalette::Window), normal);
}

// Each stored value matches no entry: level 7, "Inaktive Artikel"=9 and Proxytyp=12. The combo
// shows "7" with a warning icon, InaktivWarnung is visible and no radio is checked. Accept still
// writes all three back unchanged.
TEST(SetupDialog, GespeicherteWerteOhneEintragBleibenBisZurWahl) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Alt"),
                   "[Setup]\r\nStandardpreisstufe=7\r\nInaktive Artikel=9\r\n[Proxy]\r\nProxytyp=12\r\n");
    TSetup& s = f.Oeffne();
    EXPECT_EQ(s.PreisstufeCombo->currentText(), QText("7"));
    // The icon sits on the current item, the entry that holds the unknown stored level.
    EXPECT_FALSE(s.PreisstufeCombo->itemIcon(s.PreisstufeCombo->currentIndex()).isNull());
    EXPECT_FALSE(s.InaktivWarnung->isHidden());
    for (QRadioButton* r : s.InaktivRadio) EXPECT_FALSE(r->isChecked());
    s.accept();
    EXPECT_EQ(f.Ini("Alt").LeseText("Setup", "Standardpreisstufe"), "7");
    EXPECT_EQ(f.Ini("Alt").LeseText("Setup", "Inaktive Artikel"), "9");
    EXPECT_EQ(f.Ini("Alt").LeseText("Proxy", "Proxytyp"), "12");

    // once an entry is picked, its number is saved
    s.PreisstufeCombo->setCurrentIndex(1);
    // After real picks the usual encodings apply: combo index 1 saves "2" (index plus one), and
    // InaktivRadio[2] saves "2".
    s.InaktivRadio[2]->setChecked(true);
    s.accept();
    EXPECT_EQ(f.Ini("Alt").LeseText("Setup", "Standardpreisstufe"), "2");
    EXPECT_EQ(f.Ini("Alt").LeseText("Setup", "Inaktive Artikel"), "2");
}

// Return or Enter on a destructive button must not run a deletion or ask the person anything, and
// the shop file must still exist. Only OkBtn may be the default button.
TEST(SetupDialog, EnterZerstoertNichts) {
    SetupFenster f;
    int loeschungen = 0;
    // Both destructive services are replaced with counters, so any call shows up as a non-zero
    // count.
    f.dienste.resetDatenbank = [&](MyCon&, Shoptyp, std::string_view) { ++loeschungen; };
    f.dienste.loescheArtikel = [&](MyCon&, Shoptyp, std::string_view) { ++loeschungen; };
    TSetup& s = f.Oeffne();
    for (QPushButton* b : s.findChildren<QPushButton*>()) {
        if (b == s.OkBtn) continue;
        // Inside a QDialog a QPushButton is autoDefault unless told otherwise, and Enter would
        // then click it. Every button except OK must turn both flags off.
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(s.OkBtn->isDefault());
    s.show();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kDb));
    s.ServerEdit->setText("127.0.0.1");
    s.PortEdit->setText("1");
    for (QPushButton* b : {s.ResetBtn, s.ArtikelLoeschenBtn, s.StaffelLoeschenBtn, s.LoeschenBtn}) {
        b->setFocus();
        // Both Return and Enter (keypad) are sent, because each key can trigger a default button.
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter);
    }
    EXPECT_EQ(loeschungen, 0);
    EXPECT_TRUE(f.person.Texte("Frage").empty());
    EXPECT_TRUE(fs::exists(f.Shop("Standard Webshop")));
}

// A refused page says which page needs the database and what the server said.
TEST(SetupDialog, SeitenMitDatenbankOhneVerbindungGesperrtOkSpeichertTrotzdem) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    s.ServerEdit->setText("127.0.0.1");
    s.PortEdit->setText("1");
    // Kundenpreise is ticked so the Kd-Preise tab is visible and can be requested.
    s.KundenpreiseRadio->setChecked(true);
    for (const auto& [seite, name] :
         std::vector<std::pair<int, std::string>>{{TSetup::kPflege, "\"Pflege\""},
                                                  {TSetup::kEinstellungen, "\"Einstellungen\""},
                                                  {TSetup::kKdPreise, "\"Kd-Preise\""},
                                                  {TSetup::kSicherung, "\"Sicherung\""}}) {
        // The protocol is cleared each round, so a count of one refers to this attempt's error
        // only.
        f.person.protokoll.clear();
        EXPECT_FALSE(s.WechsleSeite(seite)) << seite;
        // kShop is the page current after opening, so a refused switch leaves the dialog where it
        // was.
        EXPECT_EQ(s.AktuelleSeite(), TSetup::kShop);
        const auto fehler = f.person.Texte("Fehler");
        ASSERT_EQ(fehler.size(), 1u) << seite;
        EXPECT_NE(fehler[0].find("Die Seite " + name + " braucht die Shop-Datenbank"), std::string::npos)
            << fehler[0];
        EXPECT_NE(fehler[0].find("127.0.0.1"), std::string::npos) << fehler[0];
    }
    f.person.protokoll.clear();
    s.ServerEdit->clear();
    // With the server field empty, the page is refused with its own message instead of the
    // server's reply.
    EXPECT_FALSE(s.WechsleSeite(TSetup::kPflege));
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    EXPECT_NE(f.person.Texte("Fehler")[0].find("Es ist kein MySQL-Server eingetragen."), std::string::npos);
    s.ServerEdit->setText("127.0.0.1");
    f.person.protokoll.clear();
    for (const int seite :
         {TSetup::kDb, TSetup::kFtp, TSetup::kDruck, TSetup::kScript, TSetup::kAuto, TSetup::kInfo}) {
        EXPECT_TRUE(s.WechsleSeite(seite)) << seite;
        EXPECT_EQ(s.AktuelleSeite(), seite);
    }
    EXPECT_TRUE(f.person.protokoll.empty());
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // The unreachable port is still saved on OK.
    EXPECT_EQ(f.Ini("Standard Webshop").LeseText("Verbindung", "Port"), "1");
}

// Clicking the button without visiting page Pflege first.
TEST(SetupDialog, CheckerInDieAutostartgruppe) {
    // The old entry is removed first, so the click must create a fresh one. On Windows it is a
    // shortcut to Checker.exe; elsewhere it is a text entry with a quoted Exec line and a Comment
    // line. After the click the button is disabled.
    SetupFenster f;
    TSetup& s = f.Oeffne();
    const fs::path eintrag = AutostartOrdner() / ("KOLMASHOP Checker" + std::string(AutostartEndung()));
    fs::remove(eintrag);
    s.CheckerAutostartBtn->click();
    EXPECT_FALSE(s.CheckerAutostartBtn->isEnabled());
#ifdef _WIN32
    const auto ziel = test::LeseVerknuepfung(eintrag);
    ASSERT_TRUE(ziel);
    EXPECT_EQ(ziel->programm, f.programm / "Checker.exe");
    EXPECT_EQ(ziel->beschreibung, L"KOLMA2osCommerce-Checker");
    fs::remove(eintrag);
#else
    const std::string inhalt = LeseDatei(eintrag).value_or("");
    EXPECT_NE(inhalt.find("Exec=\"" + (f.programm / "Checker").string() + "\"\n"), std::string::npos)
        << inhalt;
    EXPECT_NE(inhalt.find("Comment=KOLMA2osCommerce-Checker\n"), std::string::npos);
#endif
}

TEST(SetupDialog, FreigabenFolgenDenHaken) {
    SetupFenster f;
    f.Ini("Standard Webshop").SchreibeText("SQL", "Nach Import", "/s/nach.sql");
    TSetup& s = f.Oeffne();
    struct Regel {
        QAbstractButton* haken;
        std::vector<QWidget*> felder;
    };
    const std::vector<Regel> regeln = {
        {s.TrennenCheck, {s.WiederverbindenSpin}},
        {s.ProxyCheck,
         {s.ProxyServerEdit, s.ProxyUserEdit, s.ProxyPasswortEdit, s.ProxyPortEdit, s.ProxytypCombo}},
        {s.Status2Check, {s.StatusSpin[2], s.StatusSpin[3]}},
        {s.Status3Check, {s.StatusSpin[4], s.StatusSpin[5]}},
        {s.OffeneCheck, {s.OffeneStatusEdit}},
        {s.VersandCheck, {s.VersandArtikelEdit, s.VersandSteuerSpin}},
        {s.ScriptCheck[0], {s.ScriptEdit[0], s.ScriptWaehlenBtn[0], s.ScriptBearbeitenBtn[0]}},
        {s.SichernArtikelCheck, {s.ArtikelTabellenListe}},
        {s.SichernAuftragCheck, {s.AuftragTabellenListe}},
    };
    for (const auto& r : regeln) {
        // Each tick is set on and then off, and its fields must follow both times; every rule ends
        // with its tick off.
        for (const bool an : {true, false}) {
            r.haken->setChecked(an);
            for (QWidget* w : r.felder) EXPECT_EQ(w->isEnabled(), an) << r.haken->objectName().toStdString();
        }
    }
    // the shipping tax needs shop prices as well
    s.VersandCheck->setChecked(true);
    // With VersandCheck on, unticking ShoppreiseCheck still disables the tax spin, so the spin
    // needs both ticks.
    s.ShoppreiseCheck->setChecked(false);
    EXPECT_FALSE(s.VersandSteuerSpin->isEnabled());
    // a stored script ticks its entry; unticked, it is saved empty
    EXPECT_TRUE(s.ScriptCheck[3]->isChecked());
    EXPECT_TRUE(s.ScriptEdit[3]->isEnabled());
    s.ScriptCheck[3]->setChecked(false);
    s.accept();
    EXPECT_EQ(f.Ini("Standard Webshop").LeseText("SQL", "Nach Import", "x"), "");
}

TEST(SetupDialog, SysteminfoMitGewoehnlichenZeilenumbruechen) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // The memo must use "\n" only, with no "\r" and no tabs. Each label is padded so its " : "
    // starts at column 11: "OS" plus ten spaces, or the 11-letter "Installpfad". A value therefore
    // starts at column 14.
    const QString text = s.SysteminfoMemo->toPlainText();
    EXPECT_TRUE(text.startsWith("OS          : ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QText("Installpfad : " + f.programm.string())));
    EXPECT_TRUE(text.contains("Monitor     : "));
    EXPECT_FALSE(text.contains('\r'));
    // in a font of one width every colon of a name stands in one column, a continued line below the values
    const QStringList zeilen = text.split('\n');
    ASSERT_GE(zeilen.size(), 8);
    for (int z : {0, 2, 4, 5, 7}) EXPECT_EQ(zeilen[z].indexOf(" : "), 11) << zeilen[z].toStdString();
    for (int z : {1, 3})
        EXPECT_EQ(zeilen[z].indexOf(QRegularExpression("\\S")), 14) << zeilen[z].toStdString();
    EXPECT_FALSE(text.contains('\t'));
    EXPECT_EQ(s.VersionInfoLabel->text(), QText("Programmversion : 2.2.1.0"));
}

}  // namespace
}  // namespace kolma
