// The picture folder over SFTP against the private sshd of
// scripts/services.d/sshd.sh: the FTP client's operations, uploads that never
// leave half a picture, the setup's connection test, one session with the
// database tunnel, and the picture synchronisation.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#ifndef _WIN32
#include <signal.h>
#endif

#include "core/MyCon.h"
#include "core/Ssh.h"
#include "core/Text.h"
#include "core/plattform/Prozess.h"
#include "images/FTPConnectAction.h"
#include "images/UploadArtikelBilderAction.h"
#include "tests/images/FtpTesthilfe.h"

namespace kolma {
namespace {

using test::SchreibeDatei;
using test::TempOrdner;
using test::TestLauf;
using namespace std::chrono_literals;

// Returns an empty string for an unset variable, so callers test `.empty()` instead of checking
// for a null pointer.
std::string Umgebung(const char* name) {
    const char* w = std::getenv(name);
    return w ? w : "";
}

// Only the host variable is checked: when it is set, the other `KOLMA_TEST_SSH_*` values read by
// `TestSftp` and `SftpOrdner` are used as they are.
#define KOLMA_BRAUCHT_SSH()                      \
    if (Umgebung("KOLMA_TEST_SSH_HOST").empty()) \
    GTEST_SKIP() << "KOLMA_TEST_SSH_* not set (scripts/services.sh)"

// Builds SFTP settings from the environment. The host key fingerprint goes into
// `tls.fingerabdruck`, which the setup check compares against the server's host key (see
// `VerbindungstestDesSetups`). `std::stoul` throws on an empty or non-numeric port.
FtpEinstellungen TestSftp() {
    FtpEinstellungen e;
    e.protokoll = FtpProtokoll::Sftp;
    e.server = Umgebung("KOLMA_TEST_SSH_HOST");
    e.port = static_cast<unsigned>(std::stoul(Umgebung("KOLMA_TEST_SSH_PORT")));
    e.benutzer = Umgebung("KOLMA_TEST_SSH_USER");
    e.passwort = Umgebung("KOLMA_TEST_SSH_PASSWORD");
    e.tls.fingerabdruck = Umgebung("KOLMA_TEST_SSH_FINGERPRINT");
    return e;
}

// A fresh name in the SSH user's home (made by the test through SFTP), removed with the object.
class SftpOrdner {
  public:
    // The process number plus a static counter keep names apart between test processes running at
    // once and between folders in one process. `remove_all` clears a leftover folder of the same
    // name; the folder itself is created later by the test through `Mkd`.
    SftpOrdner() {
        static int zaehler = 0;
        name_ = "kt_sftp_" + std::to_string(EigeneProzessnummer()) + "_" + std::to_string(zaehler++);
        platte_ = fs::path(Umgebung("KOLMA_TEST_SSH_ROOT")) / name_;
        fs::remove_all(platte_);
    }
    // The `error_code` overload keeps cleanup from throwing out of a destructor.
    ~SftpOrdner() {
        std::error_code ec;
        fs::remove_all(platte_, ec);
    }
    const std::string& Name() const { return name_; }
    const fs::path& Platte() const { return platte_; }
    // The server-side path as SFTP sees it, while `Platte` is the same folder on the local disk.
    // The tests rely on both pointing to one place.
    std::string Pfad() const { return Umgebung("KOLMA_TEST_SSH_ROOT") + "/" + name_; }

