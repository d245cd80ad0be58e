// The safety limit of an upload: a transfer file that holds far fewer articles
// than the shop had active must not take the others out of the shop, even when
// "Inaktive Artikel" deletes; with "Nur Änderungen" as without. Articles at 3
// count only while a stopped full upload may have left active ones there.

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
        bool alleDrei = false;  // A1 to A5 left at 3 by a stopped full upload, with its mark
    };
    // The shop: A1 to A5 active, S0 with status 0, S3 inactive since an earlier upload.
    const std::string unveraendert = "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:3,N:1";
    const std::vector<Fall> faelle = {
        // 1 of 5: the new article and the row without a number do not count
        {"Vorgabe", "", {"A1", "N", ""}, unveraendert, "1 der 5"},
        {"abgeschaltet", "0", {"A1", "N"}, "A1:1,N:1", ""},
        // S3, inactive, counts neither way
        {"genau die Grenze", "40", {"A1", "A2", "S3", "N"}, "A1:1,A2:1,S3:1,N:1", ""},
        {"über der Hälfte", "", {"A1", "A2", "A3", "A4", "N"}, "A1:1,A2:1,A3:1,A4:1,N:1", ""},
        {"80 %", "80", {"A1", "A2", "A3", "N"}, unveraendert, "3 der 5"},
        // as many rows as the shop has articles, but only two of them
        {"wiederholte Zeilen", "", {"A1", "A1", "A1", "A2", "A2", "A2", "N"}, unveraendert, "2 der 5"},
        // renumbered: every row has a number, four of them new to the shop
        {"umnummeriert",
         "",
         {"A1", "X2", "X3", "X4", "X5", "S3"},
         "A1:1,A2:1,A3:1,A4:1,A5:1,S0:0,S3:1,X2:1,X3:1,X4:1,X5:1",
         "1 der 5"},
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
            if (f.alleDrei) u.Ini().SchreibeText("Setup", "Statusreset offen", "11.12.2026 03:00:00");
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
            const std::string zahlen = "liefert nur " + f.geliefert + " Artikel des Shops mit Status 1" +
                                       (f.alleDrei ? " oder 3" : "");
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
                               "Artikel des Shops mit Status 1 (Grenze 50 %). Der Lauf ist "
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

namespace kolma {
namespace {

const std::string kStatusreset = "Statusreset offen";

void LadeAktiveUndAlte(UploadLauf& u, int alte) {
    int id = 1;
    for (const std::string m : {"A1", "A2", "A3", "A4", "A5"})
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, m, m, 1.0, 1, 1, 1, 0, {1, 2}}));
    for (int i = 1; i <= alte; ++i) {
        const std::string m = "G" + std::to_string(i);
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {id++, m, m, 1.0, 1, 3, 1, 0, {1, 2}}));
    }
}

std::vector<Artikelwerte> Zeilen(std::initializer_list<const char*> nummern) {
    std::vector<Artikelwerte> z;
    for (const char* n : nummern) z.push_back(Artikelzeile(n));
    return z;
}

// With the settings a new shop gets ("Inaktive Artikel" shows a list, which a
// silent run skips) nothing removes the articles KOLMA stopped delivering:
// they pile up at 3. They must not count, or the limit would one day hold
// back every upload while the active ones went on shrinking in share.
TEST_F(SicherheitsgrenzeTest, LongGoneArticlesAtThreeDoNotHoldBackADefaultShop) {
    for (const bool nur : {false, true}) {
        SCOPED_TRACE(nur ? "Nur Änderungen" : "voller Upload");
        UploadLauf u("osc");
        u.Ini().SchreibeBool("Setup", "Nur Änderungen", nur);
        LadeAktiveUndAlte(u, 20);
        u.SchreibeDatei(33, Zeilen({"A1", "A2", "A3", "A4", "N"}));
        u.lauf.umg.still = true;
        const auto log = u.LadeUndLies();
        EXPECT_EQ(u.ausgang, Schrittausgang::Fertig);
        EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0) << ::testing::PrintToString(u.lauf.LogZeilen());
        EXPECT_FALSE(Hat(log, "Sicherheitsgrenze unterschritten"));
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=1"), 5) << "A1-A4, N";
        EXPECT_EQ(u.Wert("SELECT products_status FROM products WHERE products_model='A5'"), "3");
        EXPECT_FALSE(u.Ini().HatSchluessel("Setup", kStatusreset));
    }
}

