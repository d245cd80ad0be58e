// The log viewer as a person sees it: caption, jumps from warning to error,
// search, saved copy, printing and the mail hand-over.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QUrlQuery>
#include <cstdlib>
#include <fstream>

#include "core/ui/QtText.h"
#include "setup/ui/LogMail.h"
#include "setup/ui/LogView.h"
#include "setup/ui/ShowLogAction.h"
#include "setup/ui/SuchDialog.h"
#include "setup/ui/ZeilenMemo.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/QtTesthilfe.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

// the fixed-pitch font that comes with the programs
QApplication& App() {
    // Called from each test's SetUp, so the application exists before the first widget is built.
    return test::TestApp(true);
}

// A run's log: a warning in line 5, an error in line 9 (cp1252, CR LF).
const std::vector<std::string> kLauf = {
    "KOLMASHOP II V.2.2.1.0",
    "Programmpfad : /opt/KOLMA/OSC",
    " Parameter 1 : AE_11121530",
    ":)  11.12.2026  -  17:05:33 : Verbindung zu MySQL-Server hergestellt.",
    ":|  11.12.2026  -  17:05:34 : Artikel 4711 hat keinen Preis",
    ":)  11.12.2026  -  17:05:35 : Meldung: Übertragung läuft",
    "Es wird Preisstufe 1 verwendet",
    ":)  11.12.2026  -  17:05:36 : Zweite Meldung",
    ":@  11.12.2026  -  17:05:37 : Fehler bei Datenbankverbindung",
    ":)  11.12.2026  -  17:05:38 : Ende",
};

// Ends every line with CR LF, the last one too: {"a", "b"} gives "a\r\nb\r\n", and an empty list
// gives an empty string. MailCarriesSubjectAndLogAsBody relies on this trailing CR LF when it
// appends one to the mail body.
std::string AlsDatei(const std::vector<std::string>& zeilen) {
    std::string inhalt;
    for (const auto& z : zeilen) inhalt += z + "\r\n";
    return inhalt;
}

// Each test gets its own temporary folder for the log and a scripted person whose protokoll the
// tests read to see which messages the viewer showed.
class LogViewTest : public ::testing::Test {
  protected:
    void SetUp() override { App(); }

    // Writes the content in binary mode, so CR LF and cp1252 bytes reach the file unchanged. It
    // then reads the file back with LeseZeilen and hands the viewer both the path and the lines.
    // The result of LeseZeilen is dereferenced without a check, so the read must succeed. Every
    // call writes the same file name, so a later call overwrites the file of an earlier view.
    std::unique_ptr<TLogView> Oeffne(const std::string& inhalt, Shoptyp shoptyp = Shoptyp::OsCommerce,
                                     LogViewDialoge dialoge = {}) {
        // The expected titles, the save proposal and the mail subject all contain this fixed name.
        pfad_ = ordner_.Pfad() / "ae_11121530.LOG";
        std::ofstream(pfad_, std::ios::binary) << inhalt;
        return std::make_unique<TLogView>(shoptyp, pfad_, *LeseZeilen(pfad_), person_, std::move(dialoge));
    }
    // Shortcut for line lists; the shop type is always osCommerce here.
    std::unique_ptr<TLogView> Oeffne(const std::vector<std::string>& zeilen, LogViewDialoge dialoge = {}) {
        return Oeffne(AlsDatei(zeilen), Shoptyp::OsCommerce, std::move(dialoge));
    }

    // Returns the 1-based number of the line where the selection starts, or 0 without a selection.
    // A selection in block 4 gives 5, the warning line of kLauf.
    static int AusgewaehlteZeile(const TLogView& ansicht) {
        const QTextCursor c = ansicht.LogMemo()->textCursor();
        return c.hasSelection()
                   ? ansicht.LogMemo()->document()->findBlock(c.selectionStart()).blockNumber() + 1
                   : 0;
    }
    // Turns the selection back into cp1252 bytes so it can be compared with the entries of kLauf.
    static std::string Auswahl(const TLogView& ansicht) {
        return Cp1252(ansicht.LogMemo()->textCursor().selectedText());
    }

    test::TempOrdner ordner_;
    test::GeskriptetePerson person_;
    // Set by Oeffne; SavedCopyIsTheFileByteForByte reads it to check that the original file stays
    // as written.
    fs::path pfad_;
};

