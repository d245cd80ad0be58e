#pragma once
// A run environment for the database tests: a program folder with a shop
// settings file, a log with a fixed clock, a scripted person and a connection
// whose events are written to the log.

#include <string>
#include <vector>

#include "core/Datenbank.h"
#include "core/DatenbankLog.h"
#include "core/Einstellungen.h"
#include "core/Shopprofil.h"
#include "core/Umgebung.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/TestUmgebung.h"

namespace kolma::test {

inline const Zeitpunkt kTestZeit{2026, 12, 11, 17, 5, 33};

// A log line as written with the fixed clock.
inline std::string InfoZeile(const std::string& m) {
    return m.empty() ? "" : ":)  11.12.2026  -  17:05:33 : " + m;
}
inline std::string WarnZeile(const std::string& m) {
    return ":|  11.12.2026  -  17:05:33 : " + m;
}
inline std::string FehlerZeile(const std::string& m) {
    return ":@  11.12.2026  -  17:05:33 : " + m;
}

struct DbLauf {
    DbLauf() : log(ordner.Pfad(), [] { return kTestZeit; }), umg(ordner.Pfad(), log, person, db) {
        fs::create_directories(ordner.Pfad() / "Webshops");
        umg.shop = LeseShopprofil(ordner.Pfad() / "Webshops" / "Test.INI");
        VerknuepfeLog(db, log);
    }

    IniDatei Ini() const { return umg.Einstellungen(); }
    // Reads the shop profile again, as a run does when the shop is chosen.
    void LadeProfil() { umg.shop = LeseShopprofil(umg.shop.pfad); }
    // Opens the shop database afresh, as the run driver does before a step.
    bool Oeffne() { return StelleVerbindungBereit(umg, Verbindungsbedarf::NeuOeffnen); }

    // "Verbindung" of the settings file for a database of the test server.
    void SchreibeVerbindung(const Verbindungsdaten& d, const std::string& prefix = "") {
        const IniDatei ini = Ini();
        test::SchreibeVerbindung(ini, d, std::nullopt);
        ini.SchreibeText("Verbindung", "Prefix", prefix);
        LadeProfil();
    }

    std::vector<std::string> LogZeilen() const {
        auto z = LeseZeilen(log.LogPfad());
        return z ? *z : std::vector<std::string>{};
    }

    TempOrdner ordner;
    TransferLog log;
    GeskriptetePerson person;
    MyCon db;
    Umgebung umg;
};

}  // namespace kolma::test
