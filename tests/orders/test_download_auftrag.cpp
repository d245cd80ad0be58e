// The order download against the osCommerce and xt:Commerce fixture shops.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <utility>

#include "orders/DownloadAuftrag.h"
#include "orders/ImportSicherung.h"
#include "tests/orders/DownloadTesthilfe.h"

using namespace kolma;
using kolma::test::Anschrift;
using kolma::test::Auftrag;
using kolma::test::DownloadLauf;
using kolma::test::kModified;
using kolma::test::kOsc;
using kolma::test::kOsc234;
using kolma::test::Kunde;
using kolma::test::kXtc;
using kolma::test::Pos;
using kolma::test::Shop;
using Zeilen = std::vector<std::string>;

// glibc keeps the LOCPATH of a setlocale() for the life of the process; not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace {

const std::string A0 = "\xA0";

class DownloadAuftragTest : public ::testing::TestWithParam<Shop> {};

std::string Name(const ::testing::TestParamInfo<Shop>& info) {
    return info.param.fixture;
}

Auftrag Bestellung(int id, int status = 1, Kunde kunde = Kunde{}) {
    Auftrag a;
    a.id = id;
    a.status = status;
    a.kunde = std::move(kunde);
    a.positionen = {Pos("1000" + std::to_string(id), 1, 11.9)};
    return a;
}

// The main path with every price setting on: both orders of one customer.
void LadeZweiAuftraege(DownloadLauf& lauf) {
    lauf.LadeKunde(Kunde{});
    Auftrag eins = Bestellung(1);
    eins.positionen = {Pos("10001", 2, 23.8), Pos("", 1, 11.9)};
    eins.versand = 4.9;
    Auftrag zwei = Bestellung(2);
    zwei.positionen = {Pos("10002", 1, 5.95)};
    lauf.LadeAuftrag(eins);
    lauf.LadeAuftrag(zwei);
    lauf.LadeAuftrag(Bestellung(3, 2));  // another state: stays where it is
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeText("Setup", "Kennung", "Webshop");
    ini.SchreibeBool("Setup", "Shoppreise importieren", true);
    ini.SchreibeBool("Setup", "Finalpreis inkl Steuer", true);
    ini.SchreibeBool("Setup", "Versandkosten importieren", true);
    ini.SchreibeText("Setup", "Versandkosten Artikel", "VERSAND");
}

// The address line of the default customer (Max Mustermann), with the empty-field rule.
std::string AdresseMax(const std::string& kennung) {
    return "1,Herr," + (kennung.empty() ? A0 : kennung) + ",Max,Mustermann," + A0 + "," + A0 +
           ",Hauptstr. 1,12345,Musterstadt,0123 456789,kunde@example.com," + A0 + "," + A0 + "," + A0 + "," +
           A0 + ",DE\r\n";
}

// Runs `f` under a German locale (decimal comma); false when the system cannot provide one.
template <class F>
bool UnterDeutschemLocale(F&& f) {
    kolma::test::TempOrdner t;
    bool deutsch = kolma::test::SetzeDeutschesLocale(t.Pfad());
    if (deutsch) {
        std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        deutsch = std::string(probe) == "1,5";
        if (deutsch) f();
    }
    std::locale::global(std::locale::classic());
    kolma::test::SetzeLocaleZurueck();
    return deutsch;
}

}  // namespace

TEST_P(DownloadAuftragTest, SchreibtDateienUndSetztStatus) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    LadeZweiAuftraege(lauf);
    lauf.umg.fortschritt =
        std::make_unique<Fortschritt>("2.2.1.0", "1", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
    AbwAdrTable abw;
    EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fertig);

    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax("Webshop"));  // two orders of one customer: one line
    EXPECT_EQ(lauf.Datei(".BES"),
              "1,1,10001,2,10.0000,19.00\r\n"
              "1,1," +
                  A0 +
                  ",1,10.0000,19.00\r\n"
                  "1,1,VERSAND,1,4.90,19.00\r\n"
                  "1,2,10002,1,5.0000,19.00\r\n");
    EXPECT_EQ(lauf.Status(1), 2);
    EXPECT_EQ(lauf.Status(2), 2);
    EXPECT_EQ(lauf.Status(3), 2);
    EXPECT_EQ(lauf.Historie(1), Zeilen{"2/1"});
    EXPECT_EQ(lauf.Historie(2), Zeilen{"2/1"});
    EXPECT_TRUE(lauf.Historie(3).empty());
    EXPECT_TRUE(abw.Leer());
    EXPECT_TRUE(lauf.db.Verbunden());  // the connection is the run's

    auto meldungen = lauf.Meldungen();
    ASSERT_EQ(meldungen.size(), 19u);
    EXPECT_TRUE(std::regex_match(meldungen[16],
                                 std::regex("Bestellungsimport abgeschlossen - Zeit : \\d\\d:\\d\\d:\\d\\d")))
        << meldungen[16];
    meldungen[16] = "Bestellungsimport abgeschlossen - Zeit : ...";
    EXPECT_EQ(meldungen,
              (Zeilen{"Öffne Datenbank...", "Stelle Verbindung zu MySQL-Server her...",
                      "Verbindung zu MySQL-Server hergestellt.", "Keine Script-Datei für vor Import ",
                      "Beginne Auftrags-Download", "Importiere Aufträge mit Status 1 in Status 2",
                      "Öffne Tabellen für Auftragsimport", "Tabellen erfolgreich geöffnet",
                      "Bestellung Nr.1 wird importiert", "1 Versandkosten importiert",
                      "Bestellung Nr.2 wird importiert", "0 Versandkosten importiert",
                      "Speicher POS und ADR - Dateien", "Update Bestellstatus", "Update Bestellhistorie",
                      "Speicher POS und ADR - Dateien", "Bestellungsimport abgeschlossen - Zeit : ...", "",
                      "Keine Script-Datei für nach Import "}));
    for (const auto& z : lauf.LogZeilen()) EXPECT_TRUE(z.empty() || BeginntMit(z, ":)  ")) << z;
    EXPECT_EQ(lauf.log.Fehleranzahl() + lauf.log.Warnungsanzahl(), 0);
}

