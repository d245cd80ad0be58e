// KOLMASHOP started as a real process with the mode letters B and K.

#include <gtest/gtest.h>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

TEST(DownloadProgramm, AuftraegeUndKundenliste) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("xtc");
    Umfang umfang;
    umfang.kunden = 3;
    umfang.auftraege = 4;
    db.Con().Ausfuehren(BeispielShopSql(Shoptyp::XtCommerce, umfang));
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    const IniDatei ini(k.SchreibeShop("Mein Shop", db.Daten(), 2));
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeText("Setup", "Kennung", "Webshop");

    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_0203", "BK", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;

    const fs::path webimp = k.Kolma() / "WEBIMP";
    const auto adr = LeseZeilen(webimp / "ae_0203.ADR");
    const auto bes = LeseZeilen(webimp / "ae_0203.BES");
    const auto adl = LeseZeilen(webimp / "ae_0203.ADL");
    ASSERT_TRUE(adr && bes && adl);
    EXPECT_EQ(adr->size(), 3u);  // orders 1 and 4 share their customer
    EXPECT_GE(bes->size(), 4u);
    EXPECT_EQ(adl->size(), 3u);
    for (const auto& z : *adl) EXPECT_EQ(Teile(z, ',').size(), 17u) << z;
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Text(0, "n"), "4");
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders_status_history").Text(0, "n"), "4");

    const std::string log = LeseDatei(k.Osc() / "Log" / "ae_0203.LOG").value_or("");
    EXPECT_NE(log.find(" : Beginne Auftrags-Download\r\n"), std::string::npos);
    EXPECT_NE(log.find(" : Bestellung Nr.4 wird importiert\r\n"), std::string::npos);
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
}
