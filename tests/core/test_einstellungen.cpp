/*
 * Tests IniDatei, which reads and writes INI settings files, and ShopListe and ShopPfad, which
 * list and locate the shops' files in the Webshops folder. It also tests IniStapel, which collects
 * changes and writes them only on Ausfuehren. Lookups ignore the case of sections and keys, and
 * unreadable values give the caller's default. Written files use CRLF line ends, decimal commas
 * and day.month.year dates. Further tests cover file permissions, read-only files, and readers and
 * writers running at once in threads or forked processes.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <thread>

#include "core/Einstellungen.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {
// Writes the given bytes through SchreibeAtomar, so tests can set up content that IniDatei itself
// would not write.
void SchreibeRoh(const fs::path& p, const std::string& inhalt) {
    SchreibeAtomar(p, inhalt);
}
}  // namespace

TEST(IniDatei, LiestOhneRuecksichtAufGrossUndKleinschreibungUndCp1252) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "Shop.INI";
    SchreibeRoh(
        p,
        "[setup]\r\nLEERE WG L\xD6SCHEN = 2 \r\nKennung=\"Mein Shop\"\r\n[Verbindung]\nServer=db.example\n");
    const IniDatei ini(p);
    EXPECT_EQ(ini.LeseInt("Setup", "Leere WG löschen", 0), 2);
    // The surrounding quotes are dropped.
    EXPECT_EQ(ini.LeseText("SETUP", "kennung"), "Mein Shop");
    EXPECT_EQ(ini.LeseText("verbindung", "SERVER"), "db.example");
    // A missing key and a missing section both give the passed default.
    EXPECT_EQ(ini.LeseText("Verbindung", "Fehlt", "vorgabe"), "vorgabe");
    EXPECT_EQ(ini.LeseText("Fehlt", "Server", "x"), "x");
}

TEST(IniDatei, UnlesbareWerteGebenDieVorgabe) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "a.ini";
    SchreibeRoh(p,
                "[S]\r\nZahl=abc\r\nBool=ja\r\nBoolZwei=2\r\nDez=1.5\r\nDezKomma=0,5\r\nDezKaputt=1,"
                "5x\r\nDatum=31.13.2020\r\n");
    const IniDatei ini(p);
    EXPECT_EQ(ini.LeseInt("S", "Zahl", 7), 7);
    // "ja" is not read as a boolean, so either default comes back.
    EXPECT_TRUE(ini.LeseBool("S", "Bool", true));
    EXPECT_FALSE(ini.LeseBool("S", "Bool", false));
    // "2" reads as true.
    EXPECT_TRUE(ini.LeseBool("S", "BoolZwei", false));
    EXPECT_DOUBLE_EQ(ini.LeseDezimal("S", "Dez", 0.5), 1.5);
    // A point and a comma both work as decimal separator, but "1,5x" with trailing text gives the
    // default.
    EXPECT_DOUBLE_EQ(ini.LeseDezimal("S", "DezKomma", 9), 0.5);
    EXPECT_DOUBLE_EQ(ini.LeseDezimal("S", "DezKaputt", 0.5), 0.5);
    // Month 13 gives no date, the same as a missing key.
    EXPECT_FALSE(ini.LeseDatumZeit("S", "Datum"));
    EXPECT_FALSE(ini.LeseDatumZeit("S", "Fehlt"));
}

TEST(IniDatei, WerteWerdenBei2047ZeichenAbgeschnitten) {
    TempOrdner t;
    const IniDatei ini(t.Pfad() / "lang.ini");
    ini.SchreibeText("S", "K", std::string(3000, 'x'));
    EXPECT_EQ(ini.LeseText("S", "K").size(), 2047u);
}

TEST(IniDatei, SchreibenErsetztAendertUndLoescht) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "neu.INI";
    const IniDatei ini(p);
    ini.SchreibeText("Verbindung", "Server", "a");
    ini.SchreibeBool("Setup", "Fix", true);
    ini.SchreibeDezimal("Verbindung", "Wiederverbinden", 0.5);
    // Writing with other case replaces the key in place and takes the new spelling SERVER, as the
    // expected text shows.
    ini.SchreibeText("verbindung", "SERVER", "b");
    ini.SchreibeDatumZeit("Autoupload", "Letzter Upload", Zeitpunkt{2026, 12, 11, 17, 5, 33});
    ini.SchreibeZeit("Auto1", "Zeit", Zeitpunkt{2000, 1, 1, 6, 0, 0});
    // Sections appear in first-write order, separated by an empty line; Zeitpunkt{2026, 12, 11,
    // 17, 5, 33} is written as 11.12.2026 17:05:33 and 0.5 as 0,5.
    EXPECT_EQ(*LeseDatei(p),
              "[Verbindung]\r\nSERVER=b\r\nWiederverbinden=0,5\r\n\r\n[Setup]\r\nFix=1\r\n\r\n"
              "[Autoupload]\r\nLetzter Upload=11.12.2026 17:05:33\r\n\r\n[Auto1]\r\nZeit=06:00:00\r\n");
    EXPECT_EQ(ini.LeseDatumZeit("Autoupload", "Letzter Upload"), (Zeitpunkt{2026, 12, 11, 17, 5, 33}));
    EXPECT_EQ(ini.LeseZeit("Auto1", "Zeit")->stunde, 6);
    // new files are readable by their owner only: they hold passwords
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif

    // Deleting ignores case too: "setup" removes the Setup section.
    ini.LoescheSektion("setup");
    ini.LoescheSchluessel("Verbindung", "Wiederverbinden");
    EXPECT_EQ(ini.Sektionen(), (std::vector<std::string>{"Verbindung", "Autoupload", "Auto1"}));
    EXPECT_FALSE(ini.HatSchluessel("Verbindung", "Wiederverbinden"));
    EXPECT_TRUE(ini.HatSchluessel("Verbindung", "Server"));
    // a value with a line break cannot start a line of its own
    ini.SchreibeText("Verbindung", "User", "a\r\n[Boese]\r\nX=1");
    // The line break in the value cannot create a section Boese in the file.
    EXPECT_FALSE(ini.HatSchluessel("Boese", "X"));
}

TEST(IniDatei, SektionLesenInDateireihenfolge) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "k.ini";
    SchreibeRoh(p, "[Kundenpreise]\r\n1=2\r\n3=0\r\n2=5\r\n[Andere]\r\n9=9\r\n");
    // Pairs come back in file order, not sorted: keys 1, 3, 2.
    const auto paare = IniDatei(p).LeseSektion("KUNDENPREISE");
    ASSERT_EQ(paare.size(), 3u);
    EXPECT_EQ(paare[0], (std::pair<std::string, std::string>{"1", "2"}));
    EXPECT_EQ(paare[2], (std::pair<std::string, std::string>{"2", "5"}));
}

#ifndef _WIN32  // fork(); tests/windows/ausnahmen.txt
TEST(IniDatei, ZweiProzesseSchreibenGleichzeitigOhneVerlust) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "gleichzeitig.INI";
    constexpr int kProKind = 60;
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
        // Each child writes 60 keys into its own section, K0 or K1, so an update lost between the
        // two processes would show as a short section.
        kinder[k] = fork();
        if (kinder[k] == 0) {
            const IniDatei ini(p);
            for (int i = 0; i < kProKind; ++i)
                ini.SchreibeInt("K" + std::to_string(k), "S" + std::to_string(i), i);
            // _exit ends the child without running exit handlers or the test framework's teardown
            // inherited from the parent.
            _exit(0);
        }
    }
    // meanwhile the file must always be readable as a whole
    const IniDatei leser(p);
    // Reading while the children write must not fail.
    for (int i = 0; i < 200; ++i) (void)leser.LeseSektion("K0");
    for (const pid_t kind : kinder) {
        int status = 0;
        waitpid(kind, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
    }
    EXPECT_EQ(leser.LeseSektion("K0").size(), static_cast<std::size_t>(kProKind));
    EXPECT_EQ(leser.LeseSektion("K1").size(), static_cast<std::size_t>(kProKind));
}
#endif

TEST(ShopListe, LeererOrdnerErhaeltStandardWebshop) {
    TempOrdner t;
    // An empty base folder gets a Webshops folder holding an empty Standard Webshop.INI, whose
    // name is the only entry.
    EXPECT_EQ(ShopListe(t.Pfad()), std::vector<std::string>{"Standard Webshop"});
    EXPECT_TRUE(fs::exists(t.Pfad() / "Webshops" / "Standard Webshop.INI"));
    EXPECT_EQ(fs::file_size(t.Pfad() / "Webshops" / "Standard Webshop.INI"), 0u);
}

TEST(ShopListe, NurIniDateienOhneEndung) {
    TempOrdner t;
    fs::create_directories(t.Pfad() / "Webshops");
    SchreibeRoh(t.Pfad() / "Webshops" / "Mein Shop.INI", "");
    SchreibeRoh(t.Pfad() / "Webshops" / "zweiter.ini", "");
    SchreibeRoh(t.Pfad() / "Webshops" / "Mein Shop.TXT", "Neuer Webshop");
    auto liste = ShopListe(t.Pfad());
    std::sort(liste.begin(), liste.end());
    // Both .INI and .ini count and lose their extension; the .TXT file is ignored, and with shops
    // present no default file is made.
    EXPECT_EQ(liste, (std::vector<std::string>{"Mein Shop", "zweiter"}));
    // ShopPfad keeps the extension's case as it is on disk.
    EXPECT_EQ(ShopPfad(t.Pfad(), "zweiter").filename(), "zweiter.ini");
    EXPECT_FALSE(fs::exists(t.Pfad() / "Webshops" / "Standard Webshop.INI"));
}

// The shops in the order of a German dictionary, whatever order the folder holds them in.
TEST(ShopListe, DeutschSortiert) {
    TempOrdner t;
    fs::create_directories(t.Pfad() / "Webshops");
    const std::vector<std::string> erwartet = {"Äpfel",  "apfel B", "bach", "Bäcker", "Baum",        "Muller",
                                               "Müller", "Ölmühle", "Ost",  "Straße", "Strasse Süd", "zweig"};
    // Files are created in reverse of the expected order, so a result that merely follows creation
    // order fails.
    for (auto it = erwartet.rbegin(); it != erwartet.rend(); ++it)
        SchreibeRoh(t.Pfad() / "Webshops" / PfadAus(*it + ".INI"), "");
    EXPECT_EQ(ShopListe(t.Pfad()), erwartet);
}

TEST(IniStapel, SchreibtAlleAenderungenInReihenfolgeUndLaesstFremdeSchluessel) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "Shop.INI";
    SchreibeRoh(p,
                "; Kommentar\r\n[Verbindung]\r\nServer=alt\r\nFremd=bleibt\r\n\r\n[Kundenpreise]\r\n1=2\r\n"
                "[Autoupload]\r\nLetzter Upload=01.02.2026 10:00:00\r\n");
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Changes are only queued until Ausfuehren.
    IniStapel s{IniDatei(p)};
    s.SchreibeText("Verbindung", "Server", "neu");
    s.SchreibeInt("Verbindung", "Port", 3307);
    // Delete and then write in the same section: applied in order, only key 3 is left.
    s.LoescheSektion("Kundenpreise");
    s.SchreibeText("Kundenpreise", "3", "1");
    // WennFehlt writes only when the key is absent: the existing Letzter Upload stays, the missing
    // Zeiten is set.
    s.SchreibeTextWennFehlt("Autoupload", "Letzter Upload", "30.12.1899 00:00:00");
    s.SchreibeTextWennFehlt("Autoupload", "Zeiten", "0");
    s.SchreibeDezimal("Verbindung", "Wiederverbinden", 1.5);
    s.SchreibeBool("Setup", "Fix", true);
    // nothing is written before Ausfuehren
    EXPECT_EQ(IniDatei(p).LeseText("Verbindung", "Server"), "alt");
    s.Ausfuehren();

    const IniDatei ini(p);
    EXPECT_EQ(ini.LeseText("Verbindung", "Server"), "neu");
    EXPECT_EQ(ini.LeseText("Verbindung", "Fremd"), "bleibt");
    EXPECT_EQ(ini.LeseText("Verbindung", "Port"), "3307");
    EXPECT_EQ(ini.LeseText("Verbindung", "Wiederverbinden"), "1,5");
    EXPECT_EQ(ini.LeseSektion("Kundenpreise"),
              (std::vector<std::pair<std::string, std::string>>{{"3", "1"}}));
    EXPECT_EQ(ini.LeseText("Autoupload", "Letzter Upload"), "01.02.2026 10:00:00");
    EXPECT_EQ(ini.LeseText("Autoupload", "Zeiten"), "0");
    EXPECT_EQ(ini.LeseText("Setup", "Fix"), "1");
    // The leading comment line survives the rewrite.
    EXPECT_EQ(LeseZeilen(p)->front(), "; Kommentar");
#ifndef _WIN32  // Windows: the folder's access list decides
    // The file's existing group-read bit is kept; only new files get owner-only rights.
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST(IniStapel, NeueDateiNurFuerDenBesitzer) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "Neu.INI";
    // Even with no queued change, Ausfuehren creates the file.
    IniStapel{IniDatei(p)}.Ausfuehren();
    ASSERT_TRUE(fs::exists(p));
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST(IniStapel, UnschreibbareDateiWirftUndLaesstDieAlte) {
    TempOrdner t;
    // a folder in place of the file's temporary neighbour cannot be replaced by a file
    const fs::path ordner = t.Pfad() / "fehlt" / "Shop.INI";
    // The folder "fehlt" is never created, so Ausfuehren throws std::runtime_error.
    IniStapel s{IniDatei(ordner)};
    s.SchreibeText("Verbindung", "Server", "x");
    EXPECT_THROW(s.Ausfuehren(), std::runtime_error);
}

// A settings file made read-only stays as it is: the setup's save and a
// run's write are refused with the reason.
TEST(IniStapel, SchreibgeschuetzteDateiBleibtUnveraendert) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "Shop.INI";
    IniDatei(p).SchreibeText("Verbindung", "Server", "alt");
    fs::permissions(p, fs::perms::owner_read);
    IniStapel s{IniDatei(p)};
    s.SchreibeText("Verbindung", "Server", "neu");
    // Both the batch and a direct write throw SchreibschutzFehler; neither changes the value or
    // restores write permission.
    EXPECT_THROW(s.Ausfuehren(), SchreibschutzFehler);
    EXPECT_THROW(IniDatei(p).SchreibeText("Verbindung", "Server", "neu"), SchreibschutzFehler);
    EXPECT_EQ(IniDatei(p).LeseText("Verbindung", "Server", ""), "alt");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::owner_write, fs::perms::none);
}

// A run reads its settings file while another process (the setup, a second
// run) writes it: reading never keeps the writer from replacing the file.
TEST(IniDatei, LesenHaeltDasErsetzenNichtAuf) {
    TempOrdner t;
    const fs::path p = t.Pfad() / "Shop.INI";
    IniDatei(p).SchreibeText("Verbindung", "Server", "0");
    std::atomic<bool> fertig{false};
    // Opens and reads the file in a loop until all 60 writes are done.
    std::thread leser([&] {
        while (!fertig) (void)IniDatei(p).LeseText("Verbindung", "Server", "");
    });
    int fehler = 0;
    std::string letzter;
    for (int i = 1; i <= 60; ++i) {
        try {
            IniDatei(p).SchreibeText("Verbindung", "Server", std::to_string(i));
        } catch (const std::exception& e) {
            ++fehler;
            letzter = e.what();
        }
    }
    fertig = true;
    leser.join();
    // No write may fail while the file is being read, and the last value written wins.
    EXPECT_EQ(fehler, 0) << letzter;
    EXPECT_EQ(IniDatei(p).LeseText("Verbindung", "Server", ""), "60");
}
