// The inactive-article step and the empty categories after a real article
// upload that no longer delivers two of the shop's four articles.

#include <gtest/gtest.h>

#include "tests/support/ProxyTesthilfe.h"
#include "tests/upload/PflegeShop.h"
#include "upload/ArtikelListe.h"
#include "upload/Inaktiv.h"
#include "upload/LeereWagru.h"
#include "upload/Transferdatei.h"
#include "upload/UploadArtikel.h"

using namespace kolma;
using namespace kolma::test;
using Ids = std::vector<long long>;

namespace {

// The sample shop's articles 10001 (Möbel\Tische) and 10002 (Möbel\Stühle),
// as a 13-column transfer file; 10003 and 10004 are not delivered any more.
constexpr std::string_view kTransferdatei =
    "\"Esstisch Eiche "
    "1\";\"10001\";12,500;14,875;19,000;\"Stk\";\"C:\\KOLMA\\WEBBILD\\\";\"Möbel\";\"Tische\";\"\";"
    "\"\";3,000;\"\"\r\n"
    "\"Gartenstuhl "
    "2\";\"10002\";15,000;17,850;19,000;\"Stk\";\"C:\\KOLMA\\WEBBILD\\\";\"Möbel\";\"Stühle\";\"\";"
    "\"\";6,000;\"\"\r\n";

// Uploads into the sample shop with four articles and an extra empty category 5,
// "Leere WG löschen" 1, then runs the inactive-article step.
struct UploadLauf {
    // `vorUpload` runs on the prepared shop right before the upload.
    UploadLauf(Shoptyp art, const std::string& inaktiveArtikel, bool still,
               const std::function<void(PflegeShop&)>& vorUpload = {})
        : shop(art) {
        Umfang u;
        u.artikel = 4;
        shop.Lade(BeispielShopSql(art, u));
        shop.Lade(KategorieSql(art, Kategorie{5, 0, "Alt"}));
        const IniDatei ini = shop.lauf.Ini();
        ini.SchreibeBool("Sicherung", "Artikel", false);
        ini.SchreibeBool("Setup", "HTML Langtexte", false);
        ini.SchreibeInt("Setup", "Leere WG löschen", 1);
        if (!inaktiveArtikel.empty()) ini.SchreibeText("Setup", "Inaktive Artikel", inaktiveArtikel);
        Umgebung& umg = shop.lauf.umg;
        umg.kolmaOrdner = shop.lauf.ordner.Pfad();
        umg.exportOrdner = umg.kolmaOrdner / "WEBEXP";
        fs::create_directories(umg.exportOrdner);
        SchreibeAtomar(umg.exportOrdner / "AE_1.TXT", kTransferdatei);
        shop.lauf.log.SetzeLaufname("ae_1");
        umg.still = still;

        UploadOptionen optionen;
        optionen.leereWarengruppen = LoescheLeereWagruAction;
        if (vorUpload) vorUpload(shop);
        UploadArtikelAction(umg, optionen);
        nachUpload = Mit(3);
        kategorienNachUpload = shop.Ids("SELECT categories_id FROM categories");
        BehandleInaktiveArtikelAction(umg);
    }
    Ids Mit(int status) {
        return shop.Ids("SELECT products_id FROM products WHERE products_status=" + std::to_string(status));
    }
    bool LogHat(const std::string& text) {
        for (const auto& z : shop.lauf.LogZeilen()) {
            if (z.find(" : " + text) != std::string::npos) return true;
        }
        return false;
    }

    PflegeShop shop;
    Ids nachUpload;
    Ids kategorienNachUpload;
};

class NachUpload : public ::testing::TestWithParam<Shoptyp> {};

}  // namespace

