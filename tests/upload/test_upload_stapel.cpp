// Articles prepared in groups: the same file uploaded one article at a time
// and in groups (small ones that end in the middle of the file, and one for
// the whole file) leaves the same log, the same upload script and the same
// shop, also where single statements fail inside a group; the identifiers the
// server generates are read back for the right articles; and a group costs a
// few round trips instead of several per new article.

#include <gtest/gtest.h>

#include "tests/upload/UploadTesthilfe.h"

namespace kolma {
namespace {

using test::Artikelwerte;
using test::Artikelzeile;
using test::Fehler;
using test::Info;
using test::UploadLauf;
using test::Warnung;

class UploadStapelTest : public ::testing::Test {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_DB(); }
};

// Rows the server refuses: the article F2, the manufacturer "Kaputt GmbH",
// the second language's info row of "Info Kaputt", every category below
// "Gesperrt" (999).
const char* const kSperren =
    "CREATE TRIGGER artikel_sperre BEFORE INSERT ON products FOR EACH ROW "
    "IF NEW.products_model = 'F2' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Artikel gesperrt'; END IF;"
    "CREATE TRIGGER hersteller_sperre BEFORE INSERT ON manufacturers FOR EACH ROW "
    "IF NEW.manufacturers_name = 'Kaputt GmbH' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Hersteller "
    "gesperrt'; END IF;"
    "CREATE TRIGGER info_sperre BEFORE INSERT ON manufacturers_info FOR EACH ROW "
    "IF NEW.languages_id = 2 AND (SELECT manufacturers_name FROM manufacturers WHERE "
    "manufacturers_id = NEW.manufacturers_id) = 'Info Kaputt' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT "
    "= "
    "'Info gesperrt'; END IF;"
    "CREATE TRIGGER warengruppen_sperre BEFORE INSERT ON categories FOR EACH ROW "
    "IF NEW.parent_id = 999 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Warengruppe gesperrt'; END IF;";

Artikelwerte Mit(const std::string& nummer, const std::string& hersteller, const std::string& gruppe1,
                 const std::string& gruppe2, const std::string& gruppe3 = "", Artikelwerte weitere = {}) {
    weitere[Spalte::Hersteller] = hersteller;
    weitere[Spalte::Webgruppe1] = gruppe1;
    weitere[Spalte::Webgruppe2] = gruppe2;
    weitere[Spalte::Webgruppe3] = gruppe3;
    return Artikelzeile(nummer, weitere);
}

// New and existing articles mixed, numbers twice, failures of every kind.
std::vector<Artikelwerte> Datei() {
    return {
        Mit("N1", "Neu GmbH", "Möbel", "Tische"),
        Mit("F2", "Neu GmbH", "Möbel", "Stühle"),     // its INSERT fails: Stühle is not created for it
        Mit("N3", "Kaputt GmbH", "Möbel", "Stühle"),  // no manufacturer (NULL); creates Stühle
        Mit("E1", "Kaputt GmbH", "Möbel", "Tische"),  // existing; tries the manufacturer again
        Mit("N5", "Spät GmbH", "Garten", "", "", {{Spalte::Bestand, "viel"}}),  // manufacturer, then fails
        Mit("N6", "Info Kaputt", "Garten", ""),              // info row fails: the article fails
        Mit("N7", "Info Kaputt", "Garten", ""),              // creates another manufacturer, fails again
        Mit("N1", "Neu GmbH", "Möbel", "Tische", "Eiche"),   // second row of N1 updates it
        Mit("", "Neu GmbH", "Möbel", ""),                    // no number
        Mit("N10", "Spät GmbH", "Gesperrt", "Neu"),          // category refused
        Mit("N11", "", "Gesperrt", "Neu", "Tiefer"),         // tries again, refused again
        Mit("N12", "Neu GmbH", "Möbel", "Tische", "Klein"),  // below a category new in the same group
        Mit("F2", "", "Möbel", "Stühle"),                    // refused again
        Mit("E2", "Alt GmbH", "Möbel", "", "", {{Spalte::Mwst, "12"}}),  // existing, fails: keeps its status
        Mit("N15", "neu gmbh", "GARTEN", ""),                            // found without regard to case
        Mit("N16", "Neu GmbH", "Leuchten", "Decke", "Glas"),
    };
}

struct Ergebnisse {
    std::vector<std::string> log;
    std::vector<std::string> script;
    std::vector<std::vector<std::string>> tabellen;
    int fehler = 0;
    int warnungen = 0;
};

Ergebnisse Lade(const std::string& shop, std::size_t gruppe) {
    UploadLauf u(shop);
    const test::Shoptyp art = shop == "xtc" ? Shoptyp::XtCommerce : Shoptyp::OsCommerce;
    u.Lade(test::ArtikelSql(art, {1, "E1", "E1", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(art, {2, "E2", "E2", 1.0, 1, 2, 1, 0, {1, 2}}));
    u.Lade(test::KategorieSql(art, {999, 0, "Gesperrt", 1, {1, 2}}));
    u.Lade("INSERT INTO manufacturers (manufacturers_id, manufacturers_name) VALUES (5, 'Alt GmbH');");
    u.Lade(kSperren);
    u.optionen.artikelJeGruppe = gruppe;
    if (shop == "xtc") u.Ini().SchreibeBool("Setup", "Staffelpreise", true);
    u.SchreibeDatei(33, Datei());
    Ergebnisse e;
    e.log = u.LadeUndLies();
    e.script = u.Script();
    for (const char* tabelle : {"products", "products_description", "products_to_categories", "categories",
                                "categories_description", "manufacturers", "manufacturers_info"}) {
        e.tabellen.push_back(u.Inhalt(tabelle, {"date_added", "last_modified"}));
    }
    if (shop == "xtc") {
        e.tabellen.push_back(u.Inhalt("products_vpe"));
        e.tabellen.push_back(u.Inhalt("personal_offers_by_customers_status_1"));
    }
    e.fehler = u.lauf.log.Fehleranzahl();
    e.warnungen = u.lauf.log.Warnungsanzahl();
    return e;
}

TEST_F(UploadStapelTest, GroupsLeaveTheSameLogScriptAndShopAsSingleArticles) {
    for (const std::string shop : {"osc", "xtc"}) {
        SCOPED_TRACE(shop);
        const Ergebnisse einzeln = Lade(shop, 1);
        // N1, F2, N3, E1, N5, N6, N7, F2-N10, N11, F2 again, E2 fail or are refused as named above
        EXPECT_EQ(einzeln.fehler, 8);
        for (const std::size_t gruppe : {3u, 1000u}) {
            SCOPED_TRACE(gruppe);
            const Ergebnisse g = Lade(shop, gruppe);
            EXPECT_EQ(g.log, einzeln.log);
            EXPECT_EQ(g.script, einzeln.script);
            EXPECT_EQ(g.tabellen, einzeln.tabellen);
            EXPECT_EQ(g.fehler, einzeln.fehler);
            EXPECT_EQ(g.warnungen, einzeln.warnungen);
        }
    }
}

// What the grouped upload of the file writes, line by line where it matters.
TEST_F(UploadStapelTest, FailuresInsideAGroupAndIdentifiersReadBack) {
    UploadLauf u("osc");
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "E1", "E1", 1.0, 1, 1, 1, 0, {1, 2}}));
    u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {2, "E2", "E2", 1.0, 1, 2, 1, 0, {1, 2}}));
    u.Lade(test::KategorieSql(Shoptyp::OsCommerce, {999, 0, "Gesperrt", 1, {1, 2}}));
    u.Lade("INSERT INTO manufacturers (manufacturers_id, manufacturers_name) VALUES (5, 'Alt GmbH');");
    u.Lade(kSperren);
    u.SchreibeDatei(33, Datei());
    const auto log = u.LadeUndLies();

    // The lines of each article stand together, in the order of the file.
    const auto ab = [&](const std::string& zeile) {
        const auto it = std::find(log.begin(), log.end(), zeile);
        EXPECT_NE(it, log.end()) << zeile;
        return it;
    };
    const auto f2 = ab(Info("Exportiere Artikel [F2] Tisch F2..."));
    EXPECT_EQ(std::vector<std::string>(f2, f2 + 5),
              (std::vector<std::string>{
                  Info("Exportiere Artikel [F2] Tisch F2..."), Info("Lege Artikel \"F2\" an."),
                  Fehler("Fehler beim Export des Artikels [F2]"), "    Meldung : Artikel gesperrt",
                  Info("Exportiere Artikel [N3] Tisch N3...")}));
    const auto n3 = ab(Info("Exportiere Artikel [N3] Tisch N3..."));
    const std::string kaputt = Warnung(
        "Hersteller \"Kaputt GmbH\" kann nicht angelegt werden; seine Artikel werden ohne Hersteller "
        "übertragen : Hersteller gesperrt");
    EXPECT_EQ(*(n3 + 1), kaputt);
    EXPECT_EQ(*(n3 + 3), Info("Lege Warengruppe \"Möbel\\Stühle\" an."));
    // E1 tries the manufacturer again, without a second warning
    EXPECT_EQ(std::count(log.begin(), log.end(), kaputt), 1);
    const auto n6 = ab(Info("Exportiere Artikel [N6] Tisch N6..."));
    EXPECT_EQ(std::vector<std::string>(n6 + 1, n6 + 3),
              (std::vector<std::string>{Fehler("Fehler beim Export des Artikels [N6]"),
                                        "    Meldung : Info gesperrt"}));
    const auto n10 = ab(Info("Exportiere Artikel [N10] Tisch N10..."));
    EXPECT_EQ(std::vector<std::string>(n10 + 1, n10 + 5),
              (std::vector<std::string>{
                  Info("Lege Artikel \"N10\" an."), Info("Lege Warengruppe \"Gesperrt\\Neu\" an."),
                  Fehler("Fehler beim Export des Artikels [N10]"), "    Meldung : Warengruppe gesperrt"}));
    const auto e2 = ab(Info("Exportiere Artikel [E2] Tisch E2..."));
    EXPECT_EQ(*(e2 + 1), Fehler("Fehler beim Export des Artikels [E2]"));
    EXPECT_LT(f2, n3);
    EXPECT_LT(n3, n6);
    EXPECT_LT(n6, n10);
    EXPECT_LT(n10, e2);

    // Every article sits in its own category; identifiers went to the right rows.
    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(p.products_model, '>', IFNULL(o.categories_name, '-'), '/', "
               "d.categories_name ORDER BY p.products_id) FROM products p JOIN products_to_categories pc ON "
               "pc.products_id=p.products_id JOIN categories c ON c.categories_id=pc.categories_id JOIN "
               "categories_description d ON d.categories_id=c.categories_id AND d.language_id=1 LEFT JOIN "
               "categories_description o ON o.categories_id=c.parent_id AND o.language_id=1"),
        "E1>Möbel/Tische,N1>Tische/Eiche,N3>Möbel/Stühle,N12>Tische/Klein,N15>-/GARTEN,N16>Decke/Glas");
    EXPECT_EQ(
        u.Wert("SELECT GROUP_CONCAT(p.products_model, ':', IFNULL(m.manufacturers_name, 'NULL') ORDER BY "
               "p.products_id) FROM products p LEFT JOIN manufacturers m ON "
               "m.manufacturers_id=p.manufacturers_id "
               "WHERE p.products_model<>'E2'"),
        "E1:NULL,N1:Neu GmbH,N3:NULL,N10:Spät GmbH,N11:NULL,N12:Neu GmbH,N15:Neu GmbH,N16:Neu GmbH");
    // Spät GmbH from N5 before its stock failed; Info Kaputt twice, without being listed.
    EXPECT_EQ(u.Wert("SELECT GROUP_CONCAT(manufacturers_name ORDER BY manufacturers_id) FROM manufacturers"),
              "Alt GmbH,Neu GmbH,Spät GmbH,Info Kaputt,Info Kaputt");
    // The failing existing article keeps its status, the new ones are active (N10 and N11
    // were added before their categories were refused).
    EXPECT_EQ(
        u.Wert(
            "SELECT GROUP_CONCAT(products_model, ':', products_status ORDER BY products_id) FROM products"),
        "E1:1,E2:2,N1:1,N3:1,N10:1,N11:1,N12:1,N15:1,N16:1");
    // The comment of a category below one new in the same group names its parent's identifier.
    const auto klein = u.Wert(
        "SELECT categories_id FROM categories_description WHERE categories_name='Tische' AND "
        "language_id=1");
    EXPECT_EQ(u.ScriptMit("VALUES (\"kolma/neu.gif\", " + klein + ",").size(), 2u);  // Eiche and Klein
}

