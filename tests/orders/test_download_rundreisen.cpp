// Round trips of the order download: a pass reads its orders, positions and
// shipping rows together and moves its orders on together, so a far-away
// shop server costs two round trips a pass, however many orders there are.

#include <gtest/gtest.h>

#include "orders/DownloadAuftrag.h"
#include "tests/orders/DownloadTesthilfe.h"

namespace kolma {
namespace {

using test::DownloadLauf;

TEST(DownloadRundreisen, ZweiJeDurchlauf) {
    KOLMA_BRAUCHT_DB();
    for (const auto& shop : {test::kOsc, test::kXtc}) {
        SCOPED_TRACE(shop.fixture);
        DownloadLauf lauf(shop);
        lauf.LadeKunde(test::Kunde{});
        for (int id = 1; id <= 30; ++id) {
            test::Auftrag a;
            a.id = id;
            a.status = id <= 20 ? 1 : 4;
            a.positionen = {test::Pos("1000" + std::to_string(id), 1, 10), test::Pos("2000", 2, 4)};
            if (id % 2 == 0) a.versand = 4.9;
            lauf.LadeAuftrag(a);
        }
        const IniDatei ini = lauf.Ini();
        ini.SchreibeInt("Setup", "Status von", 1);
        ini.SchreibeInt("Setup", "Status nach", 2);
        ini.SchreibeBool("Setup", "Status 2", true);
        ini.SchreibeInt("Setup", "Status 2 von", 2);  // takes up what the first pass moved
        ini.SchreibeInt("Setup", "Status 2 nach", 3);
        ini.SchreibeBool("Setup", "Versandkosten importieren", true);
        ini.SchreibeText("Setup", "Versandkosten Artikel", "VERSAND");
        AbwAdrTable abw;
        DownloadAuftragAction(lauf.umg, abw);

        EXPECT_EQ(lauf.db.Rundreisen(), 4u);
        const std::string bes = lauf.Datei(".BES");
        // each of the 20 orders twice: two positions, every second one a shipping line
        EXPECT_EQ(std::count(bes.begin(), bes.end(), '\n'), 2 * (20 * 2 + 10));
        EXPECT_NE(bes.find("1,20,100020,1"), std::string::npos);
        EXPECT_EQ(bes.find("1,21,"), std::string::npos);
        for (int id : {1, 20}) {
            EXPECT_EQ(lauf.Status(id), 3);
            EXPECT_EQ(lauf.Historie(id), (std::vector<std::string>{"2/1", "3/1"}));
        }
        EXPECT_EQ(lauf.Status(21), 4);
        EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
    }
}

}  // namespace
}  // namespace kolma
