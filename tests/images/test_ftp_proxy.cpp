// The proxy logins: types 1 to 5 against a scripted FTP proxy that speaks the
// dialogue of its type, type 6 ("HTTP Proxy mit FTP") through tinyproxy.

#include <gtest/gtest.h>

#include "core/Text.h"
#include "images/FTPCon.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::Hintergrundprozess;
using test::SchreibeDatei;
using test::SkriptServer;
using test::TempOrdner;

// Starts ftp_testproxy.py as a background process with the proxy type, the target server's
// host:port and the proxy login it accepts. It then waits until the script has written its port
// into a file in its own temporary folder. Members are destroyed in reverse order, so prozess_
// goes before ordner_, the folder that holds the port file and the log.
class TestProxy {
  public:
    TestProxy(int typ, const FtpEinstellungen& ziel, const std::string& benutzer,
              const std::string& passwort) {
        // The log path is set before the process starts because it is passed to the script as
        // --protokoll.
        protokoll_ = ordner_.Pfad() / "protokoll";
        const fs::path portdatei = ordner_.Pfad() / "port";
        prozess_.emplace(std::vector<std::string>{
            "/usr/bin/python3", std::string(KOLMA_IMAGES_TESTS) + "/ftp_testproxy.py", "--portdatei",
            test::UnixPfad(portdatei), "--protokoll", test::UnixPfad(protokoll_), "--typ",
            std::to_string(typ), "--ziel", ziel.server + ":" + std::to_string(ziel.port), "--benutzer",
            benutzer, "--passwort", passwort});
        // Port 0 until the script has written the port file; the constructor returns only once a
        // port was read from it.
        port_ = test::WarteAufPortdatei(portdatei);
    }
    unsigned Port() const { return port_; }
    // The commands the proxy logged, one per line; an empty list when the log cannot be read, so a
    // missing log fails the comparison instead of throwing.
    std::vector<std::string> Protokoll() const {
        return LeseZeilen(protokoll_).value_or(std::vector<std::string>{});
    }

  private:
    TempOrdner ordner_;
    fs::path protokoll_;
    std::optional<Hintergrundprozess> prozess_;
    unsigned port_ = 0;
};

struct Proxyfall {
    const char* name;
    int typ;
    const char* proxyBenutzer;
    // Entries such as "PASS ***" are compared literally against the proxy's log, so a password
    // never shows in the expected lines.
    std::vector<std::string> dialog;  // what the proxy sees; "ZIEL" stands for host:port of the FTP server
};

// Each proxy case runs once in active and once in passive mode: 6 cases × 2 = 12 tests.
class FtpProxy : public ::testing::TestWithParam<std::tuple<Proxyfall, bool>> {};

TEST_P(FtpProxy, AnmeldungUndUebertragung) {
    // The proxy is given e as its target before e.proxy is set, so it forwards to the script
    // server itself; e then points at the proxy, with the same user and password the proxy
    // expects.
    const auto& [f, passiv] = GetParam();
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {});
    FtpEinstellungen e = server.Einstellungen(passiv);
    TestProxy proxy(f.typ, e, f.proxyBenutzer, "proxygeheim");
    e.proxy = {true, "127.0.0.1", proxy.Port(), f.proxyBenutzer, "proxygeheim", f.typ};

    TempOrdner lokal;
    // 4321 bytes, checked both in the listing and on the server's disk, so a truncated upload or a
    // wrong listing both fail.
    SchreibeDatei(lokal.Pfad() / "a.jpg", 4321);
    FTPCon ftp;
    ftp.Verbinde(e);
    ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg");
    const FtpListe l = ftp.Liste();
    ftp.Trenne();

    ASSERT_EQ(l.eintraege.size(), 1u);
    EXPECT_EQ(l.eintraege[0].groesse, 4321u);
    EXPECT_EQ(fs::file_size(wurzel.Pfad() / "a.jpg"), 4321u);
    EXPECT_EQ(ftp.Passiv(), passiv);
    const std::string ziel = "127.0.0.1:" + std::to_string(server.Port());
    std::vector<std::string> erwartet;
    for (const auto& z : f.dialog) erwartet.push_back(ErsetzeAlle(z, "ZIEL", ziel));
    EXPECT_EQ(proxy.Protokoll(), erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Typen, FtpProxy,
    ::testing::Combine(
        ::testing::Values(Proxyfall{"UserSite", 1, "pu", {"USER pu", "PASS ***", "USER bilder@ZIEL"}},
                          Proxyfall{"UserSiteOhneProxyLogin", 1, "", {"USER bilder@ZIEL"}},
                          Proxyfall{"Site", 2, "pu", {"USER pu", "PASS ***", "SITE ZIEL"}},
                          Proxyfall{"Offen", 3, "pu", {"USER pu", "PASS ***", "OPEN ZIEL"}},
                          Proxyfall{"UserPass", 4, "pu", {"USER bilder@pu@ZIEL", "PASS ***"}},
                          Proxyfall{"Transparent", 5, "pu", {"USER pu", "PASS ***"}}),
        ::testing::Bool()),
    [](const auto& info) {
        // Test names such as "UserSite_passiv" or "Transparent_aktiv".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_passiv" : "_aktiv");
    });

