// The connect action and the article picture synchronisation against the real
// test FTP server (and scripted servers), with their log lines, questions,
// boxes and progress rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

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
using test::TestFtpEinstellungen;
using test::TestLauf;

// Compares whole lines, so a line with a variable tail (a server reply or a duration) never
// matches; those lines are checked with Zaehle, BeginntMit or a regex instead.
bool Enthaelt(const std::vector<std::string>& zeilen, const std::string& zeile) {
    return std::find(zeilen.begin(), zeilen.end(), zeile) != zeilen.end();
}

// Counts lines that begin with the prefix. The prefix ":) FTP-Upload" covers both new and changed
// uploads, so a count of 0 shows that nothing at all was sent.
int Zaehle(const std::vector<std::string>& zeilen, const std::string& anfang) {
    return static_cast<int>(std::count_if(zeilen.begin(), zeilen.end(),
                                          [&](const std::string& z) { return BeginntMit(z, anfang); }));
}

// Adds a newline after every line, the last one included; it only builds the failure message, so a
// broken assertion prints the whole log.
std::string Alle(const std::vector<std::string>& zeilen) {
    std::string s;
    for (const auto& z : zeilen) s += z + "\n";
    return s;
}

// The warning the synchronisation logs when the listing gives names only; the ":|" prefix is the
// form counted as a warning, as NoopFehlerIstEineWarnung shows.
const std::string kWarnungNamen =
    ":| FTP-Server bietet nicht ausreichend Informationen für einen genauen Datenabgleich";
// The continuation line under that warning, indented by exactly 33 spaces; any other indentation
// fails the exact comparison.
const std::string kNurNamen = std::string(33, ' ') + "Überprüfung erfolgt nur über Namensabgleich";

// ---------------------------------------------------------------- settings

TEST(FtpEinstellungen, GelesenWieGeschrieben) {
    // The INI file does not exist yet, so every value read below comes from the defaults.
    TempOrdner o;
    const IniDatei ini(o.Pfad() / "s.INI");
    // Defaults: port 21, start folder "/", active mode, proxy off.
    FtpEinstellungen e = LeseFtpEinstellungen(ini);
    EXPECT_EQ(e.port, 21u);
    EXPECT_EQ(e.startverzeichnis, "/");
    EXPECT_FALSE(e.passiv);
    EXPECT_FALSE(e.proxy.aktiv);

    // an empty value is the default; a value that is no port is named, never replaced by 21
    ini.SchreibeText("FTP", "Port", "");
    // An empty port value counts as absent: the port is 21 and no error is reported.
    EXPECT_EQ(LeseFtpEinstellungen(ini).port, 21u);
    EXPECT_EQ(LeseFtpEinstellungen(ini).portFehler, std::nullopt);
    // Cases on both sides of the range 1 to 65535: "0" and "-21" below it, "65536" just above it,
    // "99999" further out, and "abc", which is no number.
    for (const char* port : {"abc", "99999", "65536", "0", "-21"}) {
        ini.SchreibeText("FTP", "Port", port);
        const auto fehler = LeseFtpEinstellungen(ini).portFehler;
        // ASSERT ends the test at the first value that yields no error; streaming the port names
        // that value in the output.
        ASSERT_TRUE(fehler) << port;
        // The message quotes the raw text as written and names the file, section and key, so the
        // user can find the bad entry.
        EXPECT_EQ(*fehler, "Ungültiger Port \"" + std::string(port) +
                               "\" (s.INI, [FTP] Port): erlaubt sind die Zahlen 1 bis 65535");
    }
    ini.SchreibeText("FTP", "Port", "2121");
    ini.SchreibeBool("FTP", "Passiv", true);
    // the proxy keys count only while "Aktiv" is true
    ini.SchreibeText("Proxy", "Server", "proxy.example");
    ini.SchreibeText("Proxy", "Port", "3128");
    ini.SchreibeText("Proxy", "User", "pu");
    // All proxy keys are written while [Proxy] Aktiv is still missing.
    ini.SchreibeInt("Proxy", "Proxytyp", 6);
    e = LeseFtpEinstellungen(ini);
    EXPECT_EQ(e.port, 2121u);
    EXPECT_TRUE(e.passiv);
    // Without Aktiv the keys are ignored: the server stays empty and the type stays 0, even though
    // Proxytyp 6 is in the file.
    EXPECT_EQ(e.proxy.server, "");
    EXPECT_EQ(e.proxy.typ, 0);
    // Only switching Aktiv on lets the same keys take effect.
    ini.SchreibeBool("Proxy", "Aktiv", true);
    e = LeseFtpEinstellungen(ini);
    EXPECT_EQ(e.proxy.server, "proxy.example");
    EXPECT_EQ(e.proxy.port, 3128u);
    EXPECT_EQ(e.proxy.benutzer, "pu");
    EXPECT_EQ(e.proxy.typ, 6);
    // 3128 lies inside the range, so the proxy port produces no error.
    EXPECT_EQ(e.portFehler, std::nullopt);
    // 312800 is above 65535; the message must name [Proxy] Port, which tells it apart from the FTP
    // port error.
    ini.SchreibeText("Proxy", "Port", "312800");
    e = LeseFtpEinstellungen(ini);
    ASSERT_TRUE(e.portFehler);
    EXPECT_NE(e.portFehler->find("[Proxy] Port"), std::string::npos) << *e.portFehler;
}

