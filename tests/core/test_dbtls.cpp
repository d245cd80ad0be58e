#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include <openssl/ssl.h>

#include "core/Dateien.h"
#include "core/DbZertifikat.h"
#include "core/MyCon.h"
#include "core/Verbindungsfehler.h"
#include "core/plattform/Sockets.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TestServer;
using kolma::test::TestTlsServer;

namespace {

// True when teil occurs anywhere in text; an empty teil always matches, since find then returns 0.
bool Enthaelt(const std::string& text, const std::string& teil) {
    return text.find(teil) != std::string::npos;
}

// Which test server a case talks to; TlsAndererName is the TLS server reached under
// tls.andererHost, a name its certificate does not fit.
enum class Server { Klartext, Tls, TlsAndererName };
// Outcome of a case: Unbekannt means Verbinde throws UnbekannterSchluessel, Fehler means it throws
// DatenbankFehler.
enum class Erwartet { Verbunden, Fehler, Unbekannt };

// One row of the ModusMalServer table; DatenFuer turns the ca and abdruck choices into TLS
// settings.
struct Fall {
    const char* name;
    Server server;
    DbVerschluesselung modus;
    enum { KeineCa, EigeneCa, FremdeCa } ca;
    enum { KeinAbdruck, RichtigerAbdruck, FalscherAbdruck } abdruck;
    Erwartet erwartet;
    const char* schutzOderText;  // Schutz() when connected, a part of the message otherwise
};

// A fingerprint in the same colon-separated form as tls.sha256 that differs from it, used wherever
// a stored fingerprint must not match; tests look for it in messages to see the stored value is
// reported.
constexpr const char* kFalsch =
    "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";

// The protection as expected; on Windows the client library's TLS is SChannel,
// which (under wine) settles on TLS 1.2 where OpenSSL takes 1.3.
bool GleicherSchutz(const std::string& ist, const std::string& soll) {
#ifdef _WIN32
    // Only this one expected value gets the looser match; every other expectation,
    // "unverschlüsselt" included, must be equal.
    if (soll == "verschlüsselt (TLS 1.3)") return ist == soll || ist == "verschlüsselt (TLS 1.2)";
#endif
    return ist == soll;
}

// Starts from the plain server's data or the TLS server's data, then overlays host, mode, CA file
// and fingerprint; KeineCa and KeinAbdruck leave those fields as the base data has them.
Verbindungsdaten DatenFuer(const Fall& f, const test::TlsTestServer& tls) {
    Verbindungsdaten d = f.server == Server::Klartext ? *TestServer() : tls.daten;
    if (f.server == Server::TlsAndererName) d.server = tls.andererHost;
    d.verschluesselung = f.modus;
    if (f.ca == Fall::EigeneCa) d.tls.zertifikat = tls.ca;
    if (f.ca == Fall::FremdeCa) d.tls.zertifikat = tls.fremdeCa;
    if (f.abdruck == Fall::RichtigerAbdruck) d.tls.fingerabdruck = tls.sha256;
    if (f.abdruck == Fall::FalscherAbdruck) d.tls.fingerabdruck = kFalsch;
    return d;
}

}  // namespace

