// The setup dialog on small screens and at the scales of Windows: its frame
// (and that of the SQL editor and of the log viewer) lies within the screen's free area, "&OK" and
// "&Abbrechen" are on it, and a page that does not fit scrolls instead of being cut. Each screen is a child
// process of this test program (the scale is fixed when Qt starts).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "core/ui/QtText.h"
#include "setup/ui/LogView.h"
#include "setup/ui/TSQLEditor.h"
#include "tests/setup/SetupFensterTesthilfe.h"

namespace kolma {
namespace {

using test::SetupFenster;

constexpr const char* kKind = "KOLMA_SETUP_BILDSCHIRM";

// Runs in the child: the screen from the environment, the dialog shown on it.
TEST(SetupBildschirm, Kind) {
    const char* bildschirm = std::getenv(kKind);
    if (!bildschirm) GTEST_SKIP() << "only as the child of SetupBildschirm.PasstAufKleineBildschirme";
    int breite = 0;
    int hoehe = 0;
    double faktor = 0;
    ASSERT_EQ(std::sscanf(bildschirm, "%dx%d@%lf", &breite, &hoehe, &faktor), 3) << bildschirm;

    SetupFenster f;
    TSetup& s = f.Oeffne();
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    const QRect frei = s.screen()->availableGeometry();
    // the screen is the one asked for, in the dialog's own (scaled) pixels
    ASSERT_NEAR(frei.width(), breite / faktor, 1.0);
    ASSERT_NEAR(frei.height(), hoehe / faktor, 1.0);

    EXPECT_TRUE(frei.contains(s.frameGeometry()))
        << "Rahmen " << s.frameGeometry().width() << "x" << s.frameGeometry().height() << " frei "
        << frei.width() << "x" << frei.height();
    for (const QPushButton* knopf : {s.OkBtn, s.AbbrechenBtn}) {
        EXPECT_TRUE(knopf->isVisible());
        const QRect aufDemSchirm(knopf->mapToGlobal(QPoint(0, 0)), knopf->size());
        EXPECT_TRUE(frei.contains(aufDemSchirm)) << knopf->objectName().toStdString();
        EXPECT_TRUE(s.rect().contains(QRect(knopf->mapTo(&s, QPoint(0, 0)), knopf->size())));
    }

    // the windows the dialog opens: the SQL editor and the log viewer
    TSQLEditor editor("", f.programm, f.person);
    TLogView logView(Shoptyp::OsCommerce, f.programm / "Log" / "ae_1.LOG", {":)  Fertig"}, f.person);
    for (QWidget* fenster : std::initializer_list<QWidget*>{&editor, &logView}) {
        fenster->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
        EXPECT_TRUE(frei.contains(fenster->frameGeometry())) << fenster->metaObject()->className();
        fenster->hide();
    }

    // every page at least at its minimum size, reachable through scroll bars where it is larger
    auto* stapel = s.findChild<QStackedWidget*>();
    ASSERT_NE(stapel, nullptr);
    for (int seite = 0; seite < TSetup::kSeitenzahl; ++seite) {
        SCOPED_TRACE("Seite " + std::to_string(seite));
        stapel->setCurrentIndex(seite);
        QCoreApplication::processEvents();
        auto* rolle = qobject_cast<QScrollArea*>(stapel->widget(seite));
        ASSERT_NE(rolle, nullptr);
        const QWidget* inhalt = rolle->widget();
        const QSize mindestens = inhalt->minimumSizeHint();
        EXPECT_GE(inhalt->width(), mindestens.width());
        EXPECT_GE(inhalt->height(), mindestens.height());
        if (inhalt->height() > rolle->viewport()->height()) {
            EXPECT_TRUE(rolle->verticalScrollBar()->isVisible());
        }
        if (inhalt->width() > rolle->viewport()->width()) {
            EXPECT_TRUE(rolle->horizontalScrollBar()->isVisible());
        }
    }
}

TEST(SetupBildschirm, PasstAufKleineBildschirme) {
    if (std::getenv(kKind)) GTEST_SKIP();
    test::SetupApp();
    const test::TempOrdner ordner;
    struct Fall {
        int breite;
        int hoehe;
        double faktor;
    };
    const Fall faelle[] = {{1024, 768, 1.0}, {1024, 768, 1.25}, {1024, 768, 1.5},
                           {1366, 768, 1.0}, {1366, 768, 1.25}, {1366, 768, 1.5}};
    for (const Fall& fall : faelle) {
        const std::string name = std::to_string(fall.breite) + "x" + std::to_string(fall.hoehe) + "@" +
                                 std::to_string(fall.faktor);
        SCOPED_TRACE(name);
        // the offscreen platform takes its screens from a file
        const fs::path konfiguration = ordner.Pfad() / "bildschirm.json";
        SchreibeAtomar(konfiguration, "{\"screens\": [{\"name\": \"klein\", \"x\": 0, \"y\": 0, \"width\": " +
                                          std::to_string(fall.breite) +
                                          ", \"height\": " + std::to_string(fall.hoehe) +
                                          ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        // named from the child's working folder: the platform's arguments are separated by ':'
        umgebung.insert("QT_QPA_PLATFORM", "offscreen:configfile=bildschirm.json");
        umgebung.insert("QT_SCALE_FACTOR", QString::number(fall.faktor));
        umgebung.insert(kKind, QString::fromStdString(name));
        QProcess kind;
        kind.setProcessEnvironment(umgebung);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        kind.setWorkingDirectory(QPfad(ordner.Pfad()));
        kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SetupBildschirm.Kind"});
        ASSERT_TRUE(kind.waitForFinished(60000));
        const QByteArray ausgabe = kind.readAll();
        EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kind.exitCode(), 0) << ausgabe.toStdString();
        EXPECT_TRUE(ausgabe.contains("[  PASSED  ] 1 test")) << ausgabe.toStdString();
    }
}

}  // namespace
}  // namespace kolma
