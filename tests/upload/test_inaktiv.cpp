// Inactive articles after an upload: the step of "Inaktive Artikel", the
// activation, the deletion by identifier list and the empty categories, on
// both fixture schemas.

#include <gtest/gtest.h>

#include "tests/upload/PflegeShop.h"
#include "upload/ArtikelListe.h"
#include "upload/Inaktiv.h"
#include "upload/LeereWagru.h"

using namespace kolma;
using namespace kolma::test;
using Zeilen = std::vector<std::string>;
using Ids = std::vector<long long>;

namespace {

std::string N(long long n) {
    return std::to_string(n);
}

// Articles 1 and 2 inactive, 3 active, all in category 1, each with
// descriptions in languages 1 and 2, a notification and an attribute with a
// download record. The attribute of article 3 has the identifier 1, the same
// number as article 1: its download must survive the deletion of article 1.
std::string Bestand(Shoptyp art) {
    std::string sql = KategorieSql(art, Kategorie{1, 0, "Möbel"});
    for (const int i : {1, 2, 3}) {
        Artikel a;
        a.id = i;
        a.nummer = N(10000 + i);
        a.name = "Artikel " + N(i);
        a.status = i == 3 ? 1 : 3;
        a.kategorieId = 1;
        sql += ArtikelSql(art, a);
        const int attribut = i == 3 ? 1 : 10 + i;
        sql +=
            "INSERT INTO products_attributes (products_attributes_id, products_id, options_id, "
            "options_values_id, "
            "options_values_price, price_prefix) VALUES (" +
            N(attribut) + ", " + N(i) + ", 1, 1, 0, '+');\n";
        sql +=
            "INSERT INTO products_attributes_download (products_attributes_id, products_attributes_filename) "
            "VALUES (" +
            N(attribut) + ", 'datei" + N(i) + ".zip');\n";
        sql += "INSERT INTO products_notifications (products_id, customers_id, date_added) VALUES (" + N(i) +
               ", 1, '2011-03-02 16:30:00');\n";
    }
    return sql;
}

class Inaktiv : public ::testing::TestWithParam<Shoptyp> {
  protected:
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        shop = std::make_unique<PflegeShop>(GetParam());
        shop->Lade(Bestand(GetParam()));
    }
    PflegeShop& S() { return *shop; }
    Ids Status(int status) {
        return S().Ids("SELECT products_id FROM products WHERE products_status=" + N(status));
    }
    std::unique_ptr<PflegeShop> shop;
};

std::string ParamName(const ::testing::TestParamInfo<Shoptyp>& i) {
    return ShopName(i.param);
}

}  // namespace

TEST(IdListe, NurAusZahlen) {
    EXPECT_EQ(VerbindeIds({}, ", "), "");
    EXPECT_EQ(VerbindeIds({7}, ", "), "7");
    EXPECT_EQ(VerbindeIds({3, 12, 1}, ", "), "3, 12, 1");
    EXPECT_EQ(VerbindeIds({3, 12, 1}, ","), "3,12,1");
}

// The six statements: every table of the listed articles, the download records
// found through the attribute rows, and nothing of the other articles.
TEST_P(Inaktiv, LoeschungPerIdListe) {
    LoescheArtikelListe(S().lauf.umg, {1, 2});
    EXPECT_EQ(S().NeueZeilen(), Zeilen{InfoZeile("Lösche Artikel : 1, 2")});
    EXPECT_EQ(S().Ids("SELECT products_id FROM products"), Ids{3});
    EXPECT_EQ(S().Ids("SELECT products_attributes_id FROM products_attributes"), Ids{1});
    EXPECT_EQ(S().Ids("SELECT products_attributes_id FROM products_attributes_download"), Ids{1});
    EXPECT_EQ(S().Ids("SELECT products_id FROM products_description"), (Ids{3, 3}));
    EXPECT_EQ(S().Ids("SELECT products_id FROM products_notifications"), Ids{3});
    EXPECT_EQ(S().Ids("SELECT products_id FROM products_to_categories"), Ids{3});
    EXPECT_EQ(S().lauf.log.Fehleranzahl(), 0);
}

