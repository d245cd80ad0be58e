// A real KOLMASHOP run against a shop database that takes TLS connections
// only: with "Verschlüsselung" 2 and the CA it uploads articles and fetches
// orders; with TLS off it stops at the opening with a message that says what
// to set.

#include <gtest/gtest.h>

#include "core/Einstellungen.h"
#include "core/Einstellungsschluessel.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"
#include "tests/upload/UploadTesthilfe.h"

namespace kolma {
namespace {

using namespace kolma::test;

Verbindungsdaten TlsDaten() {
    const auto tls = *TestTlsServer();
    Verbindungsdaten d = tls.daten;
    d.verschluesselung = DbVerschluesselung::Pflicht;
    d.tls.zertifikat = tls.ca;
    return d;
}

TEST(TlsLauf, UploadUndAuftraegeNurMitVerschluesselung) {
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    TestDatenbank db(TlsDaten(), "xtc");
    Umfang umfang;
    umfang.kunden = 2;
    umfang.auftraege = 3;
    db.Con().Ausfuehren(BeispielShopSql(Shoptyp::XtCommerce, umfang));
    TempOrdner ordner;
    KolmaInstallation kolma(ordner.Pfad());
    const IniDatei ini(kolma.SchreibeShop("Mein Shop", db.Daten(), 2));
    namespace V = Schluessel::Verbindung;
    ini.SchreibeInt(V::kSektion, V::kVerschluesselung.name, 2);
    ini.SchreibeText(V::kSektion, V::kZertifikat.name, tls.ca);
    ini.SchreibeInt("Setup", "Steuer1", 1);
    ini.SchreibeInt("Setup", "Steuer2", 2);
    ini.SchreibeInt("Setup", "Inaktive Artikel", 0);
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeBool("FTP", "Bildtransfer", true);  // without a person: no picture synchronisation
    ini.SchreibeBool("Setup", "Sicherheitsgrenze Freigabe", true);  // the sample articles are not in the file
    const auto artikelVorher = db.Con().Abfrage("SELECT COUNT(*) AS n FROM products").Zahl(0, "n");
    SchreibeAtomar(kolma.Kolma() / "WEBEXP" / "AE_1.txt",
                   Transfertext(33, {Artikelzeile("TLS-1"), Artikelzeile("TLS-2")}));

    const auto r = StarteProgramm(kolma.Programm("KOLMASHOP"), {"AE_1", "AB", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    const std::string log = LeseDatei(kolma.Osc() / "Log" / "ae_1.LOG").value_or("");
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM products").Zahl(0, "n"), artikelVorher + 2);
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Zahl(0, "n"), 3);
    EXPECT_TRUE(fs::exists(kolma.Kolma() / "WEBIMP" / "ae_1.BES"));

    // TLS off: the server refuses the plain login, and the message says what to set
    ini.SchreibeInt(V::kSektion, V::kVerschluesselung.name, 0);
    const auto aus = StarteProgramm(kolma.Programm("KOLMASHOP"), {"AE_2", "AB", "Mein Shop"}, OhnePerson());
    EXPECT_NE(aus.exitCode, 0);
    EXPECT_NE(aus.fehlerAusgabe.find("bitte im Setup die \"Verschl\xC3\xBCsselung\" einschalten"),
              std::string::npos)
        << aus.fehlerAusgabe;
    EXPECT_EQ(aus.fehlerAusgabe.find(tls.daten.passwort), std::string::npos);
    const std::string logAus = LeseDatei(kolma.Osc() / "Log" / "ae_2.LOG").value_or("");
    EXPECT_NE(logAus.find("Verschl\xFCsselung"), std::string::npos) << logAus;
    EXPECT_EQ(logAus.find(tls.daten.passwort), std::string::npos);
    EXPECT_FALSE(fs::exists(kolma.Kolma() / "WEBIMP" / "ae_2.BES"));
}

}  // namespace
}  // namespace kolma
