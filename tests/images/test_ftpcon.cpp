// The FTP client against real FTP servers: the test server in active and in
// passive mode, IPv6, the fallback from active to passive mode, the keep-alive.

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "core/plattform/Sockets.h"
#include "images/FTPCon.h"
#include "images/TcpVerbindung.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::FtpOrdner;
using test::SchreibeDatei;
using test::SkriptServer;
using test::TempOrdner;
using test::TestFtpEinstellungen;

// Records every event with its text. Haenge replaces the FTPCon's callback with one that refers to
// this object.
struct Aufzeichner {
    std::vector<std::pair<FtpEreignis, std::string>> ereignisse;
    void Haenge(FTPCon& ftp) {
        ftp.beiEreignis = [this](FtpEreignis e, std::string_view t) {
            ereignisse.emplace_back(e, std::string(t));
        };
    }
    // Counts the events of one kind, e.g. 2 after two keep-alives.
    int Anzahl(FtpEreignis e) const {
        int n = 0;
        for (const auto& [x, t] : ereignisse) n += x == e;
        return n;
    }
};

// A clock the test moves by hand.
struct Stellbar {
    // Starts at the real time; the returned function reads jetzt through this on every call, so
    // moving jetzt later moves the FTPCon's clock.
    std::chrono::steady_clock::time_point jetzt = std::chrono::steady_clock::now();
    FTPCon::Uhr Uhr() {
        return [this] { return jetzt; };
    }
};

// The first entry with that exact name, or nullptr. The pointer points into l and is valid only as
// long as l lives.
const FtpEintrag* Finde(const FtpListe& l, const std::string& name) {
    for (const auto& e : l.eintraege) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

class FtpConModus : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { KOLMA_BRAUCHT_FTP(); }
    // true runs the test in passive mode, false in active mode.
    bool Passiv() const { return GetParam(); }
};

TEST_P(FtpConModus, OrdnerListenUndUploads) {
    FtpOrdner ordner;
    TempOrdner lokal;
    FTPCon ftp;
    Aufzeichner a;
    a.Haenge(ftp);
    ftp.Verbinde(TestFtpEinstellungen(Passiv()));
    ASSERT_TRUE(ftp.Verbunden());
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachLogin), 1);
    // The test server announces MLSD, so both listing paths below can be exercised.
    EXPECT_TRUE(ftp.BietetMlsd());

    ftp.Cwd(ordner.Ftp());
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp());
    ftp.Mkd("unter");
    // The folder is new, so the only name is the subfolder just made.
    EXPECT_EQ(ftp.Namen(), std::vector<std::string>{"unter"});

    // larger than one block of the upload buffer
    SchreibeDatei(lokal.Pfad() / "gross.jpg", 700 * 1024 + 17, 'g');
    SchreibeDatei(lokal.Pfad() / "klein.jpg", 10, 'k');
    ftp.Stor(lokal.Pfad() / "gross.jpg", "bild.jpg");
    EXPECT_EQ(LeseDatei(ordner.Platte() / "bild.jpg"), LeseDatei(lokal.Pfad() / "gross.jpg"));

    // The same two entries, with size and folder flag, must come out of MLSD and out of LIST;
    // mlsdErlaubt switches between them.
    for (const bool mlsd : {true, false}) {
        ftp.mlsdErlaubt = mlsd;
        const FtpListe liste = ftp.Liste();
        ASSERT_EQ(liste.eintraege.size(), 2u) << "mlsd " << mlsd;
        const auto* bild = Finde(liste, "bild.jpg");
        ASSERT_NE(bild, nullptr);
        EXPECT_EQ(bild->groesse, 700u * 1024 + 17);
        EXPECT_FALSE(bild->ordner);
        ASSERT_NE(Finde(liste, "unter"), nullptr);
        EXPECT_TRUE(Finde(liste, "unter")->ordner);
    }

    // STOR replaces the file
    ftp.Stor(lokal.Pfad() / "klein.jpg", "bild.jpg");
    EXPECT_EQ(LeseDatei(ordner.Platte() / "bild.jpg"), LeseDatei(lokal.Pfad() / "klein.jpg"));

    // the mode stays as chosen
    EXPECT_EQ(ftp.Passiv(), Passiv());
    // No fallback to passive mode happened in either mode.
    EXPECT_EQ(a.Anzahl(FtpEreignis::PassivWechsel), 0);

    ftp.Trenne();
    EXPECT_FALSE(ftp.Verbunden());
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachTrennen), 1);
    // After an explicit Trenne, commands fail instead of logging in again.
    EXPECT_THROW(ftp.Pwd(), FtpFehler);
}