// Shop types 1 to 3 get their own name in both the window title and the caption label. Types 0 and
// 4 both fall back to the generic Webshop title.
TEST_F(LogViewTest, CaptionAndTitleFollowTheShopType) {
    const struct {
        int shoptyp;
        const char* titel;
    } faelle[] = {{1, "KOLMA 2 osCommerce"},
                  {2, "KOLMA 2 xt:Commerce"},
                  {3, "KOLMA 2 VirtueMart"},
                  {0, "KOLMA 2 Webshop"},
                  {4, "KOLMA 2 Webshop"}};
    // Each case opens a new view, and Oeffne rewrites the same log file each time.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.shoptyp);
        const auto ansicht = Oeffne(AlsDatei(kLauf), static_cast<Shoptyp>(fall.shoptyp));
        // The title appends the file name, in quotes, after " LogViewer : ".
        EXPECT_EQ(Cp1252(ansicht->windowTitle()),
                  std::string(fall.titel) + " LogViewer : \"ae_11121530.LOG\"");
        EXPECT_EQ(Cp1252(ansicht->TitelLabel()->text()), fall.titel);
    }
}

TEST_F(LogViewTest, ShowsTheLogReadOnlyWithItsActions) {
    const auto ansicht = Oeffne(kLauf);
    const ZeilenMemo& memo = *ansicht->LogMemo();
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(memo.font()).fixedPitch());
    // Only a lower bound is checked for the gutter width.
    EXPECT_GE(memo.GutterBreite(), 80);
    // kLauf has ten lines; the CR LF after the last one must not add an empty eleventh block.
    EXPECT_EQ(memo.document()->blockCount(), 10);
    EXPECT_EQ(Cp1252(memo.document()->findBlockByNumber(5).text()), kLauf[5]);  // umlauts arrive as such

    // The & in a caption marks the mnemonic letter and is part of the text that is compared.
    const struct {
        QAction* aktion;
        const char* caption;
    } aktionen[] = {{ansicht->LogDruckenAction(), "&Drucken"},
                    {ansicht->SpeichernAction(), "&Speichern"},
                    {ansicht->EMailAction(), "EMail"},
                    {ansicht->SuchenAction(), "Suchen"},
                    {ansicht->GotoAction(), "nächster Fehler/Warnung"}};
    for (const auto& a : aktionen) EXPECT_EQ(Cp1252(a.aktion->text()), a.caption);
    // F3 is bound to the jump action itself; the keyboard test
    // F3WalksFromWarningToErrorThenReportsTheEnd relies on this.
    EXPECT_EQ(ansicht->GotoAction()->shortcut(), QKeySequence(Qt::Key_F3));

    // Collects each status bar label's maximum width, or 0 for a label without width. The expected
    // list holds four labels of 80, 100, 130 and 50 pixels, in the order findChildren returns
    // them, and each is still empty when the view opens.
    std::vector<int> felder;
    for (const QLabel* feld : ansicht->StatusBar()->findChildren<QLabel*>()) {
        felder.push_back(feld->width() > 0 ? feld->maximumWidth() : 0);
        EXPECT_TRUE(feld->text().isEmpty());
    }
    EXPECT_EQ(felder, (std::vector<int>{80, 100, 130, 50}));
}

// Markers in bold, each kind in its colour: an error red, a warning orange,
// success and the other sequences green; everything else stays plain.
TEST_F(LogViewTest, MarkerFettInDerFarbeIhrerArt) {
    // In the first line the date and time take positions 4 to 26, and "Preis" takes 30 to 34. So
    // ":)" starts at 36 and ";)" at 41.
    const auto ansicht = Oeffne(std::vector<std::string>{":|  11.12.2026  -  17:05:34 : Preis :) ok;) :x",
                                                         ":@  11.12.2026  -  17:05:37 : Fehler",
                                                         ":)  11.12.2026  -  17:05:38 : Fertig"});
    // Defaulted equality lets the whole list of found ranges be compared at once, so an absent or
    // extra range shows in the failure output.
    struct Markiert {
        int zeile;
        int anfang;
        QColor farbe;
        bool operator==(const Markiert&) const = default;
    };
    std::vector<Markiert> gesehen;
    int nummer = 0;
    for (QTextBlock zeile = ansicht->LogMemo()->document()->firstBlock(); zeile.isValid();
         zeile = zeile.next(), ++nummer) {
        // formats() holds the ranges added to the line's layout, which is where a highlighter puts
        // its formats. Every range found must be bold and two characters long, so colouring
        // anything wider fails here.
        for (const QTextLayout::FormatRange& r : zeile.layout()->formats()) {
            EXPECT_EQ(r.format.fontWeight(), QFont::Bold);
            EXPECT_EQ(r.length, 2);
            gesehen.push_back({nummer, r.start, r.format.foreground().color()});
        }
    }
    // The colours are compared exactly, by their RGB values.
    const QColor gruen(0, 128, 0);
    const QColor orange(204, 102, 0);
    const QColor rot(200, 0, 0);
    // ":|" at the start, ":)" and ";)" in the text; the time's colons and ":x" stay plain.
    EXPECT_EQ(gesehen, (std::vector<Markiert>{
                           {0, 0, orange}, {0, 36, gruen}, {0, 41, gruen}, {1, 0, rot}, {2, 0, gruen}}));
}