  private:
    std::string name_;
    fs::path platte_;
};

std::vector<std::string> Dateinamen(const fs::path& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(TextAusPfad(e.path().filename()));
    std::sort(namen.begin(), namen.end());
    return namen;
}

// Returns a pointer into `l`, valid only while that list lives, or `nullptr` when the name is
// absent; hence each `ASSERT_NE` comes before a dereference.
const FtpEintrag* Finde(const FtpListe& l, const std::string& name) {
    for (const auto& e : l.eintraege) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

TEST(Sftp, OrdnerListenUndHochladenWieMitFtp) {
    KOLMA_BRAUCHT_SSH();
    SftpOrdner ordner;
    TempOrdner lokal;
    std::vector<std::string> ereignisse;
    FTPCon ftp;
    // Any event other than login or disconnect becomes "?", so an unexpected `SendeNoop` from the
    // explicit `Noop` below would break the final comparison.
    ftp.beiEreignis = [&](FtpEreignis e, std::string_view) {
        ereignisse.push_back(e == FtpEreignis::NachLogin     ? "login"
                             : e == FtpEreignis::NachTrennen ? "trennen"
                                                             : "?");
    };
    ftp.Verbinde(TestSftp());
    EXPECT_TRUE(ftp.Verbunden());
    EXPECT_EQ(ftp.Schutz(), kSchutzSsh);
    EXPECT_EQ(ftp.Pwd(), Umgebung("KOLMA_TEST_SSH_ROOT"));  // the server's start folder

    ftp.Mkd(ordner.Name());
    ftp.Cwd(ordner.Name());
    EXPECT_EQ(ftp.Pwd(), ordner.Pfad());
    ftp.Mkd("unter");
    // Creating a folder that already exists must throw, not be ignored.
    EXPECT_THROW(ftp.Mkd("unter"), FtpFehler);
    SchreibeDatei(lokal.Pfad() / "a.jpg", 100);
    ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg");
    ftp.Stor(lokal.Pfad() / "a.jpg", "B\xE4r.jpg");  // cp1252 in the engine, UTF-8 on the server
    EXPECT_TRUE(fs::exists(ordner.Platte() / fs::u8path("B\xC3\xA4r.jpg")));

    FtpListe liste = ftp.Liste();
    // Exactly three entries: `a.jpg`, the renamed copy and `unter`.
    ASSERT_EQ(liste.eintraege.size(), 3u);
    ASSERT_NE(Finde(liste, "a.jpg"), nullptr);
    EXPECT_EQ(Finde(liste, "a.jpg")->groesse, 100u);
    EXPECT_FALSE(Finde(liste, "a.jpg")->ordner);
    ASSERT_NE(Finde(liste, "unter"), nullptr);
    EXPECT_TRUE(Finde(liste, "unter")->ordner);
    ASSERT_NE(Finde(liste, "B\xE4r.jpg"), nullptr);
    EXPECT_FALSE(liste.leer);
    auto namen = ftp.Namen();
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"B\xE4r.jpg", "a.jpg", "unter"}));

    // A replaced picture is the new one, and nothing of the upload stays behind.
    SchreibeDatei(lokal.Pfad() / "a.jpg", 50, 'x');
    // Replacing the file must leave no temporary upload file beside it, so the directory still
    // holds exactly the three names checked below.
    ftp.Stor(lokal.Pfad() / "a.jpg", "a.jpg");
    EXPECT_EQ(LeseDatei(ordner.Platte() / "a.jpg"), LeseDatei(lokal.Pfad() / "a.jpg"));
    EXPECT_EQ(Dateinamen(ordner.Platte()), (std::vector<std::string>{"B\xE4r.jpg", "a.jpg", "unter"}));

    // Folders as the picture walk uses them: down, up, and refusals that keep the place.
    ftp.Cwd("unter");
    EXPECT_TRUE(ftp.Liste().leer);
    ftp.Cwd("..");
    EXPECT_EQ(ftp.Pwd(), ordner.Pfad());
    const struct {
        const char* ordner;
        const char* grund;
    } falsch[] = {{"fehlt", "nicht gefunden"}, {"a.jpg", "kein Ordner"}};
    // Each refused `Cwd` must leave the working folder where it was, checked by the `Pwd` after
    // each case.
    for (const auto& f : falsch) {
        try {
            ftp.Cwd(f.ordner);
            ADD_FAILURE() << f.ordner;
        } catch (const FtpFehler& x) {
            EXPECT_NE(std::string(x.what()).find(f.grund), std::string::npos) << x.what();
        }
        EXPECT_EQ(ftp.Pwd(), ordner.Pfad());
    }
    // Absolute paths work as well as names relative to the current folder.
    ftp.Cwd(ordner.Pfad() + "/unter");
    EXPECT_EQ(ftp.Pwd(), ordner.Pfad() + "/unter");
    ftp.Noop();
    ftp.Trenne();
    EXPECT_FALSE(ftp.Verbunden());
    // After an explicit `Trenne`, `Pwd` throws rather than logging in again, unlike after a broken
    // connection.
    EXPECT_THROW(ftp.Pwd(), FtpFehler);
    EXPECT_EQ(ereignisse, (std::vector<std::string>{"login", "trennen"}));
}