// A refused CWD (550) and a STOR of a missing local file each throw, but the session goes on. The
// listing, the names and the current folder still work afterwards.
TEST_P(FtpConModus, AbgelehnteBefehleLassenDieVerbindungStehen) {
    FtpOrdner ordner;
    TempOrdner lokal;
    FTPCon ftp;
    ftp.Verbinde(TestFtpEinstellungen(Passiv()));
    ftp.Cwd(ordner.Ftp());

    try {
        ftp.Cwd("gibtsnicht");
        FAIL() << "CWD into a missing folder succeeded";
    } catch (const FtpFehler& f) {
        EXPECT_EQ(f.Code(), 550);
        // The message names the command and the server's code.
        EXPECT_NE(std::string(f.what()).find("CWD gibtsnicht : 550"), std::string::npos) << f.what();
    }
    EXPECT_THROW(ftp.Stor(lokal.Pfad() / "fehlt.jpg", "fehlt.jpg"), FtpFehler);
    // an empty folder lists nothing
    const FtpListe leer = ftp.Liste();
    EXPECT_TRUE(leer.eintraege.empty());
    // An empty folder gives no raw lines either, not just no parsed entries.
    EXPECT_TRUE(leer.zeilen.empty());
    EXPECT_TRUE(ftp.Namen().empty());
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp());
}

// Names with CR LF, LF, NUL or a tab are refused before anything is sent. The disk then shows that
// no smuggled DELE or MKD ran.
TEST_P(FtpConModus, SteuerzeichenWerdenNieGesendet) {
    FtpOrdner ordner;
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "a.jpg", 5);
    SchreibeDatei(ordner.Platte() / "opfer.jpg", 5);
    FTPCon ftp;
    ftp.Verbinde(TestFtpEinstellungen(Passiv()));
    ftp.Cwd(ordner.Ftp());

    EXPECT_THROW(ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg\r\nDELE opfer.jpg"), FtpFehler);
    EXPECT_THROW(ftp.Mkd("neu\nMKD boese"), FtpFehler);
    // The length 7 keeps the NUL inside the string; built from the char pointer alone, it would
    // end after "x".
    EXPECT_THROW(ftp.Cwd(std::string("x\0MKD y", 7)), FtpFehler);
    EXPECT_THROW(ftp.Mkd("tab\tname"), FtpFehler);

    EXPECT_TRUE(fs::exists(ordner.Platte() / "opfer.jpg"));
    EXPECT_FALSE(fs::exists(ordner.Platte() / "boese"));
    EXPECT_FALSE(fs::exists(ordner.Platte() / "y"));
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp());
}

TEST_P(FtpConModus, UmlauteAlsUtf8AufDemServer) {
    FtpOrdner ordner;
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "x.jpg", 3);
    FTPCon ftp;
    ftp.Verbinde(TestFtpEinstellungen(Passiv()));
    ASSERT_TRUE(ftp.BietetUtf8());
    ftp.Cwd(ordner.Ftp());
    ftp.Mkd("Bücher");
    ftp.Cwd("Bücher");
    ftp.Stor(lokal.Pfad() / "x.jpg", "größe.jpg");
    // on disk UTF-8, in the engine cp1252
    EXPECT_TRUE(fs::exists(ordner.Platte() / PfadAus("Bücher") / PfadAus("größe.jpg")));
    const FtpListe liste = ftp.Liste();
    ASSERT_EQ(liste.eintraege.size(), 1u);
    EXPECT_EQ(liste.eintraege[0].name, "größe.jpg");
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp() + "/Bücher");
}

