// FTPS against the test vsftpd (logins and data only over TLS, session reuse
// required): the trust in its certificate, what a plain login or a server
// without TLS gets, the keep-alive and the new login over TLS, and the FTP
// proxies that cannot carry TLS to the server.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Text.h"
#include "images/FTPConnectAction.h"
#include "images/UploadArtikelBilderAction.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::FtpOrdner;
using test::SchreibeDatei;
using test::SkriptServer;
using test::TempOrdner;
using test::TestLauf;

std::string Alle(const std::vector<std::string>& zeilen) {
    std::string s;
    for (const auto& z : zeilen) s += z + "\n";
    return s;
}

bool Enthaelt(const std::vector<std::string>& zeilen, const std::string& zeile) {
    return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
}

std::string Fixture(const char* name) {
    return std::string(KOLMA_FIXTURES) + "/" + name;
}

class Ftps : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = test::TestBildserver("ftps");
        if (!server_) GTEST_SKIP() << "KOLMA_TEST_FTPS_* not set (scripts/services.sh)";
        abdruck_ =
            std::getenv("KOLMA_TEST_FTPS_FINGERPRINT") ? std::getenv("KOLMA_TEST_FTPS_FINGERPRINT") : "";
        ASSERT_FALSE(abdruck_.empty()) << "KOLMA_TEST_FTPS_FINGERPRINT not set";
    }
    FtpEinstellungen Einstellungen(bool passiv = true) const { return server_->Einstellungen(passiv); }
    const test::Bildserver& Server() const { return *server_; }
    // The certificate's fingerprint as `openssl x509 -noout -fingerprint -sha256` printed it.
    const std::string& Abdruck() const { return abdruck_; }

  private:
    std::optional<test::Bildserver> server_;
    std::string abdruck_;
};

// vsftpd takes no login without TLS: its 530 reaches the log, and the password stays here.
TEST_F(Ftps, KlartextAnmeldungWirdAbgewiesen) {
    TestLauf lauf;
    FtpEinstellungen e = Einstellungen();
    e.protokoll = FtpProtokoll::Ftp;
    lauf.SchreibeFtp(e);
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    EXPECT_FALSE(ftp.Verbunden());
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 2u) << Alle(log);
    EXPECT_EQ(log[0], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_EQ(log[1],
              "   Meldung : Anmeldung fehlgeschlagen : 530 Non-anonymous sessions must use encryption.");
}

// What the setup's "Verbindung prüfen" reports for each way of trusting the certificate.
TEST_F(Ftps, VertrauenInDasZertifikat) {
    const std::string fremderAbdruck =
        "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
    struct Fall {
        const char* name;
        std::string zertifikat;
        std::string fingerabdruck;
        bool verbunden;
        std::string gespeichert;  // of the key to confirm, when not connected
    } faelle[] = {
        {"CA des Servers", Server().tls.zertifikat, "", true, ""},
        {"bestätigter Fingerabdruck ohne CA", "", Abdruck(), true, ""},
        {"Fingerabdruck klein und mit Leerzeichen", "", " " + Klein(Abdruck()) + " ", true, ""},
        {"System-CAs kennen die eigene CA nicht", "", "", false, ""},
        {"Zertifikat nicht von der angegebenen CA", Fixture("fremde_ca.pem"), "", false, ""},
        // the stored fingerprint decides, even where the CA would vouch
        {"Zertifikat geändert", Server().tls.zertifikat, fremderAbdruck, false, fremderAbdruck},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        FtpEinstellungen e = Einstellungen();
        e.tls = {f.zertifikat, f.fingerabdruck};
        const Verbindungsbericht b = PruefeFtpVerbindung(e);
        if (f.verbunden) {
            EXPECT_EQ(b.fehler, std::nullopt) << *b.fehler;
            EXPECT_TRUE(BeginntMit(b.schutz, "verschlüsselt (TLS 1.")) << b.schutz;
            EXPECT_EQ(b.unbestaetigt, std::nullopt);
            continue;
        }
        ASSERT_TRUE(b.fehler);
        ASSERT_TRUE(b.unbestaetigt) << *b.fehler;
        EXPECT_EQ(b.unbestaetigt->art, Schluesselart::Zertifikat);
        EXPECT_EQ(b.unbestaetigt->sektion, "FTP");
        EXPECT_EQ(b.unbestaetigt->server, Server().host);
        EXPECT_EQ(b.unbestaetigt->gespeichert, f.gespeichert);
        EXPECT_EQ(b.unbestaetigt->aktuell, Abdruck());
        EXPECT_NE(b.fehler->find(Abdruck()), std::string::npos) << *b.fehler;
        if (!f.gespeichert.empty()) {
            EXPECT_NE(b.fehler->find(f.gespeichert), std::string::npos) << *b.fehler;
        }
    }
}