// The injected clock avoids real waiting. Right after login `Leerlauf` does nothing; 15 s later it
// sends a NOOP (event `SendeNoop`); an immediate second call does nothing because that NOOP
// restarted the idle time.
TEST(Sftp, LeerlaufSendetNoopNachDemIntervall) {
    KOLMA_BRAUCHT_SSH();
    std::vector<FtpEreignis> ereignisse;
    auto jetzt = std::chrono::steady_clock::now();
    FTPCon ftp;
    ftp.uhr = [&jetzt] { return jetzt; };
    ftp.beiEreignis = [&](FtpEreignis e, std::string_view) { ereignisse.push_back(e); };
    ftp.Verbinde(TestSftp());
    EXPECT_FALSE(ftp.Leerlauf());
    jetzt += 15s;
    EXPECT_TRUE(ftp.Leerlauf());
    EXPECT_FALSE(ftp.Leerlauf());
    EXPECT_EQ(ereignisse, (std::vector<FtpEreignis>{FtpEreignis::NachLogin, FtpEreignis::SendeNoop}));
}

#ifndef _WIN32
// Ends the sshd processes that serve the SSH connections of this test program.
void BeendeEigeneSshd() {
    // Lists established connections with sshd's port as the source port; these lines carry the
    // pids of the sshd processes.
    const std::string befehl =
        "ss -Htnp state established '( sport = :" + Umgebung("KOLMA_TEST_SSH_PORT") + " )'";
    std::vector<std::string> zeilen;
    FILE* p = popen(befehl.c_str(), "r");
    char puffer[512];
    while (p && std::fgets(puffer, sizeof puffer, p)) zeilen.push_back(puffer);
    if (p) pclose(p);
    // the other ends of those connections belong to this process
    std::string eigene = "ss -Htnp state established '( dport = :" + Umgebung("KOLMA_TEST_SSH_PORT") + " )'";
    // The second query sees the same connections from the client side. Only lines of this process
    // are kept, and from each, the local port is collected.
    p = popen(eigene.c_str(), "r");
    std::vector<std::string> ports;
    while (p && std::fgets(puffer, sizeof puffer, p)) {
        const std::string z = puffer;
        if (z.find("pid=" + std::to_string(EigeneProzessnummer()) + ",") == std::string::npos) continue;
        // "ESTAB 0 0 127.0.0.1:<eigener Port> 127.0.0.1:<sshd> users:..."
        const auto teile = Teile(Trimme(z), ' ');
        for (const auto& t : teile) {
            if (BeginntMit(t, "127.0.0.1:") && t != "127.0.0.1:" + Umgebung("KOLMA_TEST_SSH_PORT")) {
                ports.push_back(t.substr(10));
                break;
            }
        }
    }
    if (p) pclose(p);
    // Inside a void helper, a failed `ASSERT` only returns from this function.
    ASSERT_FALSE(ports.empty());
    // The trailing space in the match keeps port 5432 from matching 54321. Every `pid=` on a
    // matching line is killed with SIGKILL.
    for (const auto& z : zeilen) {
        bool unsere = false;
        for (const auto& port : ports)
            unsere = unsere || z.find("127.0.0.1:" + port + " ") != std::string::npos;
        if (!unsere) continue;
        std::size_t pos = 0;
        while ((pos = z.find("pid=", pos)) != std::string::npos) {
            pos += 4;
            ::kill(std::stoi(z.substr(pos)), SIGKILL);
        }
    }
}

