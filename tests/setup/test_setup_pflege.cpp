// The maintenance functions of the setup dialog as a person uses them: the
// upload times of page "Auto" with the time dialog, the autostart entries,
// the SQL editor of page "Script", and the manual backup and restore of page
// "&Pflege" against the local database server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "core/ui/QtText.h"
#include "setup/Wiederherstellung.h"
#include "setup/ui/TSQLEditor.h"
#include "setup/ui/TUpdateZeitEdit.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#ifdef _WIN32
#include "tests/support/Verknuepfung.h"
#endif

namespace kolma {
namespace {

using test::Pruefsummen;
using test::SetupFenster;
using test::Tabellen;
using test::TestDatenbank;

// Builds one answer of the time dialog with hour and minute set. `aktiv` defaults to true, so most
// entries in these tests are active, and the expected grids show them as HH:MM:00.
AutoInfo Zeit(int stunde, int minute, bool aktiv = true) {
    AutoInfo e;
    e.aktiv = aktiv;
    e.zeit.stunde = stunde;
    e.zeit.minute = minute;
    return e;
}

// The grid of page "Auto" as rows "Nr.|Aktiv|Zeit".
std::vector<std::string> Raster(const TSetup& s) {
    // Reads the first three columns of every row. A missing item counts as an empty cell, so the
    // one blank row of an empty grid comes out as "||".
    std::vector<std::string> zeilen;
    for (int z = 0; z < s.ZeitenTabelle->rowCount(); ++z) {
        std::string zeile;
        for (int sp = 0; sp < 3; ++sp) {
            const QTableWidgetItem* item = s.ZeitenTabelle->item(z, sp);
            // The separator goes before columns 1 and 2 only. A filled row therefore reads like
            // "1|1|06:00:00": number, active flag, time.
            zeile += (sp ? "|" : "") + (item ? item->text().toStdString() : std::string());
        }
        zeilen.push_back(zeile);
    }
    return zeilen;
}

// Answers of the time dialog, one per opening; an empty answer is "&Abbrechen".
struct Zeitantworten {
    // Answers are taken front first, one for each opening of the time dialog, so a test queues one
    // answer for every opening it causes. A nullopt stands for cancelling.
    std::deque<std::optional<AutoInfo>> antworten;
    // Each entry is recorded as the dialog received it, before an answer replaces it. This lets
    // tests check the values a dialog starts with.
    std::vector<AutoInfo> gezeigt;
    // The returned callable captures `this` and stands in for the real time dialog. It shares
    // `antworten` and `gezeigt` with the test that owns this object.
    std::function<bool(AutoInfo&)> Dienst() {
        return [this](AutoInfo& e) {
            gezeigt.push_back(e);
            const auto a = antworten.front();
            antworten.pop_front();
            // With an answer, the entry is overwritten and true is returned, as for OK. With
            // nullopt the entry stays as shown and false is returned.
            if (a) e = *a;
            return a.has_value();
        };
    }
};

// Runs `tue` on the modal dialog of type T once it is shown (the dialog runs its own event loop).
template <typename T>
void BeimDialog(std::function<void(T&)> tue) {
    // The retry function lives on the heap so that it can schedule itself again. It polls the
    // active modal widget every 10 ms until it is a T, runs `tue` once, and then deletes itself.
    // It must be armed before the click that opens the dialog: that click only returns once the
    // dialog's own event loop has ended, and the timers fire inside that loop.
    auto* versuch = new std::function<void()>;
    *versuch = [tue, versuch] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            tue(*d);
            delete versuch;
            return;
        }
        // The dialog is not shown yet, so the retry is scheduled again as a copy of the same
        // function.
        QTimer::singleShot(10, *versuch);
    };
    QTimer::singleShot(0, *versuch);
}

// ---- page "Auto" ----

bool HatSektion(const IniDatei& ini, const std::string& sektion) {
    // Linear search with exact string comparison over all section names of the file.
    for (const auto& s : ini.Sektionen()) {
        if (s == sektion) return true;
    }
    return false;
}

struct AutoSeite : ::testing::Test {
    // The time service is set before the window opens, so the window is built with the scripted
    // dialog. The page switch uses EXPECT rather than ASSERT, so a failed switch still returns the
    // window.
    TSetup& Oeffne() {
        f.dienste.bearbeiteZeit = zeiten.Dienst();
        TSetup& s = f.Oeffne();
        EXPECT_TRUE(s.WechsleSeite(TSetup::kAuto));
        return s;
    }
    // Each call reads the shop file again. A read after `accept()` therefore sees what the dialog
    // has just written.
    IniDatei Ini() const { return f.Ini("Standard Webshop"); }
    SetupFenster f;
    Zeitantworten zeiten;
};

// Entries are sorted by their time, whatever order they were added in, and they are saved in that
// sorted order.
TEST_F(AutoSeite, NeueZeitenStehenNachDerUhrzeitUndWerdenInDieserFolgeGespeichert) {
    TSetup& s = Oeffne();
    EXPECT_EQ(Raster(s), std::vector<std::string>{"||"});
    EXPECT_FALSE(s.ZeitBearbeitenBtn->isEnabled());
    EXPECT_FALSE(s.ZeitLoeschenAction->isEnabled());
    // Four answers for four openings: two by button, one by the context-menu action, and a
    // cancelled fourth. Traced: 18:00, 06:00, then 12:00 inactive give rows 06:00, 12:00
    // (inactive), 18:00, numbered 1 to 3 after sorting.
    zeiten.antworten = {Zeit(18, 0), Zeit(6, 0), Zeit(12, 0, false), std::nullopt};
    s.ZeitNeuBtn->click();
    s.ZeitNeuAction->trigger();  // the grid's context menu
    s.ZeitNeuBtn->click();
    s.ZeitNeuBtn->click();  // "&Abbrechen": nothing added
    // a new entry starts inactive at 00:00:00
    EXPECT_FALSE(zeiten.gezeigt[0].aktiv);
    EXPECT_EQ(ZeitDeutsch(zeiten.gezeigt[0].zeit), "00:00:00");
    EXPECT_EQ(Raster(s), (std::vector<std::string>{"1|1|06:00:00", "2|0|12:00:00", "3|1|18:00:00"}));
    EXPECT_TRUE(s.ZeitBearbeitenBtn->isEnabled());
    EXPECT_TRUE(s.ZeitLoeschenBtn->isEnabled());

    // The checkbox decides the "Aktiv" key of section "Autoupload". The count key "Zeiten" follows
    // the number of grid rows.
    s.AutouploadCheck->setChecked(true);
    s.accept();
    const IniDatei ini = Ini();
    EXPECT_EQ(ini.LeseText("Autoupload", "Zeiten"), "3");
    EXPECT_EQ(ini.LeseText("Autoupload", "Aktiv"), "1");
    const std::vector<std::pair<std::string, std::string>> erwartet = {
        {"1", "06:00:00"}, {"0", "12:00:00"}, {"1", "18:00:00"}};
    // Sections Auto1..Auto3 follow the grid's sorted order, not the order of input.
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        const std::string sektion = "Auto" + std::to_string(i + 1);
        EXPECT_EQ(ini.LeseText(sektion, "Aktiv"), erwartet[i].first) << sektion;
        EXPECT_EQ(ini.LeseText(sektion, "Zeit"), erwartet[i].second) << sektion;
    }
}

