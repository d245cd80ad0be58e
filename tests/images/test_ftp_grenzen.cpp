// The FTP client's limits against a server that misbehaves on purpose
// (ftp_stoerserver.py): replies and listings that trickle in or never end,
// and an upload the server takes a little at a time. Each operation fails with
// its own message, and the next operation logs in afresh.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/Text.h"
#include "images/FTPCon.h"
#include "images/HttpTunnel.h"
#include "images/TcpVerbindung.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::TempOrdner;

class StoerServer {
  public:
    StoerServer(const std::string& art, int anzahl, double pause) {
        const fs::path portdatei = ordner_.Pfad() / "port";
        prozess_.emplace(std::vector<std::string>{
            "/usr/bin/python3", std::string(KOLMA_IMAGES_TESTS) + "/ftp_stoerserver.py", "--portdatei",
            test::UnixPfad(portdatei), "--art", art, "--anzahl", std::to_string(anzahl), "--pause",
            std::to_string(pause)});
        port_ = test::WarteAufPortdatei(portdatei);
    }
    unsigned Port() const { return port_; }
    // "tls-fremd": the fingerprint of the control connection's certificate.
    std::string Abdruck() const { return LeseDatei(ordner_.Pfad() / "port.abdruck").value_or(""); }
    FtpEinstellungen Einstellungen() const {
        FtpEinstellungen e;
        e.server = "127.0.0.1";
        e.port = port_;
        e.benutzer = "u";
        e.passwort = "p";
        e.passiv = true;
        return e;
    }

  private:
    TempOrdner ordner_;
    std::optional<test::Hintergrundprozess> prozess_;
    unsigned port_ = 0;
};

// The stall limit of the test, restored afterwards.
class Stillstandsgrenze {
  public:
    explicit Stillstandsgrenze(std::chrono::milliseconds neu) : vorher_(TcpVerbindung::stillstandsgrenze) {
        TcpVerbindung::stillstandsgrenze = neu;
    }
    ~Stillstandsgrenze() { TcpVerbindung::stillstandsgrenze = vorher_; }

  private:
    std::chrono::milliseconds vorher_;
};

enum class Vorgang { Pwd, Liste, Namen, Stor };

struct Stoerung {
    const char* name;
    const char* art;
    int anzahl;    // lines the server sends in all (a client without limits gets them and succeeds)
    double pause;  // seconds between lines or blocks
    Vorgang vorgang;
    std::function<void(FtpGrenzen&)> grenzen;
    bool zeit;            // a time limit (else a size limit)
    const char* meldung;  // part of the message
};

void PrintTo(const Stoerung& s, std::ostream* os) {
    *os << s.name;
}

class FtpGrenzenTest : public ::testing::TestWithParam<Stoerung> {};

