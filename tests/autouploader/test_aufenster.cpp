// What a person sees of the tray program (offscreen): the menu and its actions,
// the timer, the tray images and the progress window.

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "autouploader/ui/AppInstances.h"
#include "autouploader/ui/QtStarter.h"
#include "autouploader/ui/TDMod.h"
#include "autouploader/ui/TMain.h"
#include "autouploader/ui/TrayBilder.h"
#include "core/ui/QtText.h"
#include "tests/autouploader/Haenger.h"
#include "tests/autouploader/TestKolma.h"
#include "tests/support/QtTesthilfe.h"

namespace kolma {
namespace {

using au::TDMod;
using au::TMain;
using test::TestKolma;

// Each test calls this first, so that an application object exists before any widget, action or
// tray icon is built.
QApplication& App() {
    return test::TestApp(false);
}

// Records the starts and lets a test act while "KOLMASHOP" runs.
class FakeStarter : public ProgrammStarter {
  public:
    // shops is not owned: the vector it points to must outlive the starter, which Tray ensures
    // through its member order.
    explicit FakeStarter(std::function<void()> waehrend, std::vector<std::string>* shops)
        : waehrend_(std::move(waehrend)), shops_(shops) {}
    Programmende StarteUndWarte(const fs::path&, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze&) override {
        // The shop name is taken as the last argument, so argumente must not be empty.
        shops_->push_back(argumente.back());
        if (waehrend_) waehrend_();
        // Reports only that the program started; every other field keeps Programmende's defaults.
        Programmende e;
        e.gestartet = true;
        return e;
    }

