// KOLMASHOP started as a real process on an installed KOLMA folder, headless.

#include <gtest/gtest.h>

#include "core/Text.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {
std::string Log(const KolmaInstallation& k, const std::string& name) {
    return LeseDatei(k.Osc() / "Log" / name).value_or("<fehlt>");
}
}  // namespace

TEST(KolmashopProgramm, Parameterzahlen) {
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    const auto eins = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_1"}, OhnePerson());
    EXPECT_EQ(eins.exitCode, 2);
    EXPECT_NE(eins.fehlerAusgabe.find("Fehler: Falsche Parameteranzahl !\n"), std::string::npos);
    EXPECT_NE(Log(k, "KOLMASHOP.LOG").find(" : Falsche Parameterzahl\r\n"), std::string::npos);

    fs::remove_all(k.Osc() / "Log");
    const auto vier = StarteProgramm(k.Programm("KOLMASHOP"), {"a", "b", "c", "d"}, OhnePerson());
    EXPECT_EQ(vier.exitCode, 2);
    EXPECT_NE(vier.fehlerAusgabe.find("Fehler: Falsche Parameteranzahl !\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(k.Osc() / "Log" / "KOLMASHOP.LOG"));
}

TEST(KolmashopProgramm, LaufOhneBekannteBuchstabenSchreibtDenKopf) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    k.SchreibeShop("Mein Shop", db.Daten());
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_1", "XYZ", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    EXPECT_EQ(Log(k, "ae_1.LOG"),
              "KOLMASHOP II V.2.2.1.0\r\nProgrammpfad : " + k.Osc().string() +
                  "\r\n Parameter 1 : AE_1\r\n Parameter 2 : XYZ\r\n Parameter 3 : Mein Shop\r\n"
                  "===============================================\r\n");
    // the opening went to KOLMASHOP.LOG
    const std::string kopf = Log(k, "KOLMASHOP.LOG");
    EXPECT_NE(kopf.find(":)  "), std::string::npos);
    EXPECT_NE(kopf.find(" : \xD6"
                        "ffne Datenbank...\r\n"),
              std::string::npos);
    EXPECT_NE(kopf.find(" : Verbindung zu MySQL-Server hergestellt.\r\n"), std::string::npos);
}

TEST(KolmashopProgramm, FalscherServername) {
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.benutzer = "kolma";
    falsch.passwort = "streng-geheim";
    k.SchreibeShop("Shop", falsch);
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_2", "AS", "Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.fehlerAusgabe.find("Fehler: Verbindung zu Datenbank konnte nicht hergestellt werden.\n"),
              std::string::npos);
    EXPECT_EQ(r.fehlerAusgabe.find("streng-geheim"), std::string::npos);
    const auto zeilen = *LeseZeilen(k.Osc() / "Log" / "KOLMASHOP.LOG");
    // the information lines of the failed opening (the connection's own "before connecting"
    // line among them), the last one empty, then our error line
    ASSERT_EQ(zeilen.size(), 6u);
    EXPECT_NE(zeilen[0].find(" : \xD6"
                             "ffne Datenbank..."),
              std::string::npos);
    EXPECT_NE(zeilen[1].find(" : Stelle Verbindung zu MySQL-Server her..."), std::string::npos);
    EXPECT_TRUE(BeginntMit(zeilen[2], ":)  "));  // the client's own message
    EXPECT_NE(zeilen[3].find(" : Fehler beim \xD6"
                             "ffnen der Datenbank"),
              std::string::npos);
    EXPECT_EQ(zeilen[4], "");
    EXPECT_TRUE(BeginntMit(zeilen[5], ":@"));
    EXPECT_EQ(Log(k, "KOLMASHOP.LOG").find("streng-geheim"), std::string::npos);
}