// Every setting against a server without TLS and one that takes TLS only:
// what connects, how it is protected, and what stops with which message.
TEST(DbTls, ModusMalServer) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    // The TLS cases compare exception fingerprints with tls.sha256, so an empty value would make
    // those checks say nothing.
    ASSERT_FALSE(tls.sha256.empty());
    using M = DbVerschluesselung;
    using E = Erwartet;
    // With a matching stored fingerprint, Pflicht connects even under a foreign CA or the other
    // host name, while the same mode relying on a CA alone refuses those with
    // UnbekannterSchluessel.
    const Fall faelle[] = {
        {"aus, Klartext-Server", Server::Klartext, M::Aus, Fall::KeineCa, Fall::KeinAbdruck, E::Verbunden,
         "unverschlüsselt"},
        {"aus, TLS-Server", Server::Tls, M::Aus, Fall::KeineCa, Fall::KeinAbdruck, E::Fehler,
         "bitte im Setup die \"Verschlüsselung\" einschalten"},
        {"bevorzugt, Klartext-Server", Server::Klartext, M::Bevorzugt, Fall::KeineCa, Fall::KeinAbdruck,
         E::Verbunden, "unverschlüsselt"},
        {"bevorzugt, TLS-Server ungeprüft", Server::Tls, M::Bevorzugt, Fall::FremdeCa, Fall::KeinAbdruck,
         E::Verbunden, "verschlüsselt (TLS 1.3)"},
        {"bevorzugt mit Abdruck, Klartext-Server", Server::Klartext, M::Bevorzugt, Fall::KeineCa,
         Fall::RichtigerAbdruck, E::Fehler, "bietet keine verschlüsselte Verbindung (TLS) an"},
        {"bevorzugt, falscher Abdruck", Server::Tls, M::Bevorzugt, Fall::KeineCa, Fall::FalscherAbdruck,
         E::Unbekannt, ""},
        {"Pflicht, Klartext-Server", Server::Klartext, M::Pflicht, Fall::EigeneCa, Fall::KeinAbdruck,
         E::Fehler,
         "bietet keine verschlüsselte Verbindung (TLS) an; die Einstellung \"Verschlüsselung\" verlangt sie"},
        {"Pflicht, eigene CA", Server::Tls, M::Pflicht, Fall::EigeneCa, Fall::KeinAbdruck, E::Verbunden,
         "verschlüsselt (TLS 1.3)"},
        {"Pflicht, fremde CA", Server::Tls, M::Pflicht, Fall::FremdeCa, Fall::KeinAbdruck, E::Unbekannt, ""},
        {"Pflicht, System-CAs", Server::Tls, M::Pflicht, Fall::KeineCa, Fall::KeinAbdruck, E::Unbekannt, ""},
        {"Pflicht, anderer Hostname", Server::TlsAndererName, M::Pflicht, Fall::EigeneCa, Fall::KeinAbdruck,
         E::Unbekannt, ""},
        {"Pflicht, Abdruck ohne CA", Server::Tls, M::Pflicht, Fall::FremdeCa, Fall::RichtigerAbdruck,
         E::Verbunden, "verschlüsselt (TLS 1.3)"},
        {"Pflicht, Abdruck, anderer Hostname", Server::TlsAndererName, M::Pflicht, Fall::KeineCa,
         Fall::RichtigerAbdruck, E::Verbunden, "verschlüsselt (TLS 1.3)"},
        {"Pflicht, falscher Abdruck", Server::Tls, M::Pflicht, Fall::EigeneCa, Fall::FalscherAbdruck,
         E::Unbekannt, ""},
    };
    for (const Fall& f : faelle) {
        // Every failed expectation below is labelled with the case name.
        SCOPED_TRACE(f.name);
        const Verbindungsdaten d = DatenFuer(f, tls);
        // A fresh MyCon per case, so nothing from an earlier case carries over.
        MyCon con;
        con.SetzeDaten(d);
        try {
            con.Verbinde();
            EXPECT_EQ(f.erwartet, E::Verbunden);
            EXPECT_TRUE(GleicherSchutz(con.Schutz(), f.schutzOderText)) << con.Schutz();
            EXPECT_EQ(con.Abfrage("SELECT 1 AS x").Zahl(0, "x"), 1);
            const auto ssl = con.Abfrage("SHOW SESSION STATUS LIKE 'Ssl_version'");
            // Ssl_version is the server's own view: it must be empty exactly when MyCon reports
            // the link as unencrypted.
            EXPECT_EQ(ssl.Text(0, "Value").empty(), con.Schutz() == kUnverschluesselt);
        } catch (const UnbekannterSchluessel& e) {
            // Handlers are tried in order, so this one sees UnbekannterSchluessel before the
            // DatenbankFehler handler; Aktuell is the server's fingerprint, Gespeichert the
            // configured one, possibly empty.
            EXPECT_EQ(f.erwartet, E::Unbekannt) << e.what();
            EXPECT_EQ(e.Sektion(), "Verbindung");
            EXPECT_EQ(e.Art(), Schluesselart::Zertifikat);
            EXPECT_EQ(e.Aktuell(), tls.sha256);  // as openssl x509 -fingerprint -sha256 prints it
            EXPECT_EQ(e.Gespeichert(), d.tls.fingerabdruck);
            EXPECT_TRUE(Enthaelt(e.what(), tls.sha256)) << e.what();
            // With nothing stored, the exception must give a reason why the certificate was not
            // trusted; with a stored value, the message must name that value, kFalsch.
            if (d.tls.fingerabdruck.empty()) {
                EXPECT_FALSE(e.Grund().empty());
            } else {
                EXPECT_TRUE(Enthaelt(e.what(), kFalsch)) << e.what();
            }
            // The password must never leak into an error text.
            EXPECT_FALSE(Enthaelt(e.what(), d.passwort));
        } catch (const DatenbankFehler& e) {
            EXPECT_EQ(f.erwartet, E::Fehler) << e.what();
            EXPECT_TRUE(Enthaelt(e.what(), f.schutzOderText)) << e.what();
            EXPECT_FALSE(Enthaelt(e.what(), d.passwort));
            // A failed Verbinde leaves the connection closed.
            EXPECT_FALSE(con.Verbunden());
        }
    }
}