TEST_P(DownloadAuftragTest, OhneAuftraegeLeereDateien) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1, 3));
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
    // an empty file of an earlier run is replaced
    SchreibeAtomar(lauf.umg.importOrdner / "ae_1.ADR", "");
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".ADR"), "");
    EXPECT_EQ(lauf.Datei(".BES"), "");
    EXPECT_EQ(lauf.Status(1), 3);
    const auto m = lauf.Meldungen();
    EXPECT_NE(std::find(m.begin(), m.end(), "Tabellen erfolgreich geöffnet"), m.end());
    for (const auto& z : m) EXPECT_FALSE(BeginntMit(z, "Bestellung Nr.")) << z;
}

// Shipping lines only with "Versandkosten importieren" and an article number;
// without shop prices every line has four fields.
TEST_P(DownloadAuftragTest, Versandkosten) {
    KOLMA_BRAUCHT_DB();
    const struct {
        const char* name;
        bool importieren;
        const char* artikel;
        bool shoppreise;
        std::string bes;
        Zeilen versandLog;
    } faelle[] = {
        {"off", false, "VERSAND", true, "1,1,10001,1,10.0000,19.00\r\n1,2,10002,1,10.0000,19.00\r\n", {}},
        {"without article", true, "", true, "1,1,10001,1,10.0000,19.00\r\n1,2,10002,1,10.0000,19.00\r\n", {}},
        {"with article",
         true,
         "VK",
         true,
         "1,1,10001,1,10.0000,19.00\r\n1,1,VK,1,4.90,7.00\r\n1,2,10002,1,10.0000,19.00\r\n",
         {"1 Versandkosten importiert", "0 Versandkosten importiert"}},
        {"without shop prices",
         true,
         "VK",
         false,
         "1,1,10001,1\r\n1,1,VK,1\r\n1,2,10002,1\r\n",
         {"1 Versandkosten importiert", "0 Versandkosten importiert"}},
    };
    for (const auto& f : faelle) {
        DownloadLauf lauf(GetParam());
        lauf.LadeKunde(Kunde{});
        Auftrag eins = Bestellung(1);
        eins.versand = 4.9;
        lauf.LadeAuftrag(eins);
        lauf.LadeAuftrag(Bestellung(2));
        const IniDatei ini = lauf.Ini();
        ini.SchreibeInt("Setup", "Status von", 1);
        ini.SchreibeBool("Setup", "Shoppreise importieren", f.shoppreise);
        ini.SchreibeBool("Setup", "Finalpreis inkl Steuer", true);
        ini.SchreibeBool("Setup", "Versandkosten importieren", f.importieren);
        ini.SchreibeText("Setup", "Versandkosten Artikel", f.artikel);
        ini.SchreibeText("Setup", "Versandkosten Steuer", "7");
        AbwAdrTable abw;
        DownloadAuftragAction(lauf.umg, abw);
        EXPECT_EQ(lauf.Datei(".BES"), f.bes) << f.name;
        Zeilen versandLog;
        for (const auto& m : lauf.Meldungen()) {
            if (m.find("Versandkosten") != std::string::npos) versandLog.push_back(m);
        }
        EXPECT_EQ(versandLog, f.versandLog) << f.name;
    }
}

// Address lines are compared without regard to case; the first one stays.
TEST_P(DownloadAuftragTest, GleicheAdressenEinmal) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    Kunde max;
    Kunde gross = max;
    gross.anschrift.strasse = "HAUPTSTR. 1";
    Kunde erika;
    erika.id = 2;
    erika.geschlecht = "f";
    erika.anschrift.vorname = "Erika";
    erika.anschrift.firma = "Holz, Bau & Co";  // the comma must not shift the fields
    erika.anschrift.vorort = "Vorort";
    lauf.LadeKunde(max);
    lauf.LadeKunde(erika);
    lauf.LadeAuftrag(Bestellung(1, 1, max));
    lauf.LadeAuftrag(Bestellung(2, 1, gross));
    lauf.LadeAuftrag(Bestellung(3, 1, erika));
    lauf.LadeAuftrag(Bestellung(4, 1, max));
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax("") + "2,Firma," + A0 + "," + A0 +
                                      ",Holz\x82 Bau & Co,Erika Mustermann," + A0 +
                                      ",Hauptstr. 1,12345,Musterstadt Vorort,0123 456789,kunde@example.com," +
                                      A0 + "," + A0 + "," + A0 + "," + A0 + ",DE\r\n");
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,1\r\n1,2,10002,1\r\n2,3,10003,1\r\n1,4,10004,1\r\n");
}

// Pairs 1 -> 2 and 2 -> 3: an order in state 1 is exported by both passes.
TEST_P(DownloadAuftragTest, VerketteteDurchlaeufe) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1, 1));
    lauf.LadeAuftrag(Bestellung(2, 2));
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("Setup", "Status 2", true);
    ini.SchreibeInt("Setup", "Status 2 von", 2);
    ini.SchreibeInt("Setup", "Status 2 nach", 3);
    ini.SchreibeInt("Setup", "Status 3 von", 1);  // pair 3 is not in use
    ini.SchreibeInt("Setup", "Status 3 nach", 9);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax(""));
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,1\r\n1,1,10001,1\r\n1,2,10002,1\r\n");
    EXPECT_EQ(lauf.Status(1), 3);
    EXPECT_EQ(lauf.Status(2), 3);
    EXPECT_EQ(lauf.Historie(1), (Zeilen{"2/1", "3/1"}));
    EXPECT_EQ(lauf.Historie(2), Zeilen{"3/1"});
    const auto m = lauf.Meldungen();
    EXPECT_NE(std::find(m.begin(), m.end(), "Importiere Aufträge mit Status 2 in Status 3"), m.end());
    EXPECT_EQ(std::find(m.begin(), m.end(), "Importiere Aufträge mit Status 1 in Status 9"), m.end());
}