// A cancelled edit leaves the row where it was. An accepted edit re-sorts the grid, so 06:00
// changed to 20:00 moves to the end.
TEST_F(AutoSeite, BearbeitenVerschiebtDieZeileUndAbbrechenLaesstSie) {
    Ini().SchreibeText("Autoupload", "Zeiten", "3");
    for (const auto& [sektion, zeit] : std::vector<std::pair<std::string, std::string>>{
             {"Auto1", "06:00:00"}, {"Auto2", "12:00:00"}, {"Auto3", "18:00:00"}}) {
        Ini().SchreibeText(sektion, "Aktiv", "1");
        Ini().SchreibeText(sektion, "Zeit", zeit);
    }
    TSetup& s = Oeffne();
    // The first answer cancels the edit started by the button, and the second answers the edit
    // started by the grid's action.
    zeiten.antworten = {std::nullopt, Zeit(20, 0)};
    s.ZeitenTabelle->setCurrentCell(0, 2);
    s.ZeitBearbeitenBtn->click();
    EXPECT_EQ(Raster(s), (std::vector<std::string>{"1|1|06:00:00", "2|1|12:00:00", "3|1|18:00:00"}));
    s.ZeitBearbeitenAction->trigger();
    // The dialog was given the current row's value. Row 0 stayed current through the cancelled
    // edit, so the action edited 06:00.
    EXPECT_EQ(ZeitDeutsch(zeiten.gezeigt[1].zeit), "06:00:00");
    EXPECT_EQ(Raster(s), (std::vector<std::string>{"1|1|12:00:00", "2|1|18:00:00", "3|1|20:00:00"}));
}

// "Bearbeiten" and "Löschen" (buttons and the grid's menu) act on the current row only.
TEST_F(AutoSeite, BearbeitenUndLoeschenNurMitAktuellerZeile) {
    Ini().SchreibeText("Autoupload", "Zeiten", "2");
    for (const auto& [sektion, zeit] :
         std::vector<std::pair<std::string, std::string>>{{"Auto1", "06:00:00"}, {"Auto2", "12:00:00"}}) {
        Ini().SchreibeText(sektion, "Aktiv", "1");
        Ini().SchreibeText(sektion, "Zeit", zeit);
    }
    TSetup& s = Oeffne();
    // Checks that the two buttons and the two menu actions agree, and returns the state they
    // share.
    const auto freigegeben = [&] {
        const bool an = s.ZeitBearbeitenBtn->isEnabled();
        EXPECT_EQ(s.ZeitLoeschenBtn->isEnabled(), an);
        EXPECT_EQ(s.ZeitBearbeitenAction->isEnabled(), an);
        EXPECT_EQ(s.ZeitLoeschenAction->isEnabled(), an);
        return an;
    };
    // Rows exist, but opening the page selects none.
    EXPECT_EQ(s.ZeitenTabelle->currentRow(), -1);
    EXPECT_FALSE(freigegeben());
    s.ZeitenTabelle->setCurrentCell(1, 0);
    EXPECT_TRUE(freigegeben());
    s.ZeitLoeschenBtn->click();
    EXPECT_EQ(Raster(s), std::vector<std::string>{"1|1|06:00:00"});
    EXPECT_TRUE(freigegeben());  // the remaining row is current
    // (-1, -1) clears the current cell, which leaves no current row.
    s.ZeitenTabelle->setCurrentCell(-1, -1);
    EXPECT_FALSE(freigegeben());
    zeiten.antworten = {Zeit(7, 0)};
    s.ZeitNeuBtn->click();
    // 07:00 sorts after 06:00 into index 1, and the new entry becomes the current row.
    EXPECT_EQ(s.ZeitenTabelle->currentRow(), 1);  // the new entry
    EXPECT_TRUE(freigegeben());
}

// Deleting the last row leaves the blank grid row. Saving writes a count of 0 and removes the
// now-stale section Auto1.
TEST_F(AutoSeite, LoeschenDesEinzigenEintragsSchreibtNullZeitenUndKeinAuto1) {
    Ini().SchreibeText("Autoupload", "Zeiten", "1");
    Ini().SchreibeText("Auto1", "Aktiv", "1");
    Ini().SchreibeText("Auto1", "Zeit", "06:00:00");
    TSetup& s = Oeffne();
    s.ZeitenTabelle->setCurrentCell(0, 0);
    s.ZeitLoeschenBtn->click();
    EXPECT_EQ(Raster(s), std::vector<std::string>{"||"});
    EXPECT_FALSE(s.ZeitBearbeitenBtn->isEnabled());
    EXPECT_FALSE(s.ZeitLoeschenBtn->isEnabled());
    // The scripted person logs every message and question, so an empty log shows that the delete
    // asked nothing.
    EXPECT_TRUE(f.person.protokoll.empty());  // deleted without a question
    s.accept();
    EXPECT_EQ(Ini().LeseText("Autoupload", "Zeiten"), "0");
    EXPECT_FALSE(HatSektion(Ini(), "Auto1"));
}

TEST_F(AutoSeite, MehrAls255ZeitenUndUnlesbareZeitenWerdenGemeldet) {
    // The file claims 300 times, more than the 255 the page reads.
    std::string inhalt = "[Autoupload]\r\nZeiten=300\r\n";
    for (int i = 1; i <= 300; ++i) {
        char zeit[16];
        // For i up to 300, the hour i/60 runs from 0 to 5, so every generated time is valid except
        // the one replaced for i == 2. Example: i = 3 gives 00:03:00.
        std::snprintf(zeit, sizeof zeit, "%02d:%02d:00", (i / 60) % 24, i % 60);
        inhalt += "[Auto" + std::to_string(i) + "]\r\nAktiv=1\r\nZeit=" + (i == 2 ? "25:70" : zeit) + "\r\n";
    }
    SchreibeAtomar(f.Shop("Standard Webshop"), inhalt);
    TSetup& s = Oeffne();
    // the first 255 minus the unreadable one; never an upload at 00:00:00 for it
    EXPECT_EQ(s.Zeitplan().size(), 254u);
    // Auto2 is dropped, so grid row index 1 holds Auto3's 00:03:00, renumbered as 2.
    EXPECT_EQ(Raster(s)[1], "2|1|00:03:00");
    const std::string meldung = Cp1252(s.ZeitplanMeldung->text());
    EXPECT_FALSE(s.ZeitplanMeldung->isHidden());
    EXPECT_NE(meldung.find("Gespeichert sind 300 Upload-Zeiten"), std::string::npos) << meldung;
    EXPECT_NE(meldung.find("Auto2 : \"25:70\" ist keine gültige Uhrzeit"), std::string::npos) << meldung;
    s.accept();
    // Saving writes only the 254 rows kept. Sections from Auto255 up are removed, and Auto2 now
    // holds the former Auto3 time.
    EXPECT_EQ(Ini().LeseText("Autoupload", "Zeiten"), "254");
    EXPECT_TRUE(HatSektion(Ini(), "Auto254"));
    EXPECT_FALSE(HatSektion(Ini(), "Auto255"));
    EXPECT_FALSE(HatSektion(Ini(), "Auto300"));
    EXPECT_EQ(Ini().LeseText("Auto2", "Zeit"), "00:03:00");
}