// The probe tells the same certificate as openssl, and what vouches for it.
TEST(DbTls, ZertifikatsprobeNenntFingerabdruckUndUrteil) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    // Probes the TLS server's port, passing host in the first and third field and ca as the trust
    // file, with a 10-second limit.
    const auto probe = [&](const std::string& host, const std::string& ca) {
        return PruefeDbZertifikat({host, tls.daten.port, host}, TlsVorgaben{ca, ""},
                                  std::chrono::seconds(10));
    };
    const DbZertifikat gut = probe(tls.daten.server, tls.ca);
    EXPECT_TRUE(gut.tlsAngeboten);
    EXPECT_EQ(gut.sha256, tls.sha256);
    // Colon-separated hex of a 20-byte SHA-1: 20×2 digits plus 19 colons gives 59.
    EXPECT_EQ(gut.sha1.size(), 59u);
    EXPECT_TRUE(gut.vertraut) << gut.grund;
    EXPECT_EQ(gut.version, "TLSv1.3");
    // A foreign CA changes only the verdict; the fingerprint is read either way.
    const DbZertifikat fremd = probe(tls.daten.server, tls.fremdeCa);
    EXPECT_EQ(fremd.sha256, tls.sha256);
    EXPECT_FALSE(fremd.vertraut);
    EXPECT_FALSE(fremd.grund.empty());
    const DbZertifikat andererName = probe(tls.andererHost, tls.ca);
    EXPECT_FALSE(andererName.vertraut);
    // The reason text for a host name that does not fit must contain "mismatch".
    EXPECT_TRUE(Enthaelt(andererName.grund, "mismatch")) << andererName.grund;
    // A missing CA file comes back as a reason in the result, not as an exception.
    const DbZertifikat keineDatei = probe(tls.daten.server, "/gibt/es/nicht.pem");
    EXPECT_FALSE(keineDatei.vertraut);
    EXPECT_TRUE(Enthaelt(keineDatei.grund, "nicht lesbar")) << keineDatei.grund;
    const auto klar = *TestServer();
    // Against the plain server the probe returns normally, with tlsAngeboten false.
    EXPECT_FALSE(
        PruefeDbZertifikat({klar.server, klar.port, klar.server}, {}, std::chrono::seconds(10)).tlsAngeboten);
}