// The keep-alive runs after 15 idle seconds on the hand-moved clock. At 14 s Leerlauf is false.
// Pwd restarts the count, and 14 + 1 s later a NOOP goes out (true). Right after that it is false
// again, since the NOOP counts as activity, and 15 s later it is true once more. That makes two
// NOOPs, and none after Trenne.
TEST_P(FtpConModus, KeepAliveNurImLeerlauf) {
    FTPCon ftp;
    Stellbar uhr;
    ftp.uhr = uhr.Uhr();
    Aufzeichner a;
    a.Haenge(ftp);
    EXPECT_FALSE(ftp.Leerlauf());  // not connected
    ftp.Verbinde(TestFtpEinstellungen(Passiv()));

    uhr.jetzt += std::chrono::seconds(14);
    EXPECT_FALSE(ftp.Leerlauf());
    ftp.Pwd();  // a command starts the 15 seconds anew
    uhr.jetzt += std::chrono::seconds(14);
    EXPECT_FALSE(ftp.Leerlauf());
    uhr.jetzt += std::chrono::seconds(1);
    EXPECT_TRUE(ftp.Leerlauf());
    EXPECT_FALSE(ftp.Leerlauf());
    uhr.jetzt += std::chrono::seconds(15);
    EXPECT_TRUE(ftp.Leerlauf());
    EXPECT_EQ(a.Anzahl(FtpEreignis::SendeNoop), 2);
    EXPECT_EQ(a.Anzahl(FtpEreignis::NoopFehler), 0);

    ftp.Trenne();
    uhr.jetzt += std::chrono::seconds(60);
    EXPECT_FALSE(ftp.Leerlauf());
    EXPECT_EQ(a.Anzahl(FtpEreignis::SendeNoop), 2);
}

// Test names end in "aktiv" or "passiv".
INSTANTIATE_TEST_SUITE_P(AktivUndPassiv, FtpConModus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "passiv" : "aktiv"; });

// A wrong password gives 530 and a message without the password. Not even a NachLogin event fires,
// so the recorder stays empty.
TEST(FtpCon, AnmeldungFehlgeschlagen) {
    KOLMA_BRAUCHT_FTP();
    FTPCon ftp;
    Aufzeichner a;
    a.Haenge(ftp);
    FtpEinstellungen e = TestFtpEinstellungen(false);
    e.passwort += "falsch";
    try {
        ftp.Verbinde(e);
        FAIL() << "login with a wrong password succeeded";
    } catch (const FtpFehler& f) {
        EXPECT_EQ(f.Code(), 530);
        EXPECT_EQ(std::string(f.what()).find(e.passwort), std::string::npos);
    }
    EXPECT_FALSE(ftp.Verbunden());
    EXPECT_TRUE(a.ereignisse.empty());
}

// The system's English text stays, in parentheses after a German sentence.
TEST(FtpCon, ServerNichtErreichbar) {
    // A port from FreierPort on localhost, an unknown host under .invalid (a name reserved never
    // to resolve), and no server at all. Each must fail with the German sentence at the start of
    // its message.
    const unsigned frei = test::FreierPort();
    const struct {
        std::string server;
        std::string text;  // the start of the message
    } faelle[] = {
        {"127.0.0.1", "Keine Verbindung zu 127.0.0.1:" + std::to_string(frei) +
                          " m\xF6glich : Der Server nimmt keine Verbindung an; "},
        {"host.invalid", "Keine Verbindung zu host.invalid:" + std::to_string(frei) +
                             " m\xF6glich : Der Name des Servers ist unbekannt; "},
        {"", "Kein FTP-Server angegeben"},
    };
    for (const auto& f : faelle) {
        FTPCon ftp;
        FtpEinstellungen e;
        e.server = f.server;
        e.port = frei;
        try {
            ftp.Verbinde(e);
            ADD_FAILURE() << f.server;
        } catch (const FtpFehler& fehler) {
            const std::string text = fehler.what();
            EXPECT_TRUE(text.starts_with(f.text)) << text;
            // Only failed connections carry the system's text, closed by ")"; an empty server name
            // has none.
            if (!f.server.empty()) {
                EXPECT_TRUE(text.ends_with(")")) << text;
            }
        }
        EXPECT_FALSE(ftp.Verbunden());
    }
}

