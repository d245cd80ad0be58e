// KOLMASHOP started as a real process on an installed KOLMA folder, headless.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Text.h"
#include "core/plattform/Prozess.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {
// Reads one file from the installation's OSC Log folder. A missing file gives the text "<fehlt>"
// instead of an empty optional, so the find checks on it fail with a message rather than crash.
std::string Log(const KolmaInstallation& k, const std::string& name) {
    return LeseDatei(k.Osc() / "Log" / name).value_or("<fehlt>");
}
}  // namespace

// One argument and four arguments are both refused with exit code 2 and the same message on
// standard error. Only the one-argument run writes the count line to KOLMASHOP.LOG; the
// four-argument run leaves no such file behind.
TEST(KolmashopProgramm, Parameterzahlen) {
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    // The program runs as a separate process without a person, so its error text lands on standard
    // error, which the result holds as fehlerAusgabe.
    const auto eins = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_1"}, OhnePerson());
    EXPECT_EQ(eins.exitCode, 2);
    EXPECT_NE(eins.fehlerAusgabe.find("Fehler: Falsche Parameteranzahl !\n"), std::string::npos);
    // Standard error ends its line with "\n" while the log ends with "\r\n": log files are written
    // with CR LF line ends.
    EXPECT_NE(Log(k, "KOLMASHOP.LOG").find(" : Falsche Parameterzahl\r\n"), std::string::npos);

    // Removing the Log folder between the runs makes the later absence check see only what the
    // four-argument run wrote.
    fs::remove_all(k.Osc() / "Log");
    const auto vier = StarteProgramm(k.Programm("KOLMASHOP"), {"a", "b", "c", "d"}, OhnePerson());
    EXPECT_EQ(vier.exitCode, 2);
    EXPECT_NE(vier.fehlerAusgabe.find("Fehler: Falsche Parameteranzahl !\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(k.Osc() / "Log" / "KOLMASHOP.LOG"));
}

// The usage text on request (exit 0, nothing logged) and after an argument
// error (standard error, exit 2), for both programs.
TEST(KolmashopProgramm, AufrufUndArgumentfehler) {
    // Each case gives the program, its arguments, the expected exit code and the start of the
    // error text. Every case runs in a fresh installation so no log of an earlier case can satisfy
    // a check.
    const struct {
        std::string programm;
        std::vector<std::string> argumente;
        int exitCode;
        std::string meldung;  // on standard error; empty: the usage goes to standard output
    } faelle[] = {
        {"KOLMASHOP", {"--help"}, 0, ""},
        {"KOLMASHOP", {"-h"}, 0, ""},
        {"KOLMASHOP", {"/?"}, 0, ""},
        {"KOLMASHOPAU", {"--help"}, 0, ""},
        {"KOLMASHOPAU", {"-h"}, 0, ""},
        {"KOLMASHOPAU", {"/?"}, 0, ""},
        {"KOLMASHOP", {"AE_1"}, 2, "Fehler: Falsche Parameteranzahl !\n"},
        {"KOLMASHOP",
         {"AE_1", "XYZ", "Shop"},
         2,
         "Fehler: Die Modusbuchstaben \"XYZ\" nennen keinen Schritt"},
        {"KOLMASHOP", {"AE_1", "S"}, 2, "Fehler: Die Modusbuchstaben \"S\" nennen keinen Schritt"},
        {"KOLMASHOPAU", {"--jetzt"}, 2, "Fehler: Unbekanntes Argument \"--jetzt\".\n"},
        {"KOLMASHOPAU", {"--once", "--headless"}, 2, "Fehler: Zu viele Argumente.\n"},
    };
    for (const auto& fall : faelle) {
        // The trace names the program and its first argument, which tells the eleven cases apart
        // when one fails.
        SCOPED_TRACE(fall.programm + " " + (fall.argumente.empty() ? "" : fall.argumente[0]));
        TempOrdner t;
        KolmaInstallation k(t.Pfad());
        const auto r = StarteProgramm(k.Programm(fall.programm), fall.argumente, OhnePerson());
        EXPECT_EQ(r.exitCode, fall.exitCode) << r.fehlerAusgabe;
        // Both the help text and the error output contain the usage starting with this line. The
        // same prefix is therefore checked at the start of standard output in the help case and
        // searched for on standard error in the error case.
        const std::string aufruf = "Aufruf:\n  " + fall.programm + " ";
        if (fall.meldung.empty()) {
            EXPECT_TRUE(BeginntMit(r.standardAusgabe, aufruf)) << r.standardAusgabe;
            EXPECT_NE(r.standardAusgabe.find("Exitcodes"), std::string::npos);
            EXPECT_EQ(r.fehlerAusgabe, "");
            // A help request must not create the Log folder at all, not even an empty one.
            EXPECT_FALSE(fs::exists(k.Osc() / "Log"));
        } else {
            // On an argument error the message comes first and the usage after it, both on
            // standard error; standard output stays empty.
            EXPECT_TRUE(BeginntMit(r.fehlerAusgabe, fall.meldung)) << r.fehlerAusgabe;
            EXPECT_NE(r.fehlerAusgabe.find(aufruf), std::string::npos) << r.fehlerAusgabe;
            EXPECT_EQ(r.standardAusgabe, "");
        }
    }
}

// In "KXZ" only K names a step, so the run goes ahead (exit 0). X and Z are reported as one
// warning listing just those two characters, after the header and the shop line.
TEST(KolmashopProgramm, LaufMitUnbekanntenBuchstabenSchreibtDenKopf) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    // SchreibeShop creates the shop file "Mein Shop" pointing at the test database, so the third
    // argument finds it.
    k.SchreibeShop("Mein Shop", db.Daten());
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_1", "KXZ", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    // the header as it always was, then the shop and the warning about the letters that name nothing
    const auto zeilen = *LeseZeilen(k.Osc() / "Log" / "ae_1.LOG");
    // The six header lines, the shop line and the warning line must all exist before zeilen[7] is
    // read.
    ASSERT_GE(zeilen.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(zeilen.begin(), zeilen.begin() + 6),
        (std::vector<std::string>{"KOLMASHOP II V.2.2.1.0", "Programmpfad : " + k.Osc().string(),
                                  " Parameter 1 : AE_1", " Parameter 2 : KXZ", " Parameter 3 : Mein Shop",
                                  "==============================================="}));
    // Lines start with a marker for their kind; the checks here pair ":)  " with information and
    // ":|  " with warnings, and other tests pair ":@  " with errors.
    EXPECT_TRUE(BeginntMit(zeilen[6], ":)  ")) << zeilen[6];
    EXPECT_TRUE(zeilen[6].ends_with(" : Webshop : Mein Shop")) << zeilen[6];
    EXPECT_TRUE(BeginntMit(zeilen[7], ":|  ")) << zeilen[7];
    EXPECT_NE(zeilen[7].find("\"KXZ\" enthalten unbekannte Zeichen (XZ)"), std::string::npos) << zeilen[7];
    // the opening went to KOLMASHOP.LOG
    const std::string kopf = Log(k, "KOLMASHOP.LOG");
    EXPECT_NE(kopf.find(":)  "), std::string::npos);
    // The literal is split right after the hex escape because a \x escape takes every following
    // hex digit, and the "ff" would otherwise become part of it.
    EXPECT_NE(kopf.find(" : \xD6"
                        "ffne Datenbank...\r\n"),
              std::string::npos);
    EXPECT_NE(kopf.find(" : Verbindung zu MySQL-Server hergestellt.\r\n"), std::string::npos);
}

// Without a person the summary on standard error names each failed step with
// its cause: for a refused FTP login the server's own answer.
TEST(KolmashopProgramm, ZusammenfassungNenntDieUrsachen) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_FTP();
    TestDatenbank db("osc");
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    const fs::path ini = k.SchreibeShop("Shop", db.Daten());
    const FtpTestDaten ftp = *TestFtp();
    IniDatei shop(ini);
    shop.SchreibeText("FTP", "Server", ftp.host);
    shop.SchreibeText("FTP", "Port", std::to_string(ftp.port));
    shop.SchreibeText("FTP", "User", ftp.benutzer);
    // Server, port and user are the real test server's, only the password is wrong. The server
    // therefore refuses the login, and its 530 reply becomes the cause named for the pictures
    // step.
    shop.SchreibeText("FTP", "Passwort", "falsches-passwort");
    // Mode "AS" selects the article upload and the pictures; exit code 1 here means the run
    // completed but steps failed.
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_3", "AS", "Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 1) << r.fehlerAusgabe;
    // the upload without its transfer file, the pictures without a login
    const auto ursache = [&](const std::string& schritt) {
        const std::string anfang = "Ursache: \"" + schritt + "\" fehlgeschlagen : ";
        const auto zeile = r.fehlerAusgabe.find(anfang);
        if (zeile == std::string::npos) return std::string("<fehlt>");
        const auto ende = r.fehlerAusgabe.find('\n', zeile);
        return r.fehlerAusgabe.substr(zeile + anfang.size(), ende - zeile - anfang.size());
    };
    EXPECT_NE(ursache("Upload Artikel").find("ae_3.TXT\" kann nicht ge"), std::string::npos)
        << r.fehlerAusgabe;
    const std::string bilder = ursache("Upload Artikelbilder");
    EXPECT_NE(bilder.find("Anmeldung fehlgeschlagen : 530 "), std::string::npos) << r.fehlerAusgabe;
    // The wrong password must not be echoed back in the cause text.
    EXPECT_EQ(bilder.find("falsches-passwort"), std::string::npos) << bilder;
    // the summary comes before the result line
    EXPECT_LT(r.fehlerAusgabe.find("Ursache: "), r.fehlerAusgabe.find("Ergebnis: Es sind "));
}

