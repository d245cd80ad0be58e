// The real KOLMASHOP without a person on a generated KOLMA folder: mode A
// uploads the transfer file; a file of a wrong column count changes nothing.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/plattform/Prozess.h"
#include "tests/support/Prozess.h"
#include "tests/upload/UploadTesthilfe.h"
#include "upload/Transferdatei.h"

namespace kolma {
namespace {

using namespace kolma::test;

// The constructor's kolma(ordner.Pfad()) depends on ordner being built first. The declaration
// order of db, ordner and kolma below guarantees that, so keep that order.
struct Installation {
    Installation() : db("xtc"), kolma(ordner.Pfad()) {
        // SchreibeShop returns the path of the shop's INI file, which the following lines adjust.
        const IniDatei ini(kolma.SchreibeShop("Mein Shop", db.Daten(), 2));
        // Steuer1 and Steuer2 are set to 1 and 2, matching the tax classes the first test expects:
        // 1 for the default rate and 2 for the article with Mwst 7.
        ini.SchreibeInt("Setup", "Steuer1", 1);
        ini.SchreibeInt("Setup", "Steuer2", 2);
        // Set to 0 here. The third test switches it to 1 once its shop holds articles.
        ini.SchreibeInt("Setup", "Inaktive Artikel", 0);
        ini.SchreibeBool("FTP", "Bildtransfer", true);  // without a person: no picture synchronisation
    }
    void SchreibeDatei(const std::string& name, int spalten, const std::vector<Artikelwerte>& artikel) const {
        // The file is placed in WEBEXP under the run's name, and Starte passes that name without
        // the extension.
        SchreibeAtomar(kolma.Kolma() / "WEBEXP" / name, Transfertext(spalten, artikel));
    }
    ProzessErgebnis Starte(const std::string& lauf) const {
        // The arguments are the run name, mode A and the shop name. OhnePerson starts the program
        // without a person.
        return StarteProgramm(kolma.Programm("KOLMASHOP"), {lauf, "A", "Mein Shop"}, OhnePerson());
    }
    std::string Log(const std::string& name) const {
        // When the log is missing, a visible marker comes back instead of an empty text, so every
        // find on it fails and the failure output shows why.
        return LeseDatei(kolma.Osc() / "Log" / name).value_or("<fehlt>");
    }
    // Each product row becomes one text with fields joined by "|" and NULL written out, ordered by
    // products_id. Two snapshots of the whole table can then be compared with one EXPECT_EQ.
    std::vector<std::string> Artikel() {
        std::vector<std::string> r;
        for (const auto& z : db.Con().Abfrage("SELECT * FROM products ORDER BY products_id").zeilen) {
            std::string t;
            for (const auto& f : z) t += (f ? *f : "NULL") + "|";
            r.push_back(t);
        }
        return r;
    }

    TestDatenbank db;
    TempOrdner ordner;
    KolmaInstallation kolma;
};

TEST(UploadProgramm, HeadlessModeAUploadsTheTransferFileAndExitsWithoutErrors) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    // This is an ASSERT because without the built program none of the checks below can run.
    ASSERT_TRUE(fs::exists(i.kolma.Programm("KOLMASHOP")));
    i.SchreibeDatei("AE_11121530.txt", 33,
                    {Artikelzeile("A-1"), Artikelzeile("A-2", {{Spalte::Mwst, "7"}}), Artikelzeile("A-3")});

    // The log name is the run name in lower case with ".LOG", as in i.Log below.
    const auto r = i.Starte("AE_11121530");
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    const std::string log = i.Log("ae_11121530.LOG");
    // ":@" is what the third test searches for as the start of an error line, so this check means
    // the log has no error line.
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
    EXPECT_NE(log.find("Artikelexport : Anzahl der Datenspalten : 33"), std::string::npos) << log;
    // The log writes ü as the single byte 0xFC, while the program's error output checked further
    // down carries it as the UTF-8 pair 0xC3 0xBC.
    EXPECT_NE(log.find("SQL-Ausf\xFChrung abgeschlossen"), std::string::npos) << log;
    EXPECT_EQ(
        i.db.Con()
            .Abfrage("SELECT GROUP_CONCAT(products_model, ':', products_tax_class_id, ':', products_status "
                     "ORDER BY products_id) AS a FROM products")
            .Text(0, "a"),
        "A-1:1:1,A-2:2:1,A-3:1:1");
    // Three articles in two languages give six description rows.
    EXPECT_EQ(i.db.Con().Abfrage("SELECT COUNT(*) AS n FROM products_description").Zahl(0, "n"), 6);
    EXPECT_FALSE(
        IniDatei(ShopPfad(i.kolma.Osc(), "Mein Shop")).LeseText("Autoupload", "Letzter Upload").empty());
    EXPECT_TRUE(fs::exists(i.kolma.Osc() / "KOLMASHOP.SQL"));
    EXPECT_FALSE(fs::is_empty(i.kolma.Osc() / "Sicherungen"));