// A stop asked for from outside is taken between two passes, never between
// writing the import files and moving the orders: the first pass's order is in
// the files and moved, the second pass's order stays in its state for the next
// download.
TEST_P(DownloadAuftragTest, AbbruchZwischenZweiDurchlaeufen) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1, 1));
    lauf.LadeAuftrag(Bestellung(2, 5));
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("Setup", "Status 2", true);
    ini.SchreibeInt("Setup", "Status 2 von", 5);
    ini.SchreibeInt("Setup", "Status 2 nach", 6);
    // asked for once the first pass has begun
    bool begonnen = false;
    lauf.umg.abbruchAbfrage = [&] { return std::exchange(begonnen, true); };
    AbwAdrTable abw;
    EXPECT_THROW(DownloadAuftragAction(lauf.umg, abw), LaufAbbruch);
    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax(""));
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,1\r\n");
    EXPECT_EQ(lauf.Status(1), 2);
    EXPECT_EQ(lauf.Status(2), 5);
    EXPECT_EQ(lauf.Historie(2), Zeilen{});
}

namespace {

// "2L": order number and type of every row of the deviating-address table.
Zeilen Kurz(const AbwAdrTable& t) {
    Zeilen z;
    for (const auto& r : t.Zeilen()) z.push_back(std::to_string(r.orders_id) + r.type);
    return z;
}

}  // namespace

