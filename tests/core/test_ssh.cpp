// SSH against the private sshd of scripts/services.d/sshd.sh: the host key is
// checked before anything of the login is sent, the login by password and by
// key, the limits, the shared session, and the database through the tunnel.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#ifndef _WIN32
#include <signal.h>
#endif
#include <string>

#include "core/MyCon.h"
#include "core/ShopSperre.h"
#include "core/Ssh.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace std::chrono_literals;

namespace {

std::string Umgebung(const char* name) {
    const char* w = std::getenv(name);
    return w ? w : "";
}

std::optional<SshEinstellungen> TestSsh() {
    if (Umgebung("KOLMA_TEST_SSH_HOST").empty()) return std::nullopt;
    SshEinstellungen e;
    e.aktiv = true;
    e.server = Umgebung("KOLMA_TEST_SSH_HOST");
    e.port = static_cast<unsigned>(std::stoul(Umgebung("KOLMA_TEST_SSH_PORT")));
    e.benutzer = Umgebung("KOLMA_TEST_SSH_USER");
    e.passwort = Umgebung("KOLMA_TEST_SSH_PASSWORD");
    e.fingerabdruck = Umgebung("KOLMA_TEST_SSH_FINGERPRINT");
    return e;
}

#define KOLMA_BRAUCHT_SSH() \
    if (!TestSsh()) GTEST_SKIP() << "KOLMA_TEST_SSH_* not set (scripts/services.sh)"

// The database of the test server, reached only through the SSH tunnel: the
// target is the database as the SSH server sees it ("localhost" would make
// the client look for a local socket, which the test machine does not have).
Verbindungsdaten DurchTunnel(const Verbindungsdaten& db) {
    Verbindungsdaten d = db;
    d.server = "localhost";
    d.ssh = *TestSsh();
    d.timeoutSekunden = 5;
    return d;
}

#ifndef _WIN32
// Ends the sshd process that serves the connection from local port `port`,
// as a dropped line or a restarted server would.
void BeendeSshdFuer(unsigned port) {
    const std::string befehl = "ss -Htnp state established '( sport = :" + Umgebung("KOLMA_TEST_SSH_PORT") +
                               " and dport = :" + std::to_string(port) + " )'";
    FILE* p = popen(befehl.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string aus;
    char puffer[512];
    while (std::fgets(puffer, sizeof puffer, p)) aus += puffer;
    pclose(p);
    std::size_t pos = 0;
    int beendet = 0;
    while ((pos = aus.find("pid=", pos)) != std::string::npos) {
        pos += 4;
        ::kill(std::stoi(aus.substr(pos)), SIGKILL);
        ++beendet;
    }
    ASSERT_GT(beendet, 0) << aus;
}
#endif

}  // namespace

TEST(SshSitzung, HostschluesselOhneBestaetigungStopptVorDerAnmeldung) {
    KOLMA_BRAUCHT_SSH();
    const struct {
        const char* name;
        std::string gespeichert;
    } faelle[] = {
        {"keiner gespeichert", ""},
        {"ein anderer gespeichert", "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SshEinstellungen e = *TestSsh();
        e.fingerabdruck = f.gespeichert;
        const auto vorher = SshSitzung::Anmeldeversuche();
        try {
            SshSitzung s(e, "SSH", 5s);
            FAIL() << "ohne bestätigten Schlüssel verbunden";
        } catch (const UnbekannterSchluessel& u) {
            EXPECT_EQ(u.Art(), Schluesselart::Hostschluessel);
            EXPECT_EQ(u.Sektion(), "SSH");
            EXPECT_EQ(u.Gespeichert(), f.gespeichert);
            // the same text as `ssh-keygen -lf` of the server's key
            EXPECT_EQ(u.Aktuell(), Umgebung("KOLMA_TEST_SSH_FINGERPRINT"));
            EXPECT_NE(std::string(u.what()).find(u.Aktuell()), std::string::npos);
            if (!f.gespeichert.empty()) {
                EXPECT_NE(std::string(u.what()).find(f.gespeichert), std::string::npos);
            }
            EXPECT_EQ(std::string(u.what()).find(e.passwort), std::string::npos);
        }
        EXPECT_EQ(SshSitzung::Anmeldeversuche(), vorher)
            << "der Benutzername ging an einen unbestätigten Server";
    }
}

TEST(SshSitzung, AnmeldungMitPasswortOderSchluessel) {
    KOLMA_BRAUCHT_SSH();
    const std::string schluessel = Umgebung("KOLMA_TEST_SSH_KEY");
    const struct {
        const char* name;
        std::string passwort;
        std::string schluessel;
        const char* fehler;  // nullptr: logged in
    } faelle[] = {
        {"Passwort", TestSsh()->passwort, "", nullptr},
        {"Schlüsseldatei", "", schluessel, nullptr},
        {"falsches Passwort", "falsch-Geheim-42", "", "abgelehnt"},
        {"fehlende Schlüsseldatei", "", schluessel + ".fehlt", "kann nicht gelesen werden"},
        {"Schlüssel mit Passphrase", "richtig", Umgebung("KOLMA_TEST_SSH_KEY_PASSPHRASE"), nullptr},
        {"Schlüssel mit falscher Passphrase", "falsch-Geheim-42", Umgebung("KOLMA_TEST_SSH_KEY_PASSPHRASE"),
         "Passphrase"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SshEinstellungen e = *TestSsh();
        e.passwort = f.passwort;
        e.schluessel = f.schluessel;
        const auto start = std::chrono::steady_clock::now();
        try {
            SshSitzung s(e, "SSH", 5s);
            EXPECT_EQ(f.fehler, nullptr);
            EXPECT_EQ(s.Fingerabdruck(), e.fingerabdruck);
        } catch (const SshFehler& x) {
            ASSERT_NE(f.fehler, nullptr) << x.what();
            EXPECT_NE(std::string(x.what()).find(f.fehler), std::string::npos) << x.what();
            EXPECT_EQ(std::string(x.what()).find("falsch-Geheim-42"), std::string::npos) << x.what();
            EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
        }
    }
}

TEST(SshSitzung, StummerServerEndetNachDerGrenze) {
    KOLMA_BRAUCHT_SSH();
    // Takes the TCP connection (the system's backlog) and never says a word.
    std::string fehler;
    const auto adressen = LoeseAuf("127.0.0.1", 0, fehler);
    ASSERT_FALSE(adressen.empty());
    const Socket lauscher = NeuerTcpSocket(adressen.front());
    SocketAdresse a;
    ASSERT_TRUE(LauscheAuf(lauscher, adressen.front(), 4));
    ASSERT_TRUE(LokaleAdresse(lauscher, a));
    SshEinstellungen e = *TestSsh();
    e.port = a.Port();
    const auto start = std::chrono::steady_clock::now();
    try {
        SshSitzung s(e, "SSH", 300ms);
        FAIL() << "verbunden mit einem Server, der nichts sagt";
    } catch (const SshFehler& x) {
        EXPECT_TRUE(x.Zeitueberschritten());
        EXPECT_NE(std::string(x.what()).find("nicht gemeldet"), std::string::npos) << x.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    SchliesseSocket(lauscher);
}

TEST(SshSitzung, EineSitzungJeAnmeldungUndBestaetigungJeAbschnitt) {
    KOLMA_BRAUCHT_SSH();
    const SshEinstellungen e = *TestSsh();
    const auto vorher = SshSitzung::Handschlaege();
    const auto a = HoleSshSitzung(e, "SSH", 5s);
    const auto b = HoleSshSitzung(e, "FTP", 5s);
    EXPECT_EQ(a, b);
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 1);

    // The live session is no excuse for a section that has not confirmed the key.
    SshEinstellungen ohne = e;
    ohne.fingerabdruck.clear();
    try {
        HoleSshSitzung(ohne, "FTP", 5s);
        FAIL() << "Sitzung ohne bestätigten Schlüssel ausgegeben";
    } catch (const UnbekannterSchluessel& u) {
        EXPECT_EQ(u.Sektion(), "FTP");
        EXPECT_EQ(u.Aktuell(), e.fingerabdruck);
    }
    // Other credentials never ride on a session logged in with these.
    SshEinstellungen anders = e;
    anders.passwort = "falsch-Geheim-42";
    EXPECT_THROW(HoleSshSitzung(anders, "FTP", 5s), SshFehler);
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 2);
}

TEST(SshTunnel, DatenbankNurDurchDenTunnel) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    test::TestDatenbank db;
    const auto vorher = SshSitzung::Handschlaege();
    MyCon con;
    con.SetzeDaten(DurchTunnel(db.Daten()));
    con.Verbinde();
    EXPECT_EQ(con.Schutz(), kSchutzSsh);
    // The server sees the connection coming from the SSH server, and a result
    // larger than any window or buffer on the way arrives whole.
    const Ergebnis e = con.Abfrage(
        "SELECT LENGTH(REPEAT('x', 5000000)) AS n, MD5(REPEAT('x', 5000000)) AS m, "
        "REPEAT('ab', 3000000) AS gross");
    EXPECT_EQ(e.Zahl(0, "n"), 5000000);
    EXPECT_EQ(e.Text(0, "gross").size(), 6000000u);
    con.Ausfuehren("CREATE TABLE t (id INT PRIMARY KEY, txt LONGTEXT)");
    con.Ausfuehren("INSERT INTO t VALUES (1, '" + std::string(3000000, 'y') + "')");
    EXPECT_EQ(con.Abfrage("SELECT LENGTH(txt) AS n FROM t").Zahl(0, "n"), 3000000);

    // The shop lock's own connection goes through the same session.
    ShopSperre sperre;
    EXPECT_EQ(sperre.Hole(con.Daten(), "kolma_test_tunnel", {}), ShopSperre::Stand::Erhalten);
    EXPECT_TRUE(sperre.PruefeGehalten());
    EXPECT_EQ(con.Abfrage("SELECT IS_USED_LOCK('kolma_test_tunnel') IS NOT NULL AS b").Zahl(0, "b"), 1);
    sperre.Gib();
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 1);
}