// ---------------------------------------------------------------- connect action

class Verbindung : public ::testing::Test {
  protected:
    // Runs the FTP precondition check once before each test of this fixture.
    void SetUp() override { KOLMA_BRAUCHT_FTP(); }
};

// A rejected login logs exactly two lines, the error and the server reply with code 530, and
// counts one error; the reply line is not counted on its own.
TEST_F(Verbindung, FalschesPasswort) {
    TestLauf lauf;
    FtpEinstellungen e = TestFtpEinstellungen(false);
    e.passwort = "falsch";
    lauf.SchreibeFtp(e);
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    EXPECT_FALSE(ftp.Verbunden());
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 2u) << Alle(log);
    EXPECT_EQ(log[0], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_TRUE(BeginntMit(log[1], "   Meldung : Anmeldung fehlgeschlagen : 530")) << log[1];
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
}

// The login succeeds, so "Verbunden" is logged first; the CWD to the missing folder then fails
// with 550, yet the connection stays open.
TEST_F(Verbindung, StartverzeichnisFehltVerbindungBleibt) {
    TestLauf lauf;
    lauf.SchreibeFtp(TestFtpEinstellungen(false));
    lauf.Ini().SchreibeText("FTP", "Startverzeichnis", "/gibt/es/nicht");
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    EXPECT_TRUE(ftp.Verbunden());
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 3u) << Alle(log);
    EXPECT_EQ(log[0], ":) Verbunden mit FTP-Server");
    EXPECT_EQ(log[1], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_TRUE(BeginntMit(log[2], "   Meldung : CWD /gibt/es/nicht : 550")) << log[2];
    // Disconnecting writes its own log line, which is checked as the last entry.
    ftp.Trenne();
    EXPECT_EQ(lauf.Log().back(), ":) Verbunden mit FTP-Server getrennt");
}

TEST_F(Verbindung, OhneStartverzeichnisInDieWurzelUndProxyAus) {
    TestLauf lauf;
    FtpEinstellungen e = TestFtpEinstellungen(false);
    lauf.SchreibeFtp(e);
    // keys of a proxy that does not exist, but "Aktiv" is false
    lauf.Ini().SchreibeText("Proxy", "Server", "127.0.0.1");
    // A free port has no listener, so any attempt to go through the proxy would fail; a working
    // connection shows the keys were ignored because Aktiv is false.
    lauf.Ini().SchreibeText("Proxy", "Port", std::to_string(test::FreierPort()));
    lauf.Ini().SchreibeInt("Proxy", "Proxytyp", 1);
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    ASSERT_TRUE(ftp.Verbunden());
    // With no Startverzeichnis configured the session stays at the root.
    EXPECT_EQ(ftp.Pwd(), "/");
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
}

// A port above 65535 in the file is named in the log; no connection to port 21 or any other.
TEST_F(Verbindung, UngueltigerPortImLogStattEinesAnderenPorts) {
    TestLauf lauf;
    lauf.SchreibeFtp(TestFtpEinstellungen(false));
    // 70000 is above 65535; the test expects the error in the log and no connection, not a
    // fallback to port 21.
    lauf.Ini().SchreibeText("FTP", "Port", "70000");
    FTPCon ftp;
    FTPConnectAction(lauf.env, ftp);
    EXPECT_FALSE(ftp.Verbunden());
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 2u) << Alle(log);
    EXPECT_EQ(log[0], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_NE(log[1].find("Ungültiger Port \"70000\""), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("[FTP] Port"), std::string::npos) << log[1];
}

TEST_F(Verbindung, VerbindungstestDesSetups) {
    // PruefeFtpVerbindung returns a report instead of writing a log, so it needs no TestLauf; a
    // good login has no error and reports an unencrypted session.
    const Verbindungsbericht gut = PruefeFtpVerbindung(TestFtpEinstellungen(true));
    EXPECT_EQ(gut.fehler, std::nullopt);
    EXPECT_EQ(gut.schutz, kUnverschluesselt);
    FtpEinstellungen e = TestFtpEinstellungen(true);
    // An unknown user also fails the login with 530, and the code appears in the error text.
    e.benutzer = "niemand";
    const auto fehler = PruefeFtpVerbindung(e).fehler;
    ASSERT_TRUE(fehler);
    EXPECT_NE(fehler->find("530"), std::string::npos);
}