// Delivery and billing addresses that differ from the customer's address, pair
// by pair as database values; the country counts for delivery addresses only
// with "Adresse Land pruefen".
TEST_P(DownloadAuftragTest, AbweichendeAdressen) {
    KOLMA_BRAUCHT_DB();
    const bool xtc = GetParam().typ == 2;
    DownloadLauf lauf(GetParam());
    const Kunde kunde;
    lauf.LadeKunde(kunde);
    const auto mit = [&](auto aendern) {
        Anschrift a = kunde.anschrift;
        aendern(a);
        return a;
    };
    const struct {
        int id;
        std::optional<Anschrift> lieferung;
        std::optional<Anschrift> rechnung;
        std::string sql;  // applied to the stored order
    } auftraege[] = {
        {1, {}, {}, ""},
        {2, mit([](Anschrift& a) { a.strasse = "Andere Str. 5"; }), {}, ""},
        {3, mit([](Anschrift& a) { a.land = "Austria"; }), {}, ""},
        {4, {}, mit([](Anschrift& a) { a.land = "Austria"; }), ""},
        {5, {}, mit([](Anschrift& a) { a.vorname = "Erika"; }), ""},
        {6, {}, {}, "delivery_suburb=NULL"},  // NULL equals only NULL, not ''
        {7, mit([](Anschrift& a) { a.firma = "Holz GmbH"; }),
         mit([](Anschrift& a) { a.firma = "Holz GmbH"; }), ""},
        {8, {}, {}, "delivery_city='MUSTERSTADT'"},  // letter case counts
        // xt:Commerce compares first and last name, osCommerce the whole name
        {9, {}, {}, xtc ? "delivery_firstname='Moritz'" : "delivery_name='Moritz Mustermann'"},
        {10, {}, {}, "delivery_name='Herr Max Mustermann'"},
    };
    for (const auto& f : auftraege) {
        Auftrag a = Bestellung(f.id, 1, kunde);
        a.lieferung = f.lieferung;
        a.rechnung = f.rechnung;
        lauf.LadeAuftrag(a);
        if (!f.sql.empty())
            lauf.Lade("UPDATE orders SET " + f.sql + " WHERE orders_id=" + std::to_string(f.id));
    }
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);

    Zeilen mitLand = {"2L", "3L", "4R", "5R", "6L", "7L", "7R", "8L", "9L"};
    if (!xtc) mitLand.push_back("10L");
    EXPECT_EQ(Kurz(abw), mitLand);
    const auto& z = abw.Zeilen();
    ASSERT_GE(z.size(), 5u);
    EXPECT_EQ(z[0].name, "Max Mustermann");
    EXPECT_EQ(z[0].street_address, "Andere Str. 5");
    EXPECT_EQ(z[0].city, "Musterstadt");
    EXPECT_EQ(z[0].postcode, "12345");
    EXPECT_EQ(z[0].country, "Germany");
    EXPECT_EQ(z[2].country, "Austria");
    EXPECT_EQ(z[3].name, "Erika Mustermann");
    EXPECT_EQ(z[4].suburb, "");
    // the delivery address is the customer's: nothing about it reaches the import files
    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax(""));

    // Again without the country check, into the same table: the rows add up, sorted by order.
    lauf.Lade("UPDATE orders SET orders_status=1");
    lauf.KolmaLiestEin();
    lauf.Ini().SchreibeBool("Setup", "Adresse Land pruefen", false);
    DownloadAuftragAction(lauf.umg, abw);
    Zeilen ohneLand = mitLand;
    std::erase(ohneLand, "3L");
    Zeilen beide = mitLand;
    beide.insert(beide.end(), ohneLand.begin(), ohneLand.end());
    std::stable_sort(beide.begin(), beide.end(),
                     [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(Kurz(abw), beide);
}

// No order is lost: when a statement fails after orders have left their state,
// every one of them is in the import files on disk; the rest stay in their
// state and are exported by the next download.
TEST_P(DownloadAuftragTest, FehlerVerliertKeinenAuftrag) {
    KOLMA_BRAUCHT_DB();
    // The new shops' InnoDB tables take back a failed UPDATE as a whole, MyISAM keeps the rows before.
    const std::string fixture = GetParam().fixture;
    const bool transaktional = fixture == "osc234" || fixture == "modified";
    const struct {
        const char* name;
        const char* trigger;
        std::map<int, long long> status;  // after the failed download
    } faelle[] = {
        {"status update of the second order",
         "CREATE TRIGGER halt BEFORE UPDATE ON orders FOR EACH ROW "
         "IF NEW.orders_id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Abbruch'; END IF",
         {{1, transaktional ? 1 : 2}, {2, 1}, {3, 1}, {4, 5}}},
        {"history row of the second pass",
         "CREATE TRIGGER halt BEFORE INSERT ON orders_status_history FOR EACH ROW "
         "IF NEW.orders_status_id = 6 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Abbruch'; END IF",
         {{1, 2}, {2, 2}, {3, 2}, {4, 6}}},
    };
    for (const auto& f : faelle) {
        DownloadLauf lauf(GetParam());
        lauf.LadeKunde(Kunde{});
        for (int id = 1; id <= 3; ++id) lauf.LadeAuftrag(Bestellung(id, 1));
        lauf.LadeAuftrag(Bestellung(4, 5));
        const IniDatei ini = lauf.Ini();
        ini.SchreibeInt("Setup", "Status von", 1);
        ini.SchreibeInt("Setup", "Status nach", 2);
        ini.SchreibeBool("Setup", "Status 2", true);
        ini.SchreibeInt("Setup", "Status 2 von", 5);
        ini.SchreibeInt("Setup", "Status 2 nach", 6);
        lauf.Lade(f.trigger);
        lauf.umg.fortschritt =
            std::make_unique<Fortschritt>("2.2.1.0", "1", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
        AbwAdrTable abw;
        EXPECT_THROW(DownloadAuftragAction(lauf.umg, abw), DatenbankFehler) << f.name;

        const std::string bes = lauf.Datei(".BES");
        std::map<int, long long> status;
        for (int id = 1; id <= 4; ++id) {
            status[id] = lauf.Status(id);
            const std::string zeile = "1," + std::to_string(id) + ",1000" + std::to_string(id) + ",1\r\n";
            const long long von = id == 4 ? 5 : 1;
            // an order that left its state has its line on disk
            if (status[id] != von) {
                EXPECT_NE(bes.find(zeile), std::string::npos) << f.name << " " << id;
            }
            // every order moved to state 2 has its history row, also where the move broke off
            if (status[id] == 2) {
                EXPECT_EQ(lauf.Historie(id), Zeilen{"2/1"}) << f.name << " " << id;
            }
        }
        EXPECT_EQ(status, f.status) << f.name;
        const auto m = lauf.Meldungen();
        const bool statusFehler = f.status.at(2) == 1;
        EXPECT_EQ(
            std::count(m.begin(), m.end(),
                       "Der Auftragsstatus konnte nicht gesetzt werden. Die Aufträge in ae_1.ADR und "
                       "ae_1.BES, die noch im Status 1 stehen, werden beim nächsten Download noch einmal "
                       "übertragen."),
            statusFehler ? 1 : 0)
            << f.name;

        // KOLMA reads the files; the next download takes what stayed behind.
        lauf.KolmaLiestEin();
        lauf.Lade("DROP TRIGGER halt");
        AbwAdrTable abw2;
        DownloadAuftragAction(lauf.umg, abw2);
        for (int id = 1; id <= 4; ++id) {
            EXPECT_EQ(lauf.Status(id), id == 4 ? 6 : 2) << f.name << " " << id;
            const bool nochmal = status[id] == (id == 4 ? 5 : 1);
            EXPECT_EQ(lauf.Datei(".BES").find("1," + std::to_string(id) + ",") != std::string::npos, nochmal)
                << f.name << " " << id;
        }
    }
}

// An order that left its "from" state after it was read stays where it is, is
// not counted as moved and gets no history row from this run: moved elsewhere
// in the shop's administration, or on to the same state by another run, which
// wrote its own row. Every order this run moved gets one.
TEST_P(DownloadAuftragTest, StatuswechselNurAusDemVonStatus) {
    KOLMA_BRAUCHT_DB();
    for (const long long anderer : {5LL, 2LL}) {
        SCOPED_TRACE(anderer);
        DownloadLauf lauf(GetParam());
        lauf.LadeKunde(Kunde{});
        for (int id = 1; id <= 3; ++id) lauf.LadeAuftrag(Bestellung(id));
        const std::string seit = lauf.db.Abfrage("SELECT NOW() AS t").Text(0, "t");
        lauf.Lade("UPDATE orders SET orders_status=" + std::to_string(anderer) + " WHERE orders_id=2");
        if (anderer == 2) {
            lauf.Lade(
                "INSERT INTO orders_status_history (orders_id, orders_status_id, date_added, "
                "customer_notified) VALUES (2, 2, now(), 0)");
        }
        EXPECT_EQ(SetzeAuftragsstatus(lauf.umg, {1, 2, 3}, Statuspaar{1, 2}, "a.ADR und a.BES", seit), 2u);
        EXPECT_EQ(lauf.Status(1), 2);
        EXPECT_EQ(lauf.Status(2), anderer);
        EXPECT_EQ(lauf.Status(3), 2);
        EXPECT_EQ(lauf.Historie(1), Zeilen{"2/1"});
        EXPECT_EQ(lauf.Historie(2), anderer == 2 ? Zeilen{"2/0"} : Zeilen{});
        EXPECT_EQ(lauf.Historie(3), Zeilen{"2/1"});
    }
}

namespace {

// The files in WEBIMP/Gesichert with their content.
std::map<std::string, std::string> Gesichert(const DownloadLauf& lauf) {
    std::map<std::string, std::string> r;
    const fs::path ordner = lauf.umg.importOrdner / "Gesichert";
    if (!fs::exists(ordner)) return r;
    for (const auto& e : fs::directory_iterator(ordner))
        r[e.path().filename().string()] = LeseDatei(e.path()).value_or("");
    return r;
}

}  // namespace

// Import files of the run name that KOLMA has not read do not hold the download
// back: they go, with the log of their run, into WEBIMP/Gesichert under the run
// name and the time, a warning names the place, and the new files hold this
// download's orders. Empty files are simply replaced.
TEST_P(DownloadAuftragTest, UngeleseneImportdateienWerdenGesichert) {
    KOLMA_BRAUCHT_DB();
    const struct {
        const char* name;
        std::string adr;
        std::string bes;
        bool gesichert;
        bool mitLog = true;  // the log of their run was noted
    } faelle[] = {
        {"both unread", "7,Herr,x\r\n", "7,7,10001,1\r\n", true},
        {"only addresses (a killed run)", "7,Herr,x\r\n", "", true},
        {"only order lines", "", "7,7,10001,1\r\n", true},
        {"without their log", "7,Herr,x\r\n", "7,7,10001,1\r\n", true, false},
        {"both read", "", "", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        DownloadLauf lauf(GetParam());
        lauf.LadeKunde(Kunde{});
        lauf.LadeAuftrag(Bestellung(1));
        lauf.Ini().SchreibeInt("Setup", "Status von", 1);
        lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
        SchreibeAtomar(lauf.umg.importOrdner / "ae_1.ADR", f.adr);
        SchreibeAtomar(lauf.umg.importOrdner / "ae_1.BES", f.bes);
        // the log of the run that wrote them, noted before this run's header replaced it
        const fs::path altesLog = lauf.ordner.Pfad() / "alt.LOG";
        SchreibeAtomar(altesLog, ":)  Bestellung Nr.7 wird importiert\r\n");
        if (f.mitLog) MerkeLogUngelesenerImportdateien(lauf.umg.importOrdner, "ae_1", altesLog);
        AbwAdrTable abw;
        EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fertig);

        EXPECT_EQ(lauf.Status(1), 2);
        EXPECT_NE(lauf.Datei(".BES").find("1,1,10001,1"), std::string::npos);
        EXPECT_EQ(lauf.Datei(".BES").find("7,7,"), std::string::npos);
        const auto kopien = Gesichert(lauf);
        const auto m = lauf.Meldungen();
        if (!f.gesichert) {
            EXPECT_TRUE(kopien.empty()) << ::testing::PrintToString(kopien);
            EXPECT_EQ(lauf.log.Warnungsanzahl(), 0);
            continue;
        }
        ASSERT_EQ(kopien.size(), f.mitLog ? 3u : 2u) << ::testing::PrintToString(kopien);
        const std::string stamm = kopien.begin()->first.substr(0, kopien.begin()->first.size() - 4);
        EXPECT_TRUE(std::regex_match(stamm, std::regex("ae_1_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d")))
            << stamm;
        EXPECT_EQ(kopien.at(stamm + ".ADR"), f.adr);
        EXPECT_EQ(kopien.at(stamm + ".BES"), f.bes);
        if (f.mitLog) {
            EXPECT_EQ(kopien.at(stamm + ".LOG"), ":)  Bestellung Nr.7 wird importiert\r\n");
        }
        EXPECT_EQ(lauf.log.Warnungsanzahl(), 1);
        EXPECT_NE(std::find(m.begin(), m.end(),
                            std::string("Die Importdateien ae_1.ADR und ae_1.BES waren von KOLMA noch nicht "
                                        "eingelesen. Sie wurden ") +
                                (f.mitLog ? "mit dem Log ihres Laufs " : "") + "nach WEBIMP/Gesichert/" +
                                stamm + " verschoben."),
                  m.end())
            << ::testing::PrintToString(m);
    }
}

// A kept copy is never replaced: a second one of the same second gets a number.
TEST(ImportSicherung, KeineKopieWirdErsetzt) {
    kolma::test::TempOrdner t;
    const Zeitpunkt z{2026, 12, 13, 14, 5, 9};
    for (const char* inhalt : {"erste\r\n", "zweite\r\n", "dritte\r\n"}) {
        SchreibeAtomar(t.Pfad() / "ae_1.BES", inhalt);
        EXPECT_TRUE(SichereUngeleseneImportdateien(t.Pfad(), "ae_1", z));
    }
    const fs::path g = t.Pfad() / "Gesichert";
    EXPECT_EQ(LeseDatei(g / "ae_1_2026-12-13_14-05-09.BES"), "erste\r\n");
    EXPECT_EQ(LeseDatei(g / "ae_1_2026-12-13_14-05-09_2.BES"), "zweite\r\n");
    EXPECT_EQ(LeseDatei(g / "ae_1_2026-12-13_14-05-09_3.BES"), "dritte\r\n");
    EXPECT_FALSE(fs::exists(t.Pfad() / "ae_1.BES"));
    // read files are not kept
    SchreibeAtomar(t.Pfad() / "ae_1.BES", "");
    EXPECT_FALSE(SichereUngeleseneImportdateien(t.Pfad(), "ae_1", z));
    EXPECT_TRUE(fs::exists(t.Pfad() / "ae_1.BES"));
}

namespace {

// The name a copy kept `tage` days ago got.
std::string GesichertVor(int tage, const std::string& endung) {
    using namespace std::chrono;
    const Zeitpunkt j = JetztLokal();
    const sys_days heute{year{j.jahr} / month{static_cast<unsigned>(j.monat)} /
                         day{static_cast<unsigned>(j.tag)}};
    const year_month_day d{heute - days(tage)};
    const Zeitpunkt z{int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())), j.stunde, j.minute,
                      j.sekunde};
    char name[64];
    std::snprintf(name, sizeof name, "ae_1_%04d-%02d-%02d_%02d-%02d-%02d", z.jahr, z.monat, z.tag, z.stunde,
                  z.minute, z.sekunde);
    return name + endung;
}

}  // namespace