TEST_F(LogViewTest, F3WalksFromWarningToErrorThenReportsTheEnd) {
    const auto ansicht = Oeffne(kLauf);
    ansicht->show();
    ansicht->activateWindow();
    // The key click reaches the action's shortcut only in an active window, so the test waits for
    // activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ansicht.get()));

    QTest::keyClick(ansicht->LogMemo(), Qt::Key_F3);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 5);
    EXPECT_EQ(Auswahl(*ansicht), kLauf[4]);  // the whole line
    QTest::keyClick(ansicht->LogMemo(), Qt::Key_F3);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 9);
    EXPECT_EQ(Auswahl(*ansicht), kLauf[8]);
    // No message appears while another warning or error remains.
    EXPECT_TRUE(person_.protokoll.empty());

    QTest::keyClick(ansicht->LogMemo(), Qt::Key_F3);
    EXPECT_EQ(person_.Texte("Information"),
              (std::vector<std::string>{"Keine weiteren Fehler oder Warnungen !"}));
    // After the report the last match stays selected; the walk does not wrap to the top.
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 9);
}

TEST_F(LogViewTest, F3ScrollsALateLineIntoView) {
    std::vector<std::string> lang(300, ":)  11.12.2026  -  17:05:33 : Artikel aktualisiert");
    lang[250] = ":@  11.12.2026  -  17:05:37 : Fehler bei Artikel 250";
    const auto ansicht = Oeffne(lang);
    ansicht->show();
    ansicht->GotoAction()->trigger();
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 251);
    const QRect sichtbar = ansicht->LogMemo()->viewport()->rect();
    EXPECT_TRUE(sichtbar.contains(ansicht->LogMemo()->cursorRect()));
}

// KOLMASHOP.LOG collects run after run: it opens at its newest line; a run's log at its top.
TEST_F(LogViewTest, KolmashopLogOpensAtItsEnd) {
    // Three hundred lines are more than the viewport holds; the ASSERT_GT below checks this, so
    // the scroll position means something.
    const std::vector<std::string> lang(300, ":)  11.12.2026  -  17:05:33 : Starte Setup");
    // Only the name differs between the two cases: KOLMASHOP.LOG opens scrolled to the bottom,
    // ae_11121530.LOG at the top.
    for (const auto& [name, amEnde] : {std::pair{"KOLMASHOP.LOG", true}, {"ae_11121530.LOG", false}}) {
        const fs::path datei = ordner_.Pfad() / name;
        std::ofstream(datei, std::ios::binary) << AlsDatei(lang);
        TLogView ansicht(Shoptyp::OsCommerce, datei, *LeseZeilen(datei), person_);
        ansicht.show();
        // Processes pending events so that layout and scroll range are in place before the bar is
        // read.
        QApplication::processEvents();
        const QScrollBar* leiste = ansicht.LogMemo()->verticalScrollBar();
        ASSERT_GT(leiste->maximum(), 0);
        EXPECT_EQ(leiste->value(), amEnde ? leiste->maximum() : 0) << name;
    }
}

// The log has only success lines, so the first F3 already reports, and nothing gets selected.
TEST_F(LogViewTest, F3WithoutWarningsOrErrorsReportsAtOnce) {
    const auto ansicht =
        Oeffne(std::vector<std::string>{"KOLMASHOP II V.2.2.1.0", ":)  11.12.2026  -  17:05:33 : Ende"});
    ansicht->GotoAction()->trigger();
    EXPECT_EQ(person_.Texte("Information"),
              (std::vector<std::string>{"Keine weiteren Fehler oder Warnungen !"}));
    EXPECT_FALSE(ansicht->LogMemo()->textCursor().hasSelection());
}