// The clock is replaced by a lambda that reads the local `jetzt`, so only the test moves time
// forward.
TEST_F(Verbindung, NoopZeilenImLog) {
    TestLauf lauf;
    lauf.SchreibeFtp(TestFtpEinstellungen(false));
    FTPCon ftp;
    auto jetzt = std::chrono::steady_clock::now();
    ftp.uhr = [&jetzt] { return jetzt; };
    FTPConnectAction(lauf.env, ftp);
    ASSERT_TRUE(ftp.Verbunden());
    // Each round adds 15 seconds and calls Leerlauf twice; the expected log has one noop per
    // round, so the second call at the same instant sends nothing. Three rounds give three noop
    // lines.
    for (int i = 0; i < 3; ++i) {
        jetzt += std::chrono::seconds(15);
        ftp.Leerlauf();
        ftp.Leerlauf();
    }
    ftp.Trenne();
    // After Trenne another 30 seconds and Leerlauf add no line, so no noop is sent on a closed
    // connection.
    jetzt += std::chrono::seconds(30);
    ftp.Leerlauf();
    const auto log = lauf.Log();
    EXPECT_EQ(log,
              (std::vector<std::string>{":) Verbunden mit FTP-Server", ":) Sende \"noop\" an FTP-Server",
                                        ":) Sende \"noop\" an FTP-Server", ":) Sende \"noop\" an FTP-Server",
                                        ":) Verbunden mit FTP-Server getrennt"}));
}

TEST_F(Verbindung, NoopFehlerIstEineWarnung) {
    TempOrdner wurzel;
    // The scripted server answers noop with 421, as the expected reply line shows.
    SkriptServer server(wurzel.Pfad(), {"--noop-421"});
    TestLauf lauf;
    lauf.SchreibeFtp(server.Einstellungen(true));
    FTPCon ftp;
    auto jetzt = std::chrono::steady_clock::now();
    ftp.uhr = [&jetzt] { return jetzt; };
    FTPConnectAction(lauf.env, ftp);
    jetzt += std::chrono::seconds(15);
    ftp.Leerlauf();
    // After the failed noop the test expects a fresh "Verbunden" line following this Pwd call.
    ftp.Pwd();
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 5u) << Alle(log);
    EXPECT_EQ(log[1], ":) Sende \"noop\" an FTP-Server");
    EXPECT_TRUE(BeginntMit(log[2], ":| FTP-Server antwortet nicht auf \"noop\"")) << log[2];
    EXPECT_EQ(log[3], "   Meldung : 421 Control connection timed out.");
    EXPECT_EQ(log[4], ":) Verbunden mit FTP-Server");
    // A failed noop counts as one warning and never as an error.
    EXPECT_EQ(lauf.log.Warnungsanzahl(), 1);
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
}

// ---------------------------------------------------------------- synchronisation

// Every case against every transport's server (test::Bildservernamen()), in
// active and in passive mode.
using Transportfall = std::tuple<std::string, bool>;  // transport, passive mode

// Runs each case against every transport's server in both modes; the tuple holds the transport
// name and the passive flag.
class Abgleich : public ::testing::TestWithParam<Transportfall> {
  protected:
    void SetUp() override {
        // An empty result means that transport has no server; GTEST_SKIP in SetUp skips the test
        // body, so ordner_ is never read unset.
        server_ = test::TestBildserver(std::get<0>(GetParam()));
        if (!server_) GTEST_SKIP() << "no server for " << std::get<0>(GetParam()) << " (scripts/services.sh)";
        // The test folder is built from the server's local root and its remote root, so a test can
        // write on disk (Platte) and refer to the same place over FTP (Ftp).
        ordner_.emplace(server_->wurzel, server_->entfernteWurzel);
    }
    // The passive flag comes from the second parameter, so each case runs once in active and once
    // in passive mode.
    FtpEinstellungen Server() const { return server_->Einstellungen(std::get<1>(GetParam())); }
    // Settings of the test server; the shop lives in the test's own folder.
    void Richte(TestLauf& lauf) const {
        lauf.SchreibeFtp(Server());
        // The trailing slash matters: the picture folder is the start path plus "images/kolma/",
        // as the Bildordner test shows.
        lauf.Ini().SchreibeText("FTP", "Startpfad", ordner_->Ftp() + "/shop/");
    }
    // Valid only after SetUp has filled ordner_, which holds for every test body that runs.
    const FtpOrdner& Ordner() const { return *ordner_; }

  private:
    std::optional<test::Bildserver> server_;
    std::optional<FtpOrdner> ordner_;
};