// Kept copies kept longer ago than "Gesicherte Importdateien Tage" (90 without
// an entry, 0 keeps them for ever) are removed by the next download. Their age
// is the time in their names, not the time they were last written; files of
// other names stay.
TEST(DownloadAuftrag, AlteSicherungenWerdenEntfernt) {
    KOLMA_BRAUCHT_DB();
    const std::string neu = GesichertVor(0, ".ADR");
    const std::string vor89 = GesichertVor(89, "_2.BES");
    const std::string vor91 = GesichertVor(91, ".ADR");
    const std::string vor91Log = GesichertVor(91, ".LOG");
    const struct {
        const char* name;
        std::optional<int> tage;
        std::set<std::string> bleiben;
    } faelle[] = {
        {"default", std::nullopt, {neu, vor89, "ae_2.LOG.offen", "fremd.txt"}},
        {"30 days", 30, {neu, "ae_2.LOG.offen", "fremd.txt"}},
        {"never", 0, {neu, vor89, vor91, vor91Log, "ae_2.LOG.offen", "fremd.txt"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        DownloadLauf lauf(kOsc);
        if (f.tage) lauf.Ini().SchreibeInt("Setup", "Gesicherte Importdateien Tage", *f.tage);
        const fs::path g = lauf.umg.importOrdner / "Gesichert";
        fs::create_directories(g);
        const auto jetzt = fs::file_time_type::clock::now();
        // last written long ago or just now: only the name tells
        for (const auto& [name, geschrieben] : std::map<std::string, int>{{neu, 400},
                                                                          {vor89, 400},
                                                                          {vor91, 0},
                                                                          {vor91Log, 0},
                                                                          {"ae_2.LOG.offen", 400},
                                                                          {"fremd.txt", 400}}) {
            SchreibeAtomar(g / name, "x");
            fs::last_write_time(g / name, jetzt - std::chrono::hours(24) * geschrieben);
        }
        AbwAdrTable abw;
        DownloadAuftragAction(lauf.umg, abw);
        std::set<std::string> bleiben;
        for (const auto& [name, inhalt] : Gesichert(lauf)) bleiben.insert(name);
        EXPECT_EQ(bleiben, f.bleiben);
    }
}

// Import files last written long before they are kept (KOLMA left them unread
// for months) are kept as long as a copy kept today: the next download of
// another run name in the same WEBIMP folder, minutes later, leaves them.
TEST(DownloadAuftrag, AltGeschriebeneDateienBleibenNachDemSichern) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
    const auto vorLangem = fs::file_time_type::clock::now() - std::chrono::hours(24) * 200;
    for (const char* endung : {".ADR", ".BES"}) {
        SchreibeAtomar(lauf.umg.importOrdner / (std::string("ae_1") + endung), "7,7,10001,1\r\n");
        fs::last_write_time(lauf.umg.importOrdner / (std::string("ae_1") + endung), vorLangem);
    }
    AbwAdrTable abw;
    EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fertig);
    ASSERT_EQ(Gesichert(lauf).size(), 2u);

    AbwAdrTable abw2;
    DownloadAuftragAction(lauf.umg, abw2);
    // (the files of the first run, unread as well, are kept beside them)
    std::vector<std::string> alte;
    for (const auto& [name, inhalt] : Gesichert(lauf)) {
        if (inhalt == "7,7,10001,1\r\n") alte.push_back(name.substr(name.size() - 3));
    }
    EXPECT_EQ(alte, (std::vector<std::string>{"ADR", "BES"})) << ::testing::PrintToString(lauf.LogZeilen());
}