TEST_F(LogViewTest, SearchWithoutMatchCaseFindsEveryMatchThenReportsNoMore) {
    const auto ansicht = Oeffne(kLauf);
    ansicht->SuchenAction()->trigger();
    ansicht->SucheWeiter(QStringLiteral("meldung"), false);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 6);
    EXPECT_EQ(Auswahl(*ansicht), "Meldung");
    ansicht->SucheWeiter(QStringLiteral("meldung"), false);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 8);
    EXPECT_EQ(Auswahl(*ansicht), "Meldung");
    EXPECT_TRUE(person_.protokoll.empty());

    // Once every match has been passed, an error message says there are no further occurrences.
    ansicht->SucheWeiter(QStringLiteral("meldung"), false);
    EXPECT_EQ(person_.Texte("Fehler"),
              (std::vector<std::string>{"Keine weiteren Vorkommen von \"meldung\" gefunden."}));

    // A new search starts again at the top.
    ansicht->SuchenAction()->trigger();
    ansicht->SucheWeiter(QStringLiteral("meldung"), false);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 6);
}

TEST_F(LogViewTest, SearchWithMatchCase) {
    const struct {
        const char* gesucht;
        bool grossKlein;
        int zeile;  // 0: not found
    } faelle[] = {
        {"meldung", true, 0},     {"Meldung", true, 6}, {"übertragung", false, 6},
        {"ÜBERTRAGUNG", true, 0}, {"größe", false, 0},  {":@", true, 9},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.gesucht);
        person_.protokoll.clear();
        const auto ansicht = Oeffne(kLauf);
        // Suchen is called directly here, where the other tests trigger the action.
        ansicht->Suchen();
        ansicht->SucheWeiter(QText(fall.gesucht), fall.grossKlein);
        // zeile 0 expects the not-found error, whose text differs from the no-more message, and no
        // selection.
        if (fall.zeile == 0) {
            EXPECT_EQ(person_.Texte("Fehler"), (std::vector<std::string>{"\"" + std::string(fall.gesucht) +
                                                                         "\" kann nicht gefunden werden."}));
            EXPECT_FALSE(ansicht->LogMemo()->textCursor().hasSelection());
        } else {
            EXPECT_TRUE(person_.protokoll.empty());
            EXPECT_EQ(AusgewaehlteZeile(*ansicht), fall.zeile);
            // The selection equals the search text apart from case.
            EXPECT_TRUE(GleichOhneGross(Auswahl(*ansicht), fall.gesucht));
        }
    }
}

TEST_F(LogViewTest, FindDialogSearchesDownwardsWithTheMatchCaseChoice) {
    const auto ansicht = Oeffne(kLauf);
    ansicht->show();
    ansicht->SuchenAction()->trigger();
    SuchDialog& dialog = *ansicht->Suche();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.WeiterKnopf()->isEnabled());  // nothing to search yet

    QTest::keyClicks(dialog.Suchfeld(), QStringLiteral("meldung"));
    dialog.GrossKlein()->setChecked(true);
    QTest::mouseClick(dialog.WeiterKnopf(), Qt::LeftButton);
    EXPECT_EQ(person_.Texte("Fehler"), (std::vector<std::string>{"\"meldung\" kann nicht gefunden werden."}));

    dialog.GrossKlein()->setChecked(false);
    QTest::mouseClick(dialog.WeiterKnopf(), Qt::LeftButton);
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 6);

    // F3 goes on from the match: the error in line 9 (the warning in line 5 lies above).
    ansicht->GotoAction()->trigger();
    EXPECT_EQ(AusgewaehlteZeile(*ansicht), 9);
}

// Saving must copy the file's bytes, not the text of the control. The literals are split after hex
// escapes because a following hex letter such as e or c would otherwise join the escape.
TEST_F(LogViewTest, SavedCopyIsTheFileByteForByte) {
    // cp1252 bytes that a UTF-16 round trip or the text control could change:
    // umlauts, the euro sign, a no-break space, a tab, empty lines.
    const std::string inhalt = AlsDatei({"KOLMASHOP II V.2.2.1.0", "",
                                         ":)  Preis 12,50 \x80 f\xFCr Gr\xF6\xDF"
                                         "e\xA0XL",
                                         "\tEinger\xFC"
                                         "ckt",
                                         "", ":@  Ende"});
    std::optional<fs::path> vorschlag;
    const fs::path kopie = ordner_.Pfad() / "kopie.LOG";
    LogViewDialoge dialoge;
    // Records the proposal and answers with the copy's path. Returning no path is a cancel, as
    // SaveCancelledOrFailing shows.
    dialoge.speichernUnter = [&](const fs::path& v) -> std::optional<fs::path> {
        vorschlag = v;
        return kopie;
    };
    const auto ansicht = Oeffne(inhalt, Shoptyp::OsCommerce, dialoge);
    ansicht->SpeichernAction()->trigger();

    ASSERT_TRUE(vorschlag);
    // The proposal carries the log's own file name.
    EXPECT_EQ(vorschlag->filename(), "ae_11121530.LOG");
    EXPECT_EQ(LeseDatei(kopie), inhalt);
    // The original file stays untouched.
    EXPECT_EQ(LeseDatei(pfad_), inhalt);
    EXPECT_TRUE(person_.protokoll.empty());
}