TEST_F(AutoSeite, LetzteUebertragungBleibtBisSieGeaendertWird) {
    Ini().SchreibeText("Autoupload", "Letzter Upload", "10.12.2011 06:00:45");
    TSetup& s = Oeffne();
    // The field shows the stored value in day.month.year hours:minutes:seconds form.
    EXPECT_EQ(s.LetzteUebertragungEdit->text(), QText("10.12.2011 06:00:45"));
    // an upload that ends while the dialog is open keeps its time
    Ini().SchreibeText("Autoupload", "Letzter Upload", "11.12.2011 07:00:00");
    s.accept();
    EXPECT_EQ(Ini().LeseText("Autoupload", "Letzter Upload"), "11.12.2011 07:00:00");

    // A second window, opened on the same shop. Editing the field makes `accept()` write the new
    // value in the same text form.
    TSetup& t = f.Oeffne();
    t.LetzteUebertragungEdit->setDateTime(QDateTime(QDate(2011, 12, 1), QTime(5, 4, 3)));
    t.accept();
    EXPECT_EQ(Ini().LeseText("Autoupload", "Letzter Upload"), "01.12.2011 05:04:03");
}

// The fixture's `Oeffne()` is bypassed, so no time service is installed and the real
// TUpdateZeitEdit opens. Each handler is armed before the click that blocks in the dialog.
TEST_F(AutoSeite, DerZeitdialogSelbst) {
    f.Oeffne();
    TSetup& s = *f.setup;
    ASSERT_TRUE(s.WechsleSeite(TSetup::kAuto));
    s.show();
    BeimDialog<TUpdateZeitEdit>([](TUpdateZeitEdit& d) {
        EXPECT_EQ(d.windowTitle(), QText("UpdateZeitEdit"));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(d.AktivCheck->isChecked());
        EXPECT_EQ(d.ZeitEdit->time(), QTime(0, 0, 0));
        d.AktivCheck->setChecked(true);
        d.ZeitEdit->setTime(QTime(17, 45, 30));
        d.OkBtn->click();
    });
    s.ZeitNeuBtn->click();
    // A cancelled dialog must add nothing, so only 17:45:30 from the first opening remains.
    BeimDialog<TUpdateZeitEdit>([](TUpdateZeitEdit& d) {
        d.ZeitEdit->setTime(QTime(1, 0, 0));
        d.AbbrechenBtn->click();
    });
    s.ZeitNeuBtn->click();
    EXPECT_EQ(Raster(s), std::vector<std::string>{"1|1|17:45:30"});
}

// ---- autostart ----

// An autostart group that cannot make shortcuts.
struct KaputteGruppe : Autostartgruppe {
    // The path gets a "kaputt-" prefix inside the autostart folder, so it never matches an entry
    // the other tests create. Creating the shortcut always fails.
    fs::path Verknuepfung(std::string_view name) const override {
        return AutostartOrdner() / ("kaputt-" + std::string(name));
    }
    bool ErzeugeVerknuepfung(const fs::path&, const fs::path&, std::string_view) override { return false; }
};

TEST(Autostart, KnoepfeFolgenDenEintraegen) {
    struct Fall {
        const char* datei;
        const char* programm;
        const char* beschreibung;
        int seite;
        // A pointer to the TSetup member holding the button, so one loop can test both pages.
        QPushButton* TSetup::*knopf;
    };
    const std::vector<Fall> faelle = {
        {"KOLMASHOP Autoupload", "KOLMASHOPAU", "KOLMA2osCommerce-Autouploader", TSetup::kAuto,
         &TSetup::AutouploaderAutostartBtn},
        {"KOLMASHOP Checker", "Checker", "KOLMA2osCommerce-Checker", TSetup::kPflege,
         &TSetup::CheckerAutostartBtn},
    };
    for (const auto& fall : faelle) {
        SetupFenster f;
        TSetup& s = f.Oeffne();
        // The entry's path is the autostart folder, the file name from the case, and the
        // platform's ending.
        const fs::path eintrag = AutostartOrdner() / (fall.datei + std::string(AutostartEndung()));
        // Removed first, so the page has to enable the button.
        fs::remove(eintrag);
        QPushButton* knopf = s.*fall.knopf;
        // Disabled by hand, so that only the page switch can enable it again.
        knopf->setEnabled(false);
        if (fall.seite == TSetup::kPflege) {
            // page "&Pflege" needs the database; its button follows the entry all the same
            s.ZeigeVersion("");
        }
        s.WechsleSeite(fall.seite);
        // The enabling is checked only for page "Auto".
        if (fall.seite == TSetup::kAuto) {
            EXPECT_TRUE(knopf->isEnabled()) << fall.datei;
        }
        // Enabled by hand for both cases. A successful click creates the entry and disables the
        // button.
        knopf->setEnabled(true);
        knopf->click();
        EXPECT_FALSE(knopf->isEnabled()) << fall.datei;
#ifdef _WIN32
        // Windows: the created shortcut is read back for target, working folder and description.
        const auto ziel = test::LeseVerknuepfung(eintrag);
        ASSERT_TRUE(ziel) << fall.datei;
        EXPECT_EQ(ziel->programm, f.programm / (std::string(fall.programm) + ".exe"));
        EXPECT_EQ(ziel->arbeitsordner, f.programm);
        EXPECT_EQ(ziel->beschreibung, QText(fall.beschreibung).toStdWString());
#else
        // Other platforms: each expected line must appear whole, between two newlines, in the
        // written entry file.
        const std::string inhalt = LeseDatei(eintrag).value_or("");
        const std::string ziel = (f.programm / fall.programm).string();
        for (const std::string& zeile :
             {"Exec=\"" + ziel + "\"", "Path=" + f.programm.string() + "/",
              "Comment=" + std::string(fall.beschreibung), std::string("Type=Application")}) {
            EXPECT_NE(inhalt.find("\n" + zeile + "\n"), std::string::npos) << fall.datei << ": " << inhalt;
        }
#endif
        // Leaving page "Auto" and showing it again re-checks the entry, and that undoes the manual
        // enabling.
        if (fall.seite == TSetup::kAuto) {
            // the entry is there: shown again, the button stays disabled
            ASSERT_TRUE(s.WechsleSeite(TSetup::kInfo));
            knopf->setEnabled(true);
            ASSERT_TRUE(s.WechsleSeite(TSetup::kAuto));
            EXPECT_FALSE(knopf->isEnabled());
        }
        // Removed, so the next case and later tests start without the entry.
        fs::remove(eintrag);
    }
}

// A failed shortcut keeps the button enabled so it can be tried again, and shows no message.
TEST(Autostart, MisslungeneVerknuepfungLaesstDenKnopfFrei) {
    SetupFenster f;
    f.dienste.autostart = std::make_shared<KaputteGruppe>();
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kAuto));
    ASSERT_TRUE(s.AutouploaderAutostartBtn->isEnabled());
    s.AutouploaderAutostartBtn->click();
    EXPECT_TRUE(s.AutouploaderAutostartBtn->isEnabled());
    EXPECT_TRUE(f.person.protokoll.empty());  // no message either way
}

// ---- the SQL editor ----

struct Editor : ::testing::Test {
    // Makes sure the application object exists before a test builds an editor widget.
    Editor() { test::SetupApp(); }
    // The save dialog: records its call and answers with `antwort`.
    TSQLEditor::Speicherdialog Dialog() {
        // Counts the calls and records the folder and the proposed path. The reply is `antwort`,
        // where an empty reply means cancelled.
        return [this](const fs::path& o, const fs::path& v) {
            ++dialoge;
            ordner = o;
            vorschlag = v;
            return antwort;
        };
    }
    test::TempOrdner programm;
    test::GeskriptetePerson person;
    int dialoge = 0;
    fs::path ordner;
    fs::path vorschlag;
    std::optional<fs::path> antwort;
};