TEST_P(Abgleich, NeueGeaenderteUndUnveraenderteBilder) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf;
    Richte(lauf);
    // Names arrive on the server in lower case ("Bild1.JPG" becomes "bild1.jpg"), and uploads
    // follow the sorted lower-case names, so ".versteckt.jpg" comes before "bild1.jpg".
    SchreibeDatei(lauf.Webbild() / "Bild1.JPG", 100);
    SchreibeDatei(lauf.Webbild() / "tisch.jpg", 200);
    SchreibeDatei(lauf.Webbild() / ".versteckt.jpg", 5);
    SchreibeDatei(lauf.Webbild() / "karte.bmp", 7);  // osCommerce takes bitmaps
    // A subfolder is not uploaded and not counted: the progress maximum is 4, the number of plain
    // files.
    fs::create_directories(lauf.Webbild() / "unterordner");
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";

    FTPCon ftp;
    Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    auto log = lauf.Log();
    const std::vector<std::string> erwartet = {
        ":) Beginne ArtikelBilder-Abgleich...", ":) Verbunden mit FTP-Server",
        ":) Wechsle in FTP-Verzeichnis : \"" + ordner.Ftp() + "/shop/images/kolma\"",
        // the new folder is empty: nothing to compare, nothing to warn of
        ":) FTP-Upload Datei : \".versteckt.jpg\"", ":) FTP-Upload Datei : \"bild1.jpg\"",
        ":) FTP-Upload Datei : \"karte.bmp\"", ":) FTP-Upload Datei : \"tisch.jpg\"",
        ":) Verbunden mit FTP-Server getrennt"};
    // After the expected prefix come at least the finish line with its duration and a closing
    // empty line.
    ASSERT_GE(log.size(), erwartet.size() + 2) << Alle(log);
    // Compares only the first lines exactly; the cast to long is for the iterator arithmetic.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + static_cast<long>(erwartet.size())),
              erwartet)
        << Alle(log);
    // The duration is free-running, so a regex checks its HH:MM:SS form with two digits each.
    EXPECT_TRUE(std::regex_match(
        log[erwartet.size()],
        std::regex(":\\) Artikelbilder-Abgleich abgeschlossen\\. - Zeit : \\d\\d:\\d\\d:\\d\\d")))
        << log[erwartet.size()];
    EXPECT_EQ(log.back(), "");
    EXPECT_EQ(fs::file_size(kolma / "bild1.jpg"), 100u);
    EXPECT_EQ(fs::file_size(kolma / "tisch.jpg"), 200u);
    EXPECT_TRUE(fs::exists(kolma / ".versteckt.jpg"));
    EXPECT_FALSE(fs::exists(kolma / "unterordner"));
    EXPECT_EQ(ausgang, Schrittausgang::Fertig);
    // Four files give maximum 4; after the last upload the position is 4 and the text names that
    // file.
    EXPECT_EQ(lauf.Fortschritt().maximum, 4);
    EXPECT_EQ(lauf.Fortschritt().position, 4);
    EXPECT_EQ(lauf.Fortschritt().posText, "Abgleich Datei [tisch.jpg]");
    // The action disconnects itself at the end even though the caller owns the FTPCon.
    EXPECT_FALSE(ftp.Verbunden());
    // This shop type shows no information box after uploading.
    EXPECT_TRUE(lauf.person.Texte("Information").empty());

    // second run: one picture changed, one new, the rest kept
    SchreibeDatei(lauf.Webbild() / "tisch.jpg", 250, 'x');
    SchreibeDatei(lauf.Webbild() / "neu.png", 9);
    // The log only grows, so slicing from the old size leaves only the second run's lines.
    const auto vorher = log.size();
    ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    log = lauf.Log();
    const std::vector<std::string> zweiter(log.begin() + static_cast<long>(vorher), log.end());
    EXPECT_TRUE(Enthaelt(zweiter, ":) Datei unverändert beibehalten : \"bild1.jpg\"")) << Alle(zweiter);
    EXPECT_TRUE(Enthaelt(zweiter, ":) Datei unverändert beibehalten : \".versteckt.jpg\""));
    EXPECT_TRUE(Enthaelt(zweiter, ":) Datei unverändert beibehalten : \"karte.bmp\""));
    EXPECT_TRUE(Enthaelt(zweiter, ":) FTP-Upload veränderte Datei : \"tisch.jpg\""));
    EXPECT_TRUE(Enthaelt(zweiter, ":) FTP-Upload Datei : \"neu.png\""));
    // The real server's listing carries sizes, so no names-only warning appears here.
    EXPECT_FALSE(Enthaelt(zweiter, kWarnungNamen));
    EXPECT_EQ(fs::file_size(kolma / "tisch.jpg"), 250u);
    // Equal content proves the changed file really replaced the old one.
    EXPECT_EQ(LeseDatei(kolma / "tisch.jpg"), LeseDatei(lauf.Webbild() / "tisch.jpg"));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
    EXPECT_EQ(lauf.log.Warnungsanzahl(), 0);
}