// A pass that cannot read its orders (a table of the shop missing) is a
// failure: an error line with the server's message, no order moved, and the
// import files stay as they were (unread ones are not even kept aside).
TEST_P(DownloadAuftragTest, PassOhneTabelleIstEinFehler) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    lauf.LadeAuftrag(Bestellung(2, 5));
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("Setup", "Status 2", true);
    ini.SchreibeInt("Setup", "Status 2 von", 5);
    ini.SchreibeInt("Setup", "Status 2 nach", 6);
    lauf.Lade("DROP TABLE orders_products");
    SchreibeAtomar(lauf.umg.importOrdner / "ae_1.ADR", "alt\r\n");
    SchreibeAtomar(lauf.umg.importOrdner / "ae_1.BES", "");
    AbwAdrTable abw;
    EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fehler);
    EXPECT_EQ(lauf.Status(1), 1);
    EXPECT_EQ(lauf.Status(2), 5);
    EXPECT_TRUE(lauf.Historie(1).empty());
    EXPECT_EQ(lauf.Datei(".ADR"), "alt\r\n");
    EXPECT_EQ(lauf.Datei(".BES"), "");
    EXPECT_FALSE(fs::exists(lauf.umg.importOrdner / "Gesichert"));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);  // one for each pass
    const auto z = lauf.LogZeilen();
    const auto fehler =
        std::find_if(z.begin(), z.end(), [](const std::string& l) { return BeginntMit(l, ":@"); });
    ASSERT_NE(fehler, z.end());
    EXPECT_TRUE(fehler->ends_with(" : Fehler beim öffnen der Datenbank")) << *fehler;
    ASSERT_NE(fehler + 1, z.end());
    EXPECT_TRUE(BeginntMit(*(fehler + 1), "    Meldung : ")) << *(fehler + 1);
    EXPECT_NE((fehler + 1)->find("orders_products"), std::string::npos) << *(fehler + 1);
    const auto m = lauf.Meldungen();
    EXPECT_EQ(std::find(m.begin(), m.end(), "Speicher POS und ADR - Dateien"), m.end());
    EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const std::string& l) {
        return BeginntMit(l, "Bestellungsimport unvollständig - Zeit : ");
    }));
}

// A connection lost while the orders move on, at the order under way: the new
// connection moves the rest, and every order this run moved has exactly one
// history row, whether the lost statement ran on the server or not.
TEST_P(DownloadAuftragTest, VerbindungsverlustBeimStatuswechsel) {
    KOLMA_BRAUCHT_DB();
    const struct {
        const char* name;
        const char* trigger;
    } faelle[] = {
        {"before the history row", "BEFORE INSERT ON orders_status_history"},
        {"after the history row", "AFTER INSERT ON orders_status_history"},
        {"at the state move", "BEFORE UPDATE ON orders"},
        {"after the state move", "AFTER UPDATE ON orders"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        DownloadLauf lauf(GetParam());
        lauf.LadeKunde(Kunde{});
        for (int id = 1; id <= 5; ++id) lauf.LadeAuftrag(Bestellung(id));
        lauf.Lade("CREATE TABLE einmal (n INT) ENGINE=MyISAM; INSERT INTO einmal VALUES (1)");
        lauf.Lade(std::string("CREATE TRIGGER verlust ") + f.trigger +
                  " FOR EACH ROW IF NEW.orders_id = 3 AND (SELECT COUNT(*) FROM einmal) > 0 THEN "
                  "DELETE FROM einmal; KILL CONNECTION CONNECTION_ID(); END IF");
        lauf.Ini().SchreibeInt("Setup", "Status von", 1);
        lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
        AbwAdrTable abw;
        EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fertig);
        EXPECT_EQ(lauf.tdb.Con().Abfrage("SELECT COUNT(*) AS n FROM einmal").Zahl(0, "n"), 0);  // it was lost
        for (int id = 1; id <= 5; ++id) {
            EXPECT_EQ(lauf.Status(id), 2) << id;
            EXPECT_EQ(lauf.Historie(id), Zeilen{"2/1"}) << id;
        }
        EXPECT_EQ(lauf.log.Warnungsanzahl(), 0);
        EXPECT_EQ(lauf.Datei(".BES"),
                  "1,1,10001,1\r\n1,2,10002,1\r\n1,3,10003,1\r\n1,4,10004,1\r\n1,5,10005,1\r\n");
    }
}