// A connection lost inside a group: the lines of the lost and the new
// connection stand where one article at a time would have them, after the
// line of the article whose statement it was, and the articles behind it go
// on over the new connection.
TEST_F(UploadStapelTest, ConnectionLostInsideAGroup) {
    const auto lade = [](std::size_t gruppe) {
        UploadLauf u("osc");
        u.Lade(test::ArtikelSql(Shoptyp::OsCommerce, {1, "E1", "E1", 1.0, 1, 1, 1, 0, {1, 2}}));
        u.Lade(
            "CREATE TRIGGER verlust BEFORE INSERT ON products FOR EACH ROW "
            "IF NEW.products_model = 'L3' THEN KILL CONNECTION CONNECTION_ID(); END IF");
        u.optionen.artikelJeGruppe = gruppe;
        u.SchreibeDatei(33, {Mit("L1", "Neu GmbH", "A", ""), Mit("L2", "Neu GmbH", "A", "B"),
                             Mit("L3", "Neu GmbH", "A", "B", "C"), Mit("L4", "Neu GmbH", "A", "B", "C"),
                             Mit("E1", "Neu GmbH", "A", "")});
        Ergebnisse e;
        e.log = u.LadeUndLies();
        e.script = u.Script();
        for (const char* tabelle : {"products", "products_to_categories", "categories", "manufacturers"}) {
            e.tabellen.push_back(u.Inhalt(tabelle, {"date_added", "last_modified"}));
        }
        e.fehler = u.lauf.log.Fehleranzahl();
        return e;
    };
    const Ergebnisse einzeln = lade(1);
    const Ergebnisse gruppe = lade(1000);
    EXPECT_EQ(gruppe.log, einzeln.log);
    EXPECT_EQ(gruppe.script, einzeln.script);
    EXPECT_EQ(gruppe.tabellen, einzeln.tabellen);
    EXPECT_EQ(gruppe.fehler, 2);  // the lost connection and the article

    const auto l3 = std::find(gruppe.log.begin(), gruppe.log.end(), Info("Lege Artikel \"L3\" an."));
    ASSERT_NE(l3, gruppe.log.end());
    EXPECT_EQ(
        std::vector<std::string>(l3 + 1, l3 + 7),
        (std::vector<std::string>{
            Fehler("[Execute] Die Verbindung wurde während der Ausführung eines SQL-Befehls getrennt."),
            Info("Stelle Verbindung zu MySQL-Server her..."), Info("Verbindung zu MySQL-Server hergestellt."),
            Fehler("Fehler beim Export des Artikels [L3]"),
            "    Meldung : Die Verbindung zum Server ist abgebrochen (Connection was killed)",
            Info("Exportiere Artikel [L4] Tisch L4...")}));
    // L4 creates the category L3 could not reach
    EXPECT_EQ(*(l3 + 8), Info("Lege Warengruppe \"A\\B\\C\" an."));
}

// One article at a time costs round trips per new row; a group a few in all.
TEST_F(UploadStapelTest, AGroupNeedsAFewRoundTrips) {
    std::vector<Artikelwerte> artikel;
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(i);
        artikel.push_back(Mit("R" + n, "Hersteller " + n, "Gruppe " + n, "Untergruppe " + n));
    }
    const auto rundreisen = [&](std::size_t gruppe) {
        UploadLauf u("osc");
        u.optionen.artikelJeGruppe = gruppe;
        u.SchreibeDatei(33, artikel);
        u.Upload();
        EXPECT_EQ(u.lauf.log.Fehleranzahl(), 0);
        EXPECT_EQ(u.Anzahl("SELECT COUNT(*) FROM products_to_categories"), 40);
        return u.lauf.umg.db.Rundreisen();
    };
    const std::size_t einzeln = rundreisen(1);
    const std::size_t gruppe = rundreisen(1000);
    // one at a time: per article a batch for its manufacturer, one for its row, one for its
    // categories; in a group one batch each for all of them, besides the reading at the start
    // and the question once per connection whether manufacturers_image takes NULL
    EXPECT_GE(einzeln, 40u * 3);
    EXPECT_LE(gruppe, 16u);
}

}  // namespace
}  // namespace kolma