TEST_F(Editor, NeuesScriptFragtImOrdnerScripteNachDemNamen) {
    // An empty file name means a new script.
    TSQLEditor e("", programm.Pfad(), person, Dialog());
    EXPECT_EQ(e.windowTitle(), QText("SQL Editor : Neues Script"));
    EXPECT_TRUE(e.Memo->toPlainText().isEmpty());
    // The text includes non-ASCII characters, so the test also covers the cp1252 encoding on
    // saving.
    e.Memo->setPlainText(QText("UPDATE products SET products_status=1;\n-- Möbel \x80"));
    antwort = programm.Pfad() / "Scripte" / "aktivieren";
    // A new script has no name yet, so saving asks via the dialog.
    EXPECT_TRUE(e.Speichern());
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(ordner, programm.Pfad() / "Scripte");
    // The folder "Scripte" under the program folder is created before the dialog is shown.
    EXPECT_TRUE(fs::is_directory(ordner));
    // The proposal is the bare extension inside that folder. The answer "aktivieren" has no
    // extension, and ".SQL" is appended to it.
    EXPECT_EQ(vorschlag, ordner / ".SQL");
    // A successful save closes the editor as accepted.
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(e.Dateiname(), (ordner / "aktivieren.SQL").string());
    // cp1252, CR LF after every line
    EXPECT_EQ(LeseDatei(ordner / "aktivieren.SQL"),
              "UPDATE products SET products_status=1;\r\n-- M\xF6"
              "bel \x80\r\n");
}

// A named script whose file is missing opens empty and is written directly on saving, without the
// dialog.
TEST_F(Editor, VerschwundeneDateiWirdOhneFrageAngelegtVorhandeneUnveraendertGelesen) {
    const fs::path weg = programm.Pfad() / "weg.sql";
    {
        TSQLEditor e(weg.string(), programm.Pfad(), person, Dialog());
        EXPECT_EQ(e.windowTitle(), QText("SQL Editor : Script bearbeiten"));
        EXPECT_TRUE(e.Memo->toPlainText().isEmpty());
        e.Memo->setPlainText("DELETE FROM x;");
        EXPECT_TRUE(e.Speichern());
        EXPECT_EQ(dialoge, 0);
        EXPECT_EQ(LeseDatei(weg), "DELETE FROM x;\r\n");
    }
    // an existing file comes back byte for byte (a last line without CR LF gets one)
    const std::string inhalt =
        "SELECT 'M\xF6"
        "bel';\r\n\r\n\tUPDATE a SET b=1;\r\n";
    // An existing file is loaded and then saved without edits. Blank lines, tabs, bytes and CR LF
    // must come back unchanged.
    SchreibeAtomar(weg, inhalt);
    TSQLEditor e(weg.string(), programm.Pfad(), person, Dialog());
    EXPECT_TRUE(e.Speichern());
    EXPECT_EQ(LeseDatei(weg), inhalt);
    EXPECT_TRUE(person.protokoll.empty());
}

TEST_F(Editor, AbgebrochenerDialogUndNichtSchreibbareDateiLassenDenEditorOffen) {
    const fs::path unmoeglich = programm.Pfad() / "gibtsnicht" / "a.sql";
    // The parent folder does not exist, so writing fails.
    TSQLEditor e(unmoeglich.string(), programm.Pfad(), person, Dialog());
    e.Memo->setPlainText("SELECT 1;");
    EXPECT_FALSE(e.Speichern());
    ASSERT_EQ(person.Texte("Fehler").size(), 1u);
    EXPECT_NE(person.Texte("Fehler")[0].find("kann nicht geschrieben werden"), std::string::npos);
    // result() 0 means the editor was not closed.
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(e.Memo->toPlainText(), QText("SELECT 1;"));

    // `antwort` is unset, so the dialog cancels. The dialog proposed the current file name, and
    // that name stays.
    EXPECT_FALSE(e.SpeichernUnter());  // dialog cancelled
    EXPECT_EQ(vorschlag, unmoeglich);
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(e.Dateiname(), unmoeglich.string());

    // a character that cp1252 cannot hold would be lost: refused, the editor stays
    e.Memo->setPlainText(QString::fromUtf8("SELECT '\xCE\xA9';"));
    antwort = programm.Pfad() / "omega.sql";
    // Refused before writing, so no file appears and a second error is logged.
    EXPECT_FALSE(e.SpeichernUnter());
    EXPECT_FALSE(fs::exists(programm.Pfad() / "omega.sql"));
    EXPECT_EQ(person.Texte("Fehler").size(), 2u);
}

// A script made read-only is not replaced: the message says why, the
// editor stays open with its text.
TEST_F(Editor, SchreibgeschuetzteDateiBleibtUnveraendert) {
    const fs::path datei = programm.Pfad() / "nachher.sql";
    SchreibeAtomar(datei, "SELECT 1;\r\n");
    // Only read permissions remain, which makes the file read-only for its owner.
    fs::permissions(datei, fs::perms::owner_read | fs::perms::group_read);
    TSQLEditor e(datei.string(), programm.Pfad(), person, Dialog());
    e.Memo->setPlainText("DELETE FROM products;");
    EXPECT_FALSE(e.Speichern());
    ASSERT_EQ(person.Texte("Fehler").size(), 1u);
    // The message names the file in the program's text form, and says that it was left unchanged.
    EXPECT_EQ(person.Texte("Fehler")[0],
              "Die Datei " + TextAusPfad(datei) + " ist schreibgesch\xFCtzt. Sie wurde nicht ver\xE4ndert.");
    EXPECT_EQ(LeseDatei(datei), "SELECT 1;\r\n");
    EXPECT_EQ(e.result(), 0);
    EXPECT_EQ(e.Memo->toPlainText(), QText("DELETE FROM products;"));
}

