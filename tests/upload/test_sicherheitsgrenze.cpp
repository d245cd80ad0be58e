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
        std::string status;  // model:status after the upload and the inactive step
        bool ausgeloest;
    };
    // The shop: A1 to A5 active, S0 with status 0, S3 inactive since an earlier upload.
    const std::vector<Fall> faelle = {
        // 2 of 5: the row without a number does not count
        {"Vorgabe", "", {"A1", "N", ""}, "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:3,N:1", true},
        {"abgeschaltet", "0", {"A1", "N"}, "A1:1,N:1", false},
        {"genau die Grenze", "60", {"A1", "S3", "N"}, "A1:1,S3:1,N:1", false},
        {"über der Hälfte", "", {"A1", "A2", "N"}, "A1:1,A2:1,N:1", false},
        {"80 %", "80", {"A1", "A2", "N"}, "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:3,N:1", true},
    };
    for (const bool nur : {false, true})
        for (const auto& f : faelle) {
            SCOPED_TRACE(nur ? "Nur Änderungen" : "voller Upload");
            UploadLauf u("osc");
            u.Ini().SchreibeBool("Setup", "Nur Änderungen", nur);
            int id = 1;
            for (const std::string m : {"A1", "A2", "A3", "A4", "A5"})
                u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, m, m, 1.0, 1, 1, 1, 0, {1, 2}}));
            u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, "S0", "S0", 1.0, 1, 0, 1, 0, {1, 2}}));
            u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, "S3", "S3", 1.0, 1, 3, 1, 0, {1, 2}}));
            u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
            if (!f.grenze.empty()) u.Ini().SchreibeText("Setup", "Sicherheitsgrenze", f.grenze);
            std::vector<Artikelwerte> zeilen;
            for (const auto& n : f.datei) zeilen.push_back(Artikelzeile(n));
            u.SchreibeDatei(33, zeilen);

            const auto log = u.LadeUndLies();
            EXPECT_EQ(u.ausgang, Schrittausgang::Fertig) << f.name;
            EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig) << f.name;
            EXPECT_EQ(Status(u), f.status) << f.name;
            EXPECT_EQ(Hat(log, nur ? "Setze nicht gelieferte Artikel auf Status 3"
                                   : "Setze alle Artikel auf Status 3"),
                      !f.ausgeloest)
                << f.name;
            const std::string zahlen = f.name == "Vorgabe"
                                           ? "nur 2 Artikel, vor dem Upload waren 5 Artikel im Shop aktiv"
                                           : "nur 3 Artikel, vor dem Upload waren 5 Artikel im Shop aktiv";
            EXPECT_EQ(Hat(log, test::Fehler("Sicherheitsgrenze unterschritten: Die Exportdatei enth\xE4lt " +
                                            zahlen)),
                      f.ausgeloest)
                << f.name;
            EXPECT_EQ(u.lauf.log.Fehleranzahl(), f.ausgeloest ? 1 : 0) << f.name;
            EXPECT_EQ(Hat(u.lauf.LogZeilen(),
                          "Inaktive Artikel werden in diesem Lauf nicht bearbeitet: "
                          "Sicherheitsgrenze unterschritten, die Exportdatei enth\xE4lt " +
                              zahlen),
                      f.ausgeloest)
                << f.name;
        }
}

// A new shop has no active article: its first upload is never held back.
TEST_F(SicherheitsgrenzeTest, AnEmptyShopNeverTripsIt) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "S3", "S3", 1.0, 1, 3, 1, 0, {1, 2}}));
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
