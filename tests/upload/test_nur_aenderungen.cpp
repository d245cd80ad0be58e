// The upload with "Nur Änderungen": the same sequence of transfer files, with
// an edit in the shop's administration in between, goes through a full upload
// and through one that writes only differences, each into a shop of its own;
// after every file the two shops hold the same rows. Besides: what an upload
// of an unchanged file writes and logs, and the comparison of decimal values.

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"
#include "upload/Shopstand.h"

namespace kolma {
namespace {

using test::Artikelwerte;
using test::Artikelzeile;
using test::Info;
using test::UploadLauf;

TEST(GespeicherteDezimalzahl, WieDieSpalteDenWertZurueckgibt) {
    const struct {
        const char* literal;
        int nachkomma;
        std::optional<std::string> erwartet;
    } faelle[] = {
        {"12.5", 4, "12.5000"},   {"10.000", 4, "10.0000"}, {"1.500", 2, "1.50"},   {"0.125", 2, "0.13"},
        {"-0.125", 2, "-0.13"},   {"99.995", 2, "100.00"},  {"-0.001", 2, "0.00"},  {"007", 0, "7"},
        {".5", 2, "0.50"},        {"5.", 1, "5.0"},         {"+3", 1, "3.0"},       {"1e3", 2, std::nullopt},
        {"", 2, std::nullopt},    {"1,5", 2, std::nullopt}, {"-", 2, std::nullopt}, {"9.9999", 4, "9.9999"},
        {"0.00005", 4, "0.0001"}, {"0.00004", 4, "0.0000"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(GespeicherteDezimalzahl(f.literal, f.nachkomma), f.erwartet) << f.literal;
    }
}

// The long texts are compared by MD5 sums: the block boundaries of the
// algorithm, and the sum the server computes over a stored cp1252 text.
TEST(Md5Hex, WieDerServer) {
    const struct {
        std::string text;
        const char* summe;
    } faelle[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    };
    for (const auto& f : faelle) EXPECT_EQ(Md5Hex(f.text), f.summe) << f.text.size();

    KOLMA_BRAUCHT_DB();
    test::TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY, l TEXT) CHARACTER SET utf8mb4");
    std::string text;
    for (int i = 0; i < 5; ++i) text += "M\xFCller \x80 \"'\\;\r\n";
    c.Ausfuehren("INSERT INTO t VALUES (1, \"" + EscapeSql(text) + "\")");
    EXPECT_EQ(Md5Hex(text), "14c663a9477cbcc885ffedff92ced4cf");
    EXPECT_EQ(c.Abfrage("SELECT MD5(CONVERT(l USING latin1)) AS s FROM t").Text(0, "s"), Md5Hex(text));
}

// Every table the article upload writes, as text, without the values that
// differ by the moment of writing: modification times, the dates of new
// categories (the server's clock) and the row numbers of the price tables.
std::vector<std::string> ShopInhalt(UploadLauf& u) {
    std::vector<std::string> inhalt;
    const auto fuege = [&](const std::string& tabelle, const std::vector<std::string>& ohne) {
        inhalt.push_back("== " + tabelle);
        for (auto& z : u.Inhalt(tabelle, ohne)) inhalt.push_back(std::move(z));
    };
    fuege("products", {"products_last_modified"});
    fuege("products_description", {});
    fuege("products_to_categories", {});
    fuege("categories", {"date_added", "last_modified"});
    fuege("categories_description", {});
    fuege("manufacturers", {});
    fuege("manufacturers_info", {});
    if (u.shopart == Shoptyp::XtCommerce) {
        fuege("products_vpe", {});
        for (const char* g : {"0", "1", "2", "3"})
            fuege(std::string("personal_offers_by_customers_status_") + g, {"price_id"});
    }
    return inhalt;
}

// The statements of the upload script (comment lines, which ran at once, and empty lines aside).
std::vector<std::string> Anweisungen(const UploadLauf& u) {
    std::vector<std::string> r;
    for (const auto& z : u.Script()) {
        if (!z.empty() && z[0] != '#') r.push_back(z);
    }
    return r;
}

struct Paar {
    explicit Paar(const std::string& shop) : voll(shop), nur(shop) {
        for (UploadLauf* u : {&voll, &nur}) {
            u->Ini().SchreibeBool("Setup", "Staffelpreise", shop == "xtc");
            u->Ini().SchreibeText("Setup", "Leere WG", "Sonstiges");
        }
        nur.Ini().SchreibeBool("Setup", "Nur Änderungen", true);
    }
    void Beide(const std::function<void(UploadLauf&)>& f) {
        f(voll);
        f(nur);
    }
    void Lade(const std::vector<Artikelwerte>& artikel) {
        Beide([&](UploadLauf& u) {
            u.SchreibeDatei(33, artikel);
            u.LadeUndLies();
            EXPECT_EQ(u.ausgang, Schrittausgang::Fertig);
        });
    }
    UploadLauf voll;
    UploadLauf nur;
};

class NurAenderungen : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

TEST_P(NurAenderungen, EineFolgeVonDateienGibtDenStandDesVollenUploads) {
    Paar p(GetParam());
    const Artikelwerte staffel = {{Spalte::Menge1, "10,000"}, {Spalte::Pklasse1, "2"}};
    std::vector<Artikelwerte> datei = {
        Artikelzeile("A1", staffel),
        Artikelzeile("A2", {{Spalte::Webgruppe2, "Stühle"}, {Spalte::Hersteller, "Holz & Co"}}),
        Artikelzeile("A3"),
        Artikelzeile("A4", {{Spalte::Webgruppe1, ""}, {Spalte::Einheit, "Paar"}}),
        Artikelzeile("A5", {{Spalte::Gewicht, "0,125"}, {Spalte::Langtext, "Lang<WEITER>Kurz"}}),
    };
    const auto schritt = [&](const std::string& was) {
        SCOPED_TRACE(was);
        p.Lade(datei);
        EXPECT_EQ(ShopInhalt(p.nur), ShopInhalt(p.voll));
    };
    schritt("neue Artikel");

    datei[0][Spalte::Netto] = "12,500";                                  // price
    datei[0][Spalte::Netto2] = "11,000";                                 // staggered price
    datei[1][Spalte::Webgruppe1] = "Garten";                             // moved into a new category
    datei[3][Spalte::Webgruppe1] = "Möbel";                              // moved into an existing one
    datei[4][Spalte::Zusatz] = "Buche";                                  // texts
    datei.erase(datei.begin() + 2);                                      // A3 removed
    datei.push_back(Artikelzeile("A6", {{Spalte::Hersteller, "Neu"}}));  // new with a new manufacturer
    schritt("Preise, Warengruppen, entfernt, neu");

    // What the shop's administration changes is put right by the next upload.
    p.Beide([](UploadLauf& u) {
        u.Lade("UPDATE products SET products_price=99, products_status=0 WHERE products_model='A1'");
        u.Lade("UPDATE products_description SET products_name='Anders' WHERE language_id=2");
        u.Lade(
            "DELETE FROM products_to_categories WHERE products_id=(SELECT products_id FROM products "
            "WHERE products_model='A2')");
        u.Lade("UPDATE products SET products_status=1 WHERE products_model='A3'");
        if (u.shopart == Shoptyp::XtCommerce)
            u.Lade(
                "INSERT INTO personal_offers_by_customers_status_1 (products_id, quantity, personal_offer) "
                "VALUES (4, 50, 1.0000)");
    });
    schritt("Änderung im Shop");

    // An article that fails keeps what it had; one that fails anew is added.
    datei[0][Spalte::Bestand] = "viele";
    datei.push_back(Artikelzeile("A7", {{Spalte::Bestand, "x"}}));
    datei[2][Spalte::Bestand] = "7,000";
    schritt("fehlerhafte Artikel");

    datei[0][Spalte::Bestand] = "5,000";
    schritt("wieder vollständig");
    schritt("unverändert");
}

INSTANTIATE_TEST_SUITE_P(Shops, NurAenderungen, ::testing::Values("osc", "xtc"));

class NurAenderungenLauf : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// Nothing changed: no statement, no article's line, the count of unchanged
// articles; nothing was set to status 3 on the way.
TEST_F(NurAenderungenLauf, UnveraenderteDateiSchreibtNichtsUndZaehltDieArtikel) {
    UploadLauf u("xtc");
    u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    u.Ini().SchreibeBool("Setup", "Nur Änderungen", true);
    u.SchreibeDatei(
        33, {Artikelzeile("A1", {{Spalte::Menge1, "10,000"}, {Spalte::Pklasse1, "2"}}), Artikelzeile("A2")});
    u.LadeUndLies();
    ASSERT_FALSE(Anweisungen(u).empty());

    const auto log = u.LadeUndLies();
    EXPECT_EQ(Anweisungen(u), std::vector<std::string>{});
    EXPECT_NE(std::find(log.begin(), log.end(), Info("Unveränderte Artikel : 2")), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), Info("Setze nicht gelieferte Artikel auf Status 3 : 0")),
              log.end());
    for (const auto& z : log) {
        EXPECT_EQ(z.find("Exportiere Artikel"), std::string::npos) << z;
        EXPECT_EQ(z.find("Setze alle Artikel"), std::string::npos) << z;
    }
    EXPECT_EQ(u.lauf.umg.inaktiveSperre, std::nullopt);
}