// The dialog first answers with no path, then with a path inside a folder that does not exist.
TEST_F(LogViewTest, SaveCancelledOrFailing) {
    std::optional<fs::path> antwort;
    LogViewDialoge dialoge;
    dialoge.speichernUnter = [&](const fs::path&) { return antwort; };
    const auto ansicht = Oeffne(kLauf, dialoge);

    ansicht->SpeichernAction()->trigger();  // cancelled
    // The folder still holds only the log Oeffne wrote, so a cancel writes nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner_.Pfad()), fs::directory_iterator()), 1);
    EXPECT_TRUE(person_.protokoll.empty());

    // The view does not create the folder "fehlt", so writing fails and the error names the chosen
    // path.
    antwort = ordner_.Pfad() / "fehlt" / "kopie.LOG";
    ansicht->SpeichernAction()->trigger();
    EXPECT_EQ(person_.Texte("Fehler"), (std::vector<std::string>{"Die Datei \"" + TextAusPfad(*antwort) +
                                                                 "\" kann nicht gespeichert werden."}));
}

// Counts page objects in a PDF by the text "/Type /Page", skipping the twelve-character "/Type
// /Pages" of the page tree. An unreadable file counts as 0. The count depends on the writer
// spelling the entry with one space.
int PdfSeiten(const fs::path& pdf) {
    const std::string inhalt = LeseDatei(pdf).value_or("");
    int seiten = 0;
    for (std::size_t p = inhalt.find("/Type /Page"); p != std::string::npos;
         p = inhalt.find("/Type /Page", p + 1))
        if (inhalt.compare(p, 12, "/Type /Pages") != 0) ++seiten;
    return seiten;
}

// The print dialog callback turns the printer into a PDF writer at a known path, and returns false
// to cancel.
TEST_F(LogViewTest, PrintsPlainLinesOverAsManyPagesAsNeeded) {
    const fs::path pdf = ordner_.Pfad() / "druck.pdf";
    bool abbrechen = false;
    LogViewDialoge dialoge;
    dialoge.druckDialog = [&](QPrinter& drucker) {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(QString::fromStdString(pdf.string()));
        return !abbrechen;
    };
    // kLauf fits on one page; 300 lines need more than one.
    const auto kurz = Oeffne(kLauf, dialoge);
    kurz->LogDruckenAction()->trigger();
    EXPECT_EQ(LeseDatei(pdf).value_or("").substr(0, 4), "%PDF");
    EXPECT_EQ(PdfSeiten(pdf), 1);

    fs::remove(pdf);
    const auto lang =
        Oeffne(std::vector<std::string>(300, ":)  11.12.2026  -  17:05:33 : Artikel aktualisiert"), dialoge);
    lang->LogDruckenAction()->trigger();
    EXPECT_GT(PdfSeiten(pdf), 1);

    fs::remove(pdf);
    // A cancelled dialog must print nothing, so no PDF appears.
    abbrechen = true;
    lang->LogDruckenAction()->trigger();
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(person_.protokoll.empty());
}