// Without "Finalpreis inkl Steuer" each shop gets the price it stores: osCommerce
// the net price of one piece, xt:Commerce the gross price of all pieces.
TEST_P(DownloadAuftragTest, FinalpreisOhneEintragNachShoptyp) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    Auftrag a = Bestellung(1);
    a.positionen = {Pos("10001", 2, GetParam().typ == 2 ? 23.8 : 10.0)};
    lauf.LadeAuftrag(a);
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeBool("Setup", "Shoppreise importieren", true);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,2,10.0000,19.00\r\n");
}

// A position with quantity 0 cannot be divided: price 0 and a warning naming the order.
TEST_P(DownloadAuftragTest, MengeNull) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    lauf.LadeKunde(Kunde{});
    Auftrag a = Bestellung(7);
    a.positionen = {Pos("10001", 0, 5.0), Pos("10002", 1, 11.9)};
    lauf.LadeAuftrag(a);
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeBool("Setup", "Shoppreise importieren", true);
    lauf.Ini().SchreibeBool("Setup", "Finalpreis inkl Steuer", true);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".BES"), "1,7,10001,0,0.0000,19.00\r\n1,7,10002,1,10.0000,19.00\r\n");
    EXPECT_EQ(lauf.log.Warnungsanzahl(), 1);
    const auto z = lauf.LogZeilen();
    EXPECT_NE(
        std::find(z.begin(), z.end(),
                  ":|  11.12.2026  -  17:05:33 : Bestellung Nr.7 : Position 10001 mit Menge 0 - Einzelpreis "
                  "0.0000 übernommen"),
        z.end());
}

INSTANTIATE_TEST_SUITE_P(Shops, DownloadAuftragTest, ::testing::Values(kOsc, kXtc, kOsc234, kModified), Name);

// Texts of the utf8 shops: umlauts, "€", "ß" and the acute accent come as cp1252
// bytes; a character cp1252 cannot hold (an emoji in the street) comes as "?" with
// a warning naming the order, and the download runs through. A "?" the customer
// typed is no loss and gets no warning.
TEST(DownloadAuftrag, ZeichenDerUtf8Shops) {
    KOLMA_BRAUCHT_DB();
    // osCommerce 2.3.4's utf8 (three bytes) holds no emoji: there a letter cp1252 lacks, U+0141
    for (const auto& [shop, zeichen] : {std::pair{kOsc234, "C581"}, std::pair{kModified, "F09F8FA0"}}) {
        SCOPED_TRACE(shop.fixture);
        DownloadLauf lauf(shop);
        Kunde weiss;
        weiss.anschrift.nachname = "Wei\xDF \x80 Caf\xE9 \xB4";
        lauf.LadeKunde(weiss);
        lauf.LadeAuftrag(Bestellung(1, 1, weiss));
        Kunde frage;
        frage.id = 2;
        frage.anschrift.strasse = "Wo?weg 2";
        lauf.LadeKunde(frage);
        lauf.LadeAuftrag(Bestellung(2, 1, frage));
        // the customer typed it in the shop behind the house number: "Hauptstr. 1 " and the character
        const std::string strasse =
            "CONVERT(X'48617570747374722E203120" + std::string(zeichen) + "' USING utf8mb4)";
        lauf.Lade("UPDATE orders SET customers_street_address=" + strasse +
                  ", delivery_street_address=" + strasse + " WHERE orders_id=1");
        lauf.Ini().SchreibeInt("Setup", "Status von", 1);
        lauf.Ini().SchreibeInt("Setup", "Status nach", 2);
        AbwAdrTable abw;
        EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fertig);
        const std::string adr = lauf.Datei(".ADR");
        EXPECT_NE(adr.find("Wei\xDF \x80 Caf\xE9 \xB4"), std::string::npos) << adr;
        EXPECT_NE(adr.find("Hauptstr. 1 ?"), std::string::npos) << adr;
        EXPECT_NE(adr.find("Wo?weg 2"), std::string::npos) << adr;
        EXPECT_EQ(adr.find('\xF0'), std::string::npos) << adr;
        EXPECT_EQ(lauf.Status(1), 2);
        EXPECT_EQ(lauf.Status(2), 2);
        EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
        const auto m = lauf.Meldungen();
        ASSERT_EQ(lauf.log.Warnungsanzahl(), 1) << ::testing::PrintToString(m);
        EXPECT_NE(std::find(m.begin(), m.end(),
                            "Bestellung Nr.1 : Zeichen, die KOLMA nicht darstellen kann, in "
                            "customers_street_address, delivery_street_address werden als \"?\" übertragen"),
                  m.end());
        // the connection reads latin1 again afterwards
        EXPECT_EQ(lauf.db.Abfrage("SELECT @@character_set_results AS c").Text(0, "c"), "latin1");
    }
}

// VirtueMart has no templates: every pass ends at the opening with an error,
// and the download, which could not read a single order, fails without
// touching the import files.
TEST(DownloadAuftrag, VirtueMart) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    lauf.umg.shop.typ = Shoptyp::VirtueMart;
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("Setup", "Status 2", true);
    AbwAdrTable abw;
    EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fehler);
    EXPECT_EQ(lauf.Datei(".ADR"), "<fehlt>");
    EXPECT_EQ(lauf.Datei(".BES"), "<fehlt>");
    EXPECT_EQ(lauf.Status(1), 1);
    const auto m = lauf.Meldungen();
    const auto ab = std::find(m.begin(), m.end(), "Beginne Auftrags-Download");
    ASSERT_NE(ab, m.end());
    ASSERT_GE(m.end() - ab, 9);
    EXPECT_EQ(Zeilen(ab, ab + 9),
              (Zeilen{"Beginne Auftrags-Download", "Importiere Aufträge mit Status 1 in Status 2",
                      "Öffne Tabellen für Auftragsimport", "Fehler beim öffnen der Datenbank",
                      "    Meldung : Die SQL-Vorlage ist leer",
                      "Importiere Aufträge mit Status 0 in Status 0", "Öffne Tabellen für Auftragsimport",
                      "Fehler beim öffnen der Datenbank", "    Meldung : Die SQL-Vorlage ist leer"}));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);
}

// A state outside 0..255 never reaches the shop.
TEST(DownloadAuftrag, UngueltigerStatus) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    lauf.Ini().SchreibeInt("Setup", "Status von", 1);
    lauf.Ini().SchreibeInt("Setup", "Status nach", 300);
    AbwAdrTable abw;
    EXPECT_EQ(DownloadAuftragAction(lauf.umg, abw), Schrittausgang::Fehler);
    EXPECT_EQ(lauf.Status(1), 1);
    EXPECT_EQ(lauf.Datei(".BES"), "<fehlt>");
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
}