// A server that breaks the connection off (RST) instead of greeting.
#ifndef _WIN32  // resets the connection with SO_LINGER through POSIX sockets
TEST(FtpCon, AbgebrocheneVerbindungMitDeutschemSatz) {
    // A POSIX listener on loopback port 0; getsockname then reads the port the system chose.
    const int lauscher = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(lauscher, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    ASSERT_EQ(::listen(lauscher, 1), 0);
    socklen_t laenge = sizeof adresse;
    ::getsockname(lauscher, reinterpret_cast<sockaddr*>(&adresse), &laenge);
    // Accepts one connection and closes it with linger {on, 0}. This makes close send a reset
    // instead of an orderly end.
    std::thread server([lauscher] {
        const int s = ::accept(lauscher, nullptr, nullptr);
        const linger sofort{1, 0};
        ::setsockopt(s, SOL_SOCKET, SO_LINGER, &sofort, sizeof sofort);
        ::close(s);
    });
    FTPCon ftp;
    FtpEinstellungen e;
    e.server = "127.0.0.1";
    e.port = ntohs(adresse.sin_port);
    try {
        ftp.Verbinde(e);
        ADD_FAILURE() << "verbunden";
    } catch (const FtpFehler& fehler) {
        // the reset reaches the client while it connects or while it reads the greeting
        const std::string text = fehler.what();
        const std::string satz =
            "Die Verbindung zum Server ist abgebrochen (" + SocketfehlerText(ECONNRESET) + ")";
        // Either the connect succeeded and the reading of the greeting failed, or the reset
        // already hit the connect; both must end in the same sentence.
        EXPECT_TRUE(text == "Lesen fehlgeschlagen : " + satz ||
                    (text.starts_with("Keine Verbindung zu 127.0.0.1:") && text.ends_with(" : " + satz)))
            << text;
    }
    // The thread is joined before the listener closes, since it still uses the listener in accept.
    server.join();
    ::close(lauscher);
}
#endif

// A host that drops the connection request (here: a listener whose queue is
// full) is given up after the stall limit, not after the system's own limit
// of minutes.
TEST(FtpCon, VerbindungsaufbauEndetAnDerGrenze) {
    std::string fehler;
    const auto schleife = LoeseAuf("127.0.0.1", 0, fehler);
    ASSERT_FALSE(schleife.empty()) << fehler;
    const Socket lauscher = NeuerTcpSocket(schleife.front());
    ASSERT_NE(lauscher, kKeinSocket);
    // The third argument 0 is passed as the queue length, so the few connections below are enough
    // to fill it.
    ASSERT_TRUE(LauscheAuf(lauscher, schleife.front(), 0));
    SocketAdresse adresse;
    ASSERT_TRUE(LokaleAdresse(lauscher, adresse));
    std::vector<Socket> wartende;  // fill the queue nobody takes from
    for (int i = 0; i < 4; ++i) {
        wartende.push_back(NeuerTcpSocket(adresse));
        // Connections nobody accepts; once the queue is full, the FTPCon's connection request goes
        // unanswered.
        VerbindeSocket(wartende.back(), adresse, std::chrono::milliseconds(100));
    }

    // The stall limit is global. It is saved and restored by hand, and the restore comes before
    // any check that could return early.
    const auto vorher = TcpVerbindung::stillstandsgrenze;
    TcpVerbindung::stillstandsgrenze = std::chrono::milliseconds(300);
    FTPCon ftp;
    FtpEinstellungen e;
    e.server = "127.0.0.1";
    e.port = adresse.Port();
    e.benutzer = "u";
    e.passwort = "p";
    const auto beginn = std::chrono::steady_clock::now();
    EXPECT_THROW(ftp.Verbinde(e), FtpFehler);
    const auto dauer = std::chrono::steady_clock::now() - beginn;
    TcpVerbindung::stillstandsgrenze = vorher;
    // a multiple of the limit, far below the system's own (Linux: about two minutes)
    EXPECT_LT(dauer, 30 * std::chrono::milliseconds(300));
    EXPECT_FALSE(ftp.Verbunden());
    for (const Socket s : wartende) SchliesseSocket(s);
    SchliesseSocket(lauscher);
}

// The listener accepts at the system level but never sends a greeting. The wait for it must end
// with FtpZeitueberschreitung, not another FtpFehler.
TEST(FtpCon, StummerServerHaeltDenLaufNichtAuf) {
    // a server that accepts and then never answers: the wait ends with an error
    std::string fehler;
    const auto schleife = LoeseAuf("127.0.0.1", 0, fehler);
    ASSERT_FALSE(schleife.empty()) << fehler;
    const Socket lauscher = NeuerTcpSocket(schleife.front());
    ASSERT_NE(lauscher, kKeinSocket);
    ASSERT_TRUE(LauscheAuf(lauscher, schleife.front()));
    SocketAdresse adresse;
    ASSERT_TRUE(LokaleAdresse(lauscher, adresse));

    const auto vorher = TcpVerbindung::stillstandsgrenze;
    TcpVerbindung::stillstandsgrenze = std::chrono::milliseconds(300);
    FTPCon ftp;
    FtpEinstellungen e;
    e.server = "127.0.0.1";
    e.port = adresse.Port();
    e.benutzer = "u";
    e.passwort = "p";
    EXPECT_THROW(ftp.Verbinde(e), FtpZeitueberschreitung);
    EXPECT_FALSE(ftp.Verbunden());
    // No ASSERT sits between setting and restoring the limit, so the restore is always reached.
    TcpVerbindung::stillstandsgrenze = vorher;
    SchliesseSocket(lauscher);
}

class FtpConIpv6 : public ::testing::TestWithParam<bool> {};

TEST_P(FtpConIpv6, EprtUndEpsv) {
    TempOrdner wurzel;
    std::optional<SkriptServer> server;
    try {
        // If the server cannot start on ::1, the machine is taken to have no IPv6 and the test is
        // skipped.
        server.emplace(wurzel.Pfad(), std::vector<std::string>{}, "::1");
    } catch (const std::exception&) {
        GTEST_SKIP() << "no IPv6 on this machine";
    }
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "a.jpg", 1000);
    FTPCon ftp;
    Aufzeichner a;
    a.Haenge(ftp);
    ftp.Verbinde(server->Einstellungen(GetParam()));
    ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg");
    const FtpListe l = ftp.Liste();
    ASSERT_EQ(l.eintraege.size(), 1u);
    EXPECT_EQ(l.eintraege[0].groesse, 1000u);
    // With IPv6 (EPRT or EPSV), the chosen mode works without a fallback to passive mode.
    EXPECT_EQ(a.Anzahl(FtpEreignis::PassivWechsel), 0);
    EXPECT_EQ(ftp.Passiv(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(AktivUndPassiv, FtpConIpv6, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "passiv" : "aktiv"; });

// Servers that cannot reach the client: active mode gives way to passive mode
// once, and the transfers go on.
struct Rueckfall {
    const char* name;
    const char* option;
    bool passivEingestellt;
    int wechsel;  // PassivWechsel events expected
    int logins;   // NachLogin events expected
    // Set as aktivFrist before connecting, so it already governs the first transfer.
    int fristMs;  // how long active mode waits
};

class FtpConRueckfall : public ::testing::TestWithParam<Rueckfall> {};

// Two uploads and a listing after a fallback: the first transfer switches, and the later ones stay
// passive without a new switch.
TEST_P(FtpConRueckfall, AktivNachPassiv) {
    const auto& f = GetParam();
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {f.option});
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "a.jpg", 2000);
    SchreibeDatei(lokal.Pfad() / "b.jpg", 3000);
    FTPCon ftp;
    ftp.aktivFrist = std::chrono::milliseconds(f.fristMs);
    Aufzeichner a;
    a.Haenge(ftp);
    ftp.Verbinde(server.Einstellungen(f.passivEingestellt));
    // Made directly on disk, in the folder the server serves.
    fs::create_directories(wurzel.Pfad() / "bilder");
    ftp.Cwd("bilder");
    ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg");
    ftp.Stor(lokal.Pfad() / "b.jpg", "b.jpg");
    const FtpListe l = ftp.Liste();

    EXPECT_EQ(l.eintraege.size(), 2u);
    EXPECT_EQ(fs::file_size(wurzel.Pfad() / "bilder" / "a.jpg"), 2000u);
    EXPECT_EQ(fs::file_size(wurzel.Pfad() / "bilder" / "b.jpg"), 3000u);
    EXPECT_TRUE(ftp.Passiv());
    EXPECT_EQ(a.Anzahl(FtpEreignis::PassivWechsel), f.wechsel);
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachLogin), f.logins);
    // a new login returns to the folder the client was in
    EXPECT_EQ(ftp.Pwd(), "/bilder");
}

