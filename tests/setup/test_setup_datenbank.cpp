// The setup dialog's own connections and lists against the xt:Commerce
// fixture on the test server.

#include <gtest/gtest.h>

#include <algorithm>

#include "setup/SetupDatenbank.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::TestDatenbank;

// Needs the test server, so KOLMA_BRAUCHT_DB comes first. The setup values are then filled from
// the xt:Commerce database's access data, with the port as text.
struct SetupDatenbankTest : ::testing::Test {
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        db = std::make_unique<TestDatenbank>("xtc");
        werte.server = db->Daten().server;
        werte.user = db->Daten().benutzer;
        werte.passwort = db->Daten().passwort;
        werte.port = std::to_string(db->Daten().port);
        werte.datenbank = db->Name();
    }
    std::unique_ptr<TestDatenbank> db;
    SetupWerte werte;
};

// Joins id and name for each entry and keeps the order read, so the comparisons below also check
// ordering.
std::vector<std::string> Namen(const std::vector<IdName>& liste) {
    std::vector<std::string> n;
    for (const auto& p : liste) n.push_back(std::to_string(p.id) + " " + p.name);
    return n;
}

TEST_F(SetupDatenbankTest, ListenDerShopdatenbank) {
    SetupVerbindung v(SetupVerbindungsdaten(werte));
    EXPECT_EQ(Namen(LeseSprachen(v.Con(), "")), (std::vector<std::string>{"1 English", "2 Deutsch"}));
    // Kd-Preise lists the languages in the shop's order
    EXPECT_EQ(Namen(LeseSprachenSortiert(v.Con(), "")), (std::vector<std::string>{"2 Deutsch", "1 English"}));
    EXPECT_EQ(Namen(LeseSteuerklassen(v.Con(), "")),
              (std::vector<std::string>{"1 Standardsatz", "2 ermäßigter Steuersatz"}));
    // All four customer groups of the fixture, 0 to 3.
    EXPECT_EQ(Namen(LeseKundengruppen(v.Con(), "", 2)),
              (std::vector<std::string>{"0 Admin", "1 Gast", "2 Neuer Kunde", "3 Händler"}));
    // The table list includes the per-group price table of group 3.
    const auto tabellen = LeseTabellen(v.Con());
    EXPECT_NE(std::find(tabellen.begin(), tabellen.end(), "personal_offers_by_customers_status_3"),
              tabellen.end());
}

// Without a database name the connection still opens, and the server's list includes the fixture
// database.
TEST_F(SetupDatenbankTest, DatenbankenDesServersOhneDatenbankImZugang) {
    werte.datenbank.clear();
    SetupVerbindung v(SetupVerbindungsdaten(werte));
    const auto namen = LeseDatenbanken(v.Con());
    EXPECT_NE(std::find(namen.begin(), namen.end(), db->Name()), namen.end());
}

// Rows go into the tables of groups 1 and 3. The inner scope ends the setup connection before all
// four tables, 0 to 3, are counted through the fixture's own connection.
TEST_F(SetupDatenbankTest, StaffelpreiseLoeschenLeertJedeGruppentabelle) {
    db->Con().Ausfuehren(
        "INSERT INTO personal_offers_by_customers_status_1 (products_id, quantity, personal_offer) VALUES "
        "(1, 1, 9.5); INSERT INTO personal_offers_by_customers_status_3 (products_id, quantity, "
        "personal_offer) VALUES (1, 10, 8)");
    {
        SetupVerbindung v(SetupVerbindungsdaten(werte));
        LoescheStaffelpreise(v.Con(), "");
    }
    for (int id = 0; id <= 3; ++id) {
        const auto e = db->Con().Abfrage("SELECT COUNT(*) FROM personal_offers_by_customers_status_" +
                                         std::to_string(id));
        EXPECT_EQ(e.Text(0, e.spalten[0]), "0") << id;
    }
}

// A prefix with a semicolon or a space is refused with runtime_error, and the same connection
// still answers a plain query afterwards.
TEST_F(SetupDatenbankTest, UngueltigerPrefixGehtNichtInsSql) {
    SetupVerbindung v(SetupVerbindungsdaten(werte));
    EXPECT_THROW(LeseSprachen(v.Con(), "x; DROP TABLE languages; --"), std::runtime_error);
    EXPECT_THROW(LoescheStaffelpreise(v.Con(), "a b"), std::runtime_error);
    EXPECT_EQ(LeseSprachen(v.Con(), "").size(), 2u);
}

// The error carries the server's "Access denied" text but not the password that was tried.
TEST_F(SetupDatenbankTest, FalschesPasswortWirftMitDerMeldungDesServers) {
    werte.passwort = "falsch";
    try {
        SetupVerbindung v(SetupVerbindungsdaten(werte));
        FAIL() << "verbunden";
    } catch (const DatenbankFehler& e) {
        EXPECT_NE(std::string(e.what()).find("Access denied"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("falsch"), std::string::npos);
    }
}

}  // namespace
}  // namespace kolma