TEST_P(NachUpload, JederWertVonInaktiveArtikel) {
    KOLMA_BRAUCHT_DB();
    struct Fall {
        std::string wert;
        bool still;
        Ids inaktiv;  // status 3 at the end
        Ids alle;     // articles at the end
        std::string logzeile;
    };
    const std::vector<Fall> faelle = {
        {"0", true, {3, 4}, {1, 2, 3, 4}, "Inaktive Artikel werden Ignoriert"},
        {"1", true, {}, {1, 2}, "Löschen von 2 inaktiven Artikel beendet"},
        {"2", true, {}, {1, 2, 3, 4}, "Reaktivieren der Artikel abgeschlossen."},
        {"3", true, {3, 4}, {1, 2, 3, 4}, "Artikellöschdialog bei automatischer Übertragung deaktiviert."},
        {"3", false, {3, 4}, {1, 2, 3, 4}, "2 Artikel zum Löschen gefunden"},
    };
    for (const auto& f : faelle) {
        UploadLauf lauf(GetParam(), f.wert, f.still);
        const std::string fall = "Inaktive Artikel=" + f.wert + (f.still ? " still" : "");
        ASSERT_EQ(lauf.nachUpload, (Ids{3, 4})) << fall;
        // the upload's call of the empty-category step removed the empty category only
        EXPECT_EQ(lauf.kategorienNachUpload, (Ids{1, 2, 3, 4})) << fall;
        EXPECT_TRUE(lauf.LogHat("Leere Warengruppen werden gelöscht")) << fall;
        EXPECT_EQ(lauf.Mit(3), f.inaktiv) << fall;
        EXPECT_EQ(lauf.shop.Ids("SELECT products_id FROM products"), f.alle) << fall;
        EXPECT_TRUE(lauf.LogHat(f.logzeile)) << fall;
        EXPECT_EQ(lauf.shop.lauf.log.Fehleranzahl(), 0) << fall;
        EXPECT_EQ(lauf.shop.lauf.person.Texte("ArtikelListe").size(), f.still ? 0u : 1u) << fall;
    }
}

// The articles the dialog lists after the upload are those the file dropped.
TEST_P(NachUpload, DialogListetDieNichtGeliefertenArtikel) {
    KOLMA_BRAUCHT_DB();
    UploadLauf lauf(GetParam(), "0", false);  // the upload, its inactive articles ignored
    std::vector<std::string> nummern;
    lauf.shop.lauf.person.artikelListe = [&](ArtikelListe& liste) {
        for (const auto& a : liste.Zeilen()) nummern.push_back(a.nummer);
        liste.Loesche({liste.Zeilen().back().id});
        return true;
    };
    lauf.shop.lauf.Ini().SchreibeInt("Setup", "Inaktive Artikel", 3);
    BehandleInaktiveArtikelAction(lauf.shop.lauf.umg);
    EXPECT_EQ(nummern, (std::vector<std::string>{"10003", "10004"}));
    EXPECT_EQ(lauf.shop.Ids("SELECT products_id FROM products"), (Ids{1, 2, 3}));
}

// An upload that did not run to its end: the inactive step leaves every
// article as it is, whatever "Inaktive Artikel" says, and says why.
TEST_P(NachUpload, NachAbgebrochenemUploadBleibtJederArtikel) {
    KOLMA_BRAUCHT_DB();
    for (const std::string wert : {"1", "2", "3"}) {
        PflegeShop shop(GetParam());
        Umfang u;
        u.artikel = 4;
        shop.Lade(BeispielShopSql(GetParam(), u));
        shop.Lade("UPDATE products SET products_status=3 WHERE products_id IN (3, 4)");
        const IniDatei ini = shop.lauf.Ini();
        ini.SchreibeBool("Sicherung", "Artikel", false);
        ini.SchreibeText("Setup", "Inaktive Artikel", wert);
        Umgebung& umg = shop.lauf.umg;
        umg.exportOrdner = shop.lauf.ordner.Pfad() / "WEBEXP";  // holds no transfer file
        shop.lauf.log.SetzeLaufname("ae_1");
        EXPECT_THROW(UploadArtikelAction(umg, UploadOptionen{}), TransferdateiFehler) << wert;
        EXPECT_EQ(BehandleInaktiveArtikelAction(umg), Schrittausgang::Fertig);
        EXPECT_EQ(shop.Ids("SELECT products_id FROM products"), (Ids{1, 2, 3, 4})) << wert;
        EXPECT_EQ(shop.Ids("SELECT products_id FROM products WHERE products_status=3"), (Ids{3, 4})) << wert;
        EXPECT_TRUE(shop.lauf.person.Texte("ArtikelListe").empty()) << wert;
        const auto log = shop.lauf.LogZeilen();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), WarnZeile("Inaktive Artikel werden in diesem Lauf nicht bearbeitet: der "
                                        "Artikel-Upload wurde nicht abgeschlossen"))
            << wert;
    }
}