TEST(SshTunnel, UnbestaetigterSchluesselKommtUnverpacktZumAufrufer) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    Verbindungsdaten d = DurchTunnel(*test::TestServer());
    d.ssh.fingerabdruck.clear();
    MyCon con;
    con.SetzeDaten(d);
    try {
        con.Verbinde();
        FAIL() << "verbunden";
    } catch (const UnbekannterSchluessel& u) {
        EXPECT_EQ(u.Sektion(), "SSH");
    }
    EXPECT_FALSE(con.Verbunden());
}

TEST(SshTunnel, ZielOhneDienstIstEinVerbindungsfehlerMitGrund) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    Verbindungsdaten d = DurchTunnel(*test::TestServer());
    MyCon con;
    con.SetzeDaten(d);
    con.Verbinde();
    con.Trenne();
    // New data: the tunnel to the old target is not used for the new one.
    d.port = 1;  // nothing listens there on the SSH server's side
    con.SetzeDaten(d);
    try {
        con.Verbinde();
        FAIL() << "verbunden";
    } catch (const DatenbankFehler& f) {
        EXPECT_NE(std::string(f.what()).find("SSH-Tunnel"), std::string::npos) << f.what();
    }
}

#ifndef _WIN32
TEST(SshTunnel, AbgebrocheneSitzungWirdBeimNeuverbindenErsetzt) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    test::TestDatenbank db;
    MyCon con;
    con.SetzeDaten(DurchTunnel(db.Daten()));
    con.Verbinde();
    EXPECT_EQ(con.Abfrage("SELECT 1 AS a").Zahl(0, "a"), 1);
    const auto sitzung = HoleSshSitzung(con.Daten().ssh, "SSH", 5s);
    SocketAdresse lokal;
    ASSERT_TRUE(LokaleAdresse(sitzung->Fd(), lokal));
    const auto vorher = SshSitzung::Handschlaege();
    BeendeSshdFuer(lokal.Port());
    // A query is asked again on a new connection, through a new session.
    EXPECT_EQ(con.Abfrage("SELECT 2 AS a").Zahl(0, "a"), 2);
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 1);
    EXPECT_TRUE(sitzung->Kaputt());
}
#endif
