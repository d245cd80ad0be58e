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
    // the header as it always was, then the shop and the warning that nothing was done
    const auto zeilen = *LeseZeilen(k.Osc() / "Log" / "ae_1.LOG");
    ASSERT_EQ(zeilen.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(zeilen.begin(), zeilen.begin() + 6),
        (std::vector<std::string>{"KOLMASHOP II V.2.2.1.0", "Programmpfad : " + k.Osc().string(),
                                  " Parameter 1 : AE_1", " Parameter 2 : XYZ", " Parameter 3 : Mein Shop",
                                  "==============================================="}));
    EXPECT_TRUE(BeginntMit(zeilen[6], ":)  ")) << zeilen[6];
    EXPECT_TRUE(zeilen[6].ends_with(" : Webshop : Mein Shop")) << zeilen[6];
    EXPECT_TRUE(BeginntMit(zeilen[7], ":|  ")) << zeilen[7];
    EXPECT_NE(zeilen[7].find("\"XYZ\""), std::string::npos) << zeilen[7];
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
    EXPECT_NE(r.fehlerAusgabe.find("Fehler: Verbindung zu Datenbank konnte nicht hergestellt "
                                   "werden.\\r\\nServer kein-server.invalid, Port 3306\\r\\n"),
              std::string::npos)
        << r.fehlerAusgabe;
    EXPECT_EQ(r.fehlerAusgabe.find("streng-geheim"), std::string::npos);
    const auto zeilen = *LeseZeilen(k.Osc() / "Log" / "KOLMASHOP.LOG");
    // the information lines of the failed opening (the connection's own "before connecting"
    // line among them), the last one empty; our error line is in the run's own log
    ASSERT_EQ(zeilen.size(), 5u);
    EXPECT_NE(zeilen[0].find(" : \xD6"
                             "ffne Datenbank..."),
              std::string::npos);
    EXPECT_NE(zeilen[1].find(" : Stelle Verbindung zu MySQL-Server her..."), std::string::npos);
    EXPECT_TRUE(BeginntMit(zeilen[2], ":)  "));  // the client's own message
    EXPECT_NE(zeilen[3].find(" : Fehler beim \xD6"
                             "ffnen der Datenbank"),
              std::string::npos);
    EXPECT_EQ(zeilen[4], "");
    const std::string lauf = Log(k, "ae_2.LOG");
    EXPECT_NE(lauf.find(":@  "), std::string::npos) << lauf;
    EXPECT_EQ(lauf.find("streng-geheim"), std::string::npos);
    EXPECT_EQ(Log(k, "KOLMASHOP.LOG").find("streng-geheim"), std::string::npos);
}