// Only osCommerce and xt:Commerce have the tables. "Webshop" absent or empty
// counts as 1 here as everywhere (the profile is read once for the whole run).
TEST_P(Inaktiv, LoeschungOhneBekanntenShoptypLoeschtNichts) {
    S().lauf.Ini().SchreibeText("Verbindung", "Webshop", "3");
    S().lauf.LadeProfil();
    LoescheArtikelListe(S().lauf.umg, {1, 2}, ",");
    EXPECT_EQ(S().NeueZeilen(), Zeilen{InfoZeile("Lösche Artikel : 1,2")});
    EXPECT_EQ(S().Anzahl("products"), 3);
    EXPECT_EQ(S().Anzahl("products_attributes_download"), 3);
    for (const std::string webshop : {"", "0"}) {
        S().lauf.Ini().SchreibeText("Verbindung", "Webshop", webshop);
        EXPECT_EQ(LeseShopprofil(S().lauf.umg.shop.pfad).typ,
                  webshop.empty() ? Shoptyp::OsCommerce : static_cast<Shoptyp>(0))
            << webshop;
    }
    LoescheArtikelListe(S().lauf.umg, {});
    EXPECT_TRUE(S().NeueZeilen().empty());
}

// Every value of "Inaktive Artikel", with and without silent mode.
TEST_P(Inaktiv, JederWertVonInaktiveArtikel) {
    struct Fall {
        std::string wert;
        bool still;
        Zeilen log;
        Ids inaktiv;  // articles with status 3 afterwards
        Ids alle;     // articles in the shop afterwards
        bool dialog;
    };
    const std::string still3 =
        "Artikellöschdialog bei automatischer Übertragung deaktiviert. - Inaktive Artikel werden ignoriert.";
    const std::vector<Fall> faelle = {
        {"0", false, {InfoZeile("Inaktive Artikel werden Ignoriert")}, {1, 2}, {1, 2, 3}, false},
        {"1",
         true,
         {InfoZeile("Lösche inaktive Artikel"), InfoZeile("Lösche Artikel : 1, 2"),
          InfoZeile("Löschen von 2 inaktiven Artikel beendet")},
         {},
         {3},
         false},
        {"2",
         true,
         {InfoZeile("Inaktive Artikel werden wieder aktiviert"),
          InfoZeile("Reaktivieren der Artikel abgeschlossen.")},
         {},
         {1, 2, 3},
         false},
        {"3", true, {InfoZeile(still3)}, {1, 2}, {1, 2, 3}, false},
        {"", true, {InfoZeile(still3)}, {1, 2}, {1, 2, 3}, false},  // default 3
        {"3",
         false,
         {InfoZeile("Erzeuge Artikellöschdialog"), InfoZeile("2 Artikel zum Löschen gefunden")},
         {1, 2},
         {1, 2, 3},
         true},
        {"7", false, {}, {1, 2}, {1, 2, 3}, false},
    };
    for (const auto& f : faelle) {
        PflegeShop shop(GetParam());
        shop.Lade(Bestand(GetParam()));
        if (!f.wert.empty()) shop.lauf.Ini().SchreibeText("Setup", "Inaktive Artikel", f.wert);
        shop.lauf.umg.still = f.still;
        BehandleInaktiveArtikelAction(shop.lauf.umg);
        const std::string fall = "Inaktive Artikel=" + f.wert + (f.still ? " still" : "");
        EXPECT_EQ(shop.NeueZeilen(), f.log) << fall;
        EXPECT_EQ(shop.Ids("SELECT products_id FROM products WHERE products_status=3"), f.inaktiv) << fall;
        EXPECT_EQ(shop.Ids("SELECT products_id FROM products"), f.alle) << fall;
        EXPECT_EQ(shop.lauf.person.Texte("ArtikelListe").size(), f.dialog ? 1u : 0u) << fall;
        EXPECT_EQ(shop.lauf.log.Fehleranzahl() + shop.lauf.log.Warnungsanzahl(), 0) << fall;
    }
}