// A CA vouches for the certificate, but it names another host: the IPv4
// address written as IPv6 reaches the same server under a name the
// certificate does not carry.
TEST_F(Ftps, ZertifikatFuerEinenAnderenNamen) {
    FtpEinstellungen e = Einstellungen();
    e.server = "::ffff:" + Server().host;
    const Verbindungsbericht b = PruefeFtpVerbindung(e);
    ASSERT_TRUE(b.unbestaetigt) << b.fehler.value_or("verbunden");
    EXPECT_EQ(b.unbestaetigt->gespeichert, "");
    EXPECT_EQ(b.unbestaetigt->aktuell, Abdruck());
    EXPECT_NE(b.fehler->find("ausgestellt für einen anderen Namen als ::ffff:"), std::string::npos)
        << *b.fehler;
}

// A certificate that changed since it was confirmed: the run stops before the
// login, names both fingerprints and uploads nothing.
TEST_F(Ftps, GeaendertesZertifikatHaeltDenAbgleichAn) {
    const std::string gespeichert =
        "AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99";
    FtpOrdner ordner(Server().wurzel);
    TestLauf lauf;
    FtpEinstellungen e = Einstellungen();
    e.tls = {"", gespeichert};
    lauf.SchreibeFtp(e);
    lauf.Ini().SchreibeText("FTP", "Startpfad", ordner.Ftp() + "/");
    lauf.env.still = true;
    SchreibeDatei(lauf.Webbild() / "a.jpg", 11);
    FTPCon ftp;
    EXPECT_EQ(UploadArtikelBilderAction(lauf.env, ftp), Schrittausgang::Fehler);
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 5u) << Alle(log);
    EXPECT_EQ(log[1], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_NE(log[2].find("bestätigt ist " + gespeichert), std::string::npos) << log[2];
    EXPECT_NE(log[2].find("der Server zeigt " + Abdruck()), std::string::npos) << log[2];
    EXPECT_EQ(log[3], ":@ Artikelbilder-Abgleich abgebrochen. Verbindung zum FTP-Server nicht möglich.");
    EXPECT_TRUE(fs::is_empty(ordner.Platte()));
}

// Listings, uploads and changes of folder in both modes, the keep-alive, and a
// new login after the connection was lost, all over TLS.
TEST_F(Ftps, NoopUndNeueAnmeldungUeberTls) {
    FtpOrdner ordner(Server().wurzel);
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "b.jpg", 300000);
    for (const bool passiv : {false, true}) {
        SCOPED_TRACE(passiv ? "passiv" : "aktiv");
        std::vector<FtpEreignis> ereignisse;
        FTPCon ftp;
        ftp.beiEreignis = [&](FtpEreignis e, std::string_view) { ereignisse.push_back(e); };
        auto jetzt = std::chrono::steady_clock::now();
        ftp.uhr = [&jetzt] { return jetzt; };
        ftp.Verbinde(Einstellungen(passiv));
        ftp.Cwd(ordner.Ftp());
        ftp.Stor(lokal.Pfad() / "b.jpg", "b.jpg");
        jetzt += std::chrono::seconds(15);
        EXPECT_TRUE(ftp.Leerlauf());
        // a reply larger than the limit leaves the connection out of step: closed
        ftp.grenzen.antwortBytes = 8;
        EXPECT_THROW(ftp.Pwd(), FtpGrenzfehler);
        ftp.grenzen = FtpGrenzen{};
        // logs in again (with TLS: vsftpd takes nothing else) and returns to the folder
        EXPECT_EQ(ftp.Pwd(), ordner.Ftp());
        const FtpListe liste = ftp.Liste();
        ASSERT_EQ(liste.eintraege.size(), 1u);
        EXPECT_EQ(liste.eintraege[0].groesse, 300000u);
        EXPECT_EQ(ftp.Namen(), std::vector<std::string>{"b.jpg"});
        EXPECT_FALSE(ftp.Passiv() && !passiv) << "active mode works over TLS as well";
        ftp.Trenne();
        EXPECT_EQ(ereignisse, (std::vector<FtpEreignis>{FtpEreignis::NachLogin, FtpEreignis::SendeNoop,
                                                        FtpEreignis::NachLogin, FtpEreignis::NachTrennen}));
        EXPECT_EQ(LeseDatei(ordner.Platte() / "b.jpg"), LeseDatei(lokal.Pfad() / "b.jpg"));
        fs::remove(ordner.Platte() / "b.jpg");
    }
}