    // A file of a wrong column count: the message, and the shop stays as it was.
    const auto vorher = i.Artikel();
    // Two extra fields are inserted just before the line's last two characters. The file then has
    // 35 columns instead of 33, which the log reports as "Anzahl der Datenspalten : 35".
    std::string zeile = Transferzeile(33, Artikelzeile("A-1", {{Spalte::Bestand, "99"}}));
    zeile.insert(zeile.size() - 2, ";\"x\";\"y\"");
    SchreibeAtomar(i.kolma.Kolma() / "WEBEXP" / "AE_11121531.txt", zeile);
    const auto falsch = i.Starte("AE_11121531");
    EXPECT_NE(falsch.fehlerAusgabe.find("Fehler: Die Anzahl der \xC3\xBC"
                                        "bertragenen Spalten stimmt nicht mit den "
                                        "Vorgaben \xC3\xBC"
                                        "berein."),
              std::string::npos)
        << falsch.fehlerAusgabe;
    // The whole products table must match the snapshot taken before the faulty run.
    EXPECT_EQ(i.Artikel(), vorher);
    EXPECT_NE(i.Log("ae_11121531.LOG").find("Artikelexport : Anzahl der Datenspalten : 35"),
              std::string::npos);
}

// The shop's database reached only through the SSH tunnel ("localhost" names
// it as the SSH server sees it; here the client would look for a local socket
// that does not exist) and the pictures over SFTP, in one unattended run.
TEST(UploadProgramm, DatenbankDurchSshTunnelUndBilderUeberSftp) {
    KOLMA_BRAUCHT_DB();
    // An unset variable yields an empty text, which the skip check below relies on.
    const auto umgebung = [](const char* name) {
        const char* w = std::getenv(name);
        return std::string(w ? w : "");
    };
    if (umgebung("KOLMA_TEST_SSH_HOST").empty())
        GTEST_SKIP() << "KOLMA_TEST_SSH_* not set (scripts/services.sh)";
    Installation i;
    const IniDatei ini(ShopPfad(i.kolma.Osc(), "Mein Shop"));
    ini.SchreibeText("Verbindung", "Server", "localhost");
    ini.SchreibeBool("SSH", "Aktiv", true);
    ini.SchreibeText("SSH", "Server", umgebung("KOLMA_TEST_SSH_HOST"));
    ini.SchreibeText("SSH", "Port", umgebung("KOLMA_TEST_SSH_PORT"));
    ini.SchreibeText("SSH", "User", umgebung("KOLMA_TEST_SSH_USER"));
    ini.SchreibeText("SSH", "Passwort", umgebung("KOLMA_TEST_SSH_PASSWORD"));
    ini.SchreibeText("SSH", "Fingerabdruck", umgebung("KOLMA_TEST_SSH_FINGERPRINT"));
    // The process number keeps the picture folders of concurrent test processes apart. remove_all
    // clears what an earlier run left there.
    const std::string bilder = "kt_sftp_lauf_" + std::to_string(EigeneProzessnummer());
    const fs::path platte = fs::path(umgebung("KOLMA_TEST_SSH_ROOT")) / bilder;
    fs::remove_all(platte);
    // This overrides the Installation's true. With this setting the run is expected to place the
    // picture on the server, as checked below.
    ini.SchreibeBool("FTP", "Bildtransfer", false);
    ini.SchreibeText("FTP", "Protokoll", "SFTP");
    ini.SchreibeText("FTP", "Server", umgebung("KOLMA_TEST_SSH_HOST"));
    ini.SchreibeText("FTP", "Port", umgebung("KOLMA_TEST_SSH_PORT"));
    ini.SchreibeText("FTP", "User", umgebung("KOLMA_TEST_SSH_USER"));
    ini.SchreibeText("FTP", "Passwort", umgebung("KOLMA_TEST_SSH_PASSWORD"));
    ini.SchreibeText("FTP", "Fingerabdruck", umgebung("KOLMA_TEST_SSH_FINGERPRINT"));
    ini.SchreibeText("FTP", "Startpfad", umgebung("KOLMA_TEST_SSH_ROOT") + "/" + bilder + "/shop/");
    // The picture is 1234 bytes of 't'. The server side expects a file named tisch.jpg of exactly
    // that size.
    SchreibeAtomar(i.kolma.Kolma() / "WEBBILD" / "Tisch.JPG", std::string(1234, 't'));
    i.SchreibeDatei("AE_2.txt", 33, {Artikelzeile("S-1"), Artikelzeile("S-2")});

    const auto r = i.Starte("AE_2");
    const std::string log = i.Log("ae_2.LOG");
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe << log;
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
    // The SSH password must not appear anywhere in the log.
    EXPECT_EQ(log.find(umgebung("KOLMA_TEST_SSH_PASSWORD")), std::string::npos);
    EXPECT_EQ(i.db.Con().Abfrage("SELECT COUNT(*) AS n FROM products").Zahl(0, "n"), 2);
    bool bild = false;
    // bild becomes true only if a file named tisch.jpg of exactly 1234 bytes lies somewhere below
    // platte. When several such files exist, the last one found decides.
    for (const auto& e : fs::recursive_directory_iterator(platte)) {
        if (e.path().filename() == "tisch.jpg") bild = fs::file_size(e.path()) == 1234;
    }
    EXPECT_TRUE(bild) << log;

    // Another host key than the confirmed one: the run stops before the shop, naming both.
    const std::string anderer = "SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU";
    ini.SchreibeText("SSH", "Fingerabdruck", anderer);
    i.SchreibeDatei("AE_3.txt", 33, {Artikelzeile("S-3")});
    const auto geaendert = i.Starte("AE_3");
    const std::string log3 = i.Log("ae_3.LOG");
    EXPECT_NE(geaendert.exitCode, 0) << geaendert.fehlerAusgabe;
    EXPECT_NE(log3.find(anderer), std::string::npos) << log3;
    EXPECT_NE(log3.find(umgebung("KOLMA_TEST_SSH_FINGERPRINT")), std::string::npos) << log3;
    // The count is still 2, so S-3 never reached the shop.
    EXPECT_EQ(i.db.Con().Abfrage("SELECT COUNT(*) AS n FROM products").Zahl(0, "n"), 2);
    fs::remove_all(platte);
}

// A transfer file that cannot be read, holds no article or is no transfer file
// at all: KOLMASHOP reports the failure (error line, exit code 1) and the shop
// stays as it was, although the inactive articles would be deleted.
TEST(UploadProgramm, AFileThatChangesNothingIsAFailureAndLeavesTheShopAlone) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    // A first good run fills the shop with three articles. After Inaktive Artikel is switched to
    // 1, any later file that was processed would delete articles it does not hold, so comparing
    // against the snapshot reveals any change.
    i.SchreibeDatei("AE_1.txt", 33, {Artikelzeile("A-1"), Artikelzeile("A-2"), Artikelzeile("A-3")});
    ASSERT_EQ(i.Starte("AE_1").exitCode, 0);
    IniDatei(ShopPfad(i.kolma.Osc(), "Mein Shop")).SchreibeInt("Setup", "Inaktive Artikel", 1);
    const auto vorher = i.Artikel();