// Over a far-away server each round trip counts: the upload of an unchanged
// file costs the same few whatever the number of price tables, languages,
// packaging units and manufacturers. The article lookup; the languages with
// the category tree; the lists and questions the columns lead to; the shop's
// state; nothing to write.
TEST_F(NurAenderungenLauf, UnveraenderterUploadInWenigenRundreisen) {
    UploadLauf u("xtc");
    u.Ini().SchreibeBool("Setup", "Nur Änderungen", true);
    u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    u.SchreibeDatei(33, {Artikelzeile("A1", {{Spalte::Menge1, "10,000"}, {Spalte::Pklasse1, "2"}}),
                         Artikelzeile("A2", {{Spalte::Webgruppe2, "Unter"}})});
    u.LadeUndLies();
    ASSERT_EQ(u.ausgang, Schrittausgang::Fertig);
    ASSERT_GE(u.Anzahl("SELECT COUNT(*) FROM languages"), 2);
    ASSERT_GE(u.Anzahl("SELECT COUNT(*) FROM customers_status"), 4);

    fs::remove(u.lauf.log.LogPfad());
    ASSERT_TRUE(u.lauf.Oeffne());
    MyCon& db = u.lauf.umg.db;
    db.Abfrage("SELECT 1");  // the session's settings sent
    const std::size_t vorher = db.Rundreisen();
    EXPECT_EQ(UploadArtikelAction(u.lauf.umg, u.optionen), Schrittausgang::Fertig);
    EXPECT_EQ(db.Rundreisen() - vorher, 4u);
    const auto log = u.lauf.LogZeilen();
    EXPECT_NE(std::find(log.begin(), log.end(), Info("Unveränderte Artikel : 2")), log.end());
}