// Prices and tax rates keep "." when the process runs under a German locale.
TEST(DownloadAuftrag, PunktUnterDeutschemLocale) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    LadeZweiAuftraege(lauf);
    AbwAdrTable abw;
    if (!UnterDeutschemLocale([&] { DownloadAuftragAction(lauf.umg, abw); }))
        GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(lauf.Datei(".BES"),
              "1,1,10001,2,10.0000,19.00\r\n"
              "1,1," +
                  A0 +
                  ",1,10.0000,19.00\r\n"
                  "1,1,VERSAND,1,4.90,19.00\r\n"
                  "1,2,10002,1,5.0000,19.00\r\n");
}

// Every table name carries the shop's prefix.
TEST(DownloadAuftrag, MitPrefix) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kXtc, "xt_");
    lauf.Lade(kolma::test::MitPrefix(kolma::test::KundeSql(Shoptyp::XtCommerce, Kunde{}), "xt_"));
    Auftrag a = Bestellung(1);
    a.versand = 4.9;
    a.lieferung = Kunde{}.anschrift;
    a.lieferung->strasse = "Lieferweg 2";
    lauf.Lade(kolma::test::MitPrefix(kolma::test::AuftragSql(Shoptyp::XtCommerce, a), "xt_"));
    const IniDatei ini = lauf.Ini();
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 3);
    ini.SchreibeBool("Setup", "Versandkosten importieren", true);
    ini.SchreibeText("Setup", "Versandkosten Artikel", "VK");
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,1\r\n1,1,VK,1\r\n");
    EXPECT_EQ(lauf.Datei(".ADR"), AdresseMax(""));
    EXPECT_EQ(Kurz(abw), Zeilen{"1L"});
    EXPECT_EQ(lauf.tdb.Con().Abfrage("SELECT orders_status FROM xt_orders").Text(0, "orders_status"), "3");
    EXPECT_EQ(lauf.tdb.Con().Abfrage("SELECT COUNT(*) AS n FROM xt_orders_status_history").Text(0, "n"), "1");
}

// "Vor Import" runs before the orders are read, "Nach Import" after they are moved.
TEST(DownloadAuftrag, ScriptsVorUndNach) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    lauf.LadeAuftrag(Bestellung(2, 7));
    const fs::path vor = lauf.ordner.Pfad() / "vor.SQL";
    const fs::path nach = lauf.ordner.Pfad() / "nach.SQL";
    SchreibeAtomar(
        vor, "CREATE TABLE nachher (n INT);\r\nUPDATE orders SET orders_status=1 WHERE orders_id=2;\r\n");
    SchreibeAtomar(nach, "INSERT INTO nachher SELECT COUNT(*) FROM orders WHERE orders_status=2;\r\n");
    const IniDatei ini = lauf.Ini();
    ini.SchreibeText("SQL", "Vor Import", TextAusPfad(vor));
    ini.SchreibeText("SQL", "Nach Import", TextAusPfad(nach));
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);
    EXPECT_EQ(lauf.Datei(".BES"), "1,1,10001,1\r\n1,2,10002,1\r\n");
    EXPECT_EQ(lauf.tdb.Con().Abfrage("SELECT n FROM nachher").Text(0, "n"), "2");
    const auto m = lauf.Meldungen();
    const auto stelle = [&](const std::string& text) {
        return std::find(m.begin(), m.end(), text) - m.begin();
    };
    EXPECT_LT(stelle("Führe Script vor Import \"" + TextAusPfad(vor) + "\" aus."),
              stelle("Beginne Auftrags-Download"));
    EXPECT_LT(stelle(""), stelle("Führe Script nach Import \"" + TextAusPfad(nach) + "\" aus."));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
}

// With "Sicherung"/"Auftrag" (on when absent) the listed tables are backed up
// into Sicherungen/AExp_<time>.SQL before the hook script and the download.
TEST(DownloadAuftrag, SicherungVorDemDownload) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    lauf.LadeKunde(Kunde{});
    lauf.LadeAuftrag(Bestellung(1));
    const IniDatei ini = lauf.Ini();
    ini.LoescheSchluessel("Sicherung", "Auftrag");
    ini.SchreibeText("Sicherung", "AuftragTabellen", "orders,orders_products");
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    lauf.umg.fortschritt =
        std::make_unique<Fortschritt>("2.2.1.0", "1", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
    AbwAdrTable abw;
    DownloadAuftragAction(lauf.umg, abw);

    std::vector<fs::path> dateien;
    for (const auto& e : fs::directory_iterator(lauf.ordner.Pfad() / "Sicherungen"))
        dateien.push_back(e.path());
    ASSERT_EQ(dateien.size(), 1u);
    EXPECT_TRUE(std::regex_match(dateien[0].filename().string(),
                                 std::regex("AExp_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d\\.SQL")));
    const std::string dump = LeseDatei(dateien[0]).value_or("");
    EXPECT_NE(dump.find("orders_products"), std::string::npos);
    EXPECT_EQ(dump.find("customers`"), std::string::npos);
    // the backup holds the orders as they were before the download
    EXPECT_NE(dump.find("',1,NULL,'EUR',"), std::string::npos);
    EXPECT_EQ(lauf.umg.fortschritt->Stand().zeilen[static_cast<int>(Schritt::DatenbankSichern)],
              Zeilenstatus::Fertig);

    const auto m = lauf.Meldungen();
    const auto stelle = [&](const std::string& text) {
        return std::find(m.begin(), m.end(), text) - m.begin();
    };
    EXPECT_LT(stelle("Verbindung zu MySQL-Server hergestellt."), stelle("Beginne DB Sicherung..."));
    EXPECT_EQ(stelle("Beginne DB Sicherung...") + 1, stelle("DB-Sicherung abgeschlossen"));
    EXPECT_EQ(stelle("DB-Sicherung abgeschlossen") + 1, stelle("Keine Script-Datei für vor Import "));
    EXPECT_EQ(lauf.Status(1), 2);
}