// Step A of the real program with the pictures over FTPS (vsftpd takes nothing
// else): the pictures arrive, and the step is no cause of the run's failure
// (the article upload is, as the run has no transfer file).
TEST(KolmashopProgramm, BilderUeberFtps) {
    KOLMA_BRAUCHT_DB();
    // getenv gives null for an unset variable; this turns that into an empty string, so an unset
    // host leads to the skip below.
    const auto umgebung = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    if (umgebung("KOLMA_TEST_FTPS_HOST").empty())
        GTEST_SKIP() << "KOLMA_TEST_FTPS_* not set (scripts/services.sh)";
    TestDatenbank db("osc");
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    // The target folder carries this process's number, so concurrent test processes do not upload
    // into the same place. It is cleared before the run and again at the end.
    const std::string ordner = "kt_e2e_" + std::to_string(EigeneProzessnummer());
    const fs::path ziel = fs::path(umgebung("KOLMA_TEST_FTPS_ROOT")) / ordner;
    fs::remove_all(ziel);
    IniDatei shop(k.SchreibeShop("Shop", db.Daten()));
    shop.SchreibeText("FTP", "Protokoll", "FTPS");
    shop.SchreibeText("FTP", "Server", umgebung("KOLMA_TEST_FTPS_HOST"));
    shop.SchreibeText("FTP", "Port", umgebung("KOLMA_TEST_FTPS_PORT"));
    shop.SchreibeText("FTP", "User", umgebung("KOLMA_TEST_FTPS_USER"));
    shop.SchreibeText("FTP", "Passwort", umgebung("KOLMA_TEST_FTPS_PASSWORD"));
    shop.SchreibeText("FTP", "Zertifikat", umgebung("KOLMA_TEST_FTPS_CA"));
    // Startpfad points the upload into the test's own folder; the pictures are expected under
    // images/kolma inside it.
    shop.SchreibeText("FTP", "Startpfad", "/" + ordner + "/");
    // The source names are "Tisch.JPG" and "stuhl.png". The checks below expect them on the server
    // in lower case with their bytes unchanged, 5000 and 700 bytes.
    SchreibeAtomar(k.Kolma() / "WEBBILD" / "Tisch.JPG", std::string(5000, 't'));
    SchreibeAtomar(k.Kolma() / "WEBBILD" / "stuhl.png", std::string(700, 's'));

    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_5", "AS", "Shop"}, OhnePerson());
    const std::string log = Log(k, "ae_5.LOG");
    const fs::path bilder = ziel / "images" / "kolma";
    EXPECT_EQ(LeseDatei(bilder / "tisch.jpg"), std::string(5000, 't')) << log;
    EXPECT_EQ(LeseDatei(bilder / "stuhl.png"), std::string(700, 's'));
    EXPECT_NE(log.find(" : FTP-Upload Datei : \"tisch.jpg\"\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" : Artikelbilder-Abgleich abgeschlossen. - Zeit : "), std::string::npos) << log;
    EXPECT_NE(r.fehlerAusgabe.find("Ursache: \"Upload Artikel\" fehlgeschlagen"), std::string::npos)
        << r.fehlerAusgabe;
    EXPECT_EQ(r.fehlerAusgabe.find("\"Upload Artikelbilder\" fehlgeschlagen"), std::string::npos)
        << r.fehlerAusgabe;
    // The FTPS password taken from the environment must not appear anywhere in the run's log.
    EXPECT_EQ(log.find(umgebung("KOLMA_TEST_FTPS_PASSWORD")), std::string::npos);
    fs::remove_all(ziel);
}

// A shop name that names no file, without a person: with one shop the run
// takes it and says so; with several it names the shops and does nothing.
TEST(KolmashopProgramm, UnbekannterShopname) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    const struct {
        std::vector<std::string> shops;
        int exitCode;
        std::string meldung;  // on standard error (UTF-8)
        std::string log;      // the log that holds it as a line of its own
    } faelle[] = {
        {{"Mein Shop"},
         0,
         "Warnung: Der Webshop \"Mein Shopp\" wurde nicht gefunden (keine Datei ",
         "ae_4.LOG"},
        {{"Mein Shop", "Zweiter"},
         2,
         "Fehler: Der Webshop \"Mein Shopp\" wurde nicht gefunden (keine Datei ",
         "KOLMASHOP.LOG"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.shops.size());
        TempOrdner t;
        KolmaInstallation k(t.Pfad());
        for (const auto& shop : fall.shops) k.SchreibeShop(shop, db.Daten());
        // "Mein Shopp" differs from the written shop name by one letter, so it names no shop file.
        const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_4", "R", "Mein Shopp"}, OhnePerson());
        EXPECT_EQ(r.exitCode, fall.exitCode) << r.fehlerAusgabe;
        const auto anfang = r.fehlerAusgabe.find(fall.meldung);
        ASSERT_NE(anfang, std::string::npos) << r.fehlerAusgabe;
        // Cuts the message out up to its line end, so the suffix and content checks see only that
        // one line.
        const std::string zeile = r.fehlerAusgabe.substr(anfang, r.fehlerAusgabe.find('\n', anfang) - anfang);
        if (fall.exitCode == 0) {
            EXPECT_TRUE(zeile.ends_with("Der Lauf verwendet den Webshop \"Mein Shop\".")) << zeile;
            EXPECT_NE(Log(k, fall.log).find(":|  "), std::string::npos);
        } else {
            EXPECT_NE(zeile.find("Vorhandene Webshops : \"Mein Shop\", \"Zweiter\"."), std::string::npos)
                << zeile;
            // The error text lists the existing shops and contains no "dritten Parameter" wording.
            EXPECT_EQ(r.fehlerAusgabe.find("dritten Parameter"), std::string::npos) << r.fehlerAusgabe;
            EXPECT_NE(Log(k, fall.log).find(":@  "), std::string::npos);
            // With several shops the run stops before its own log is created; the error goes to
            // KOLMASHOP.LOG only.
            EXPECT_FALSE(fs::exists(k.Osc() / "Log" / "ae_4.LOG"));
        }
        EXPECT_NE(Log(k, fall.log).find("Der Webshop \"Mein Shopp\" wurde nicht gefunden"),
                  std::string::npos);
    }
}

// A server name under ".invalid" cannot be resolved, so opening the database fails before any step
// and the run ends with exit code 2.
TEST(KolmashopProgramm, FalscherServername) {
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.benutzer = "kolma";
    falsch.passwort = "streng-geheim";
    k.SchreibeShop("Shop", falsch);
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_2", "AS", "Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 2);
    // The doubled backslashes match the two characters \r and \n in the text, not real line
    // breaks. The port 3306 appears although falsch sets none.
    EXPECT_NE(r.fehlerAusgabe.find("Fehler: Verbindung zu Datenbank konnte nicht hergestellt "
                                   "werden.\\r\\nServer kein-server.invalid, Port 3306\\r\\n"),
              std::string::npos)
        << r.fehlerAusgabe;
    // Neither standard error nor either log may contain the password written into the shop file.
    EXPECT_EQ(r.fehlerAusgabe.find("streng-geheim"), std::string::npos);
    const auto zeilen = *LeseZeilen(k.Osc() / "Log" / "KOLMASHOP.LOG");
    // the information lines of the failed opening (the connection's own "before connecting"
    // line among them), the last one empty; our error line is in the run's own log
    ASSERT_EQ(zeilen.size(), 5u);
    EXPECT_NE(zeilen[0].find(" : \xD6"
                             "ffne Datenbank..."),
              std::string::npos);
    EXPECT_NE(zeilen[1].find(" : Stelle Verbindung zu MySQL-Server her..."), std::string::npos);
    EXPECT_TRUE(BeginntMit(zeilen[2], ":)  "));  // the client's own message
    EXPECT_NE(zeilen[3].find(" : Fehler beim \xD6"
                             "ffnen der Datenbank"),
              std::string::npos);
    EXPECT_EQ(zeilen[4], "");
    const std::string lauf = Log(k, "ae_2.LOG");
    // The error line of the failed opening is written to the run's own log ae_2.LOG, while
    // KOLMASHOP.LOG keeps the information lines.
    EXPECT_NE(lauf.find(":@  "), std::string::npos) << lauf;
    EXPECT_EQ(lauf.find("streng-geheim"), std::string::npos);
    EXPECT_EQ(Log(k, "KOLMASHOP.LOG").find("streng-geheim"), std::string::npos);
}