// For each proxy type 1 to 5, a fresh proxy that accepts only "richtig" is given "falsch". The
// login must fail with code 530, and the wrong password must not appear in the message.
TEST(FtpProxyFehler, FalschesProxyPasswort) {
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {});
    for (const int typ : {1, 2, 3, 4, 5}) {
        FtpEinstellungen e = server.Einstellungen(true);
        TestProxy proxy(typ, e, "pu", "richtig");
        e.proxy = {true, "127.0.0.1", proxy.Port(), "pu", "falsch", typ};
        FTPCon ftp;
        try {
            ftp.Verbinde(e);
            ADD_FAILURE() << "type " << typ << ": login with a wrong proxy password succeeded";
        } catch (const FtpFehler& fehler) {
            EXPECT_EQ(fehler.Code(), 530) << typ << ": " << fehler.what();
            EXPECT_EQ(std::string(fehler.what()).find("falsch"), std::string::npos);
        }
        EXPECT_FALSE(ftp.Verbunden());
    }
}

// Three settings that must each fail before any login: an empty proxy host (type 2), a proxy port
// from FreierPort on which this test starts no listener, and an unknown type 7. One FTPCon is
// reused and stays disconnected throughout.
TEST(FtpProxyFehler, ProxyFehltOderTypUnbekannt) {
    FtpEinstellungen e;
    e.server = "127.0.0.1";
    e.proxy = {true, "", 0, "", "", 2};
    FTPCon ftp;
    EXPECT_THROW(ftp.Verbinde(e), FtpFehler);
    e.proxy = {true, "127.0.0.1", test::FreierPort(), "", "", 1};
    EXPECT_THROW(ftp.Verbinde(e), FtpFehler);
    e.proxy.typ = 7;
    EXPECT_THROW(ftp.Verbinde(e), FtpFehler);
    EXPECT_FALSE(ftp.Verbunden());
}

