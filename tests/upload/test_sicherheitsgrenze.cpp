// The safety limit of an upload: a transfer file that holds far fewer articles
// than the shop had active must not take the others out of the shop, even when
// "Inaktive Artikel" deletes; with "Nur Änderungen" as without.

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"
#include "upload/Inaktiv.h"

namespace kolma {
namespace {

using test::Artikelwerte;
using test::Artikelzeile;
using test::UploadLauf;

class SicherheitsgrenzeTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

std::string Status(UploadLauf& u) {
    return u.Wert(
        "SELECT GROUP_CONCAT(products_model, ':', products_status ORDER BY products_id) FROM products");
}

bool Hat(const std::vector<std::string>& log, const std::string& teil) {
    for (const auto& z : log) {
        if (z.find(teil) != std::string::npos) return true;
    }
    return false;
}

TEST_F(SicherheitsgrenzeTest, FewArticlesInTheFileLeaveTheOthersAsTheyWere) {
    struct Fall {
        std::string name;
        std::string grenze;  // "" : the key is absent
        std::vector<std::string> datei;
        std::string status;     // model:status after the upload and the inactive step
        std::string geliefert;  // "" : the limit passes; else "X der Y"
        bool alleDrei = false;  // A1 to A5 left at 3 by a stopped full upload
    };
    // The shop: A1 to A5 active, S0 with status 0, S3 inactive since an earlier upload.
    const std::string unveraendert = "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:3,N:1";
    const std::vector<Fall> faelle = {
        // 1 of 6: the new article and the row without a number do not count
        {"Vorgabe", "", {"A1", "N", ""}, unveraendert, "1 der 6"},
        {"abgeschaltet", "0", {"A1", "N"}, "A1:1,N:1", ""},
        {"genau die Grenze", "", {"A1", "A2", "S3", "N"}, "A1:1,A2:1,S3:1,N:1", ""},
        {"über der Hälfte", "", {"A1", "A2", "A3", "A4", "N"}, "A1:1,A2:1,A3:1,A4:1,N:1", ""},
        {"80 %", "80", {"A1", "A2", "A3", "A4", "N"}, unveraendert, "4 der 6"},
        // as many rows as the shop has articles, but only two of them
        {"wiederholte Zeilen", "", {"A1", "A1", "A1", "A2", "A2", "A2", "N"}, unveraendert, "2 der 6"},
        // renumbered: every row has a number, four of them new to the shop
        {"umnummeriert",
         "",
         {"A1", "X2", "X3", "X4", "X5", "S3"},
         "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:1,X2:1,X3:1,X4:1,X5:1",
         "2 der 6"},
        // a full upload stopped after its status reset left no article active
        {"alle auf 3", "", {"A1", "A2", "N"}, "A1:1,A2:1,A3:3,A4:3,A5:3,S0:0,S3:3,N:1", "2 der 6", true},
    };
    for (const bool nur : {false, true})
        for (const auto& f : faelle) {
            SCOPED_TRACE(nur ? "Nur Änderungen" : "voller Upload");
            UploadLauf u("osc");
            u.Ini().SchreibeBool("Setup", "Nur Änderungen", nur);
            int id = 1;
            for (const std::string m : {"A1", "A2", "A3", "A4", "A5"})
                u.Lade(test::ArtikelSql(Shoptyp::OsCommerce,
                                        {id++, m, m, 1.0, 1, f.alleDrei ? 3 : 1, 1, 0, {1, 2}}));
            u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, "S0", "S0", 1.0, 1, 0, 1, 0, {1, 2}}));
            u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, "S3", "S3", 1.0, 1, 3, 1, 0, {1, 2}}));
            u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
            if (!f.grenze.empty()) u.Ini().SchreibeText("Setup", "Sicherheitsgrenze", f.grenze);
            std::vector<Artikelwerte> zeilen;
            for (const auto& n : f.datei) zeilen.push_back(Artikelzeile(n));
            u.SchreibeDatei(33, zeilen);

            const auto log = u.LadeUndLies();
            const bool ausgeloest = !f.geliefert.empty();
            EXPECT_EQ(u.ausgang, Schrittausgang::Fertig) << f.name;
            EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig) << f.name;
            EXPECT_EQ(Status(u), f.status) << f.name;
            EXPECT_EQ(Hat(log, nur ? "Setze nicht gelieferte Artikel auf Status 3"
                                   : "Setze alle Artikel auf Status 3"),
                      !ausgeloest)
                << f.name;
            const std::string zahlen =
                "liefert nur " + f.geliefert + " Artikel des Shops mit Status 1 oder 3";
            EXPECT_EQ(Hat(log, test::Fehler("Sicherheitsgrenze unterschritten: Die Exportdatei " + zahlen)),
                      ausgeloest)
                << f.name;
            EXPECT_EQ(Hat(log,
                          "Ist das gewollt, geben Sie den n\xE4"
                          "chsten Lauf frei: im Setup auf der Seite "
                          "\"Pflege\" mit \"Freigabe\""),
                      ausgeloest)
                << f.name;
            EXPECT_EQ(u.lauf.log.Fehleranzahl(), ausgeloest ? 1 : 0) << f.name;
            EXPECT_EQ(Hat(u.lauf.LogZeilen(),
                          "Inaktive Artikel werden in diesem Lauf nicht bearbeitet: "
                          "Sicherheitsgrenze unterschritten, die Exportdatei " +
                              zahlen),
                      ausgeloest)
                << f.name;
        }
}

