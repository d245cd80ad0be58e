// An article that the transfer file delivers stays in the shop, whatever left
// it at status 3: a status update the server refused (a trigger stands in for a
// deadlock or a lock-wait time-out) or a failed preparation after a stopped
// upload. "Inaktive Artikel" deletes in every case here.

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"
#include "upload/ArtikelListe.h"
#include "upload/Inaktiv.h"

namespace kolma {
namespace {

using test::Artikelwerte;
using test::Artikelzeile;
using test::UploadLauf;

class StatusfehlerTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

std::string Status(UploadLauf& u) {
    return u.Wert(
        "SELECT GROUP_CONCAT(products_model, ':', products_status ORDER BY products_id) FROM products");
}

bool Hat(const std::vector<std::string>& log, const std::string& teil) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& z) { return z.find(teil) != std::string::npos; });
}

// The shop's articles A1 to A4 with `status`; the file delivers `datei`.
void Bereite(UploadLauf& u, bool nurAenderungen, int status, const std::vector<Artikelwerte>& datei) {
    u.Ini().SchreibeBool("Setup", "Nur Änderungen", nurAenderungen);
    u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
    int id = 1;
    for (const std::string m : {"A1", "A2", "A3", "A4"})
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, m, m, 1.0, 1, status, 1, 0, {1, 2}}));
    u.SchreibeDatei(33, datei);
}

// The server refuses the status 1 of A2 (its row stays at 3): A2 is not
// deleted, and neither is A4, which the file no longer delivers, because the
// shop's statuses are in doubt; the error line names the article.
TEST_F(StatusfehlerTest, ARefusedStatusUpdateHoldsTheInactiveStepBack) {
    for (const bool nur : {false, true}) {
        SCOPED_TRACE(nur ? "Nur Änderungen" : "voller Upload");
        UploadLauf u("osc");
        // A2 at 3 in both modes, as a stopped upload left it, so that both write its status 1
        Bereite(u, nur, 1, {Artikelzeile("A1"), Artikelzeile("A2"), Artikelzeile("A3")});
        u.Lade("UPDATE products SET products_status=3 WHERE products_model='A2'");
        u.Lade(
            "CREATE TRIGGER sperre BEFORE UPDATE ON products FOR EACH ROW "
            "IF NEW.products_model='A2' AND NEW.products_status=1 THEN "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='A2 gesperrt'; END IF");

        const auto log = u.LadeUndLies();
        EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
        EXPECT_EQ(Status(u), "A1:1,A2:3,A3:1,A4:3");
        const auto zeilen = u.lauf.LogZeilen();
        EXPECT_TRUE(Hat(zeilen, "Script-Fehler : UPDATE products SET ")) << ::testing::PrintToString(zeilen);
        EXPECT_TRUE(Hat(zeilen, " ... WHERE products_id=2")) << ::testing::PrintToString(zeilen);
        EXPECT_TRUE(Hat(zeilen, "    Artikel : [A2] (products_id 2)"));
        EXPECT_TRUE(Hat(zeilen,
                        "Inaktive Artikel werden in diesem Lauf nicht bearbeitet: 1 Anweisungen des "
                        "Upload-Scripts, die den Status eines Artikels setzen, sind fehlgeschlagen"));
        EXPECT_FALSE(Hat(zeilen, "Lösche inaktive Artikel"));
        EXPECT_GE(u.lauf.log.Fehleranzahl(), 1);
    }
}

// A stopped full upload left every article at 3; now A2 fails its preparation
// and keeps that 3. The inactive step deletes A4 only.
TEST_F(StatusfehlerTest, ADeliveredArticleAtThreeIsNeverDeleted) {
    for (const bool nur : {false, true}) {
        SCOPED_TRACE(nur ? "Nur Änderungen" : "voller Upload");
        UploadLauf u("osc");
        Bereite(u, nur, 3,
                {Artikelzeile("A1"), Artikelzeile("A2", {{Spalte::Bestand, "viele"}}), Artikelzeile("A3")});
        u.LadeUndLies();
        EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
        EXPECT_EQ(Status(u), "A1:1,A2:3,A3:1");
        const auto zeilen = u.lauf.LogZeilen();
        EXPECT_TRUE(Hat(zeilen,
                        "1 Artikel mit Status 3 sind in der Exportdatei dieses Laufs und werden nicht "
                        "gelöscht : 2"));
        EXPECT_TRUE(Hat(zeilen, "Lösche Artikel : 4"));
        EXPECT_TRUE(Hat(zeilen, "Löschen von 1 inaktiven Artikel beendet"));
    }
}

// The same in the dialog: it lists A4 only, so "Alle löschen" keeps A2.
TEST_F(StatusfehlerTest, TheDialogDoesNotListADeliveredArticle) {
    UploadLauf u("osc");
    Bereite(u, false, 3,
            {Artikelzeile("A1"), Artikelzeile("A2", {{Spalte::Bestand, "viele"}}), Artikelzeile("A3")});
    u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 3);
    u.Ini().SchreibeInt("Setup", "Sprache1", 1);
    u.LadeUndLies();
    std::vector<std::string> gelistet;
    u.lauf.person.artikelListe = [&](ArtikelListe& liste) {
        for (const auto& a : liste.Zeilen()) gelistet.push_back(a.nummer);
        liste.LoescheAlle();
        return true;
    };
    EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
    EXPECT_EQ(gelistet, std::vector<std::string>{"A4"});
    EXPECT_EQ(Status(u), "A1:1,A2:3,A3:1");
}

}  // namespace
}  // namespace kolma