TEST(Sftp, AbgebrochenerUploadLaesstDasAlteBildStehen) {
    KOLMA_BRAUCHT_SSH();
    SftpOrdner ordner;
    TempOrdner lokal;
    SchreibeDatei(lokal.Pfad() / "alt.jpg", 1000, 'a');
    // 64 << 20 is 67,108,864 bytes, large enough for the watcher thread to see the temporary file
    // pass 1 MiB before the upload ends.
    SchreibeDatei(lokal.Pfad() / "gross.jpg", 64u << 20, 'n');
    std::vector<FtpEreignis> ereignisse;
    FTPCon ftp;
    ftp.beiEreignis = [&](FtpEreignis e, std::string_view) { ereignisse.push_back(e); };
    ftp.Verbinde(TestSftp());
    ftp.Mkd(ordner.Name());
    ftp.Cwd(ordner.Name());
    ftp.Stor(lokal.Pfad() / "alt.jpg", "bild.jpg");

    // The connection breaks while the new picture is on its way.
    std::atomic<bool> fertig{false};
    // Polls every millisecond for a `.kolma-` temporary file above 1 MiB, then kills sshd
    // mid-transfer. Because the data goes to that temporary name, `bild.jpg` keeps its old
    // content.
    std::thread trenner([&] {
        while (!fertig) {
            for (const auto& e : fs::directory_iterator(ordner.Platte())) {
                std::error_code ec;
                if (BeginntMit(TextAusPfad(e.path().filename()), ".kolma-") &&
                    fs::file_size(e.path(), ec) > (1u << 20)) {
                    BeendeEigeneSshd();
                    return;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    // `fertig` is set only after `Stor` returns, so the thread also ends if it never saw the file.
    // The `join` comes before the check on the remote file.
    EXPECT_THROW(ftp.Stor(lokal.Pfad() / "gross.jpg", "bild.jpg"), FtpFehler);
    fertig = true;
    trenner.join();
    EXPECT_EQ(LeseDatei(ordner.Platte() / "bild.jpg"), LeseDatei(lokal.Pfad() / "alt.jpg"));

    // The next operation logs in again and is back in the folder.
    ftp.Stor(lokal.Pfad() / "gross.jpg", "bild.jpg");
    EXPECT_EQ(fs::file_size(ordner.Platte() / "bild.jpg"), 64u << 20);
    EXPECT_EQ(ftp.Pwd(), ordner.Pfad());
    EXPECT_EQ(std::count(ereignisse.begin(), ereignisse.end(), FtpEreignis::NachLogin), 2);
}

// The tunnel finds the shared session broken: the next SFTP operation logs in
// again by itself instead of failing on the dead session.
TEST(Sftp, NachAbbruchDerGemeinsamenSitzungNeuAngemeldet) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    const FtpEinstellungen sftp = TestSftp();
    Verbindungsdaten d = *test::TestServer();
    d.ssh = {true, sftp.server, sftp.port, sftp.benutzer, sftp.passwort, "", sftp.tls.fingerabdruck};
    MyCon con;
    con.SetzeDaten(d);
    con.Verbinde();
    FTPCon ftp;
    ftp.Verbinde(sftp);
    // `Handschlaege` counts SSH handshakes: after sshd is killed, exactly one new handshake must
    // serve both the database query and the SFTP listing.
    const auto vorher = SshSitzung::Handschlaege();
    BeendeEigeneSshd();
    EXPECT_EQ(con.Abfrage("SELECT 3 AS a").Zahl(0, "a"), 3);  // asked again through a new session
    EXPECT_NO_THROW(ftp.Liste());
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 1);  // and SFTP shares the new one
}
#endif

TEST(Sftp, VerbindungstestDesSetups) {
    KOLMA_BRAUCHT_SSH();
    const auto gut = PruefeFtpVerbindung(TestSftp());
    EXPECT_FALSE(gut.fehler) << *gut.fehler;
    EXPECT_EQ(gut.schutz, kSchutzSsh);
    EXPECT_FALSE(gut.unbestaetigt);

    FtpEinstellungen ohne = TestSftp();
    // Without a stored fingerprint, the report asks to confirm the current host key instead of
    // connecting.
    ohne.tls.fingerabdruck.clear();
    const auto neu = PruefeFtpVerbindung(ohne);
    ASSERT_TRUE(neu.unbestaetigt);
    EXPECT_EQ(neu.unbestaetigt->sektion, "FTP");
    EXPECT_EQ(neu.unbestaetigt->art, Schluesselart::Hostschluessel);
    EXPECT_EQ(neu.unbestaetigt->aktuell, Umgebung("KOLMA_TEST_SSH_FINGERPRINT"));

    FtpEinstellungen falsch = TestSftp();
    falsch.passwort = "falsch-Geheim-42";
    const auto abgelehnt = PruefeFtpVerbindung(falsch);
    ASSERT_TRUE(abgelehnt.fehler);
    EXPECT_NE(abgelehnt.fehler->find("abgelehnt"), std::string::npos) << *abgelehnt.fehler;
    // The rejected password must not appear in the error text.
    EXPECT_EQ(abgelehnt.fehler->find("falsch-Geheim-42"), std::string::npos);

    // A proxy cannot carry SSH: refused rather than quietly bypassed.
    FtpEinstellungen proxy = TestSftp();
    // An active proxy with SFTP must produce an error naming the proxy.
    proxy.proxy.aktiv = true;
    proxy.proxy.server = "127.0.0.1";
    proxy.proxy.port = 3128;
    const auto mitProxy = PruefeFtpVerbindung(proxy);
    ASSERT_TRUE(mitProxy.fehler);
    EXPECT_NE(mitProxy.fehler->find("Proxy"), std::string::npos) << *mitProxy.fehler;
}

TEST(Sftp, TeiltDieSitzungMitDemDatenbanktunnel) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_SSH();
    const FtpEinstellungen sftp = TestSftp();
    Verbindungsdaten d = *test::TestServer();
    d.server = "127.0.0.1";
    d.ssh = {true, sftp.server, sftp.port, sftp.benutzer, sftp.passwort, "", sftp.tls.fingerabdruck};
    const auto vorher = SshSitzung::Handschlaege();
    MyCon con;
    con.SetzeDaten(d);
    con.Verbinde();
    FTPCon ftp;
    ftp.Verbinde(sftp);
    // both at work at once: the tunnel's thread and the SFTP calls on one session
    std::atomic<bool> ende{false};
    // The database thread repeats a query with a 200,000-character result while the main thread
    // lists 20 times. A single extra handshake afterwards shows that both ran over one shared
    // session.
    std::thread db([&] {
        while (!ende) EXPECT_EQ(con.Abfrage("SELECT LENGTH(REPEAT('z', 200000)) AS n").Zahl(0, "n"), 200000);
    });
    for (int i = 0; i < 20; ++i) ftp.Liste();
    ende = true;
    db.join();
    EXPECT_EQ(SshSitzung::Handschlaege(), vorher + 1);
}

// ---------------------------------------------------------------- synchronisation

TEST(SftpAbgleich, BilderUeberSftp) {
    KOLMA_BRAUCHT_SSH();
    SftpOrdner ordner;
    TestLauf lauf;
    lauf.SchreibeFtp(TestSftp());
    lauf.Ini().SchreibeText("FTP", "Protokoll", "SFTP");
    lauf.Ini().LoescheSchluessel("FTP", "Fingerabdruck");
    lauf.Ini().SchreibeText("FTP", "Startpfad", ordner.Pfad() + "/shop/");
    SchreibeDatei(lauf.Webbild() / "Bild1.JPG", 100);
    SchreibeDatei(lauf.Webbild() / "tisch.jpg", 200);
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";

    // Not confirmed yet: the run logs it and uploads nothing.
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    EXPECT_FALSE(ftp.Verbunden());
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    lauf.Ini().SchreibeText("FTP", "Fingerabdruck", Umgebung("KOLMA_TEST_SSH_FINGERPRINT"));

    ASSERT_EQ(UploadArtikelBilderAction(lauf.env, ftp), Schrittausgang::Fertig) << [&] {
        std::string s;
        for (const auto& z : lauf.Log()) s += z + "\n";
        return s;
    }();
    // `Bild1.JPG` is stored under the lower-case name `bild1.jpg`.
    EXPECT_EQ(fs::file_size(kolma / "bild1.jpg"), 100u);
    EXPECT_EQ(fs::file_size(kolma / "tisch.jpg"), 200u);
    SchreibeDatei(lauf.Webbild() / "tisch.jpg", 250, 'x');
    // Remembers the log length so only lines from the second run are searched; the cast to `long`
    // is for iterator arithmetic.
    const auto vorher = lauf.Log().size();
    EXPECT_EQ(UploadArtikelBilderAction(lauf.env, ftp), Schrittausgang::Fertig);
    const auto log = lauf.Log();
    const std::vector<std::string> zweiter(log.begin() + static_cast<long>(vorher), log.end());
    EXPECT_NE(std::find(zweiter.begin(), zweiter.end(), ":) Datei unverändert beibehalten : \"bild1.jpg\""),
              zweiter.end());
    EXPECT_NE(std::find(zweiter.begin(), zweiter.end(), ":) FTP-Upload veränderte Datei : \"tisch.jpg\""),
              zweiter.end());
    EXPECT_EQ(LeseDatei(kolma / "tisch.jpg"), LeseDatei(lauf.Webbild() / "tisch.jpg"));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    EXPECT_EQ(lauf.log.Warnungsanzahl(), 0);
    EXPECT_EQ(Dateinamen(kolma), (std::vector<std::string>{"bild1.jpg", "tisch.jpg"}));
}

}  // namespace
}  // namespace kolma