// The connection is cut when the upload script's first batch goes out (the
// server never sees it). Its statements are sent again on the new
// connection: the delivered articles keep status 1 and only the two others
// are deleted. A statement that cannot be sent again safely (here one of the
// person's "Vor Script", an insert into a counter table) leaves it open
// whether it ran: the inactive step then deletes nothing.
TEST_P(NachUpload, VerbindungsverlustImUploadScript) {
    KOLMA_BRAUCHT_DB();
    struct Fall {
        std::string vorScript;
        Ids alle;
        std::string logzeile;
        int fehler;  // the loss, and the statement not sent again
    };
    const std::vector<Fall> faelle = {
        {"", {1, 2}, "Löschen von 2 inaktiven Artikel beendet", 1},
        {"INSERT INTO protokoll (text) VALUES ('Upload');",
         {1, 2, 3, 4},
         "Inaktive Artikel werden in diesem Lauf nicht bearbeitet: 1 Anweisungen des Upload-Scripts wurden "
         "nach "
         "einem Verbindungsverlust nicht wiederholt",
         2},
    };
    for (const auto& f : faelle) {
        std::unique_ptr<TestProxy> proxy;
        UploadLauf lauf(GetParam(), "1", true, [&](PflegeShop& shop) {
            shop.Lade("CREATE TABLE protokoll (nr INT AUTO_INCREMENT PRIMARY KEY, text VARCHAR(20))");
            if (!f.vorScript.empty()) {
                const fs::path vor = shop.lauf.ordner.Pfad() / "vor.sql";
                SchreibeAtomar(vor, f.vorScript + "\r\n");
                shop.lauf.Ini().SchreibeText("SQL", "Vor Script", TextAusPfad(vor));
            }
            Verbindungsdaten d = shop.tdb.Daten();
            proxy = std::make_unique<TestProxy>(d.server, d.port);
            proxy->TrenneBei(f.vorScript.empty() ? "UPDATE products SET products_quantity"
                                                 : "INSERT INTO protokoll");
            d.port = proxy->Port();
            shop.lauf.db.SetzeDaten(d);
            shop.lauf.db.Verbinde();
        });
        EXPECT_EQ(lauf.shop.Ids("SELECT products_id FROM products"), f.alle) << f.vorScript;
        EXPECT_EQ(lauf.Mit(1), (Ids{1, 2})) << f.vorScript;
        EXPECT_TRUE(lauf.LogHat(f.logzeile)) << f.vorScript;
        EXPECT_TRUE(
            lauf.LogHat("[Execute] Die Verbindung wurde während der Ausführung eines SQL-Befehls getrennt."));
        EXPECT_EQ(lauf.shop.lauf.log.Fehleranzahl(), f.fehler) << f.vorScript;
        EXPECT_LE(lauf.shop.Anzahl("protokoll"), 1) << f.vorScript;
        EXPECT_EQ(proxy->Verbindungen(), 2u) << f.vorScript;
    }
}

INSTANTIATE_TEST_SUITE_P(Shops, NachUpload, ::testing::Values(Shoptyp::OsCommerce, Shoptyp::XtCommerce),
                         [](const ::testing::TestParamInfo<Shoptyp>& i) { return ShopName(i.param); });