TEST_F(Editor, SchriftTabulatorUndUmbruch) {
    TSQLEditor e("", programm.Pfad(), person, Dialog());
    EXPECT_EQ(e.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    // No wrapping, and a tab stop four spaces wide in the editor's font.
    EXPECT_DOUBLE_EQ(e.Memo->tabStopDistance(), e.Memo->fontMetrics().horizontalAdvance(' ') * 4);
    // 150 separate edits, every one can be undone
    for (int i = 0; i < 150; ++i) {
        // Each insertion goes through a fresh cursor, so each is a separate undo step, and all 150
        // must be undoable.
        QTextCursor c(e.Memo->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QString::number(i % 10));
    }
    for (int i = 0; i < 150; ++i) e.Memo->undo();
    EXPECT_TRUE(e.Memo->toPlainText().isEmpty());
    // keywords are emphasised, other words not
    e.Memo->setPlainText("select spalte from tabelle");
    const QTextBlock block = e.Memo->document()->firstBlock();
    // Looks up the layout's format ranges covering a position. In "select spalte from tabelle",
    // position 0 lies in "select", 8 in "spalte" and 15 in "from".
    auto fett = [&](int position) {
        for (const auto& r : block.layout()->formats()) {
            if (position >= r.start && position < r.start + r.length)
                return r.format.fontWeight() == QFont::Bold;
        }
        return false;
    };
    EXPECT_TRUE(fett(0));
    EXPECT_FALSE(fett(8));
    EXPECT_TRUE(fett(15));
}

TEST(ScriptSeite, BearbeitenUebernimmtDenGespeichertenNamenAbbrechenNichts) {
    SetupFenster f;
    f.Ini("Standard Webshop").SchreibeText("SQL", "Vor Export", "/alt/vor.sql");
    // The save service ignores the proposal and always answers "neu.SQL" in the folder it was
    // given.
    f.dienste.speichereScriptUnter = [&](const fs::path& ordner, const fs::path&) {
        return std::optional<fs::path>(ordner / "neu.SQL");
    };
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kScript));
    s.show();
    // The button is enabled because the shop file names a script for slot 0.
    EXPECT_TRUE(s.ScriptBearbeitenBtn[0]->isEnabled());
    BeimDialog<TSQLEditor>([](TSQLEditor& e) {
        EXPECT_EQ(e.windowTitle(), QText("SQL Editor : Script bearbeiten"));
        e.Memo->setPlainText("SELECT 1;");
        e.SpeichernUnterBtn->click();
    });
    // Opens the editor on the stored script. There, "Speichern unter" writes neu.SQL through the
    // service.
    s.ScriptBearbeitenBtn[0]->click();
    const fs::path neu = f.programm / "Scripte" / "neu.SQL";
    // The page takes over the newly saved path and ticks the slot's checkbox. The path shows that
    // the service was given the folder "Scripte".
    EXPECT_EQ(s.ScriptEdit[0]->text().toStdString(), neu.string());
    EXPECT_TRUE(s.ScriptCheck[0]->isChecked());
    BeimDialog<TSQLEditor>([](TSQLEditor& e) {
        EXPECT_EQ(e.Memo->toPlainText(), QText("SELECT 1;"));
        e.Memo->setPlainText("SELECT 2;");
        e.AbbrechenBtn->click();
    });
    // The editor reopens on neu.SQL. Cancelling keeps both the path and the file's content.
    s.ScriptBearbeitenBtn[0]->click();
    EXPECT_EQ(s.ScriptEdit[0]->text().toStdString(), neu.string());
    EXPECT_EQ(LeseDatei(neu), "SELECT 1;\r\n");
}

// ---- backup and restore ----

// Before a file is offered for a restore: is it an SQL script at all?
TEST(SqlScript, NurTextMitSqlAnweisungen) {
    using namespace std::string_literals;
    test::TempOrdner ordner;
    // Over 70 KiB in one statement, so that the first statement runs past the head the check
    // reads.
    const std::string langesInsert = "INSERT INTO t VALUES ('" + std::string(70 * 1024, 'x') + "');\n";
    struct Fall {
        const char* name;
        std::string inhalt;
        std::string grund;  // empty: a script
    };
    // Each case carries the expected reason, and an empty reason means the file is accepted.
    // Literals with the `s` suffix keep their embedded NUL bytes.
    const std::vector<Fall> faelle = {
        {"Textdatei",
         "Liebe Kunden,\r\nunser Laden ist ab Montag wieder ge\xF6"
         "ffnet.\r\n",
         "sie enth\xE4lt keine SQL-Anweisung"},
        {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s, "sie enth\xE4lt Bin\xE4rdaten"},
        {"binaer ohne NUL", std::string(200, '\x01') + "SELECT 1;", "sie enth\xE4lt Bin\xE4rdaten"},
        {"leer", "", "sie ist leer"},
        {"nur Kommentare", "-- Sicherung\n# nichts\n/* auch nichts */\n\n",
         "sie enth\xE4lt nur Kommentare oder Leerzeilen"},
        {"UTF-16", "\xFF\xFE-\0-\0 \0M\0y\0S\0Q\0L\0"s,
         "sie ist in UTF-16 oder UTF-32 gespeichert; bitte als "
         "ANSI- oder UTF-8-Text speichern"},
        {"mariadb-dump",
         "/*M!999999\\- enable the sandbox mode */\n-- MariaDB dump 10.19\n/*!40101 SET "
         "@OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
         "DROP TABLE IF EXISTS `t`;\nCREATE TABLE `t` (b blob);\nINSERT INTO `t` VALUES ('\\0\x01\x02');\n",
         ""},
        {"UTF-8 mit BOM", "\xEF\xBB\xBFUPDATE products SET products_status=1;\r\n", ""},
        {"erste Anweisung laenger als der Kopf", "-- eins\n" + langesInsert, ""},
        {"kleingeschrieben ohne Semikolon", "  select 1", ""},
    };
    for (const Fall& f : faelle) {
        const fs::path datei = ordner.Pfad() / "f.SQL";
        SchreibeAtomar(datei, f.inhalt);
        EXPECT_EQ(PruefeSqlScript(datei), f.grund) << f.name;
    }
    // A missing file throws; it does not return a reason.
    EXPECT_THROW(PruefeSqlScript(ordner.Pfad() / "fehlt.SQL"), std::runtime_error);
}

TEST(Sicherungskopf, HerkunftUndDatenbank) {
    using H = Sicherungskopf::Herkunft;
    struct Fall {
        const char* kopf;
        H herkunft;
        std::optional<std::string> datenbank;
        std::optional<std::string> wechsel;
    };
    // Header cases: the program's own backup header, a dump header naming its database, and a dump
    // header with an empty name. In the last, the name comes from a later USE, with a doubled
    // backtick read as one. A file of unknown origin gets no database and no switch, even when it
    // has a USE.
    const std::vector<Fall> faelle = {
        {"-- KOLMASHOP Datenbanksicherung\r\n-- Datenbank : shop_a\r\n-- Server : 10\r\n", H::Kolmashop,
         "shop_a", std::nullopt},
        {"-- MariaDB dump 10.19  Distrib 10.11.6-MariaDB\n--\n-- Host: 127.0.0.1    Database: shop_b\n",
         H::MariadbDump, "shop_b", std::nullopt},
        {"-- MySQL dump 10.13\n-- Host: localhost    Database: \n\nCREATE DATABASE x;\nUSE `sh``op`;\n",
         H::MariadbDump, "sh`op", "sh`op"},
        {"CREATE TABLE t (i int);\nUSE spaeter;\n", H::Unbekannt, std::nullopt, std::nullopt},
        {"", H::Unbekannt, std::nullopt, std::nullopt},
    };
    test::TempOrdner ordner;
    for (const auto& fall : faelle) {
        SchreibeAtomar(ordner.Pfad() / "k.SQL", fall.kopf);
        const Sicherungskopf k = LeseSicherungskopf(ordner.Pfad() / "k.SQL");
        EXPECT_EQ(k.herkunft, fall.herkunft) << fall.kopf;
        EXPECT_EQ(k.datenbank, fall.datenbank) << fall.kopf;
        EXPECT_EQ(k.wechselZu, fall.wechsel) << fall.kopf;
    }
    // As with the script check, a missing file throws.
    EXPECT_THROW(LeseSicherungskopf(ordner.Pfad() / "fehlt.SQL"), std::runtime_error);
}