// antwort425 expects one switch without a second login. keineAntwort expects one switch and a new
// login after the 500 ms wait. passivEingestellt expects neither, since passive mode was chosen
// from the start.
INSTANTIATE_TEST_SUITE_P(Server, FtpConRueckfall,
                         ::testing::Values(Rueckfall{"antwort425", "--port-425", false, 1, 1, 5000},
                                           Rueckfall{"keineAntwort", "--port-stumm", false, 1, 2, 500},
                                           Rueckfall{"passivEingestellt", "--port-stumm", true, 0, 1, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server answers NOOP with 421. Leerlauf still reports the keep-alive, records NoopFehler and
// keeps Verbunden true. It sends no second NOOP, and the next command logs in again without a
// NachTrennen event.
TEST(FtpCon, FehlgeschlagenesNoopBautDieVerbindungNeuAuf) {
    TempOrdner wurzel;
    fs::create_directories(wurzel.Pfad() / "bilder");
    SkriptServer server(wurzel.Pfad(), {"--noop-421"});
    FTPCon ftp;
    Stellbar uhr;
    ftp.uhr = uhr.Uhr();
    Aufzeichner a;
    a.Haenge(ftp);
    ftp.Verbinde(server.Einstellungen(true));
    ftp.Cwd("bilder");

    uhr.jetzt += std::chrono::seconds(15);
    EXPECT_TRUE(ftp.Leerlauf());
    EXPECT_EQ(a.Anzahl(FtpEreignis::SendeNoop), 1);
    ASSERT_EQ(a.Anzahl(FtpEreignis::NoopFehler), 1);
    EXPECT_TRUE(ftp.Verbunden());
    // no second keep-alive on a lost connection
    uhr.jetzt += std::chrono::seconds(15);
    EXPECT_FALSE(ftp.Leerlauf());

    // the next operation logs in again and is back in its folder
    EXPECT_EQ(ftp.Pwd(), "/bilder");
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachLogin), 2);
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachTrennen), 0);
}

// The server is gone after its scope. The keep-alive fails, and the next Pwd tries to log in once,
// fails and disconnects (one NachTrennen). A later Pwd then throws because the FTPCon is no longer
// connected.
TEST(FtpCon, NeueAnmeldungScheitertEinmalUndTrennt) {
    TempOrdner wurzel;
    FTPCon ftp;
    Stellbar uhr;
    ftp.uhr = uhr.Uhr();
    Aufzeichner a;
    a.Haenge(ftp);
    {
        SkriptServer server(wurzel.Pfad(), {});
        ftp.Verbinde(server.Einstellungen(true));
    }  // the server is gone
    uhr.jetzt += std::chrono::seconds(15);
    EXPECT_TRUE(ftp.Leerlauf());
    EXPECT_EQ(a.Anzahl(FtpEreignis::NoopFehler), 1);
    EXPECT_THROW(ftp.Pwd(), FtpFehler);
    EXPECT_FALSE(ftp.Verbunden());
    EXPECT_EQ(a.Anzahl(FtpEreignis::NachTrennen), 1);
    EXPECT_THROW(ftp.Pwd(), FtpFehler);
}

}  // namespace
}  // namespace kolma