// Names match regardless of case: GLEICH.JPG at 30 bytes equals local Gleich.jpg at 30 and is
// kept, while ANDERS.JPG at 31 differs from anders.jpg at 40 and is uploaded again under the
// lower-case name.
TEST_P(Abgleich, GrossgeschriebenerNameAufDemServer) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf;
    Richte(lauf);
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";
    fs::create_directories(kolma);
    SchreibeDatei(kolma / "GLEICH.JPG", 30);
    SchreibeDatei(kolma / "ANDERS.JPG", 31);
    ordner.Freigeben();
    SchreibeDatei(lauf.Webbild() / "Gleich.jpg", 30);
    SchreibeDatei(lauf.Webbild() / "anders.jpg", 40);
    FTPCon ftp;
    UploadArtikelBilderAction(lauf.env, ftp);
    auto log = lauf.Log();
    EXPECT_TRUE(Enthaelt(log, ":) Datei unverändert beibehalten : \"gleich.jpg\"")) << Alle(log);
    EXPECT_TRUE(Enthaelt(log, ":) FTP-Upload veränderte Datei : \"anders.jpg\""));
    // the server tells case apart: the old file stays beside the new one
    EXPECT_EQ(fs::file_size(kolma / "ANDERS.JPG"), 31u);
    EXPECT_EQ(fs::file_size(kolma / "anders.jpg"), 40u);

    // the next run compares with our own lower-case file, not with the old one
    const auto vorher = log.size();
    // Now both ANDERS.JPG (31 bytes) and anders.jpg (40 bytes) exist; the test expects the exact
    // lower-case name to be chosen, so nothing is uploaded.
    UploadArtikelBilderAction(lauf.env, ftp);
    log = lauf.Log();
    const std::vector<std::string> zweiter(log.begin() + static_cast<long>(vorher), log.end());
    EXPECT_TRUE(Enthaelt(zweiter, ":) Datei unverändert beibehalten : \"anders.jpg\"")) << Alle(zweiter);
    EXPECT_EQ(Zaehle(zweiter, ":) FTP-Upload"), 0);
}

// The server file is 2^32 + 10 = 4294967306 bytes; cut to 32 bits that is 10, the same as the
// local file. The expected upload shows sizes are compared at full width.
TEST_P(Abgleich, GroessenMit64Bit) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf;
    Richte(lauf);
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";
    fs::create_directories(kolma);
    // 4 GiB + 10 bytes on the server (sparse), 10 bytes here: equal in 32 bits only
    SchreibeAtomar(kolma / "riesig.tif", "");
    fs::resize_file(kolma / "riesig.tif", (1ULL << 32) + 10);
    ordner.Freigeben();
    SchreibeDatei(lauf.Webbild() / "riesig.tif", 10);
    FTPCon ftp;
    UploadArtikelBilderAction(lauf.env, ftp);
    EXPECT_TRUE(Enthaelt(lauf.Log(), ":) FTP-Upload veränderte Datei : \"riesig.tif\"")) << Alle(lauf.Log());
    EXPECT_EQ(fs::file_size(kolma / "riesig.tif"), 10u);
}

// A local name that holds CR and LF is refused: the error line shows those bytes as \x0D\x0A in
// the lower-cased name. The other files still go up, the step ends Fertig, and opfer.jpg stays, so
// no part of the name reached the server.
TEST_P(Abgleich, SteuerzeichenImLokalenNamen) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf;
    Richte(lauf);
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";
    fs::create_directories(kolma);
    SchreibeDatei(kolma / "opfer.jpg", 3);
    ordner.Freigeben();
    SchreibeDatei(lauf.Webbild() / "a.jpg\r\nDELE opfer.jpg", 4);
    SchreibeDatei(lauf.Webbild() / "b.jpg", 4);
    FTPCon ftp;
    const Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    EXPECT_TRUE(Enthaelt(
        log,
        ":@ Dateiname mit Steuerzeichen. Datei \"a.jpg\\x0D\\x0Adele opfer.jpg\" wurde nicht übertragen"))
        << Alle(log);
    EXPECT_TRUE(Enthaelt(log, ":) FTP-Upload Datei : \"b.jpg\""));
    EXPECT_TRUE(fs::exists(kolma / "opfer.jpg"));
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    EXPECT_EQ(ausgang, Schrittausgang::Fertig);
}