// A changed certificate found on a new connection after a loss ends the
// statement for good: no plain connection, no loop of new connections.
TEST(DbTls, GeaenderterSchluesselBeimNeuverbindenIstEndgueltig) {
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    Verbindungsdaten d = tls.daten;
    // Bevorzugt with the correct fingerprint, so the first connection succeeds.
    d.verschluesselung = DbVerschluesselung::Bevorzugt;
    d.tls.fingerabdruck = tls.sha256;
    MyCon con;
    con.SetzeDaten(d);
    con.Verbinde();
    // the server now shows "another" certificate
    d.tls.fingerabdruck = kFalsch;
    // Only the stored fingerprint changes; the open connection keeps working, as the next query
    // shows, so the new value matters only at the next connect.
    con.SetzeDaten(d);
    const auto id = con.Abfrage("SELECT CONNECTION_ID() AS id").Text(0, "id");
    // A second connection kills con's session on the server, so con must reconnect on its next
    // statement.
    MyCon admin;
    Verbindungsdaten adminDaten = tls.daten;
    adminDaten.verschluesselung = DbVerschluesselung::Bevorzugt;
    admin.SetzeDaten(adminDaten);
    admin.Verbinde();
    admin.Ausfuehren("KILL " + id);
    // a TLS session is taken down by the server a moment after the KILL
    for (int i = 0; i < 100; ++i) {
        if (admin.Abfrage("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE ID=" + id)
                .Zahl(0, "n") == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    try {
        con.Abfrage("SELECT 1");
        FAIL() << "no error";
    } catch (const DatenbankFehler& e) {
        EXPECT_TRUE(Enthaelt(e.what(), "hat sich geändert")) << e.what();
        // The error is not marked as a lost connection, in line with it ending the statement for
        // good.
        EXPECT_FALSE(e.VerbindungVerloren());
    }
    EXPECT_FALSE(con.Verbunden());
    // Exactly one reconnect was tried, and the later failing statement adds none.
    EXPECT_EQ(con.Neuverbindungen(), 1u);
    EXPECT_THROW(con.Abfrage("SELECT 1"), DatenbankFehler);
    EXPECT_EQ(con.Neuverbindungen(), 1u);
}

namespace {

// A TCP server on 127.0.0.1 that answers each connection with `antwort` and
// then keeps it open without a word until the test ends.
class FalscherServer {
  public:
    // Listens on port 0 so the system picks a free port, which LokaleAdresse reads back; the
    // accept loop then runs on faden_.
    explicit FalscherServer(std::string antwort) : antwort_(std::move(antwort)) {
        std::string fehler;
        const auto a = LoeseAuf("127.0.0.1", 0, fehler);
        hoerer_ = NeuerTcpSocket(a.at(0));
        EXPECT_TRUE(LauscheAuf(hoerer_, a.at(0), 4));
        SocketAdresse lokal;
        LokaleAdresse(hoerer_, lokal);
        port_ = lokal.Port();
        faden_ = std::thread([this] {
            // Waits only for the listening socket to be readable, with a 50 ms limit so the loop
            // sees ende_ soon after the destructor sets it.
            std::array<SocketWarten, 1> w{{{hoerer_, true, false, false}}};
            while (!ende_) {
                if (WarteAufSockets(w, std::chrono::milliseconds(50)) <= 0) continue;
                const Socket s = NimmVerbindungAn(hoerer_);
                if (s == kKeinSocket) continue;
                // An empty antwort sends nothing, which gives a server that stays silent.
                if (!antwort_.empty()) SendeAufSocket(s, antwort_.data(), antwort_.size(), false);
                // Accepted sockets stay open until the thread ends, so the client sees silence
                // rather than a close; only this thread touches offen_.
                offen_.push_back(s);
            }
            for (const Socket s : offen_) SchliesseSocket(s);
        });
    }
    // ende_ must be set before the join or the loop never ends; the listener is closed only after
    // the thread has stopped using it.
    ~FalscherServer() {
        ende_ = true;
        faden_.join();
        SchliesseSocket(hoerer_);
    }
    unsigned Port() const { return port_; }

  private:
    std::string antwort_;
    Socket hoerer_ = kKeinSocket;
    unsigned port_ = 0;
    std::atomic<bool> ende_{false};
    std::vector<Socket> offen_;
    std::thread faden_;
};

// Frames nutzlast as a MySQL packet: 3-byte little-endian length, then sequence number 0. laenge
// is separate so it can lie; 0xFFFFFF gives the bytes FF FF FF 00.
std::string Paket(const std::string& nutzlast, unsigned laenge) {
    std::string p;
    p += static_cast<char>(laenge & 0xFF);
    p += static_cast<char>((laenge >> 8) & 0xFF);
    p += static_cast<char>((laenge >> 16) & 0xFF);
    p += '\0';
    return p + nutzlast;
}

// A greeting of protocol 10 with the given capabilities.
std::string Gruss(unsigned faehigkeiten) {
    // Protocol byte and version are separate literals, since "\x0a5" would read as one hex escape.
    std::string g =
        "\x0a"
        "5.5.5-10.11.6-MariaDB";
    g += '\0';
    // 4 connection-id bytes, 8 scramble bytes and a filler zero, then only the low 16 capability
    // bits, low byte first; so Gruss(0) has the same 38-byte size as any other greeting.
    g += std::string(4, '\1') + std::string(8, 'a') + '\0';
    g += static_cast<char>(faehigkeiten & 0xFF);
    g += static_cast<char>(faehigkeiten >> 8);
    return g;
}

}  // namespace

// A server that says nothing, or something else than MySQL, or announces a
// huge packet: the probe ends within its limit with an error, and allocates
// nothing for what is announced.
TEST(DbTls, ZertifikatsprobeGegenFalscheServer) {
    // halbes Paket announces 200 bytes but sends 4, and TLS angeboten sends a whole greeting then
    // nothing, so both run into the time limit; the error packet is 3 bytes plus a 20-character
    // text, 23 in all, with code bytes 10 04 read as 1040.
    const struct {
        const char* name;
        std::string antwort;
        const char* text;
    } faelle[] = {
        {"schweigt", "", "nicht in der erwarteten Zeit"},
        {"Unsinn", "HTTP/1.1 400 Bad Request\r\n\r\n", "nicht wie ein MySQL-Server"},
        {"riesiges Paket", Paket("", 0xFFFFFF), "Paketlänge 16777215"},
        {"halbes Paket",
         Paket("\x0a"
               "5.5",
               200),
         "nicht in der erwarteten Zeit"},
        {"Gruß ohne Ende", Paket(std::string(40, 'x').insert(0, "\x0a"), 41), "unvollständige Begrüßung"},
        {"TLS angeboten, dann Schweigen",
         Paket(Gruss(0x0800 | 0x0200), static_cast<unsigned>(Gruss(0).size())),
         "nicht in der erwarteten Zeit"},
        {"Fehlerpaket", Paket("\xff\x10\x04Too many connections", 23), "Too many connections (1040)"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        FalscherServer server(f.antwort);
        const auto anfang = std::chrono::steady_clock::now();
        try {
            // 700 ms limit per probe; the check after the catch allows up to 5 s for the whole
            // case, server start and stop included.
            PruefeDbZertifikat({"127.0.0.1", server.Port(), "127.0.0.1"}, {}, std::chrono::milliseconds(700));
            // ADD_FAILURE rather than FAIL, so the loop goes on with the next case.
            ADD_FAILURE() << "no error";
        } catch (const DatenbankFehler& e) {
            EXPECT_TRUE(Enthaelt(e.what(), f.text)) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(5));
    }
    // a greeting without TLS ends the probe at once
    FalscherServer klar(Paket(Gruss(0x0200), static_cast<unsigned>(Gruss(0).size())));
    EXPECT_FALSE(PruefeDbZertifikat({"127.0.0.1", klar.Port(), "127.0.0.1"}, {}, std::chrono::seconds(5))
                     .tlsAngeboten);
}

// Cut greetings of every length and flipped bytes never read past the end.
TEST(DbTls, GrussLesenIstRobust) {
    const std::string g = Gruss(0x0800);
    std::string fehler;
    // 0x0800 is the bit the reader takes as TLS offered.
    EXPECT_EQ(GrussBietetTls(g, fehler), std::optional<bool>(true));
    EXPECT_EQ(GrussBietetTls(Gruss(0x0200), fehler), std::optional<bool>(false));
    // Every proper prefix, down to the empty string, must give no value and an error text;
    // EXPECT_FALSE on an optional passes only when it is empty, not when it holds false.
    for (std::size_t n = 0; n < g.size(); ++n) {
        fehler.clear();
        EXPECT_FALSE(GrussBietetTls(g.substr(0, n), fehler)) << n;
        EXPECT_FALSE(fehler.empty());
    }
    // A lone 0xff byte and protocol byte 9 are both rejected.
    EXPECT_FALSE(GrussBietetTls(std::string_view("\xff", 1), fehler));
    EXPECT_FALSE(GrussBietetTls(std::string_view("\x09xyz", 4), fehler));
}

namespace {

// A MySQL server in name only that shows one certificate to the first
// connection and another to every later one: the certificate swapped between
// the look at it and the connection that logs in.
class WechselnderTlsServer {
  public:
    // Builds both TLS contexts first; Kontext reports a bad certificate or key file as a test
    // failure, not as an exception.
    WechselnderTlsServer(const fs::path& zertA, const fs::path& schluesselA, const fs::path& zertB,
                         const fs::path& schluesselB)
        : a_(Kontext(zertA, schluesselA)), b_(Kontext(zertB, schluesselB)) {
        std::string fehler;
        const auto adresse = LoeseAuf("127.0.0.1", 0, fehler);
        hoerer_ = NeuerTcpSocket(adresse.at(0));
        EXPECT_TRUE(LauscheAuf(hoerer_, adresse.at(0), 4));
        SocketAdresse lokal;
        LokaleAdresse(hoerer_, lokal);
        port_ = lokal.Port();
        faden_ = std::thread([this] { Lauf(); });
    }
    ~WechselnderTlsServer() {
        ende_ = true;
        faden_.join();
        SchliesseSocket(hoerer_);
        SSL_CTX_free(a_);
        SSL_CTX_free(b_);
    }
    unsigned Port() const { return port_; }
    int Verbindungen() const { return verbindungen_; }
    // Logins received over TLS.
    int Anmeldungen() const { return anmeldungen_; }

  private:
    static SSL_CTX* Kontext(const fs::path& zert, const fs::path& schluessel) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        EXPECT_EQ(SSL_CTX_use_certificate_file(ctx, zert.string().c_str(), SSL_FILETYPE_PEM), 1);
        EXPECT_EQ(SSL_CTX_use_PrivateKey_file(ctx, schluessel.string().c_str(), SSL_FILETYPE_PEM), 1);
        return ctx;
    }
    // Protocol 10, TLS offered, a scramble and the native password plugin.
    static std::string Gruss() {
        std::string g =
            "\x0a"
            "5.5.5-10.11.6-MariaDB";
        g += '\0';
        g += std::string(4, '\1') + std::string(8, 'a') + '\0';
        g += "\x01\x8a";  // long password, 4.1 protocol, TLS, secure connection
        g += "\x08\x02";  // latin1, status
        g += '\0';
        g += "\x08";  // high capabilities: plugin auth
        // 21 is the length of the scramble data; the ten zero bytes are reserved, followed by 12
        // more scramble bytes and a zero.
        g += static_cast<char>(21);
        g += std::string(10, '\0') + std::string(12, 'b') + '\0';
        g += "mysql_native_password";
        g += '\0';
        return Paket(g, static_cast<unsigned>(g.size()));
    }
    void Lauf() {
        std::array<SocketWarten, 1> w{{{hoerer_, true, false, false}}};
        while (!ende_) {
            if (WarteAufSockets(w, std::chrono::milliseconds(50)) <= 0) continue;
            const Socket s = NimmVerbindungAn(hoerer_);
            if (s == kKeinSocket) continue;
            SetzeStillstandsgrenze(s, std::chrono::seconds(3));
            const std::string gruss = Gruss();
            SendeAufSocket(s, gruss.data(), gruss.size(), false);
            // 36 bytes: the 4-byte packet header plus the 32-byte SSLRequest body the client sends
            // before TLS starts.
            std::array<char, 36> anfrage{};  // SSLRequest
            std::size_t gelesen = 0;
            while (gelesen < anfrage.size()) {
                const long long n = EmpfangeVonSocket(s, anfrage.data() + gelesen, anfrage.size() - gelesen);
                if (n <= 0) break;
                gelesen += static_cast<std::size_t>(n);
            }
            // A client that closes early is still counted in verbindungen_ but never reaches TLS.
            if (gelesen == anfrage.size()) {
                // The first connection gets a_ and every later one b_; verbindungen_ is raised
                // only after the socket is done.
                SSL* ssl = SSL_new(verbindungen_ == 0 ? a_ : b_);
                SSL_set_fd(ssl, static_cast<int>(s));
                if (SSL_accept(ssl) == 1) {
                    char rest[64];
                    // Any bytes read after the handshake count as the login the client sends.
                    if (SSL_read(ssl, rest, sizeof rest) > 0) ++anmeldungen_;  // the client sent its login
                }
                SSL_free(ssl);
            }
            ++verbindungen_;
            SchliesseSocket(s);
        }
    }

    // Both contexts are owned here and freed in the destructor after the thread has stopped.
    SSL_CTX* a_;
    SSL_CTX* b_;
    Socket hoerer_ = kKeinSocket;
    unsigned port_ = 0;
    std::atomic<bool> ende_{false};
    // Atomic because the test thread reads these counters while Lauf updates them.
    std::atomic<int> verbindungen_{0};
    std::atomic<int> anmeldungen_{0};
    std::thread faden_;
};

}  // namespace

// The connection that logs in is pinned to the certificate the probe checked:
// a server that shows another one to it is refused before any login is sent.
TEST(DbTls, ZertifikatWechselZwischenProbeUndVerbindung) {
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    // Certificate files come from the folder of the test CA: server.pem for the first connection,
    // the foreign CA's own certificate for every later one.
    const fs::path pki = fs::path(tls.ca).parent_path();
    WechselnderTlsServer server(pki / "server.pem", pki / "server.key", pki / "fremd-ca.pem",
                                pki / "fremd-ca.key");
    Verbindungsdaten d = tls.daten;
    d.port = server.Port();
    d.verschluesselung = DbVerschluesselung::Pflicht;
    // This fingerprint matches only what the first connection is shown.
    d.tls.fingerabdruck = tls.sha256;  // the certificate the first connection sees
    MyCon con;
    con.SetzeDaten(d);
    try {
        con.Verbinde();
        FAIL() << "connected";
    } catch (const UnbekannterSchluessel& e) {
        EXPECT_EQ(e.Gespeichert(), tls.sha256);
        EXPECT_NE(e.Aktuell(), tls.sha256);
        EXPECT_FALSE(e.Aktuell().empty());
    }
    EXPECT_FALSE(con.Verbunden());
    // At least a probe and the login connection reached the server, yet no login arrived over TLS.
    EXPECT_GE(server.Verbindungen(), 2);
    EXPECT_EQ(server.Anmeldungen(), 0);
}