// The dialog is only shown when something is listed; the person's use of it reaches the shop.
TEST_P(Inaktiv, DialogNurMitGelistetenArtikeln) {
    S().lauf.person.artikelListe = [](ArtikelListe& liste) {
        EXPECT_EQ(liste.Anzahl(), 2u);
        liste.Aktiviere({2});
        return true;
    };
    BehandleInaktiveArtikelAction(S().lauf.umg);
    EXPECT_EQ(Status(3), Ids{1});
    EXPECT_EQ(S().lauf.person.Texte("ArtikelListe").size(), 1u);

    S().tdb.Con().Ausfuehren("UPDATE products SET products_status=1");
    S().NeueZeilen();
    BehandleInaktiveArtikelAction(S().lauf.umg);
    EXPECT_EQ(S().NeueZeilen(),
              (Zeilen{InfoZeile("Erzeuge Artikellöschdialog"), InfoZeile("0 Artikel zum Löschen gefunden")}));
    EXPECT_EQ(S().lauf.person.Texte("ArtikelListe").size(), 1u);
}

TEST_P(Inaktiv, LoeschenOhneInaktiveArtikel) {
    S().tdb.Con().Ausfuehren("UPDATE products SET products_status=1");
    LoescheInaktiveArtikelAction(S().lauf.umg);
    EXPECT_EQ(S().NeueZeilen(), (Zeilen{InfoZeile("Lösche inaktive Artikel"),
                                        InfoZeile("Löschen von 0 inaktiven Artikel beendet")}));
    EXPECT_EQ(S().Anzahl("products"), 3);
}