// A folder with the picture's name makes STOR fail. The run aborts, logs the reply, disconnects
// and returns Fehler.
TEST_P(Abgleich, UploadFehlerBeendetDenAbgleich) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf;
    Richte(lauf);
    const fs::path kolma = ordner.Platte() / "shop" / "images" / "kolma";
    // a folder on the server carries the name of a picture
    fs::create_directories(kolma / "konflikt.jpg");
    ordner.Freigeben();
    SchreibeDatei(lauf.Webbild() / "konflikt.jpg", 12345);
    FTPCon ftp;
    const Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    EXPECT_TRUE(Enthaelt(log, ":@ Artikelbilder-Abgleich abgebrochen. Fehler bei der Übertragung"))
        << Alle(log);
    // The prefix "55" accepts any 55x reply, since servers differ in the exact code.
    EXPECT_EQ(Zaehle(log, "   Meldung : STOR konflikt.jpg : 55"), 1) << Alle(log);
    EXPECT_TRUE(Enthaelt(log, ":) Verbunden mit FTP-Server getrennt"));
    EXPECT_FALSE(ftp.Verbunden());
    EXPECT_EQ(ausgang, Schrittausgang::Fehler);
    // counted and shown once: the failure does not leave the step
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    EXPECT_EQ(lauf.person.Texte("Fehler").size(), 1u);
}

TEST_P(Abgleich, XtCommerceBitmapsUndHinweis) {
    const FtpOrdner& ordner = Ordner();
    // Shop type 2 with a Bildpfad: pictures go to Bildpfad, and the wrong Startpfad folder is
    // never created.
    TestLauf lauf(2);
    lauf.SchreibeFtp(Server());
    lauf.Ini().SchreibeText("FTP", "Startpfad", ordner.Ftp() + "/falsch/");
    lauf.Ini().SchreibeText("FTP", "Bildpfad", ordner.Ftp() + "/media/images/original/");
    // Silent mode is on, yet the information box is still expected.
    lauf.env.still = true;  // the box comes in silent mode too
    SchreibeDatei(lauf.Webbild() / "Logo.BMP", 10);
    SchreibeDatei(lauf.Webbild() / "a.jpg", 11);
    SchreibeDatei(lauf.Webbild() / "b.jpg", 12);
    const fs::path original = ordner.Platte() / "media" / "images" / "original";

    FTPCon ftp;
    UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    EXPECT_TRUE(Enthaelt(log,
                         ":@ Bitmaps können in xtCommerce nicht verarbeitet werden. Datei \"logo.bmp\" wurde "
                         "nicht übertragen"))
        << Alle(log);
    EXPECT_FALSE(fs::exists(original / "logo.bmp"));
    EXPECT_TRUE(fs::exists(original / "a.jpg"));
    EXPECT_TRUE(fs::exists(original / "b.jpg"));
    EXPECT_FALSE(fs::exists(ordner.Platte() / "falsch"));
    // the skipped bitmap does not advance the bar
    EXPECT_EQ(lauf.Fortschritt().maximum, 3);
    EXPECT_EQ(lauf.Fortschritt().position, 2);
    // The number in the box is the count of files uploaded in this run, 2 here.
    EXPECT_EQ(lauf.person.Texte("Information"),
              std::vector<std::string>{
                  "Hinweis :\r\nEs wurden 2 Bilddateien übertragen. \r\n\r\n"
                  "Um diese Bilder den Artikeln zuzuweisen führen Sie folgende Schritte aus :\r\n"
                  " 1. Im Webshop als Administrator einloggen\r\n"
                  " 2. Wählen Sie Module -> XT-Module\r\n"
                  " 3. Starten Sie XT-Imageprocessing\r\n"
                  "Die Artikelbilder werden dann automatisch angepasst."});

    // nothing uploaded: no box
    lauf.person.protokoll.clear();
    UploadArtikelBilderAction(lauf.env, ftp);
    EXPECT_TRUE(lauf.person.Texte("Information").empty());
}

// Without a Bildpfad this shop type falls back to start path plus images/kolma/, and it still
// shows one information box.
TEST_P(Abgleich, XtCommerceOhneBildpfadWieOsCommerce) {
    const FtpOrdner& ordner = Ordner();
    TestLauf lauf(2);
    Richte(lauf);
    SchreibeDatei(lauf.Webbild() / "a.jpg", 11);
    FTPCon ftp;
    UploadArtikelBilderAction(lauf.env, ftp);
    EXPECT_TRUE(fs::exists(ordner.Platte() / "shop" / "images" / "kolma" / "a.jpg"));
    EXPECT_EQ(lauf.person.Texte("Information").size(), 1u);
}

// Builds the cross product of server names and the two modes; test names end in "_passiv" or
// "_aktiv".
INSTANTIATE_TEST_SUITE_P(Transporte, Abgleich,
                         ::testing::Combine(::testing::ValuesIn(test::Bildservernamen()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) ? "_passiv" : "_aktiv");
                         });

