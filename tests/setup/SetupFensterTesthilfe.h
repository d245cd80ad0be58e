#pragma once
// The setup dialog in tests: a KOLMA folder with its program folder, a
// scripted person, services the test fills in, and the application offscreen.

#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "core/Einstellungen.h"
#include "setup/ui/TSetup.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/QtTesthilfe.h"
#include "tests/support/TestUmgebung.h"

namespace kolma::test {

inline QApplication& SetupApp() {
    // runtime folder, trash and autostart of the tests; made before the
    // application, so it is removed after it at the end of the process
    static const std::unique_ptr<TempOrdner> xdg = [] {
        auto o = std::make_unique<TempOrdner>();
        fs::create_directories(o->Pfad() / "laufzeit");
        fs::permissions(o->Pfad() / "laufzeit", fs::perms::owner_all);
        SetzeUmgebung("XDG_RUNTIME_DIR", (o->Pfad() / "laufzeit").string());
        SetzeUmgebung("XDG_DATA_HOME", (o->Pfad() / "daten").string());
        SetzeUmgebung("XDG_CONFIG_HOME", (o->Pfad() / "config").string());
        return o;
    }();
    (void)xdg;
    return TestApp(false);
}

struct SetupFenster {
    SetupFenster() {
        SetupApp();
        fs::create_directories(programm / "Webshops");
    }

    // Creates and opens the dialog (not shown: tests drive it directly).
    TSetup& Oeffne() {
        setup = std::make_unique<TSetup>(programm, ordner.Pfad(), "2.2.1.0", person, dienste);
        setup->Oeffne();
        return *setup;
    }
    fs::path Shop(const std::string& name) const { return programm / "Webshops" / (name + ".INI"); }
    fs::path Beschreibung(const std::string& name) const { return programm / "Webshops" / (name + ".TXT"); }
    IniDatei Ini(const std::string& name) const { return IniDatei(Shop(name)); }
    // Picks a shop in the list as a person does.
    void WaehleShop(const std::string& name) const {
        setup->ShopCombo->setCurrentIndex(setup->ShopCombo->findText(QString::fromStdString(name)));
    }

    TempOrdner ordner;  // the KOLMA folder
    fs::path programm = ordner.Pfad() / "OSC";
    GeskriptetePerson person;
    SetupDienste dienste;
    std::unique_ptr<TSetup> setup;
};

// The bytes of every file below a folder, for "nothing was written".
inline std::map<std::string, std::string> Dateiinhalte(const fs::path& ordner) {
    std::map<std::string, std::string> inhalte;
    for (const auto& e : fs::recursive_directory_iterator(ordner)) {
        if (e.is_regular_file()) inhalte[e.path().string()] = LeseDatei(e.path()).value_or("");
    }
    return inhalte;
}

}  // namespace kolma::test