TEST_P(Inaktiv, AktivierenSchlaegtFehl) {
    S().tdb.Con().Ausfuehren("DROP TABLE products");
    AktiviereInaktiveArtikelAction(S().lauf.umg);
    EXPECT_EQ(S().NeueZeilen(), (Zeilen{InfoZeile("Inaktive Artikel werden wieder aktiviert"),
                                        FehlerZeile("Fehler beim Aktivieren der Artikel!"),
                                        InfoZeile("Reaktivieren der Artikel abgeschlossen.")}));
    EXPECT_EQ(S().lauf.person.Texte("Fehler"), Zeilen{"Fehler beim Aktivieren der Artikel!"});
    EXPECT_EQ(S().lauf.log.Fehleranzahl(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shops, Inaktiv, ::testing::Values(Shoptyp::OsCommerce, Shoptyp::XtCommerce),
                         ParamName);

// ---- empty categories ----

namespace {

// 1 A with its only child 2 B, both empty; 3 C with the article 1 and the
// empty child 5 E; 4 D empty at the top.
std::string Baum(Shoptyp art) {
    std::string sql;
    for (const Kategorie& k : {Kategorie{1, 0, "A"}, Kategorie{2, 1, "B"}, Kategorie{3, 0, "C"},
                               Kategorie{4, 0, "D"}, Kategorie{5, 3, "E"}}) {
        sql += KategorieSql(art, k);
    }
    Artikel a;
    a.kategorieId = 3;
    return sql + ArtikelSql(art, a);
}

class LeereWagru : public ::testing::TestWithParam<Shoptyp> {};

}  // namespace

// One level a run: B, D and E go first, A at the next run, C keeps its article.
TEST_P(LeereWagru, LoeschenEineEbeneJeLauf) {
    KOLMA_BRAUCHT_DB();
    PflegeShop s(GetParam());
    s.Lade(Baum(GetParam()));
    s.lauf.Ini().SchreibeInt("Setup", "Leere WG löschen", 1);
    const std::vector<Ids> nachLauf = {{1, 3}, {3}, {3}};
    for (const Ids& erwartet : nachLauf) {
        LoescheLeereWagruAction(s.lauf.umg);
        EXPECT_EQ(s.NeueZeilen(), Zeilen{InfoZeile("Leere Warengruppen werden gelöscht")});
        EXPECT_EQ(s.Ids("SELECT categories_id FROM categories"), erwartet);
        EXPECT_EQ(s.Ids("SELECT DISTINCT categories_id FROM categories_description"), erwartet);
    }
    EXPECT_EQ(s.Ids("SELECT categories_id FROM products_to_categories"), Ids{3});
}

TEST_P(LeereWagru, MitTabellenPrefix) {
    KOLMA_BRAUCHT_DB();
    PflegeShop s(GetParam(), "xt_");
    s.Lade(Baum(GetParam()));
    s.lauf.Ini().SchreibeInt("Setup", "Leere WG löschen", 1);
    LoescheLeereWagruAction(s.lauf.umg);
    EXPECT_EQ(s.Ids("SELECT categories_id FROM xt_categories"), (Ids{1, 3}));
}

// 0 and every value outside 0..2 leave the categories alone; the latter with a warning.
TEST_P(LeereWagru, UnberuehrtUndUnbekannteWerte) {
    KOLMA_BRAUCHT_DB();
    PflegeShop s(GetParam());
    s.Lade(Baum(GetParam()));
    const std::string unberuehrt = InfoZeile("Leere Warengruppen bleiben unberührt");
    const std::vector<std::pair<std::string, Zeilen>> faelle = {
        {"", {unberuehrt}},
        {"0", {unberuehrt}},
        {"3",
         {":|  11.12.2026  -  17:05:33 : Unbekannter Wert 3 für \"Leere WG löschen\" - es gilt 0 "
          "(Warengruppen bleiben unberührt)",
          unberuehrt}},
        {"-1",
         {":|  11.12.2026  -  17:05:33 : Unbekannter Wert -1 für \"Leere WG löschen\" - es gilt 0 "
          "(Warengruppen bleiben unberührt)",
          unberuehrt}},
    };
    for (const auto& [wert, log] : faelle) {
        s.lauf.Ini().SchreibeText("Setup", "Leere WG löschen", wert);
        LoescheLeereWagruAction(s.lauf.umg);
        EXPECT_EQ(s.NeueZeilen(), log) << wert;
        EXPECT_EQ(s.Anzahl("categories"), 5) << wert;
    }
    EXPECT_EQ(s.lauf.log.Warnungsanzahl(), 2);
}

INSTANTIATE_TEST_SUITE_P(Shops, LeereWagru, ::testing::Values(Shoptyp::OsCommerce, Shoptyp::XtCommerce),
                         ParamName);

// xt:Commerce deactivates: the same categories again at every run.
TEST(LeereWagruXtc, DeaktivierenBeiJedemLauf) {
    KOLMA_BRAUCHT_DB();
    PflegeShop s(Shoptyp::XtCommerce);
    s.Lade(Baum(Shoptyp::XtCommerce));
    s.lauf.Ini().SchreibeInt("Setup", "Leere WG löschen", 2);
    LoescheLeereWagruAction(s.lauf.umg);
    EXPECT_EQ(s.NeueZeilen(), Zeilen{InfoZeile("Leere Warengruppen werden deaktiviert")});
    EXPECT_EQ(s.Ids("SELECT categories_id FROM categories WHERE categories_status=0"), (Ids{2, 4, 5}));
    EXPECT_EQ(s.Anzahl("categories"), 5);

    s.tdb.Con().Ausfuehren("UPDATE categories SET categories_status=1");
    LoescheLeereWagruAction(s.lauf.umg);
    EXPECT_EQ(s.Ids("SELECT categories_id FROM categories WHERE categories_status=0"), (Ids{2, 4, 5}));
}

// osCommerce has no categories_status: the failure is not caught here, it ends the upload step.
TEST(LeereWagruOsc, DeaktivierenScheitertAmSchema) {
    KOLMA_BRAUCHT_DB();
    PflegeShop s(Shoptyp::OsCommerce);
    s.Lade(Baum(Shoptyp::OsCommerce));
    s.lauf.Ini().SchreibeInt("Setup", "Leere WG löschen", 2);
    // the refused statement is logged as an error; the caller (the upload) goes on
    const int fehlerVorher = s.lauf.umg.log.Fehleranzahl();
    EXPECT_NO_THROW(LoescheLeereWagruAction(s.lauf.umg));
    EXPECT_EQ(s.lauf.umg.log.Fehleranzahl(), fehlerVorher + 1);
    EXPECT_EQ(s.Anzahl("categories"), 5);
}
