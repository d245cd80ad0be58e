#pragma once
// The application of the tests with windows, shared by every test program that
// shows one (offscreen: scripts/test.sh and ctest set QT_QPA_PLATFORM).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QSettings>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/Dateien.h"
#include "core/ui/Programmstart.h"

namespace kolma::test {

// The one QApplication of the test program, created on the first call. With
// `schriften` the fonts that come with the programs are loaded (once), for tests
// whose windows must look the same on every machine.
inline QApplication& TestApp(bool schriften) {
#ifndef _WIN32
    // A runtime folder of our own keeps Qt quiet about a missing one.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const fs::path laufzeit =
            fs::temp_directory_path() / ("kolma-laufzeit-" + std::to_string(::getuid()));
        std::error_code ec;
        fs::create_directories(laufzeit, ec);
        fs::permissions(laufzeit, fs::perms::owner_all, ec);
        ::setenv("XDG_RUNTIME_DIR", laufzeit.c_str(), 1);
    }
#endif
#ifdef _WIN32
    // Qt's file dialog keeps its columns and last folders in the registry (always
    // there, whatever the default format), where every earlier run left them: each
    // run starts without (on Linux XDG_CONFIG_HOME of the tests does this).
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
#endif
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (fonts, input devices) may already be gone.
    static QApplication* app = new QApplication(argc, argv);
    if (schriften) {
        static const int geladen = LadeSchriften(SchriftenOrdner(KOLMA_BIN));
        (void)geladen;
    }
    return *app;
}

// Every button of `fenster` has an accelerator, and no two the same one.
inline void ErwarteEigeneTasten(const QWidget& fenster) {
    QList<QKeySequence> tasten;
    for (auto* b : fenster.findChildren<QPushButton*>()) {
        const QKeySequence taste = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(taste.isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(tasten.contains(taste)) << b->text().toStdString();
        tasten << taste;
    }
}

}  // namespace kolma::test