// The end of a file written by mariadb-dump; a file of unknown origin tells nothing.
TEST(Sicherungskopf, VollstaendigkeitFremderDateien) {
    const std::string dump =
        "-- MariaDB dump 10.19\n--\n-- Host: h    Database: d\n\nCREATE TABLE `a` (\n  `i` "
        "int\n);\nINSERT INTO `a` VALUES (1);\n";
    struct Fall {
        const char* name;
        std::string inhalt;
        std::string grund;
    };
    // A dump passes only with its closing "-- Dump completed" line, with or without a final
    // newline. Without it, the reason quotes the last statement. A file of unknown origin passes,
    // and so does a file in the program's own format whose header gives no table count.
    const std::vector<Fall> faelle = {
        {"mariadb-dump ganz", dump + "\n-- Dump completed on 2011-03-02 16:30:00\n", ""},
        {"mariadb-dump ohne Zeilenende", dump + "-- Dump completed on 2011-03-02 16:30:00", ""},
        {"mariadb-dump abgeschnitten", dump,
         "ihre Schlusszeile \"-- Dump completed\" fehlt, sie endet mit \"INSERT INTO `a` VALUES (1);\""},
        {"fremd", "CREATE TABLE t (i int);\nINSERT INTO t VAL", ""},
        {"KOLMASHOP ohne Tabellenzahl im Kopf",
         "-- KOLMASHOP Datenbanksicherung\r\nCREATE TABLE `t` (\r\n);\r\n/*!40101 SET "
         "SQL_MODE=@KOLMA_SQL_MODE */;\r\n",
         ""},
    };
    test::TempOrdner ordner;
    for (const auto& fall : faelle) {
        SchreibeAtomar(ordner.Pfad() / "k.SQL", fall.inhalt);
        EXPECT_EQ(
            PruefeSicherungVollstaendig(ordner.Pfad() / "k.SQL", LeseSicherungskopf(ordner.Pfad() / "k.SQL")),
            fall.grund)
            << fall.name;
    }
}

// ---- the safety limit ----

// What a person sees of a held-back upload on page "&Pflege", the release after
// a Yes only, its withdrawal, and "&OK" that never writes a release an upload used up.
TEST(Sicherheitsgrenze, FreigabeGiltNurNachJaUndWirdVonOkNichtErneuert) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank shop("osc");
    SetupFenster f;
    const IniDatei ini = f.Ini("Osc");
    test::SchreibeVerbindung(ini, shop.Daten(), 1);
    const std::string freigabe = "Sicherheitsgrenze Freigabe";
    // Returns the text of a label or a button as cp1252 bytes, so it can be compared with the
    // literals.
    const auto text = [](const QWidget* w) {
        if (const auto* l = qobject_cast<const QLabel*>(w)) return Cp1252(l->text());
        return Cp1252(qobject_cast<const QPushButton*>(w)->text());
    };

    // no upload held back: nothing to release
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kPflege));
    EXPECT_EQ(text(s.FreigabeLabel), "Kein Upload wurde von der Sicherheitsgrenze zurückgehalten.");
    EXPECT_EQ(text(s.FreigabeBtn), "Freigabe");
    EXPECT_FALSE(s.FreigabeBtn->isEnabled());
    EXPECT_FALSE(s.FreigabeBtn->autoDefault());

    // an upload held back meanwhile: shown when the page is shown again
    ini.SchreibeInt("Setup", "Sicherheitsgrenze zurückgehalten", 1698);
    ini.SchreibeText("Setup", "Sicherheitsgrenze zurückgehalten am", "13.12.2026 06:00:00");
    ASSERT_TRUE(s.WechsleSeite(TSetup::kInfo));
    ASSERT_TRUE(s.WechsleSeite(TSetup::kPflege));
    const std::string zurueck =
        "Der Upload vom 13.12.2026 06:00:00 wurde zurückgehalten: 1698 Artikel des Shops fehlen in der "
        "Exportdatei und behalten ihren Status.";
    EXPECT_EQ(text(s.FreigabeLabel), zurueck);
    ASSERT_TRUE(s.FreigabeBtn->isEnabled());

    // No (the safe answer) writes nothing
    s.FreigabeBtn->click();
    ASSERT_EQ(f.person.Texte("Frage").size(), 1u);
    // The question repeats the held-back count.
    EXPECT_NE(f.person.Texte("Frage")[0].find("(beim letzten Mal 1698 Artikel)"), std::string::npos);
    EXPECT_FALSE(ini.HatSchluessel("Setup", freigabe));
    EXPECT_EQ(text(s.FreigabeBtn), "Freigabe");

    // A queued Yes writes the release as "1" and extends the label with its effect.
    f.person.antworten = {true};
    s.FreigabeBtn->click();
    EXPECT_EQ(ini.LeseText("Setup", freigabe, ""), "1");
    EXPECT_EQ(text(s.FreigabeLabel), zurueck +
                                         "\nFreigegeben: Der nächste Upload behandelt die Artikel, die in "
                                         "seiner Exportdatei fehlen, als inaktiv.");
    EXPECT_EQ(text(s.FreigabeBtn), "Freigabe zurücknehmen");

    // withdrawn without a question
    s.FreigabeBtn->click();
    EXPECT_EQ(f.person.Texte("Frage").size(), 2u);
    EXPECT_FALSE(ini.HatSchluessel("Setup", freigabe));
    EXPECT_EQ(text(s.FreigabeBtn), "Freigabe");

    // released again; an upload uses it up before "&OK"
    f.person.antworten = {true};
    s.FreigabeBtn->click();
    ASSERT_TRUE(ini.HatSchluessel("Setup", freigabe));
    // Deleting the key stands for an upload that used the release. `accept()` must not write it
    // again.
    ini.LoescheSchluessel("Setup", freigabe);
    s.accept();
    EXPECT_FALSE(ini.HatSchluessel("Setup", freigabe));
}

struct SicherungSeite : ::testing::Test {
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        // A shop database filled with sample data, and an empty database to restore into.
        shop = std::make_unique<TestDatenbank>("xtc");
        shop->Con().Ausfuehren(test::BeispielShopSql(Shoptyp::XtCommerce, test::Umfang{4, 6, 8, 1}));
        leer = std::make_unique<TestDatenbank>();
        test::SchreibeVerbindung(f.Ini("Xtc"), shop->Daten(), 2);
        // With a fixed clock, the backup's file name is predictable: the shop name plus date and
        // hour-minute, without seconds.
        f.dienste.uhr = [] { return Zeitpunkt{2011, 3, 2, 16, 30, 12}; };
        // Records the folder offered and returns `wahl`. An unset `wahl` means the file dialog was
        // cancelled.
        f.dienste.waehleSicherung = [this](const fs::path& ordner) {
            gewaehltIn = ordner;
            return wahl;
        };
    }
    fs::path Sicherung() const { return f.programm / "Sicherungen" / "Xtc - 2011-03-02 16-30.SQL"; }
    SetupFenster f;
    std::unique_ptr<TestDatenbank> shop;
    std::unique_ptr<TestDatenbank> leer;
    std::optional<fs::path> wahl;
    fs::path gewaehltIn;
};

