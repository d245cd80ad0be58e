// The customer list download against the fixture shops.

#include <gtest/gtest.h>

#include "orders/DownloadKundenliste.h"
#include "tests/orders/DownloadTesthilfe.h"

using namespace kolma;
using kolma::test::DownloadLauf;
using kolma::test::kModified;
using kolma::test::kOsc;
using kolma::test::kOsc234;
using kolma::test::Kunde;
using kolma::test::kXtc;
using kolma::test::Shop;

namespace {

// Each TEST_P below runs once for every shop fixture listed in INSTANTIATE_TEST_SUITE_P.
class DownloadKundenlisteTest : public ::testing::TestWithParam<Shop> {};

// Names each instantiation after the shop's fixture, so a failure shows which shop it came from.
std::string Name(const ::testing::TestParamInfo<Shop>& info) {
    return info.param.fixture;
}

// Call this before DownloadKundenlisteAction. The "Webshop" written as Kennung is the third column
// of every line in kListe.
void Bereit(DownloadLauf& lauf, const std::string& prefix = "") {
    lauf.umg.shop.prefix = prefix;
    lauf.Ini().SchreibeText("Setup", "Kennung", "Webshop");
    lauf.umg.fortschritt =
        std::make_unique<Fortschritt>("2.2.1.0", "1", lauf.person.ErzeugeFortschrittAnzeige(), [] {});
}

// Each customer differs from the default in one way that shows up in kListe. Erika has gender "f"
// and a company, so her line reads "Firma" and puts the company where the surname goes. Customer 3
// has no standard address and gets no line. Customer 4's "M" still gives "Herr", and landId 14
// gives AT. Customer 5's landId 999 leaves the last column empty.
std::vector<Kunde> Kunden() {
    Kunde max;
    Kunde erika;
    erika.id = 2;
    erika.geschlecht = "f";
    erika.email = "erika@example.com";
    erika.anschrift.vorname = "Erika";
    erika.anschrift.firma = "Holz, Bau & Co";
    erika.anschrift.vorort = "Vorort";
    Kunde ohneAdresse;
    ohneAdresse.id = 3;
    ohneAdresse.mitStandardadresse = false;
    Kunde wien;
    wien.id = 4;
    wien.geschlecht = "M";
    wien.anschrift.ort = "Wien";
    wien.anschrift.landId = 14;
    Kunde unbekannt;
    unbekannt.id = 5;
    unbekannt.anschrift.landId = 999;
    return {max, erika, ohneAdresse, wien, unbekannt};
}

// Empty fields stay empty in this file; a comma in a value is 0x82.
const std::string kListe =
    "1,Herr,Webshop,Max,Mustermann,,,Hauptstr. 1,12345,Musterstadt,0123 456789,kunde@example.com,,,,,DE\r\n"
    "2,Firma,Webshop,,Holz\x82 Bau & Co,Erika Mustermann,,Hauptstr. 1,12345,Musterstadt Vorort,0123 456789,"
    "erika@example.com,,,,,DE\r\n"
    "4,Herr,Webshop,Max,Mustermann,,,Hauptstr. 1,12345,Wien,0123 456789,kunde@example.com,,,,,AT\r\n"
    "5,Herr,Webshop,Max,Mustermann,,,Hauptstr. 1,12345,Musterstadt,0123 456789,kunde@example.com,,,,,\r\n";

}  // namespace

TEST_P(DownloadKundenlisteTest, EineZeileJeKundeMitStandardadresse) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    for (const Kunde& k : Kunden()) lauf.LadeKunde(k);
    Bereit(lauf);
    // The count is taken after setup, so an equal count afterwards means the action itself added
    // no message.
    const auto vorher = lauf.Meldungen().size();
    EXPECT_EQ(DownloadKundenlisteAction(lauf.umg), Schrittausgang::Fertig);
    EXPECT_EQ(lauf.Datei(".ADL"), kListe);
    EXPECT_EQ(lauf.Meldungen().size(), vorher);  // no line of its own, no reconnection
}

// With no customers the file is still written, but it is empty.
TEST_P(DownloadKundenlisteTest, OhneKundenLeereDatei) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(GetParam());
    Bereit(lauf);
    SchreibeAtomar(lauf.umg.importOrdner / "AE_1.adl", "alt\r\n");  // replaced, whatever its letter case
    DownloadKundenlisteAction(lauf.umg);
    EXPECT_EQ(LeseDatei(lauf.umg.importOrdner / "AE_1.adl"), "");
    // One entry means the old upper-case file was overwritten and no second file was created next
    // to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(lauf.umg.importOrdner), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Shops, DownloadKundenlisteTest, ::testing::Values(kOsc, kXtc, kOsc234, kModified),
                         Name);

// Equal customers are not merged; VirtueMart takes the same query; a prefix goes before every table.
TEST(DownloadKundenliste, VirtueMartMitPrefixOhneZusammenfassen) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc, "vm_");
    Kunde a;
    Kunde b;
    b.id = 2;
    // The same osCommerce rows are loaded for two default customers, with their tables renamed by
    // the prefix.
    lauf.Lade(kolma::test::MitPrefix(
        kolma::test::KundeSql(Shoptyp::OsCommerce, a) + kolma::test::KundeSql(Shoptyp::OsCommerce, b),
        "vm_"));
    lauf.Lade("UPDATE vm_customers SET customers_firstname='MAX'");  // not read: the address book counts
    // The type is switched only after loading, so the VirtueMart run reads the tables built in the
    // osCommerce shape.
    lauf.umg.shop.typ = Shoptyp::VirtueMart;
    Bereit(lauf, "vm_");
    DownloadKundenlisteAction(lauf.umg);
    const std::string zeile =
        ",Herr,Webshop,Max,Mustermann,,,Hauptstr. 1,12345,Musterstadt,0123 456789,"
        "kunde@example.com,,,,,DE\r\n";
    // Both lines are identical apart from the id.
    EXPECT_EQ(lauf.Datei(".ADL"), "1" + zeile + "2" + zeile);
}

// Failures are not handled here: no file; the run driver marks the row.
TEST(DownloadKundenliste, FehlerOhneDatei) {
    KOLMA_BRAUCHT_DB();
    DownloadLauf lauf(kOsc);
    Bereit(lauf);
    // Once the table is gone the query fails. DatenbankFehler passes through and no file is
    // written.
    lauf.Lade("DROP TABLE address_book");
    EXPECT_THROW(DownloadKundenlisteAction(lauf.umg), DatenbankFehler);
    EXPECT_FALSE(fs::exists(lauf.umg.importOrdner / "ae_1.ADL"));

    lauf.umg.shop.typ = static_cast<Shoptyp>(7);  // no templates for this shop type
    EXPECT_THROW(DownloadKundenlisteAction(lauf.umg), DatenbankFehler);
    EXPECT_FALSE(fs::exists(lauf.umg.importOrdner / "ae_1.ADL"));
}