// This scripted server lists names only. Existing names, matched without regard to case, are kept
// whatever their size: vorhanden.jpg stays 1 byte against 50 locally. Only neu.jpg is uploaded,
// and exactly one warning is counted.
TEST(AbgleichNamen, ServerMitUnlesbarerListe) {
    TempOrdner wurzel;
    SkriptServer server(wurzel.Pfad(), {"--namensliste"});
    const fs::path kolma = wurzel.Pfad() / "images" / "kolma";
    fs::create_directories(kolma);
    SchreibeDatei(kolma / "vorhanden.jpg", 1);
    SchreibeDatei(kolma / "GROSS.JPG", 1);
    TestLauf lauf;
    lauf.SchreibeFtp(server.Einstellungen(false));
    SchreibeDatei(lauf.Webbild() / "vorhanden.jpg", 50);
    SchreibeDatei(lauf.Webbild() / "gross.jpg", 50);
    SchreibeDatei(lauf.Webbild() / "neu.jpg", 50);

    FTPCon ftp;
    UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    // No Startpfad is set, so the relative "images/kolma/" is entered from the server root.
    EXPECT_TRUE(Enthaelt(log, ":) Wechsle in FTP-Verzeichnis : \"/images/kolma\"")) << Alle(log);
    EXPECT_TRUE(Enthaelt(log, kWarnungNamen));
    EXPECT_TRUE(Enthaelt(log, kNurNamen));
    // present by name (without regard to case): kept whatever the size
    EXPECT_TRUE(Enthaelt(log, ":) Datei unverändert beibehalten : \"vorhanden.jpg\""));
    EXPECT_TRUE(Enthaelt(log, ":) Datei unverändert beibehalten : \"gross.jpg\""));
    EXPECT_TRUE(Enthaelt(log, ":) FTP-Upload Datei : \"neu.jpg\""));
    EXPECT_EQ(fs::file_size(kolma / "vorhanden.jpg"), 1u);
    EXPECT_EQ(fs::file_size(kolma / "neu.jpg"), 50u);
    EXPECT_EQ(lauf.log.Warnungsanzahl(), 1);
}

// One row per case: the Bildtransfer flag, silent mode, the scripted answer, whether a question is
// expected, and whether a.jpg should reach the server.
struct Fragefall {
    const char* name;
    bool bildtransfer;
    bool still;
    std::optional<bool> antwort;  // empty: no person (the safe answer)
    bool gefragt;
    bool abgeglichen;
};

class AbgleichFrage : public ::testing::TestWithParam<Fragefall> {};

TEST_P(AbgleichFrage, FrageVorDemAbgleich) {
    KOLMA_BRAUCHT_FTP();
    const auto& f = GetParam();
    FtpOrdner ordner;
    TestLauf lauf;
    lauf.SchreibeFtp(TestFtpEinstellungen(true));
    lauf.Ini().SchreibeText("FTP", "Startpfad", ordner.Ftp() + "/");
    lauf.Ini().SchreibeBool("FTP", "Bildtransfer", f.bildtransfer);
    lauf.env.still = f.still;
    // An answer is queued only when the row has one; an empty queue means no person answers.
    if (f.antwort) lauf.person.antworten.push_back(*f.antwort);
    SchreibeDatei(lauf.Webbild() / "a.jpg", 11);

    FTPCon ftp;
    const Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    const auto fragen = lauf.person.Texte("Frage");
    EXPECT_EQ(fragen.size(), f.gefragt ? 1u : 0u);
    if (f.gefragt) {
        EXPECT_EQ(fragen[0], "Sollen die Artikelbilder mit dem \r\nShopsystem abgeglichen werden ?");
    }
    // a.jpg exists on the server exactly when the row expects the synchronisation to run.
    EXPECT_EQ(fs::exists(ordner.Platte() / "images" / "kolma" / "a.jpg"), f.abgeglichen);
    const auto log = lauf.Log();
    // When declined, the log holds only the begin line and the cancel line: no connection is made,
    // and the step still ends Fertig.
    if (!f.abgeglichen) {
        EXPECT_EQ(log, (std::vector<std::string>{":) Beginne ArtikelBilder-Abgleich...",
                                                 ":) Artikelbilderabgleich auf Benutzerwunsch abgebrochen"}));
        EXPECT_EQ(ausgang, Schrittausgang::Fertig);  // declined: the step is done
    } else {
        EXPECT_EQ(ausgang, Schrittausgang::Fertig);
    }
}