TEST_F(SicherungSeite, SicherungInLeereDatenbankGibtGleicheTabellenFehlerhafteAnweisungWirdUebersprungen) {
    TSetup& s = f.Oeffne();
    ASSERT_EQ(s.ShopCombo->currentText(), QText("Xtc"));
    s.SicherungErstellenBtn->click();
    EXPECT_EQ(f.person.Texte("Information"),
              std::vector<std::string>{"Eine Sicherung der Shop-Datenbank wurde erstellt\r\n\r\nDateiname : "
                                       "Xtc - 2011-03-02 16-30.SQL"});
    ASSERT_TRUE(fs::exists(Sicherung()));
#ifndef _WIN32  // Windows: the folder's access list decides
    // On other platforms the backup may be read and written by its owner only.
    EXPECT_EQ(fs::status(Sicherung()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif

    // one faulty statement before every table of the file
    std::string inhalt = *LeseDatei(Sicherung());
    // Only the first table marker is used, so exactly one failing INSERT goes in. That matches the
    // one failed statement in the later warning.
    const auto stelle = inhalt.find("\r\n--\r\n-- Tabelle ");
    ASSERT_NE(stelle, std::string::npos);
    inhalt.insert(stelle, "\r\nINSERT INTO gibtsnicht VALUES (1);");
    SchreibeAtomar(Sicherung(), inhalt);

    s.DatenbankCombo->setEditText(QString::fromStdString(leer->Name()));
    wahl = Sicherung();
    f.person.antworten = {true};
    s.WiederherstellenBtn->click();
    EXPECT_EQ(gewaehltIn, f.programm / "Sicherungen");
    // Exactly one question is asked. It names the file, the target database, and the database the
    // header records as the backup's source.
    ASSERT_EQ(f.person.Texte("Frage").size(), 1u);
    const std::string frage = f.person.Texte("Frage")[0];
    EXPECT_NE(frage.find(Sicherung().string()), std::string::npos) << frage;
    EXPECT_NE(frage.find("in die Datenbank \"" + leer->Name() + "\""), std::string::npos) << frage;
    EXPECT_NE(frage.find("eine Sicherung der Datenbank \"" + shop->Name() + "\""), std::string::npos)
        << frage;
    // The file has the program's own header, so the question adds no note about a foreign file.
    EXPECT_EQ(frage.find("keine Sicherung von KOLMASHOP"), std::string::npos) << frage;

    ASSERT_EQ(f.person.Texte("Warnung").size(), 1u) << f.person.Texte("Fehler").size();
    const std::string meldung = f.person.Texte("Warnung")[0];
    // rfind(…, 0) == 0 is a starts-with check. A restore with failures ends in a warning, not an
    // information message.
    EXPECT_EQ(meldung.rfind("Eine Sicherung der Shop-Datenbank wurde wiederhergestellt\r\n\r\nDateiname : " +
                                Sicherung().string() + "\r\n\r\n1 Anweisung(en) sind fehlgeschlagen",
                            0),
              0u)
        << meldung;
    // Every statement except the inserted one went through, so both databases hold the same tables
    // and checksums.
    EXPECT_EQ(Pruefsummen(leer->Con(), Tabellen(leer->Con())),
              Pruefsummen(shop->Con(), Tabellen(shop->Con())));
    const std::string log = LeseDatei(f.programm / "Log" / "KOLMASHOP.LOG").value_or("");
    EXPECT_NE(log.find("Script-Fehler : INSERT INTO gibtsnicht VALUES (1)"), std::string::npos) << log;
    EXPECT_NE(log.find("Wiederherstellung beendet : "), std::string::npos) << log;
}

// A backup cut off while it was written or copied: refused before the
// question, and the shop's tables stay as they are.
TEST_F(SicherungSeite, AbgeschnitteneSicherungWirdNichtEingespielt) {
    TSetup& s = f.Oeffne();
    s.SicherungErstellenBtn->click();
    ASSERT_TRUE(fs::exists(Sicherung()));
    const std::string ganz = *LeseDatei(Sicherung());
    // The number of tables the backup's header is expected to state, used in the expected reasons.
    const std::size_t tabellen = Tabellen(shop->Con()).size();
    EXPECT_EQ(PruefeSicherungVollstaendig(Sicherung(), LeseSicherungskopf(Sicherung())), "");
    const auto vorher = Pruefsummen(shop->Con(), Tabellen(shop->Con()));
    ASSERT_GT(shop->Con().Abfrage("SELECT products_id FROM products").Anzahl(), 0u);

    // Three cut points on the complete text: right after products' DROP TABLE, 60 bytes into its
    // INSERT, and just before the closing lines.
    const std::string drop = "DROP TABLE IF EXISTS `products`;\r\n";
    const std::size_t nachDrop = ganz.find(drop) + drop.size();
    const std::size_t insert = ganz.find("INSERT INTO `products` (");
    const std::size_t schluss = ganz.rfind("\r\n/*!40014 SET FOREIGN_KEY_CHECKS");
    ASSERT_NE(ganz.find(drop), std::string::npos);
    ASSERT_NE(insert, std::string::npos);
    ASSERT_NE(schluss, std::string::npos);
    struct Fall {
        const char* name;
        std::size_t laenge;
        std::string grund;
    };
    // The first two cuts miss tables that the header counts. The third keeps all tables but loses
    // the closing lines, and the reason quotes the file's last statement.
    const std::vector<Fall> faelle = {
        {"nach DROP TABLE", nachDrop, "ihr Kopf nennt " + std::to_string(tabellen) + " Tabellen"},
        {"in einem INSERT", insert + 60, "ihr Kopf nennt " + std::to_string(tabellen) + " Tabellen"},
        {"vor den Schlusszeilen", schluss, "ihre Schlusszeilen fehlen, sie endet mit \"/*!40000 ALTER TABLE"},
    };
    // The database of the shop itself is the one to restore into.
    s.DatenbankCombo->setEditText(QString::fromStdString(shop->Name()));
    wahl = f.programm / "Sicherungen" / "abgeschnitten.SQL";
    for (const auto& fall : faelle) {
        SchreibeAtomar(*wahl, ganz.substr(0, fall.laenge));
        // Cleared, so that each case counts only its own messages.
        f.person.protokoll.clear();
        f.person.antworten = {true};
        s.WiederherstellenBtn->click();
        // Refused before the question, with one error, no information message, and unchanged
        // checksums.
        EXPECT_TRUE(f.person.Texte("Frage").empty()) << fall.name;
        const auto fehler = f.person.Texte("Fehler");
        ASSERT_EQ(fehler.size(), 1u) << fall.name;
        EXPECT_EQ(fehler[0].rfind("Rückspielen der Sicherung fehlgeschlagen.\r\n\r\nDie Datei " +
                                      TextAusPfad(*wahl) + " ist unvollständig : " + fall.grund,
                                  0),
                  0u)
            << fehler[0];
        EXPECT_NE(fehler[0].find("Es wurde nichts eingespielt."), std::string::npos) << fehler[0];
        EXPECT_TRUE(f.person.Texte("Information").empty()) << fall.name;
        EXPECT_EQ(Pruefsummen(shop->Con(), Tabellen(shop->Con())), vorher) << fall.name;

        // The script runner refuses it as well, before its first statement.
        TransferLog log(f.programm);
        // The runner checks too, and throws before touching the database.
        EXPECT_THROW(SpieleSicherungEin(shop->Con(), log, *wahl), std::runtime_error) << fall.name;
        EXPECT_EQ(Pruefsummen(shop->Con(), Tabellen(shop->Con())), vorher) << fall.name;
    }
}

// A restore in which not one statement went through is no success.
TEST_F(SicherungSeite, OhneEineGelungeneAnweisungFehlgeschlagen) {
    TSetup& s = f.Oeffne();
    wahl = f.programm / "Sicherungen" / "nichts.SQL";
    fs::create_directories(wahl->parent_path());
    // Two statements, both on tables that do not exist.
    SchreibeAtomar(*wahl, "INSERT INTO gibtsnicht VALUES (1);\r\nINSERT INTO gibtsauchnicht VALUES (2);\r\n");
    s.DatenbankCombo->setEditText(QString::fromStdString(leer->Name()));
    f.person.antworten = {true};
    s.WiederherstellenBtn->click();
    // The file passes the checks, so the question is asked and answered Yes.
    ASSERT_EQ(f.person.Texte("Frage").size(), 1u);
    EXPECT_TRUE(f.person.Texte("Information").empty());
    EXPECT_TRUE(f.person.Texte("Warnung").empty());
    const auto fehler = f.person.Texte("Fehler");
    ASSERT_EQ(fehler.size(), 1u);
    // With no statement executed, the result is an error, not a warning, and it names the count
    // and the first failure.
    EXPECT_EQ(
        fehler[0].rfind("Rückspielen der Sicherung fehlgeschlagen.\r\n\r\nMeldung : \r\nKeine Anweisung "
                        "der Sicherung wurde ausgeführt (2 fehlgeschlagen, zuerst : ",
                        0),
        0u)
        << fehler[0];
    const std::string log = LeseDatei(f.programm / "Log" / "KOLMASHOP.LOG").value_or("");
    EXPECT_NE(log.find(":@  "), std::string::npos) << log;
    // The log's closing line gives 0 executed and 2 failed.
    EXPECT_NE(log.find("Wiederherstellung beendet : 0 Anweisungen ausgef\xFChrt, 2 fehlgeschlagen"),
              std::string::npos)
        << log;
}

// A picture or a letter chosen by mistake is refused before the question;
// the script runner refuses it as well, and its log line quotes no raw bytes.
TEST_F(SicherungSeite, DateiOhneSqlWirdNichtAngebotenUndNichtEingespielt) {
    using namespace std::string_literals;
    TSetup& s = f.Oeffne();
    s.DatenbankCombo->setEditText(QString::fromStdString(leer->Name()));
    const struct {
        const char* name;
        std::string inhalt;
        const char* grund;
    } faelle[] = {
        {"Brief.SQL", "Sehr geehrte Damen und Herren,\r\nanbei die Preise.\r\n",
         "sie enth\xE4lt keine SQL-Anweisung"},
        {"Bild.SQL", "\xFF\xD8\xFF\xE0\0\x10JFIF\0;DROP TABLE x;\x01\x02"s, "sie enth\xE4lt Bin\xE4rdaten"},
    };
    fs::create_directories(f.programm / "Sicherungen");
    for (const auto& fall : faelle) {
        // Labels every failure in this iteration with the file's name.
        SCOPED_TRACE(fall.name);
        wahl = f.programm / "Sicherungen" / fall.name;
        SchreibeAtomar(*wahl, fall.inhalt);
        f.person.protokoll.clear();
        f.person.antworten = {true};
        s.WiederherstellenBtn->click();
        EXPECT_TRUE(f.person.Texte("Frage").empty());
        EXPECT_TRUE(f.person.Texte("Information").empty());
        // The dialog refuses before the question and adds the reason from the script check to the
        // error.
        EXPECT_EQ(f.person.Texte("Fehler"),
                  std::vector<std::string>{"R\xFC"
                                           "ckspielen der Sicherung fehlgeschlagen.\r\n\r\nDie Datei " +
                                           TextAusPfad(*wahl) + " ist kein SQL-Script : " + fall.grund +
                                           ".\r\n\r\nEs wurde nichts eingespielt."});

        TransferLog log(f.programm);
        // The runner refuses the same file, and the empty database stays without tables.
        EXPECT_THROW(SpieleSicherungEin(leer->Con(), log, *wahl), std::runtime_error);
        EXPECT_TRUE(Tabellen(leer->Con()).empty());
        const std::string logtext = LeseDatei(log.LogPfad()).value_or("");
        EXPECT_NE(logtext.find("ist kein SQL-Script : "), std::string::npos) << logtext;
        // The reason is logged without raw bytes from the file, and before any line that starts
        // the restore.
        EXPECT_EQ(logtext.find('\0'), std::string::npos);
        EXPECT_EQ(logtext.find("Beginne Wiederherstellung"), std::string::npos) << logtext;
    }
}

TEST_F(SicherungSeite, OhneJaUndMitFremderDateiWirdNichtsEingespielt) {
    const fs::path fremd = f.programm / "fremd.sql";
    fs::create_directories(f.programm);
    SchreibeAtomar(fremd, "CREATE TABLE fremd (i int);\r\n");
    TSetup& s = f.Oeffne();
    s.DatenbankCombo->setEditText(QString::fromStdString(leer->Name()));
    wahl = fremd;
    // The empty answer list gives No. The question warns that the file is not a backup in a known
    // format, and nothing is written.
    s.WiederherstellenBtn->click();  // the safe answer: No
    ASSERT_EQ(f.person.Texte("Frage").size(), 1u);
    EXPECT_NE(f.person.Texte("Frage")[0].find("keine Sicherung von KOLMASHOP oder mariadb-dump"),
              std::string::npos);
    EXPECT_TRUE(Pruefsummen(leer->Con(), Tabellen(leer->Con())).empty());
    EXPECT_TRUE(f.person.Texte("Information").empty());

    // With `wahl` unset the file dialog cancels: no message, so the log still holds only the first
    // question.
    wahl.reset();  // the file dialog cancelled: nothing at all
    s.WiederherstellenBtn->click();
    EXPECT_EQ(f.person.protokoll.size(), 1u);
}

TEST_F(SicherungSeite, FehlschlaegeWerdenGemeldetUndHinterlassenKeineDatei) {
    TSetup& s = f.Oeffne();
    // Port 1 makes the backup's connection fail, and an error is shown.
    s.PortEdit->setText("1");
    s.SicherungErstellenBtn->click();
    s.PortEdit->setText(QString::number(shop->Daten().port));
    s.DatenbankCombo->setEditText("");
    wahl = f.programm / "Sicherungen" / "x.SQL";
    fs::create_directories(wahl->parent_path());
    SchreibeAtomar(*wahl,
                   "-- KOLMASHOP Datenbanksicherung\r\n-- Tabellen : 0\r\n"
                   "/*!40101 SET SQL_MODE=@KOLMA_SQL_MODE */;\r\n");
    // An empty database name is refused before the question.
    s.WiederherstellenBtn->click();  // no database typed in
    s.DatenbankCombo->setEditText(QString::fromStdString(leer->Name()));
    s.PortEdit->setText("1");
    f.person.antworten = {true};
    // This time the question is asked and answered Yes, and the connection on port 1 fails.
    s.WiederherstellenBtn->click();  // no connection
    const auto fehler = f.person.Texte("Fehler");
    ASSERT_EQ(f.person.Texte("Frage").size(), 1u);
    // Three errors but one question: only the third attempt got as far as asking.
    ASSERT_EQ(fehler.size(), 3u);
    EXPECT_EQ(fehler[0].rfind("Erstellung der Sicherung fehlgeschlagen.", 0), 0u) << fehler[0];
    EXPECT_EQ(fehler[1].rfind("Rückspielen der Sicherung fehlgeschlagen.", 0), 0u) << fehler[1];
    EXPECT_EQ(fehler[2].rfind("Rückspielen der Sicherung fehlgeschlagen.", 0), 0u) << fehler[2];
    EXPECT_FALSE(fs::exists(Sicherung()));
    // The folder holds only the test's x.SQL, so the failed backup left no file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.programm / "Sicherungen"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kolma