  private:
    std::function<void()> waehrend_;
    std::vector<std::string>* shops_;
};

// main and shops are declared before dmod, so they exist when dmod receives references to them and
// are destroyed after it. The clock is fixed at 11.12.2011 15:30:00, which is the time the tooltip
// checks below expect.
struct Tray {
    explicit Tray(const TestKolma& k, std::function<void()> waehrend = {})
        : dmod(k.Ordner(), main, std::make_unique<FakeStarter>(std::move(waehrend), &shops),
               [] { return Zeitpunkt{2011, 12, 11, 15, 30, 0}; }) {
        // Collects messages instead of showing them, so the tests can read what a person would
        // have seen.
        dmod.SetzeMeldung([this](std::string_view text) { meldungen.emplace_back(text); });
    }
    TMain main;
    std::vector<std::string> shops;
    std::vector<std::string> meldungen;
    TDMod dmod;
};

TEST(AuTray, MenueTimerUndStartzustand) {
    App();
    TestKolma k;
    Tray t(k);
    const auto eintraege = t.dmod.TrayIconPopup->actions();
    ASSERT_EQ(eintraege.size(), 3);
    EXPECT_EQ(eintraege[0]->text(), QText("Dialog bei Übertragung"));
    EXPECT_TRUE(eintraege[1]->isSeparator());
    EXPECT_EQ(eintraege[2]->text(), QText("KOLMASHOP Autoupload beenden"));
    EXPECT_EQ(t.dmod.TrayIcon->contextMenu(), t.dmod.TrayIconPopup);

    EXPECT_TRUE(t.dmod.ShowDlgAction->isCheckable());
    EXPECT_TRUE(t.dmod.ShowDlgAction->isChecked());
    EXPECT_TRUE(t.dmod.DialogBeiUebertragung());
    // Each trigger flips the checkable action, and DialogBeiUebertragung follows its checked
    // state.
    t.dmod.ShowDlgAction->trigger();
    EXPECT_FALSE(t.dmod.DialogBeiUebertragung());
    t.dmod.ShowDlgAction->trigger();
    EXPECT_TRUE(t.dmod.DialogBeiUebertragung());

    EXPECT_TRUE(t.dmod.UpdateTimer->isActive());
    // A repeating timer every 30 seconds; image number 0 is the idle image.
    EXPECT_EQ(t.dmod.UpdateTimer->interval(), 30000);
    EXPECT_FALSE(t.dmod.UpdateTimer->isSingleShot());
    EXPECT_EQ(t.dmod.TrayBildNr(), 0);
    EXPECT_FALSE(t.main.isVisible());
}

TEST(AuTray, DreiUnterscheidbareTrayBilder) {
    App();
    std::vector<QImage> bilder;
    // The three images are compared as 32x32 pixmaps, so every pair must differ at that size.
    for (int i = 0; i < 3; ++i) bilder.push_back(au::TrayBild(i).pixmap(32, 32).toImage());
    EXPECT_NE(bilder[0], bilder[1]);
    EXPECT_NE(bilder[1], bilder[2]);
    EXPECT_NE(bilder[0], bilder[2]);
}

TEST(AuTray, BeendenImLeerlaufSofort) {
    App();
    TestKolma k;
    Tray t(k);
    QSignalSpy ende(&t.dmod, &TDMod::ProgrammEnde);
    // While idle, the end signal fires at once and exactly once, and the timer stops.
    t.dmod.ExitAction->trigger();
    EXPECT_EQ(ende.count(), 1);
    EXPECT_FALSE(t.dmod.UpdateTimer->isActive());
}

TEST(AuTray, BeendenWaehrendKolmashopLaeuftWirktDanach) {
    App();
    TestKolma k;
    // One article and two shops due at 00:00, so a single ExportCSV would start both A and B.
    k.Artikel({{{"NUMMER", "1"}}});
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    k.Shop("B", std::nullopt, {{true, "00:00"}});
    TDMod* dmod = nullptr;
    int endeWaehrend = -1;
    bool sichtbarWaehrend = false;
    int bildWaehrend = -1;
    QSignalSpy* spy = nullptr;
    // The lambda refers to dmod and spy before they can be set; they are filled in below, before
    // ExportCSV, which is the only caller of the callback.
    Tray t(k, [&] {
        sichtbarWaehrend = t.main.isVisible();
        bildWaehrend = dmod->TrayBildNr();
        dmod->ExitAction->trigger();  // chosen from the tray menu while KOLMASHOP runs
        endeWaehrend = spy->count();
    });
    dmod = &t.dmod;
    QSignalSpy ende(&t.dmod, &TDMod::ProgrammEnde);
    spy = &ende;

    t.dmod.ExportCSV();
    // During the run the exit request is only noted (count 0); it takes effect after KOLMASHOP
    // returns, which is why the count is 1 and B is never started.
    EXPECT_EQ(endeWaehrend, 0);
    EXPECT_EQ(ende.count(), 1);
    EXPECT_EQ(t.shops, std::vector<std::string>{"A"});  // B is not started any more
    EXPECT_TRUE(sichtbarWaehrend);
    // Image number 2 marks a running transfer; after the run the window hides and the image
    // returns to 0.
    EXPECT_EQ(bildWaehrend, 2);
    EXPECT_FALSE(t.main.isVisible());
    EXPECT_EQ(t.dmod.TrayBildNr(), 0);
}

TEST(AuTray, TickMitFortschrittsfensterUndFehlermeldung) {
    App();
    TestKolma k;
    std::vector<std::pair<long long, QString>> stand;
    // The article name holds a non-ASCII byte, so the export must carry it through to a run that
    // succeeds.
    k.Artikel({{{"NUMMER", "4711"}, {"ARTIKEL", "M\xFCller-Tisch"}}});
    k.Shop("A", std::nullopt, {{true, "00:00"}});
    TMain* fenster = nullptr;
    Tray t(k, [&] { stand.emplace_back(fenster->ProgressBar->value(), fenster->ProgressLabel->text()); });
    fenster = &t.main;
    t.dmod.ExportCSV();
    // while KOLMASHOP runs the window names the step and the shop
    ASSERT_EQ(stand.size(), 1u);
    EXPECT_EQ(stand[0].second, QText("Upload A ..."));
    EXPECT_TRUE(t.meldungen.empty());
    EXPECT_TRUE(t.dmod.UpdateTimer->isActive());
    // the tooltip tells the last run; a left click shows the runs
    const std::string hinweis = Cp1252(t.dmod.TrayIcon->toolTip());
    EXPECT_NE(hinweis.find("Letzter Lauf : A am 11.12.2011 15:30:00 erfolgreich"), std::string::npos)
        << hinweis;
    EXPECT_NE(hinweis.find("N\xE4"
                           "chster Upload : A am "),
              std::string::npos)
        << hinweis;
    // A Trigger activation stands for a left click on the tray icon.
    emit t.dmod.TrayIcon->activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(t.dmod.Laeufe()->isVisible());
    ASSERT_EQ(t.dmod.Laeufe()->LaufTabelle->rowCount(), 1);
    EXPECT_EQ(t.dmod.Laeufe()->LaufTabelle->item(0, 1)->text(), "A");
    t.dmod.Laeufe()->hide();

    // Without the table: the general error message, and back to idle.
    fs::remove(k.Kolma() / "artikel.dbf");
    t.dmod.ExportCSV();
    ASSERT_EQ(t.meldungen.size(), 1u);
    // a German sentence first, the reader's text after it
    EXPECT_EQ(
        t.meldungen[0].rfind("Der Artikelexport ist fehlgeschlagen.\r\nUrsache : Open: file not found", 0),
        0u)
        << t.meldungen[0];
    // After a failed export the tray returns to idle: the timer keeps running, image 0 shows and
    // the window stays hidden.
    EXPECT_TRUE(t.dmod.UpdateTimer->isActive());
    EXPECT_EQ(t.dmod.TrayBildNr(), 0);
    EXPECT_FALSE(t.main.isVisible());
}

TEST(AuProgressFenster, GroesseLageUndSchliessen) {
    App();
    TMain f;
    EXPECT_EQ(f.size(), QSize(410, 82));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.ProgressLabel->geometry(), QRect(8, 16, 369, 13));
    EXPECT_EQ(f.ProgressBar->geometry(), QRect(8, 33, 393, 33));
    EXPECT_EQ(f.CloseBtn->geometry(), QRect(381, 6, 24, 24));

