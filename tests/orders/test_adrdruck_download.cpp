// The label dialog after an order download: reached through the person when
// deviating addresses were found; without a person the run does not wait.

#include <gtest/gtest.h>

#include <regex>

#include "core/Einstellungen.h"
#include "orders/AdrDruck.h"
#include "orders/DownloadAuftrag.h"
#include "tests/orders/DownloadTesthilfe.h"
#include "tests/support/Prozess.h"

using namespace kolma;
using namespace kolma::test;

namespace {

Auftrag Bestellung(int id, bool andereLieferung) {
    Auftrag a;
    a.id = id;
    a.status = 1;
    a.positionen = {Pos("10001", 1, 10)};
    if (andereLieferung) {
        a.lieferung = Kunde{}.anschrift;
        a.lieferung->strasse = "Lieferweg " + std::to_string(id);
    }
    return a;
}

}  // namespace

TEST(AdrDruckDownload, DialogNurMitAbweichendenAdressen) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1, false));
    AbwAdrTable tabelle;
    DownloadAuftragAction(lauf.umg, tabelle);
    EXPECT_TRUE(lauf.person.Texte("AdrDruck").empty());

    lauf.KolmaLiestEin();
    lauf.LadeAuftrag(Bestellung(2, true));
    lauf.LadeAuftrag(Bestellung(3, true));
    std::string info;
    lauf.person.adrDruck = [&](AdrDruck& d) {
        info = d.Infotext();
        d.SetzeLeere(2);
        return true;
    };
    DownloadAuftragAction(lauf.umg, tabelle);
    EXPECT_EQ(lauf.person.Texte("AdrDruck").size(), 1u);
    EXPECT_TRUE(info.starts_with("Es wurden insgesamt 2 abweichende")) << info;
    EXPECT_EQ(tabelle.Anzahl(), 3u);  // with the blank label of the printing
    EXPECT_NE(lauf.Datei(".ADR"), "<fehlt>");

    // The table keeps its rows for the main window's "Adressen": a later
    // download without new addresses shows the dialog again.
    lauf.person.adrDruck = nullptr;
    lauf.KolmaLiestEin();
    DownloadAuftragAction(lauf.umg, tabelle);
    EXPECT_EQ(lauf.person.Texte("AdrDruck").size(), 2u);
    EXPECT_EQ(tabelle.Anzahl(), 3u);
}

// KOLMASHOP without a person: the dialog is answered with "Schließen", one
// line on standard error tells how many addresses wait, and the run ends.
TEST(AdrDruckDownload, OhnePersonEineZeileUndKeinWarten) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Umfang umfang;
    umfang.kunden = 2;
    umfang.auftraege = 6;  // orders 3 and 6 go to another delivery address
    db.Con().Ausfuehren(BeispielShopSql(Shoptyp::OsCommerce, umfang));
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    const IniDatei ini(k.SchreibeShop("Shop", db.Daten(), 1));
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("Sicherung", "Auftrag", false);

    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_0101", "BS", "Shop"}, OhnePerson(), 60);
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.fehlerAusgabe, m, std::regex("(^|\n)Adressen: ([^\n]*)\n")))
        << r.fehlerAusgabe;
    EXPECT_EQ(m[2].str(),
              "2 abweichende Versand- und Rechnungsadressen warten auf den Druck; ohne Bildschirm wird "
              "\"Abweichende Adressen drucken\" mit \"Schlie\xC3\x9F"
              "en\" beantwortet.");
    EXPECT_TRUE(fs::exists(k.Kolma() / "WEBIMP" / "ae_0101.ADR"));
}