// One changed article: its lines and statements only; the removed article
// gets the status 3 in one statement at the end of the script, before the
// lines of "Nach Script".
TEST_F(NurAenderungenLauf, NurDerGeaenderteArtikelUndDerEntfernteErscheinen) {
    UploadLauf u("osc");
    u.Ini().SchreibeBool("Setup", "Nur Änderungen", true);
    u.SchreibeDatei(33, {Artikelzeile("A1"), Artikelzeile("A2"), Artikelzeile("A3")});
    u.LadeUndLies();
    const fs::path nach = u.lauf.ordner.Pfad() / "nach.sql";
    SchreibeAtomar(nach, "SELECT 1;\r\n");
    u.Ini().SchreibeText("SQL", "Nach Script", nach.string());
    u.SchreibeDatei(33, {Artikelzeile("A1"), Artikelzeile("A2", {{Spalte::Bestand, "9,000"}})});

    const auto log = u.LadeUndLies();

    const auto anweisungen = Anweisungen(u);
    ASSERT_EQ(anweisungen.size(), 3u);
    EXPECT_EQ(anweisungen[0].rfind("UPDATE products SET products_quantity=9,", 0), 0u) << anweisungen[0];
    EXPECT_EQ(anweisungen[1], "UPDATE products SET products_status=3 WHERE products_id IN (3);");
    EXPECT_EQ(anweisungen[2], "SELECT 1;");
    std::vector<std::string> artikel;
    for (const auto& z : log) {
        if (z.find("Exportiere Artikel") != std::string::npos) artikel.push_back(z);
    }
    EXPECT_EQ(artikel, std::vector<std::string>{Info("Exportiere Artikel [A2] Tisch A2...")});
    EXPECT_NE(std::find(log.begin(), log.end(), Info("Unveränderte Artikel : 1")), log.end());
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(products_status ORDER BY products_id) FROM products"), "1,1,3");
    EXPECT_EQ(u.Wert("SELECT products_quantity FROM products WHERE products_id=2"), "9");
}

}  // namespace
}  // namespace kolma