    f.show();
    const QRect arbeit = QGuiApplication::primaryScreen()->availableGeometry();
    // The frameless window sits in the bottom-right corner of the available area: its position is
    // the right and bottom edges minus 410 and 82.
    EXPECT_EQ(f.frameGeometry().bottomRight(), arbeit.bottomRight());
    EXPECT_EQ(f.pos(), QPoint(arbeit.x() + arbeit.width() - 410, arbeit.y() + arbeit.height() - 82));

    f.move(0, 0);
    f.hide();
    // Moving it to 0,0 and showing it again proves that the placement happens on each show, not
    // only on the first.
    f.show();  // every showing places it again
    EXPECT_EQ(f.pos(), QPoint(arbeit.x() + arbeit.width() - 410, arbeit.y() + arbeit.height() - 82));

    f.CloseBtn->click();
    EXPECT_FALSE(f.isVisible());
}

TEST(AuProgressFenster, FarbstufenBei70Und90Prozent) {
    App();
    TMain f;
    // Thresholds at 70 and 90 percent: 69 is still step 0, 70 is step 1, 89 stays 1, and 90 is
    // step 2.
    const std::vector<std::pair<long long, int>> faelle = {{0, 0},  {69, 0}, {70, 1},
                                                           {89, 1}, {90, 2}, {100, 2}};
    for (const auto& [position, stufe] : faelle) {
        f.SetzeStand(position, 100);
        EXPECT_EQ(f.Farbstufe(), stufe) << position;
        EXPECT_EQ(f.ProgressBar->value(), position);
    }
    // 3 000 000 000 of 6 000 000 000 is more than an int can hold, so both values are scaled down
    // while keeping their ratio of one half.
    f.SetzeStand(3'000'000'000LL, 6'000'000'000LL);  // beyond int: scaled
    EXPECT_EQ(f.ProgressBar->value() * 2, f.ProgressBar->maximum());
}

// The bar shows progress, not alarm: at the end of an export it is not red.
TEST(AuProgressFenster, BalkenWirdNichtRot) {
    App();
    TMain f;
    f.show();
    for (const long long position : {50, 80, 99}) {
        f.SetzeStand(position, 100);
        QApplication::processEvents();
        const QImage bild = f.ProgressBar->grab().toImage();
        // A quarter of the width lies inside the filled part for each tested position (50, 80 and
        // 99 percent).
        const QColor farbe = bild.pixelColor(bild.width() / 4, bild.height() / 2);
        EXPECT_LT(farbe.red(), farbe.green()) << position << " " << farbe.name().toStdString();
    }
}

// The runs window: newest first, the result of each, and the log of the run chosen.
TEST(AuLaeufe, ErgebnisseUndLogs) {
    App();
    TestKolma k;
    std::vector<fs::path> geoeffnet;
    au::TLaeufe fenster(k.Osc(), [&](const fs::path& p) { geoeffnet.push_back(p); });
    // The runs are given oldest first; the table lists them newest first, so row 0 is the failed
    // 18:00 run and row 2 the first 06:00 run.
    std::vector<AuLauf> laeufe = {
        {Zeitpunkt{2011, 12, 11, 6, 0, 0}, "A", "AE_11120600", true, 0, ""},
        {Zeitpunkt{2011, 12, 11, 6, 0, 5}, "B", "AE_11120600", true, 1, ""},
        {Zeitpunkt{2011, 12, 11, 18, 0, 0}, "A", "AE_11121800", false, 0,
         "Die Programmdatei wurde nicht gefunden."},
    };
    fenster.Zeige(laeufe, NaechsterShop{Zeitpunkt{2011, 12, 12, 6, 0, 0}, "A"});
    EXPECT_EQ(fenster.NaechsterLabel->text(), QText("N\xE4"
                                                    "chster Upload : A am 12.12.2011 06:00:00"));
    ASSERT_EQ(fenster.LaufTabelle->rowCount(), 3);
    const std::vector<std::string> ergebnisse = {"nicht gestartet : Die Programmdatei wurde nicht gefunden.",
                                                 "mit Fehlern beendet (Exitcode 1)", "erfolgreich"};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Cp1252(fenster.LaufTabelle->item(r, 2)->text()), ergebnisse[r]) << r;
    // Row 1 is B's run; both 06:00 runs share AE_11120600, and its log name is lowercased to
    // ae_11120600.LOG.
    fenster.LaufTabelle->setCurrentCell(1, 0);
    fenster.LogBtn->click();
    fenster.AuLogBtn->click();
    EXPECT_EQ(geoeffnet, (std::vector<fs::path>{k.Osc() / "Log" / "ae_11120600.LOG",
                                                k.Osc() / "Log" / "KOLMASHOPAU.LOG"}));
    // With no runs and nothing planned, the label says so, and the log button is disabled because
    // no row can be chosen.
    fenster.Zeige({}, std::nullopt);
    EXPECT_EQ(fenster.NaechsterLabel->text(), "Kein Upload geplant");
    EXPECT_FALSE(fenster.LogBtn->isEnabled());
}