// A new shop has no article of this program (status 1 or 3): its first upload is never held back.
TEST_F(SicherheitsgrenzeTest, AnEmptyShopNeverTripsIt) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "S0", "S0", 1.0, 1, 0, 1, 0, {1, 2}}));
    u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
    u.Ini().SchreibeInt("Setup", "Sicherheitsgrenze", 100);
    u.SchreibeDatei(33, {Artikelzeile("N")});
    u.LadeUndLies();
    BehandleInaktiveArtikelAction(u.lauf.umg);
    EXPECT_EQ(Status(u), "N:1");
    EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
}

}  // namespace
}  // namespace kolma

namespace kolma {
namespace {

// Held back, then released in the setup: exactly the next upload passes the
// limit and takes the missing articles out; the one after it is held back again.
TEST_F(SicherheitsgrenzeTest, AReleasePassesExactlyOneUpload) {
    const std::string freigabe = "Sicherheitsgrenze Freigabe";
    const std::string zurueck =
        "Sicherheitsgrenze zur\xFC"
        "ckgehalten";
    UploadLauf u("osc");
    const auto ladeShop = [&] {
        u.Lade("DELETE FROM products");
        u.Lade("DELETE FROM products_description");
        int id = 1;
        for (const std::string m : {"A1", "A2", "A3", "A4", "A5"})
            u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, m, m, 1.0, 1, 1, 1, 0, {1, 2}}));
    };
    ladeShop();
    u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
    u.SchreibeDatei(33, {Artikelzeile("A1"), Artikelzeile("A2")});
    const auto lauf = [&] {
        const auto log = u.LadeUndLies();
        BehandleInaktiveArtikelAction(u.lauf.umg);
        return log;
    };

    lauf();
    EXPECT_EQ(Status(u), "A1:1,A2:1,A3:1,A4:1,A5:1");
    EXPECT_EQ(u.Ini().LeseInt("Setup", zurueck, 0), 3);
    EXPECT_EQ(u.Ini().LeseText("Setup", zurueck + " am", ""), "11.12.2026 17:05:33");

    u.Ini().SchreibeBool("Setup", freigabe, true);
    auto log = lauf();
    EXPECT_EQ(Status(u), "A1:1,A2:1");
    EXPECT_TRUE(
        Hat(log, test::Warnung("Sicherheitsgrenze unterschritten, die Exportdatei liefert nur 2 der 5 "
                               "Artikel des Shops mit Status 1 oder 3 (Grenze 50 %). Der Lauf ist "
                               "freigegeben: 3 nicht gelieferte Artikel werden wie inaktive behandelt. "
                               "Die Freigabe ist verbraucht.")));
    EXPECT_FALSE(Hat(log, ":@")) << "no error line";
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", freigabe));
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", zurueck));

    ladeShop();
    log = lauf();
    EXPECT_EQ(Status(u), "A1:1,A2:1,A3:1,A4:1,A5:1");
    EXPECT_TRUE(Hat(log, "Sicherheitsgrenze unterschritten: "));
    EXPECT_EQ(u.Ini().LeseInt("Setup", zurueck, 0), 3);

    // a release the next upload does not need is used up all the same
    u.Ini().SchreibeBool("Setup", freigabe, true);
    u.SchreibeDatei(33, {Artikelzeile("A1"), Artikelzeile("A2"), Artikelzeile("A3"), Artikelzeile("A4"),
                         Artikelzeile("A5")});
    log = lauf();
    EXPECT_TRUE(
        Hat(log, test::Info("Die Freigabe der Sicherheitsgrenze ist verbraucht (nicht ben\xF6tigt).")));
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", freigabe));
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", zurueck));
}

}  // namespace
}  // namespace kolma