TEST_P(FtpGrenzenTest, VorgangScheitertMitEigenerMeldung) {
    const Stoerung& s = GetParam();
    Stillstandsgrenze grenze(std::chrono::milliseconds(400));
    StoerServer server(s.art, s.anzahl, s.pause);
    TempOrdner lokal;
    // larger than the socket buffers on both sides
    test::SchreibeDatei(lokal.Pfad() / "gross.jpg", 8u << 20);

    FTPCon ftp;
    int logins = 0;
    ftp.beiEreignis = [&logins](FtpEreignis e, std::string_view) { logins += e == FtpEreignis::NachLogin; };
    if (s.grenzen) s.grenzen(ftp.grenzen);
    ftp.Verbinde(server.Einstellungen());

    std::string meldung;
    bool zeitfehler = false;
    bool grenzfehler = false;
    try {
        switch (s.vorgang) {
            case Vorgang::Pwd:
                ftp.Pwd();
                break;
            case Vorgang::Liste:
                ftp.Liste();
                break;
            case Vorgang::Namen:
                ftp.Namen();
                break;
            case Vorgang::Stor:
                ftp.Stor(lokal.Pfad() / "gross.jpg", "gross.jpg");
                break;
        }
        FAIL() << "the operation succeeded";
    } catch (const FtpZeitueberschreitung& f) {
        zeitfehler = true;
        meldung = f.what();
    } catch (const FtpGrenzfehler& f) {
        grenzfehler = true;
        meldung = f.what();
    }
    EXPECT_EQ(zeitfehler, s.zeit) << meldung;
    EXPECT_EQ(grenzfehler, !s.zeit) << meldung;
    EXPECT_NE(meldung.find(s.meldung), std::string::npos) << meldung;

    // the rest of the reply or transfer is not read as the answer to the next command
    EXPECT_TRUE(ftp.Verbunden());
    EXPECT_NO_THROW(ftp.Noop());
    EXPECT_EQ(logins, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Server, FtpGrenzenTest,
    ::testing::Values(Stoerung{"antwortTropft", "antwort-tropfen", 30, 0.1, Vorgang::Pwd, nullptr, true,
                               "Keine vollständige Antwort des FTP-Servers nach 400 Millisekunden"},
                      Stoerung{"antwortZuGross", "antwort-gross", 200, 0, Vorgang::Pwd,
                               [](FtpGrenzen& g) { g.antwortBytes = 8192; }, false,
                               "Die Antwort des FTP-Servers ist größer als 8192 Bytes"},
                      Stoerung{"listeTropft", "liste-tropfen", 30, 0.1, Vorgang::Liste, nullptr, true,
                               "Keine vollständige Verzeichnisliste des FTP-Servers nach 400 Millisekunden"},
                      Stoerung{"listeZuGross", "liste-gross", 20000, 0, Vorgang::Liste,
                               [](FtpGrenzen& g) { g.listeBytes = 65536; }, false,
                               "Die Verzeichnisliste des FTP-Servers ist größer als 65536 Bytes"},
                      Stoerung{"namenZuGross", "liste-gross", 20000, 0, Vorgang::Namen,
                               [](FtpGrenzen& g) { g.listeBytes = 65536; }, false,
                               "Die Verzeichnisliste des FTP-Servers ist größer als 65536 Bytes"},
                      Stoerung{"listeZuVieleZeilen", "liste-kurz", 5000, 0, Vorgang::Liste,
                               [](FtpGrenzen& g) { g.listeZeilen = 1000; }, false,
                               "Die Verzeichnisliste des FTP-Servers hat mehr als 1000 Zeilen"},
                      // 8 MiB at 8 MiB/s: 1.4 s in all, while the server takes 64 KiB every 50 ms
                      Stoerung{"uploadZuLangsam", "stor-langsam", 0, 0.05, Vorgang::Stor,
                               [](FtpGrenzen& g) { g.mindestrate = 8u << 20; }, true,
                               "Die Übertragung von gross.jpg ist nach 2 Sekunden nicht beendet"}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer of an HTTP proxy to CONNECT has the same time for the whole.
TEST(FtpGrenzen, HttpProxyTropft) {
    Stillstandsgrenze grenze(std::chrono::milliseconds(400));
    StoerServer proxy("http-tropfen", 30, 0.1);
    try {
        TunnelDurchHttpProxy({"127.0.0.1", proxy.Port(), "", ""}, "ftp.example.com", 21);
        FAIL() << "the tunnel was opened";
    } catch (const FtpZeitueberschreitung& f) {
        EXPECT_NE(
            std::string(f.what()).find("Keine vollständige Antwort des HTTP-Proxys nach 400 Millisekunden"),
            std::string::npos)
            << f.what();
    }
}

// A server that agrees to TLS and then stays silent: the handshake ends at the
// stall limit, far below the limit of a run.
TEST(FtpGrenzen, TlsAushandlungOhneAntwort) {
    Stillstandsgrenze grenze(std::chrono::milliseconds(400));
    StoerServer server("tls-stumm", 0, 0);
    FtpEinstellungen e = server.Einstellungen();
    e.protokoll = FtpProtokoll::Ftps;
    e.tls.fingerabdruck = "00:11";  // no CAs needed: it never gets that far
    FTPCon ftp;
    const auto start = std::chrono::steady_clock::now();
    try {
        ftp.Verbinde(e);
        FAIL() << "connected";
    } catch (const FtpZeitueberschreitung& f) {
        EXPECT_EQ(std::string(f.what()),
                  "Die TLS-Aushandlung mit dem Server ist nicht in der erwarteten Zeit beendet");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(ftp.Verbunden());
}

// Plain bytes behind the 234 would be read as replies of the protected
// session: the client stops instead of starting TLS after them.
TEST(FtpGrenzen, UngeschuetzteDatenVorDerTlsAushandlung) {
    StoerServer server("tls-nachschub", 0, 0);
    FtpEinstellungen e = server.Einstellungen();
    e.protokoll = FtpProtokoll::Ftps;
    FTPCon ftp;
    try {
        ftp.Verbinde(e);
        FAIL() << "connected";
    } catch (const FtpFehler& f) {
        EXPECT_TRUE(BeginntMit(f.what(), "Der Server hat vor der TLS-Aushandlung weitere Daten gesendet"))
            << f.what();
    }
    EXPECT_FALSE(ftp.Verbunden());
}

// The data connection shows another certificate than the control connection
// (whose one is confirmed): nothing is read from it.
TEST(FtpGrenzen, DatenverbindungMitFremdemZertifikat) {
    StoerServer server("tls-fremd", 0, 0);
    FtpEinstellungen e = server.Einstellungen();
    e.protokoll = FtpProtokoll::Ftps;
    e.tls.fingerabdruck = server.Abdruck();
    ASSERT_FALSE(e.tls.fingerabdruck.empty());
    FTPCon ftp;
    ftp.Verbinde(e);
    try {
        ftp.Namen();
        FAIL() << "listed";
    } catch (const FtpFehler& f) {
        EXPECT_TRUE(BeginntMit(f.what(), "NLST : Die Datenverbindung zeigt ein anderes Zertifikat ("))
            << f.what();
        EXPECT_EQ(std::string(f.what()).find(e.tls.fingerabdruck), std::string::npos) << f.what();
    }
}

}  // namespace
}  // namespace kolma