// A full upload marks its status reset in the shop file before it sets every
// article to 3 and removes the mark when the statuses are back or final. A
// run killed in between leaves it: the next upload then counts the articles
// at 3 as well and holds back a file that delivers only 40 % of them, also
// on the following run; a complete file ends it.
TEST_F(SicherheitsgrenzeTest, AnUnfinishedStatusResetCountsTheArticlesAtThree) {
    UploadLauf u("osc");
    LadeAktiveUndAlte(u, 0);
    u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
    u.SchreibeDatei(33, Zeilen({"A1", "A2", "A3", "A4", "A5"}));

    // stopped while every article is at 3: the mark stands then, and goes with the statuses put back
    std::optional<bool> markiert;
    u.lauf.umg.abbruchAbfrage = [&] {
        if (u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=3") == 0) return false;
        if (!markiert) markiert = u.Ini().HatSchluessel("Setup", kStatusreset);
        return true;
    };
    EXPECT_THROW(u.Upload(), LaufAbbruch);
    EXPECT_EQ(markiert, true);
    EXPECT_EQ(Status(u), "A1:1,A2:1,A3:1,A4:1,A5:1");
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", kStatusreset));
    u.lauf.umg.abbruchAbfrage = nullptr;

    // killed instead: nothing put the statuses back
    u.Lade("UPDATE products SET products_status=3");
    u.Ini().SchreibeText("Setup", kStatusreset, "11.12.2026 03:00:00");
    u.SchreibeDatei(33, Zeilen({"A1", "A2"}));
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        const auto log = u.LadeUndLies();
        BehandleInaktiveArtikelAction(u.lauf.umg);
        EXPECT_TRUE(Hat(log, test::Fehler("Sicherheitsgrenze unterschritten: Die Exportdatei liefert nur 2 "
                                          "der 5 Artikel des Shops mit Status 1 oder 3")));
        EXPECT_EQ(Status(u), "A1:1,A2:1,A3:3,A4:3,A5:3");
        EXPECT_TRUE(u.Ini().HatSchluessel("Setup", kStatusreset));
    }

    u.SchreibeDatei(33, Zeilen({"A1", "A2", "A3", "A4", "A5"}));
    EXPECT_FALSE(Hat(u.LadeUndLies(), "Sicherheitsgrenze unterschritten"));
    EXPECT_EQ(Status(u), "A1:1,A2:1,A3:1,A4:1,A5:1");
    EXPECT_FALSE(u.Ini().HatSchluessel("Setup", kStatusreset));
}

// A status statement the server refused leaves the statuses in doubt: the mark stays.
TEST_F(SicherheitsgrenzeTest, ARefusedStatusStatementKeepsTheMark) {
    UploadLauf u("osc");
    LadeAktiveUndAlte(u, 0);
    u.SchreibeDatei(33, Zeilen({"A1", "A2", "A3", "A4", "A5"}));
    u.Lade(
        "CREATE TRIGGER sperre BEFORE UPDATE ON products FOR EACH ROW "
        "IF NEW.products_model='A2' AND NEW.products_status=1 THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='A2 gesperrt'; END IF");
    u.LadeUndLies();
    EXPECT_EQ(Status(u), "A1:1,A2:3,A3:1,A4:1,A5:1");
    EXPECT_TRUE(u.Ini().HatSchluessel("Setup", kStatusreset));
}

// The release of the setup is removed before the upload relies on it; an
// upload that then fails, is stopped or holds the inactive-article step back
// did not use it: the release and the held-back count are back for the next
// run, and the page "Pflege" still offers them.
TEST_F(SicherheitsgrenzeTest, AReleaseTheRunDidNotUseComesBack) {
    const std::string freigabe = "Sicherheitsgrenze Freigabe";
    const std::string zurueck =
        "Sicherheitsgrenze zur\xFC"
        "ckgehalten";
    struct Fall {
        const char* name;
        bool anhalten;  // stopped while the articles are at 3
        bool trigger;   // the server refuses A2's status 1
    };
    for (const Fall f : {Fall{"angehalten", true, false}, Fall{"Statusfehler", false, true}}) {
        SCOPED_TRACE(f.name);
        UploadLauf u("osc");
        LadeAktiveUndAlte(u, 0);
        u.Ini().SchreibeInt("Setup", "Inaktive Artikel", 1);
        u.SchreibeDatei(33, Zeilen({"A1", "A2"}));
        u.LadeUndLies();
        ASSERT_EQ(u.Ini().LeseInt("Setup", zurueck, 0), 3);
        u.Ini().SchreibeBool("Setup", freigabe, true);

        if (f.anhalten) {
            u.lauf.umg.abbruchAbfrage = [&] {
                return u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=3") > 0;
            };
            EXPECT_THROW(u.Upload(), LaufAbbruch);
            u.lauf.umg.abbruchAbfrage = nullptr;
        }
        if (f.trigger) {
            u.Lade(
                "CREATE TRIGGER sperre BEFORE UPDATE ON products FOR EACH ROW "
                "IF NEW.products_model='A2' AND NEW.products_status=1 THEN "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='A2 gesperrt'; END IF");
            u.LadeUndLies();
            EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
            u.Lade("DROP TRIGGER sperre");
        }
        EXPECT_TRUE(Hat(u.lauf.LogZeilen(),
                        test::Info("Die Freigabe der Sicherheitsgrenze wurde in diesem Lauf nicht genutzt "
                                   "und gilt f\xFCr den n\xE4"
                                   "chsten Upload.")));
        EXPECT_TRUE(u.Ini().LeseBool("Setup", freigabe, false));
        EXPECT_EQ(u.Ini().LeseInt("Setup", zurueck, 0), 3);
        EXPECT_EQ(u.Ini().LeseText("Setup", zurueck + " am", ""), "11.12.2026 17:05:33");
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products"), 5) << "nothing deleted";

        // the next run uses it
        u.LadeUndLies();
        EXPECT_EQ(BehandleInaktiveArtikelAction(u.lauf.umg), Schrittausgang::Fertig);
        EXPECT_EQ(Status(u), "A1:1,A2:1");
        EXPECT_FALSE(u.Ini().HatSchluessel("Setup", freigabe));
        EXPECT_FALSE(u.Ini().HatSchluessel("Setup", zurueck));
    }
}

}  // namespace
}  // namespace kolma