// tinyproxy with a private configuration on a free port.
class Tinyproxy {
  public:
    explicit Tinyproxy(const std::string& basicAuth = "") {
        port_ = test::FreierPort();
        log_ = ordner_.Pfad() / "tinyproxy.log";
        const fs::path conf = ordner_.Pfad() / "tinyproxy.conf";
        std::string text =
            "Port " + std::to_string(port_) +
            "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nAllow 127.0.0.1\nLogLevel Connect\n"
            "LogFile \"" +
            test::UnixPfad(log_) + "\"\n";
        if (!basicAuth.empty()) text += "BasicAuth " + basicAuth + "\n";
        // The configuration has to be on disk before tinyproxy starts with -c pointing at it.
        SchreibeAtomar(conf, text);
        // -d keeps tinyproxy in the foreground, so the process handle holds the proxy itself.
        prozess_.emplace(std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", test::UnixPfad(conf)});
        // Blocks until the port accepts connections, so the first CONNECT does not race the start.
        test::WarteAufPort(port_);
    }
    unsigned Port() const { return port_; }
    // How many tunnels the proxy opened.
    int Tunnel() const {
        // Counts the log lines containing "Established connection"; the log is new for each
        // Tinyproxy, so the count starts at 0.
        int n = 0;
        for (const auto& z : LeseZeilen(log_).value_or(std::vector<std::string>{})) {
            n += z.find("Established connection") != std::string::npos;
        }
        return n;
    }

  private:
    TempOrdner ordner_;
    fs::path log_;
    unsigned port_ = 0;
    std::optional<Hintergrundprozess> prozess_;
};

TEST(FtpHttpProxy, SteuerUndDatenverbindungDurchCONNECT) {
    if (!fs::exists("/usr/bin/tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {});
    // Once without and once with proxy authentication, each round with its own tinyproxy so its
    // tunnel count stands alone.
    for (const bool mitAnmeldung : {false, true}) {
        Tinyproxy proxy(mitAnmeldung ? "pu pp" : "");
        // active mode cannot work through a tunnel: the type always uses passive mode
        FtpEinstellungen e = server.Einstellungen(false);
        e.proxy = {true, "127.0.0.1", proxy.Port(), mitAnmeldung ? "pu" : "", mitAnmeldung ? "pp" : "", 6};
        TempOrdner lokal;
        SchreibeDatei(lokal.Pfad() / "b.jpg", 777);
        FTPCon ftp;
        ftp.Verbinde(e);
        EXPECT_TRUE(ftp.Passiv());
        ftp.Stor(lokal.Pfad() / "b.jpg", "b.jpg");
        const FtpListe l = ftp.Liste();
        ftp.Trenne();
        ASSERT_EQ(l.eintraege.size(), 1u);
        EXPECT_EQ(fs::file_size(wurzel.Pfad() / "b.jpg"), 777u);
        // control connection, upload, listing
        EXPECT_EQ(proxy.Tunnel(), 3) << "with login " << mitAnmeldung;
        // Removed so the second round's listing again has exactly one entry.
        fs::remove(wurzel.Pfad() / "b.jpg");
    }
}

// FTPS inside the tunnels: TLS runs end to end, the proxy sees only CONNECT.
TEST(FtpHttpProxy, FtpsDurchDenTunnel) {
    if (!fs::exists("/usr/bin/tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
    const auto server = test::TestBildserver("ftps");
    // Without the FTPS server's environment variables there is nothing to connect to, so the test
    // is skipped.
    if (!server) GTEST_SKIP() << "KOLMA_TEST_FTPS_* not set (scripts/services.sh)";
    test::FtpOrdner ordner(server->wurzel);
    Tinyproxy proxy;
    FtpEinstellungen e = server->Einstellungen(false);
    e.proxy = {true, "127.0.0.1", proxy.Port(), "", "", 6};
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "b.jpg", 777);
    FTPCon ftp;
    ftp.Verbinde(e);
    // The session reports TLS, so the handshake ran through the CONNECT tunnel to the server.
    EXPECT_TRUE(BeginntMit(ftp.Schutz(), "verschlüsselt (TLS 1.")) << ftp.Schutz();
    ftp.Cwd(ordner.Ftp());
    ftp.Stor(lokal.Pfad() / "b.jpg", "b.jpg");
    const FtpListe l = ftp.Liste();
    ftp.Trenne();
    ASSERT_EQ(l.eintraege.size(), 1u);
    EXPECT_EQ(fs::file_size(ordner.Platte() / "b.jpg"), 777u);
    EXPECT_EQ(proxy.Tunnel(), 3);
}

// tinyproxy requires "pu pp", but the client sends "falsch". Connecting must fail with the
// client's own refusal sentence plus the status text tinyproxy sent.
TEST(FtpHttpProxy, AbgewieseneAnmeldung) {
    if (!fs::exists("/usr/bin/tinyproxy")) GTEST_SKIP() << "tinyproxy is not installed";
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {});
    Tinyproxy proxy("pu pp");
    FtpEinstellungen e = server.Einstellungen(true);
    e.proxy = {true, "127.0.0.1", proxy.Port(), "pu", "falsch", 6};
    FTPCon ftp;
    try {
        ftp.Verbinde(e);
        FAIL() << "the proxy let a wrong password through";
    } catch (const FtpFehler& f) {
        // tinyproxy says 401 where RFC 7235 has 407; the status line reaches the message either way
        EXPECT_NE(std::string(f.what()).find("HTTP-Proxy verweigert die Verbindung"), std::string::npos)
            << f.what();
        EXPECT_NE(std::string(f.what()).find("Unauthorized"), std::string::npos) << f.what();
    }
    EXPECT_FALSE(ftp.Verbunden());
}

}  // namespace
}  // namespace kolma