// The callback stands for the mail program and reports success. The subject names the log, the
// body is the log text without its final CR LF, nothing is attached, and the mailto address has no
// recipients. Subject and body must survive in the query, with line breaks as %0D%0A and Ü as
// UTF-8.
TEST_F(LogViewTest, MailCarriesSubjectAndLogAsBody) {
    std::vector<LogMail> gesendet;
    LogViewDialoge dialoge;
    dialoge.sendeMail = [&](const LogMail& m) {
        gesendet.push_back(m);
        return true;
    };
    const auto ansicht = Oeffne(kLauf, dialoge);
    ansicht->EMailAction()->trigger();

    ASSERT_EQ(gesendet.size(), 1u);
    const LogMail& mail = gesendet[0];
    EXPECT_EQ(Cp1252(mail.betreff), "KOLMASHOP LogFile ae_11121530.LOG");
    EXPECT_EQ(Cp1252(mail.text) + "\r\n", AlsDatei(kLauf));
    EXPECT_FALSE(mail.anhang);
    EXPECT_EQ(mail.adresse.scheme(), "mailto");
    EXPECT_TRUE(mail.adresse.path().isEmpty());  // no recipients
    const QUrlQuery abfrage(mail.adresse);
    EXPECT_EQ(abfrage.queryItemValue("subject", QUrl::FullyDecoded), mail.betreff);
    EXPECT_EQ(abfrage.queryItemValue("body", QUrl::FullyDecoded), mail.text);
    const QByteArray roh = mail.adresse.toEncoded();
    EXPECT_TRUE(roh.contains("%0D%0A"));
    EXPECT_TRUE(roh.contains("%C3%9Cbertragung"));  // UTF-8 in the address
}

// Each line ":)  11.12.2026  -  17:05:33 : Artikel" is 37 characters plus CR LF, so 100 lines make
// 3900 characters before percent-encoding, beyond the limit of 2000. The mail then names the file
// in its body, attaches it and leaves the lines out, and its encoded address stays within 2000.
TEST_F(LogViewTest, MailTooLongForAnAddressNamesAndAttachesTheFile) {
    const fs::path pfad = ordner_.Pfad() / "ae_11121530.LOG";
    const QString text =
        QText(AlsDatei(std::vector<std::string>(100, ":)  11.12.2026  -  17:05:33 : Artikel")));
    const LogMail mail = ErstelleLogMail(pfad, text, 2000);
    ASSERT_TRUE(mail.anhang);
    EXPECT_EQ(*mail.anhang, pfad);
    EXPECT_TRUE(mail.text.contains(QString::fromStdString(pfad.string())));
    EXPECT_FALSE(mail.text.contains(QStringLiteral("Artikel")));
    EXPECT_LE(mail.adresse.toEncoded().size(), 2000);
    EXPECT_EQ(QUrlQuery(mail.adresse).queryItemValue("body", QUrl::FullyDecoded), mail.text);
}

// A callback returning false stands for a mail program that could not start; the view reports it
// as an error.
TEST_F(LogViewTest, MailWithoutAMailProgramIsReported) {
    LogViewDialoge dialoge;
    dialoge.sendeMail = [](const LogMail&) { return false; };
    const auto ansicht = Oeffne(kLauf, dialoge);
    ansicht->EMailAction()->trigger();
    EXPECT_EQ(person_.Texte("Fehler"),
              (std::vector<std::string>{"Das E-Mail-Programm konnte nicht gestartet werden."}));
}

// A path that does not exist and a folder are both refused: ShowLogAction returns false and names
// the path in an error.
TEST_F(LogViewTest, ShowLogActionReportsAMissingOrUnreadableFile) {
    const fs::path faelle[] = {ordner_.Pfad() / "fehlt.LOG", ordner_.Pfad()};
    for (const fs::path& pfad : faelle) {
        SCOPED_TRACE(pfad.string());
        person_.protokoll.clear();
        EXPECT_FALSE(ShowLogAction(pfad, Shoptyp::OsCommerce, person_, nullptr));
        EXPECT_EQ(person_.Texte("Fehler"), (std::vector<std::string>{"Die LOG-Datei \"" + TextAusPfad(pfad) +
                                                                     "\" kann nicht geöffnet werden."}));
    }
}

// The zero-delay timer runs only once an event loop turns, which here is the viewer's modal loop.
// It records the modal window's title and closes it, so ShowLogAction returns and reports true.
TEST_F(LogViewTest, ShowLogActionShowsTheViewerModally) {
    pfad_ = ordner_.Pfad() / "ae_11121530.LOG";
    std::ofstream(pfad_, std::ios::binary) << AlsDatei(kLauf);
    QString titel;
    QTimer::singleShot(0, [&] {
        if (QWidget* fenster = QApplication::activeModalWidget()) {
            titel = fenster->windowTitle();
            fenster->close();
        }
    });
    EXPECT_TRUE(ShowLogAction(pfad_, Shoptyp::XtCommerce, person_, nullptr));
    EXPECT_EQ(Cp1252(titel), "KOLMA 2 xt:Commerce LogViewer : \"ae_11121530.LOG\"");
}

}  // namespace
}  // namespace kolma