// Without Bildtransfer there is no question and it runs; "Ja" runs; "Nein" and a missing person
// are asked and skip; silent mode asks nothing and runs.
INSTANTIATE_TEST_SUITE_P(Faelle, AbgleichFrage,
                         ::testing::Values(Fragefall{"ohneBildtransfer", false, false, std::nullopt, false,
                                                     true},
                                           Fragefall{"Ja", true, false, true, true, true},
                                           Fragefall{"Nein", true, false, false, true, false},
                                           Fragefall{"ohnePerson", true, false, std::nullopt, true, false},
                                           Fragefall{"still", true, true, std::nullopt, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five lines: begin, connect error, server reply, abort, empty line. Both the connect error and
// the abort count, so there are 2 errors and the result is Fehler.
TEST(AbgleichOhne, KeineVerbindung) {
    KOLMA_BRAUCHT_FTP();
    TestLauf lauf;
    FtpEinstellungen e = TestFtpEinstellungen(true);
    e.passwort = "falsch";
    lauf.SchreibeFtp(e);
    FTPCon ftp;
    const Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 5u) << Alle(log);
    EXPECT_EQ(log[1], ":@ Fehler beim Verbinden zum FTP-Server");
    EXPECT_EQ(log[3], ":@ Artikelbilder-Abgleich abgebrochen. Verbindung zum FTP-Server nicht möglich.");
    EXPECT_EQ(log[4], "");
    EXPECT_EQ(ausgang, Schrittausgang::Fehler);
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);
}

// Shop type 3 has no picture folder: the action connects, disconnects and reports completion, so
// a.jpg is never uploaded.
TEST(AbgleichOhne, VirtueMartVerbindetNurUndTrennt) {
    KOLMA_BRAUCHT_FTP();
    TestLauf lauf(3);
    lauf.SchreibeFtp(TestFtpEinstellungen(true));
    SchreibeDatei(lauf.Webbild() / "a.jpg", 11);
    FTPCon ftp;
    const Schrittausgang ausgang = UploadArtikelBilderAction(lauf.env, ftp);
    const auto log = lauf.Log();
    ASSERT_EQ(log.size(), 5u) << Alle(log);
    EXPECT_EQ(log[1], ":) Verbunden mit FTP-Server");
    EXPECT_EQ(log[2], ":) Verbunden mit FTP-Server getrennt");
    EXPECT_TRUE(BeginntMit(log[3], ":) Artikelbilder-Abgleich abgeschlossen. - Zeit : "));
    EXPECT_EQ(ausgang, Schrittausgang::Fertig);
}

// The walk enters an existing folder whatever its case ("images" goes into "Images"), creates only
// the missing "kolma", and never makes a second "images".
TEST(PfadWanderung, LegtFehlendeOrdnerAnUndFolgtDerSchreibweise) {
    KOLMA_BRAUCHT_FTP();
    FtpOrdner ordner;
    fs::create_directories(ordner.Platte() / "Images");
    FTPCon ftp;
    ftp.Verbinde(TestFtpEinstellungen(true));
    ftp.Cwd("/");

    BetreteFtpPfad(ftp, ordner.Ftp() + "/images/kolma/");
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp() + "/Images/kolma");
    EXPECT_FALSE(test::HatEintrag(ordner.Platte(), "images"));
    EXPECT_TRUE(fs::is_directory(ordner.Platte() / "Images" / "kolma"));

    // "//" returns to the root; without a leading "/" the walk starts where it is
    BetreteFtpPfad(ftp, "a/b//" + ordner.Ftp().substr(1) + "/c");
    EXPECT_EQ(ftp.Pwd(), ordner.Ftp() + "/c");
    EXPECT_TRUE(fs::is_directory(ordner.Platte() / "Images" / "kolma" / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(ordner.Platte() / "c"));
}

// Without Startpfad the first two shop types get the relative "images/kolma/" and the third gets
// none; a Startpfad is placed in front, while the second type uses Bildpfad as it stands.
TEST(Bildordner, NachShoptyp) {
    TempOrdner o;
    const IniDatei ini(o.Pfad() / "s.INI");
    EXPECT_EQ(EntfernterBildordner(ini, Shoptyp::OsCommerce), "images/kolma/");
    EXPECT_EQ(EntfernterBildordner(ini, Shoptyp::XtCommerce), "images/kolma/");
    EXPECT_EQ(EntfernterBildordner(ini, Shoptyp::VirtueMart), std::nullopt);
    ini.SchreibeText("FTP", "Startpfad", "/shop/");
    ini.SchreibeText("FTP", "Bildpfad", "/bilder/");
    EXPECT_EQ(EntfernterBildordner(ini, Shoptyp::OsCommerce), "/shop/images/kolma/");
    EXPECT_EQ(EntfernterBildordner(ini, Shoptyp::XtCommerce), "/bilder/");
}

}  // namespace
}  // namespace kolma