// A server without TLS refuses AUTH TLS: the attempt ends there; neither the
// user name nor the password went out.
TEST(FtpsOhneTls, ServerOhneAuthTls) {
    TempOrdner wurzel;
    TempOrdner protokoll;
    const fs::path befehle = protokoll.Pfad() / "befehle.txt";
    SkriptServer server(wurzel.Pfad(), {"--befehle", test::UnixPfad(befehle)});
    FtpEinstellungen e = server.Einstellungen(true);
    e.protokoll = FtpProtokoll::Ftps;
    FTPCon ftp;
    try {
        ftp.Verbinde(e);
        FAIL() << "logged in without TLS";
    } catch (const FtpFehler& f) {
        const std::string text = f.what();
        EXPECT_TRUE(BeginntMit(text, "Der FTP-Server bietet keine Verschlüsselung an (AUTH TLS : 500 "))
            << text;
        EXPECT_NE(text.find("Ohne Verschlüsselung wird nicht angemeldet"), std::string::npos) << text;
    }
    EXPECT_FALSE(ftp.Verbunden());
    const auto zeilen = LeseZeilen(befehle).value_or(std::vector<std::string>{});
    EXPECT_TRUE(Enthaelt(zeilen, "AUTH TLS")) << Alle(zeilen);
    for (const auto& z : zeilen) {
        EXPECT_FALSE(BeginntMit(Gross(z), "USER") || BeginntMit(Gross(z), "PASS")) << z;
    }
}

// What cannot be sound is refused before any connection: FTPS through an FTP
// proxy (TLS would end at the proxy), and a protocol nobody knows.
TEST(FtpsOhneTls, UnmoeglicheEinstellungen) {
    for (int typ = 1; typ <= 5; ++typ) {
        SCOPED_TRACE(typ);
        FtpEinstellungen e;
        e.server = "ftp.example.invalid";
        e.protokoll = FtpProtokoll::Ftps;
        e.proxy = {true, "proxy.example.invalid", 2121, "", "", typ};
        FTPCon ftp;
        try {
            ftp.Verbinde(e);
            FAIL() << "connected";
        } catch (const FtpFehler& f) {
            EXPECT_TRUE(BeginntMit(f.what(), "FTPS ist über einen FTP-Proxy (Proxytyp " +
                                                 std::to_string(typ) + ") nicht möglich"))
                << f.what();
        }
    }
    TempOrdner o;
    const IniDatei ini(o.Pfad() / "s.INI");
    ini.SchreibeText("FTP", "Server", "127.0.0.1");
    ini.SchreibeText("FTP", "Protokoll", "FTPX");
    FTPCon ftp;
    try {
        ftp.Verbinde(LeseFtpEinstellungen(ini));
        FAIL() << "connected";
    } catch (const FtpFehler& f) {
        EXPECT_EQ(std::string(f.what()), "Unbekanntes Protokoll für die Bildübertragung: FTPX");
    }
}

}  // namespace
}  // namespace kolma