#ifndef _WIN32
// Shell scripts as stand-ins and POSIX process groups.
TEST(AuQtStarter, WartetMitLaufenderEreignisschleife) {
    App();
    test::TempOrdner ordner;
    const fs::path programm = ordner.Pfad() / "KOLMASHOP";
    // The script writes its arguments joined by '|', sleeps half a second and exits with 4.
    SchreibeAtomar(programm,
                   "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/argumente\"\nsleep 0.5\nexit 4\n",
                   fs::perms::owner_all);
    bool getickt = false;
    // This fires at 100 ms, during the 500 ms run, so getickt is true only if events were
    // processed while the starter waited.
    QTimer::singleShot(100, [&] { getickt = true; });
    au::QtStarter starter;
    const Programmende ende =
        starter.StarteUndWarte(programm, {"AE_11121530", "AS", "Laden \"Nord\"; M\xFCller"}, {});
    EXPECT_TRUE(ende.gestartet);
    EXPECT_EQ(ende.exitcode, 4);
    EXPECT_TRUE(getickt);  // the tray menu stays usable meanwhile
    // Quotes, the semicolon and the space arrive as a single argument, and the byte \xFC arrives
    // in its UTF-8 form.
    EXPECT_EQ(*LeseDatei(ordner.Pfad() / "argumente"), "AE_11121530|AS|Laden \"Nord\"; M\xC3\xBCller|");

    const Programmende fehlt = starter.StarteUndWarte(ordner.Pfad() / "fehlt", {}, {});
    EXPECT_FALSE(fehlt.gestartet);
}