    // gut is one valid line. Two cases put it first, so the failure must come from what follows
    // it.
    const std::string gut = Transferzeile(33, Artikelzeile("A-1"));
    struct Fall {
        std::string name;
        std::optional<std::string> inhalt;  // none: no file
        std::string logzeile;               // part of an error line
    };
    const std::vector<Fall> faelle = {
        {"fehlt", std::nullopt,
         "kann nicht ge\xF6"
         "ffnet werden"},
        {"leer", "", "Die Exportdatei ist leer"},
        {"nur Leerzeilen", "\r\n\r\n", "Die Exportdatei ist leer"},
        {"Text", "Hallo,\r\ndies ist keine Exportdatei.\r\n", "Spalten; das ist kein Format"},
        {"Binaerdaten", std::string("PK\x03\x04\x14\x00\x08\x00;\xFF\x00\x9C", 14),
         "Spalten; das ist kein Format"},
        {"Nullbytes am Ende", gut + std::string(4096, '\0'),
         "Exportdatei konnte nicht ge\xF6"
         "ffnet werden"},
        {"Zeile zu lang",
         gut +
             Transferzeile(33, Artikelzeile("A-2", {{Spalte::Langtext, std::string(kMaxZeilenlaenge, 'x')}})),
         "Exportdatei konnte nicht ge\xF6"
         "ffnet werden"},
        {"ohne Artikelnummern", Transferzeile(33, Artikelzeile("", {})) + Transferzeile(33, {}),
         "keinen Artikel mit Artikelnummer"},
    };
    // Numbering starts at 2 because AE_1 is already taken, so each case gets its own run name and
    // its own log.
    int n = 2;
    for (const auto& f : faelle) {
        const std::string lauf = "AE_" + std::to_string(n++);
        // In the "fehlt" case no file is written.
        if (f.inhalt) SchreibeAtomar(i.kolma.Kolma() / "WEBEXP" / (lauf + ".txt"), *f.inhalt);
        const auto r = i.Starte(lauf);
        EXPECT_EQ(r.exitCode, 1) << f.name << r.fehlerAusgabe;
        EXPECT_EQ(r.fehlerAusgabe.find("Datentransfer abgeschlossen"), std::string::npos) << f.name;
        // Klein lowercases the run name, matching log names such as ae_2.LOG.
        const std::string log = i.Log(Klein(lauf) + ".LOG");
        const auto fehler = log.find(":@");
        EXPECT_NE(fehler, std::string::npos) << f.name << log;
        // The expected text is searched from the first error line on. If no error line was found
        // it is searched from the start, and the EXPECT above has already failed in that case.
        EXPECT_NE(log.find(f.logzeile, fehler == std::string::npos ? 0 : fehler), std::string::npos)
            << f.name << log;
        // The step that sets every article to a status must not even begin for any of these files.
        EXPECT_EQ(log.find("Setze alle Artikel auf Status"), std::string::npos) << f.name << log;
        EXPECT_EQ(i.Artikel(), vorher) << f.name;
    }
}

}  // namespace
}  // namespace kolma
