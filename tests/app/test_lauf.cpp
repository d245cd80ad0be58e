// The run driver with a scripted person: argument counts, shop choice, the
// opening of the database and the order of the steps.

#include <gtest/gtest.h>

#include "app/KOLMASHOP/Lauf.h"
#include "core/Text.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {

struct Aufbau {
    TempOrdner ordner;
    KolmaInstallation kolma{ordner.Pfad()};
    GeskriptetePerson person;
    std::unique_ptr<TDMod> dmod;

    Aufbau() {
        dmod = std::make_unique<TDMod>(kolma.Osc(), person);
        dmod->DataModuleCreate();
    }
    std::string Log(const std::string& name) const {
        return LeseDatei(kolma.Osc() / "Log" / name).value_or("<fehlt>");
    }
};

}  // namespace

TEST(Lauf, ParameterzahlFalsch) {
    {
        Aufbau a;
        const auto r = FuehreLaufAus(*a.dmod, {"AE_1"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Parameterfehler);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.schliessen);
        EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{"Falsche Parameteranzahl !"});
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(":@  "), std::string::npos);
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(" : Falsche Parameterzahl\r\n"), std::string::npos);
    }
    {
        Aufbau a;
        const auto r = FuehreLaufAus(*a.dmod, {"a", "b", "c", "d"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Parameterfehler);
        EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{"Falsche Parameteranzahl !"});
        EXPECT_FALSE(fs::exists(a.kolma.Osc() / "Log" / "KOLMASHOP.LOG"));
    }
}

TEST(Lauf, OhneArgumenteStartetDasSetup) {
    Aufbau a;
    bool setup = false;
    const auto r = FuehreLaufAus(*a.dmod, {}, [&] { setup = true; });
    EXPECT_TRUE(setup);
    EXPECT_TRUE(r.schliessen);
    EXPECT_NE(a.Log("KOLMASHOP.LOG").find(":)  "), std::string::npos);
    EXPECT_NE(a.Log("KOLMASHOP.LOG").find(" : Starte Setup\r\n"), std::string::npos);
}

TEST(Lauf, ShopauswahlBeiMehrerenShopsUndUnbekanntemDrittenParameter) {
    Aufbau a;
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.passwort = "geheim";
    a.kolma.SchreibeShop("Erster", falsch);
    a.kolma.SchreibeShop("Zweiter", falsch);
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "A", "Gibt es nicht"}, nullptr);
    ASSERT_EQ(a.person.Texte("Shopauswahl").size(), 1u);
    EXPECT_EQ(r.art, LaufArt::ShopAbgebrochen);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.ergebnisGesetzt);
}

TEST(Lauf, DatenbankNichtErreichbar) {
    Aufbau a;
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.benutzer = "u";
    falsch.passwort = "geheim-passwort";
    a.kolma.SchreibeShop("Shop", falsch);
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "AB", "Shop"}, nullptr);
    EXPECT_EQ(r.art, LaufArt::DatenbankFehler);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.ergebnisGesetzt);
    EXPECT_EQ(a.person.Texte("Fehler"),
              std::vector<std::string>{"Verbindung zu Datenbank konnte nicht hergestellt werden."});
    const std::string log = a.Log("KOLMASHOP.LOG");
    EXPECT_EQ(log.find("geheim-passwort"), std::string::npos);
    EXPECT_FALSE(fs::exists(a.kolma.Osc() / "Log" / "ae_1.LOG"));
    EXPECT_EQ(a.dmod->log.Fehleranzahl(), 1);
}

TEST(Lauf, SchritteInFesterReihenfolgeUndFehlerStoppenNichtDenLauf) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    std::string reihenfolge;
    a.dmod->RegistriereSchritt('K', "Kunden", [&](Umgebung&) { reihenfolge += "K"; });
    a.dmod->RegistriereSchritt('A', "Upload", [&](Umgebung&) {
        reihenfolge += "A1";
        throw std::runtime_error("kaputt");
    });
    a.dmod->RegistriereSchritt('A', "Bilder", [&](Umgebung& u) {
        reihenfolge += "A2";
        u.log.Warnung("eine Warnung");
    });
    const auto r = FuehreLaufAus(*a.dmod, {"AE_7", "ksa", "Shop"}, nullptr);
    EXPECT_EQ(reihenfolge, "A1A2K");
    EXPECT_EQ(r.art, LaufArt::Transfer);
    EXPECT_TRUE(r.still);
    EXPECT_TRUE(r.schliessen);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.fehlerSichtbar);
    EXPECT_EQ(r.ergebnisText, ErgebnisText(1, 1));
    EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{"kaputt"});
    // Languages were loaded from the shop before the steps
    EXPECT_FALSE(a.dmod->umg.sprachen.empty());
    const std::string log = a.Log("ae_7.LOG");
    EXPECT_EQ(log.rfind("KOLMASHOP II V.", 0), 0u);
    EXPECT_NE(log.find(" Parameter 2 : ksa\r\n"), std::string::npos);
}

TEST(Lauf, UnbekannteBuchstabenUndNichtGebauteSchritte) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "XYZ", "Shop"}, nullptr);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.fehlerSichtbar);
    EXPECT_FALSE(r.schliessen);
    const auto r2 = FuehreLaufAus(*a.dmod, {"AE_1", "R", "Shop"}, nullptr);
    EXPECT_EQ(r2.exitCode, 0);
    EXPECT_NE(
        a.Log("ae_1.LOG").find("\"Datenbank - Reset\" (R) ist in dieser Programmversion nicht enthalten"),
        std::string::npos);
}

TEST(Lauf, ErgebnisText) {
    EXPECT_EQ(ErgebnisText(1, 2),
              "Es sind 1 Fehler und 2 Warnungen bei der Datenüberagung aufgetreten\n\r"
              "Für weitere Informationen überprüfen Sie bitte die LOG-Datei.");
}

TEST(DataModuleCreate, KolmaOrdnerAusKolmashopIniWennKolmaExeFehlt) {
    TempOrdner t;
    const fs::path osc = t.Pfad() / "irgendwo" / "OSC";
    fs::create_directories(osc);
    GeskriptetePerson person;
    {
        TDMod dmod(osc, person);
        dmod.DataModuleCreate();
        EXPECT_EQ(dmod.umg.kolmaOrdner, t.Pfad() / "irgendwo");
        EXPECT_EQ(dmod.log.Warnungsanzahl(), 1);
    }
    IniDatei(osc / "KOLMASHOP.INI").SchreibeText("Verbindung", "KOLMA", (t.Pfad() / "kolma").string());
    fs::create_directories(t.Pfad() / "kolma" / "webexp");
    TDMod dmod(osc, person);
    dmod.DataModuleCreate();
    EXPECT_EQ(dmod.umg.kolmaOrdner, t.Pfad() / "kolma");
    EXPECT_EQ(dmod.umg.exportOrdner, t.Pfad() / "kolma" / "webexp");  // found without regard to case
    EXPECT_EQ(dmod.log.Warnungsanzahl(), 0);
}