TEST(AuQtStarter, LaufzeitgrenzeBeendetDieProzessgruppe) {
    App();
    struct Fall {
        bool ignoriertTerm;
        int exitcode;
    };
    // A script that ends on SIGTERM reports 128 + SIGTERM; one that traps TERM needs SIGKILL and
    // reports 128 + SIGKILL.
    for (const Fall f : {Fall{false, 128 + SIGTERM}, Fall{true, 128 + SIGKILL}}) {
        test::TempOrdner ordner;
        bool getickt = false;
        QTimer::singleShot(100, [&] { getickt = true; });
        au::QtStarter starter;
        const Programmende ende =
            starter.StarteUndWarte(test::Haenger(ordner, f.ignoriertTerm), {},
                                   {std::chrono::seconds(1), std::chrono::milliseconds(300)});
        EXPECT_TRUE(ende.abgebrochen) << f.ignoriertTerm;
        EXPECT_EQ(ende.exitcode, f.exitcode) << f.ignoriertTerm;
        EXPECT_TRUE(getickt);
        // The sleeping child must be gone as well, which shows that the whole group was signalled
        // and not only the script.
        const pid_t kind = test::KindAus(ordner);
        ASSERT_GT(kind, 0);
        EXPECT_FALSE(test::LaeuftNoch(kind)) << f.ignoriertTerm;
    }
}
#endif

TEST(AuAppInstances, NurEineInstanzJeSchnittstellenordner) {
    App();
    TestKolma k;
    TestKolma anderer;
    au::AppInstances erste(k.Osc(), k.Kolma());
    ASSERT_TRUE(erste.Erste());
    erste.StarteServer();
    QSignalSpy abgewiesen(&erste, &au::AppInstances::Abgewiesen);

    // The second start is another process: here a thread of its own, while
    // the first one's event loop runs (a pipe may hold a write until it is read).
    au::AppInstances zweite(k.Osc());
    bool zweiteErste = true;
    // Erste of the second instance blocks until the first reads it, so it runs on a thread while
    // wait processes the first instance's events for up to 5 seconds.
    std::thread start([&] { zweiteErste = zweite.Erste({"KOLMASHOPAU", "--x"}); });
    const bool angekommen = abgewiesen.wait(5000);
    start.join();
    EXPECT_FALSE(zweiteErste);
    ASSERT_TRUE(angekommen);
    // The rejected start's arguments reach the first instance unchanged.
    EXPECT_EQ(abgewiesen.at(0).at(0).toStringList(), (QStringList{"KOLMASHOPAU", "--x"}));

    EXPECT_TRUE(zweite.AndereInstanz());

    // Another interface folder on the same KOLMA folder: the same articles, the same WEBEXP/.
    TestKolma dritte;
    // A different interface folder over the same KOLMA folder is refused, because the lock file
    // sits in the KOLMA folder and the reason names it.
    au::AppInstances gleicheKolma(dritte.Osc(), k.Kolma());
    EXPECT_FALSE(gleicheKolma.Erste());
    EXPECT_TRUE(gleicheKolma.AndereInstanz());
    EXPECT_NE(gleicheKolma.Grund().find(TextAusPfad(k.Kolma() / ".KOLMASHOPAU.lock")), std::string::npos)
        << gleicheKolma.Grund();
    EXPECT_FALSE(fs::exists(dritte.Osc() / ".KOLMASHOPAU.lock"));  // what it took first is given back

    // A separate installation has its own KOLMA folder, so it is first, and an empty SichereOrdner
    // text means no problem.
    au::AppInstances fremd(anderer.Osc(), anderer.Kolma());  // another installation runs its own autouploader
    EXPECT_TRUE(fremd.Erste());
    EXPECT_EQ(fremd.SichereOrdner(), "");

    // A KOLMA folder that appears only later (a drive mapped after the start)
    // is locked at the first check that finds it.
    TestKolma spaeter;
    const fs::path kolma = spaeter.Kolma().parent_path() / "KOLMA-spaeter";
    au::AppInstances ohneKolma(spaeter.Osc(), kolma);
    ASSERT_TRUE(ohneKolma.Erste());
    // While the KOLMA folder is missing, the check reports it; once the folder exists, the same
    // check returns empty and creates the lock.
    EXPECT_EQ(ohneKolma.SichereOrdner(), "Der Ordner " + TextAusPfad(kolma) + " ist nicht vorhanden.");
    fs::create_directories(kolma);
    EXPECT_EQ(ohneKolma.SichereOrdner(), "");
    EXPECT_TRUE(fs::exists(kolma / ".KOLMASHOPAU.lock"));
    // The lock taken by the later check refuses any further instance on that KOLMA folder.
    au::AppInstances danach(kolma / "OSC2", kolma);
    fs::create_directories(kolma / "OSC2");
    EXPECT_FALSE(danach.Erste());
}

}  // namespace
}  // namespace kolma
