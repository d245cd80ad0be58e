// KOLMASHOPAU as a process on a generated KOLMA folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "autouploader/ui/AppInstances.h"
#include "core/Text.h"
#include "setup/ui/TSetup.h"
#include "tests/autouploader/TestKolma.h"
#include "tests/setup/SetupFensterTesthilfe.h"

namespace kolma {
namespace {

using test::TestKolma;

// The shop interface that the autouploader starts: the real program against a
// test shop, or a stand-in that records its call, writes "Letzter Upload" as the
// article upload does, waits on request and ends with the exit code asked for.
constexpr bool kEchtesKolmashop = true;

constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "# Stand-in for KOLMASHOP: records the call and, like the article upload, writes \"Letzter Upload\".\n"
    "ordner=$(dirname \"$0\")\n"
    "{ printf '%s|' \"$@\"; printf '\\n'; } >> \"$ordner/aufrufe\"\n"
    "if [ -n \"$KOLMA_TEST_WARTE\" ]; then touch \"$ordner/laeuft\"; sleep \"$KOLMA_TEST_WARTE\"; fi\n"
    "jetzt=$(date '+%d.%m.%Y %H:%M:%S')\n"
    "sed -i \"s/^Letzter Upload=.*\\$/Letzter Upload=$jetzt\\r/\" \"$ordner/Webshops/$3.INI\"\n"
    "exit \"${KOLMA_TEST_EXIT:-0}\"\n";

// A child process with its standard error in a file; killed if still running at the end.
class Prozess {
  public:
    Prozess(const fs::path& programm, const std::vector<std::string>& argumente,
            const fs::path& fehlerDatei) {
        std::vector<std::string> texte{programm.string()};
        texte.insert(texte.end(), argumente.begin(), argumente.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(fehlerDatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            std::vector<char*> argv;
            for (auto& t : texte) argv.push_back(t.data());
            argv.push_back(nullptr);
            ::execv(programm.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~Prozess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void Signal(int s) const { ::kill(pid_, s); }
    // The exit code; -1 when the process did not end in time (it is then killed).
    int Warte(std::chrono::milliseconds frist = std::chrono::seconds(60)) {
        const auto ende = std::chrono::steady_clock::now() + frist;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > ende) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
};

bool WarteAuf(const std::function<bool()>& bedingung,
              std::chrono::milliseconds frist = std::chrono::seconds(20)) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The shop's folder on the test FTP server: named after the installation's temporary folder.
std::string FtpOrdnername(const TestKolma& k) {
    return k.Kolma().parent_path().filename().string();
}

// A KOLMA installation with KOLMASHOPAU and KOLMASHOP in its program folder.
struct Installation {
    // A real KOLMASHOP's picture upload leaves the shop's FTP folder behind: it goes with the installation.
    ~Installation() {
        if (const auto ftp = test::TestFtp()) {
            std::error_code ec;
            fs::remove_all(ftp->wurzel / FtpOrdnername(k), ec);
        }
    }
    explicit Installation(bool echtesKolmashop = kEchtesKolmashop) : echt(echtesKolmashop) {
        ::setenv("KOLMASHOP_HEADLESS", "1", 1);
        // Qt complains on standard error without a runtime folder; the tests compare standard error.
        const char* laufzeit = std::getenv("XDG_RUNTIME_DIR");
        if (!laufzeit || !*laufzeit) {
            const fs::path ordner = fs::temp_directory_path() / ("kolma-xdg-" + std::to_string(::getuid()));
            fs::create_directories(ordner);
            fs::permissions(ordner, fs::perms::owner_all);
            ::setenv("XDG_RUNTIME_DIR", ordner.c_str(), 1);
        }
        SchreibeAtomar(k.Kolma() / "KOLMA.EXE", "");
        fs::copy_file(fs::path(KOLMA_BIN) / "KOLMASHOPAU", Autouploader());
        // what comes with the programs: without it the tray program warns on standard error
        for (const char* beigabe : {"Schriften", "Uebersetzungen"}) {
            fs::copy(fs::path(KOLMA_BIN) / beigabe, k.Osc() / beigabe, fs::copy_options::recursive);
        }
        if (echt) {
            fs::copy_file(fs::path(KOLMA_BIN) / "KOLMASHOP", k.Osc() / "KOLMASHOP");
        } else {
            SchreibeAtomar(k.Osc() / "KOLMASHOP", kStandIn, fs::perms::owner_all);
        }
        k.Artikel({
            {{"NUMMER", "4711"},
             {"ARTIKEL", "Tisch"},
             {"NETTO", "100"},
             {"MWST", "19"},
             {"BESTAND", "5"},
             {"WEBGRUP",
              "M\xF6"
              "bel"},
             {"LANGTEXT", "Ein Tisch.\r\nAus Holz."}},
            {{"NUMMER", "4712"},
             {"ARTIKEL", "Stuhl \"Wiener\""},
             {"NETTO", "45.5"},
             {"MWST", "19"},
             {"BESTAND", "12"},
             {"WEBGRUP",
              "M\xF6"
              "bel"}},
            {{"NUMMER", "0815"}, {"ARTIKEL", "nur im Laden"}, {"INTERNET", "F"}},
        });
    }
    fs::path Autouploader() const { return k.Osc() / "KOLMASHOPAU"; }
    fs::path Fehlerdatei() const { return k.Osc() / "stderr.txt"; }
    std::string Stderr() const { return LeseDatei(Fehlerdatei()).value_or(""); }
    std::string Log() const { return LeseDatei(k.Osc() / "Log" / "KOLMASHOPAU.LOG").value_or(""); }
    std::vector<std::string> Aufrufe() const {
        return LeseZeilen(k.Osc() / "aufrufe").value_or(std::vector<std::string>{});
    }
    std::vector<fs::path> Exporte() const {
        std::vector<fs::path> r;
        for (const auto& e : fs::directory_iterator(k.Webexp())) r.push_back(e.path());
        return r;
    }
    int Starte(const std::vector<std::string>& argumente) {
        Prozess p(Autouploader(), argumente, Fehlerdatei());
        return p.Warte();
    }
    bool echt;
    TestKolma k;
};

// The shop's database and FTP access: the test database and the test FTP server.
void TrageTestdiensteEin(const IniDatei& shop, const test::TestDatenbank& db, const TestKolma& k) {
    test::SchreibeVerbindung(shop, db.Daten(), 1);
    // Step A ends with the picture synchronisation: KOLMA's picture folder and the FTP server.
    const auto ftp = test::TestFtp();
    fs::create_directories(k.Kolma() / "WEBBILD");
    shop.SchreibeText("FTP", "Server", ftp->host);
    shop.SchreibeText("FTP", "Port", std::to_string(ftp->port));
    shop.SchreibeText("FTP", "User", ftp->benutzer);
    shop.SchreibeText("FTP", "Passwort", ftp->passwort);
    shop.SchreibeText("FTP", "Startpfad", "/" + FtpOrdnername(k) + "/");
}

TEST(Kolmashopau, EinmalExportiertUndStartetKolmashopFuerDenFaelligenShop) {
    std::optional<test::TestDatenbank> db;
    if (kEchtesKolmashop) {
        KOLMA_BRAUCHT_DB();
        KOLMA_BRAUCHT_FTP();
        db.emplace("osc");
    }
    Installation i;
    const IniDatei shop = i.k.Shop("Standard Webshop", "01.01.2011 00:00:00", {{true, "00:00:00"}});
    if (db) TrageTestdiensteEin(shop, *db, i.k);

    ASSERT_EQ(i.Starte({"--once"}), 0) << i.Stderr();
    if (!kEchtesKolmashop) {
        EXPECT_EQ(i.Stderr(), "");
    } else {
        // Without a person KOLMASHOP reports on standard error; no error box among its lines.
        EXPECT_EQ(("\n" + i.Stderr()).find("\nFehler: "), std::string::npos) << i.Stderr();
    }

    const auto exporte = i.Exporte();
    ASSERT_EQ(exporte.size(), 1u);
    const std::string exportname = exporte[0].stem().string();
    EXPECT_TRUE(std::regex_match(exporte[0].filename().string(), std::regex("AE_[0-9]{8}\\.txt")));
    const std::string inhalt = *LeseDatei(exporte[0]);
    EXPECT_EQ(std::count(inhalt.begin(), inhalt.end(), '\n'),
              3);  // two rows, one long text with a line break
    EXPECT_NE(inhalt.find("\"Stuhl \"\"Wiener\"\"\""), std::string::npos);
    EXPECT_EQ(inhalt.find("0815"), std::string::npos);

    if (!kEchtesKolmashop) {
        EXPECT_EQ(i.Aufrufe(), std::vector<std::string>{exportname + "|AS|Standard Webshop|"});
    } else {
        const Ergebnis artikel =
            db->Con().Abfrage("SELECT products_model FROM products ORDER BY products_model");
        ASSERT_EQ(artikel.Anzahl(), 2u);
        EXPECT_EQ(artikel.Text(0, "products_model"), "4711");
        EXPECT_EQ(artikel.Text(1, "products_model"), "4712");
    }
    const std::string letzter = shop.LeseText("Autoupload", "Letzter Upload");
    EXPECT_NE(letzter, "01.01.2011 00:00:00");
    EXPECT_TRUE(LeseDatumZeitDeutsch(letzter).has_value()) << letzter;

    const std::string log = i.Log();
    EXPECT_NE(log.find(" : F\xE4llig : Standard Webshop (2011-01-01 00:00:00)\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" : Export : " + TextAusPfad(exporte[0]) + " : 2 Artikel geschrieben\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" : Starte KOLMASHOP : " + exportname + " AS \"Standard Webshop\"\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" : KOLMASHOP beendet : \"Standard Webshop\" : Exitcode 0\r\n"), std::string::npos)
        << log;

    // "Letzter Upload" moved on: the second check finds nothing due and says so once.
    ASSERT_EQ(i.Starte({"--once"}), 0) << i.Stderr();
    EXPECT_EQ(i.Stderr(), "Information: Kein Webshop ist f\xC3\xA4llig.\n");
    const std::string danach = i.Log();
    ASSERT_EQ(danach.substr(0, log.size()), log);
    EXPECT_TRUE(danach.substr(log.size()).starts_with(":)  ")) << danach.substr(log.size());
    EXPECT_TRUE(danach.substr(log.size()).ends_with(" : Kein Webshop ist f\xE4llig.\r\n"))
        << danach.substr(log.size());
    EXPECT_EQ(i.Exporte().size(), 1u);
    if (!kEchtesKolmashop) {
        EXPECT_EQ(i.Aufrufe().size(), 1u);
    }
}

// A time put in through the setup dialog: before it the shop is not due, at it
// the autouploader exports and KOLMASHOP uploads.
TEST(Kolmashopau, ZeitAusDemSetupWirdZuDieserZeitHochgeladen) {
    KOLMA_BRAUCHT_DB();
    KOLMA_BRAUCHT_FTP();
    test::TestDatenbank db("osc");
    Installation i;
    TrageTestdiensteEin(IniDatei(i.k.Osc() / "Webshops" / "Standard Webshop.INI"), db, i.k);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    test::SetupApp();
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The setup as a person uses it: automatic upload on, last upload an hour ago, one time.
    auto setup = [&](const QTime& zeit, bool neu) {
        test::GeskriptetePerson person;
        SetupDienste dienste;
        dienste.bearbeiteZeit = [&](AutoInfo& e) {
            e.aktiv = true;
            e.zeit.stunde = zeit.hour();
            e.zeit.minute = zeit.minute();
            e.zeit.sekunde = zeit.second();
            return true;
        };
        TSetup s(i.k.Osc(), i.k.Kolma(), "2.2.1.0", person, dienste);
        s.Oeffne();
        ASSERT_TRUE(s.WechsleSeite(TSetup::kAuto));
        s.AutouploadCheck->setChecked(true);
        s.LetzteUebertragungEdit->setDateTime(jetzt.addSecs(-3600));
        if (neu) {
            s.ZeitNeuBtn->click();
        } else {
            s.ZeitenTabelle->setCurrentCell(0, 2);
            s.ZeitBearbeitenBtn->click();
        }
        s.accept();
        ASSERT_EQ(s.result(), QDialog::Accepted);
    };

    setup(jetzt.time().addSecs(3600), true);
    ASSERT_EQ(i.Starte({"--once"}), 0) << i.Stderr();
    EXPECT_TRUE(i.Exporte().empty());
    EXPECT_EQ(db.Con().Abfrage("SELECT products_id FROM products").Anzahl(), 0u);

    setup(jetzt.time().addSecs(-60), false);
    ASSERT_EQ(i.Starte({"--once"}), 0) << i.Stderr();
    EXPECT_EQ(i.Exporte().size(), 1u);
    EXPECT_EQ(db.Con().Abfrage("SELECT products_id FROM products").Anzahl(), 2u) << i.Log();
    const IniDatei shop(i.k.Osc() / "Webshops" / "Standard Webshop.INI");
    EXPECT_EQ(shop.LeseText("Autoupload", "Zeiten"), "1");
    const auto letzter = LeseDatumZeitDeutsch(shop.LeseText("Autoupload", "Letzter Upload"));
    ASSERT_TRUE(letzter);
    EXPECT_GE(*letzter, (Zeitpunkt{jetzt.date().year(), jetzt.date().month(), jetzt.date().day(),
                                   jetzt.time().hour(), jetzt.time().minute(), jetzt.time().second()}));
}

TEST(Kolmashopau, OrdnerAusKolmashopauIni) {
    Installation i(false);
    i.k.Shop("Laden", "01.01.2011 00:00:00", {{true, "00:00:00"}});
    // The program elsewhere; its settings file names both folders.
    const fs::path programme = i.k.Kolma().parent_path() / "programme";
    fs::create_directories(programme);
    fs::copy_file(i.Autouploader(), programme / "KOLMASHOPAU");
    const IniDatei ini(programme / "KOLMASHOPAU.INI");
    ini.SchreibeText("Ordner", "Schnittstelle", TextAusPfad(i.k.Osc()));
    ini.SchreibeText("Ordner", "KOLMA", "../KOLMA");

    Prozess p(programme / "KOLMASHOPAU", {"--once"}, i.Fehlerdatei());
    ASSERT_EQ(p.Warte(), 0) << i.Stderr();
    EXPECT_EQ(i.Exporte().size(), 1u);
    EXPECT_EQ(i.Aufrufe().size(), 1u);
    EXPECT_FALSE(fs::exists(programme / "Webshops"));
}

TEST(Kolmashopau, EndeWaehrendKolmashopLaeuft) {
    Installation i(false);
    i.k.Shop("A", "01.01.2011 00:00:00", {{true, "00:00:00"}});
    i.k.Shop("B", "01.01.2011 00:00:00", {{true, "00:00:00"}});
    ::setenv("KOLMA_TEST_WARTE", "1", 1);
    Prozess p(i.Autouploader(), {"--once"}, i.Fehlerdatei());
    const bool gestartet = WarteAuf([&] { return fs::exists(i.k.Osc() / "laeuft"); });
    ::unsetenv("KOLMA_TEST_WARTE");
    ASSERT_TRUE(gestartet);
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Warte(), 0);
    // A ran to its end (it wrote "Letzter Upload"); B was not started.
    EXPECT_EQ(i.Aufrufe().size(), 1u);
    EXPECT_NE(IniDatei(i.k.Osc() / "Webshops" / "A.INI").LeseText("Autoupload", "Letzter Upload"),
              "01.01.2011 00:00:00");
    EXPECT_NE(i.Log().find("Beenden angefordert : 1 f\xE4llige Shops werden nicht gestartet"),
              std::string::npos)
        << i.Log();
}

TEST(Kolmashopau, NurEineInstanzUndEndeAufSignal) {
    Installation i;
    // Without any display the tray program runs on (offscreen) instead of aborting.
    const std::string plattform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    Prozess tray(i.Autouploader(), {}, i.k.Osc() / "tray-stderr.txt");
    if (!plattform.empty()) ::setenv("QT_QPA_PLATFORM", plattform.c_str(), 1);
    const QString sperre = au::AppInstances(i.k.Osc()).Sperrdatei();
    ASSERT_TRUE(WarteAuf([&] { return fs::exists(sperre.toStdString()); })) << sperre.toStdString();

    for (const std::vector<std::string>& argumente :
         {std::vector<std::string>{}, {"--once"}, {"--headless"}}) {
        EXPECT_EQ(i.Starte(argumente), 0);
        EXPECT_TRUE(
            i.Stderr().starts_with("Fehler: KOLMASHOP - Autouploader l\xC3\xA4uft bereits.\n"
                                   "Information: Die Sperrdatei " +
                                   sperre.toStdString() + " geh\xC3\xB6rt einem anderen Autouploader"))
            << i.Stderr();
    }
    tray.Signal(SIGTERM);
    EXPECT_EQ(tray.Warte(std::chrono::seconds(10)), 0);
    EXPECT_EQ(LeseDatei(i.k.Osc() / "tray-stderr.txt").value_or("?"), "");

    // The headless loop ends on a signal as well, and the next start is the only one again.
    Prozess dienst(i.Autouploader(), {"--headless"}, i.Fehlerdatei());
    ASSERT_TRUE(WarteAuf([&] { return fs::exists(sperre.toStdString()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    dienst.Signal(SIGINT);
    EXPECT_EQ(dienst.Warte(std::chrono::seconds(10)), 0);
    EXPECT_EQ(i.Stderr(), "");
}

// A tray program of the user beside a service: different runtime folders, the
// same installation. And two installations of the program that share the
// KOLMA folder (artikel.dbf, WEBEXP/). Only the first autouploader runs.
TEST(Kolmashopau, ZweiterAutouploaderMitAnderemLaufzeitordnerWirdAbgewiesen) {
    struct Fall {
        const char* name;
        bool eigeneSchnittstelle;  // the second one has its own interface folder (and shops)
    };
    for (const Fall& f :
         {Fall{"gleicher Schnittstellenordner", false}, Fall{"gleicher KOLMA-Ordner", true}}) {
        Installation i(false);
        i.k.Shop("A", "01.01.2011 00:00:00", {{true, "00:00:00"}});
        test::TempOrdner laufzeit1;
        test::TempOrdner laufzeit2;
        const std::string vorher = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";

        // The first one (the service) runs its loop; its first check comes after 30 seconds.
        ::setenv("XDG_RUNTIME_DIR", laufzeit1.Pfad().c_str(), 1);
        Prozess erster(i.Autouploader(), {"--headless"}, i.k.Osc() / "erster-stderr.txt");
        const fs::path gehalten = f.eigeneSchnittstelle ? i.k.Kolma() : i.k.Osc();
        const fs::path sperrdatei = gehalten / ".KOLMASHOPAU.lock";
        // (Without lock files in the folders the second one simply starts after this wait.)
        WarteAuf([&] { return fs::exists(sperrdatei); });

        // The second one: another runtime folder, and for the second case a
        // program folder of its own whose KOLMASHOPAU.INI names the same KOLMA folder.
        ::setenv("XDG_RUNTIME_DIR", laufzeit2.Pfad().c_str(), 1);
        fs::path programm = i.Autouploader();
        test::TempOrdner zweiteInstallation;
        if (f.eigeneSchnittstelle) {
            const fs::path osc = zweiteInstallation.Pfad() / "OSC";
            fs::create_directories(osc / "Webshops");
            programm = osc / "KOLMASHOPAU";
            fs::copy_file(i.Autouploader(), programm);
            SchreibeAtomar(osc / "KOLMASHOP", kStandIn, fs::perms::owner_all);
            IniDatei(osc / "KOLMASHOPAU.INI").SchreibeText("Ordner", "KOLMA", TextAusPfad(i.k.Kolma()));
            test::TestKolma::SchreibeZeitplan(IniDatei(osc / "Webshops" / "B.INI"), "01.01.2011 00:00:00",
                                              {{true, "00:00:00"}});
        }
        Prozess zweiter(programm, {"--once"}, i.Fehlerdatei());
        const int exitcode = zweiter.Warte();
        if (vorher.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", vorher.c_str(), 1);
        }
        EXPECT_EQ(exitcode, 0) << f.name;
        EXPECT_TRUE(
            i.Stderr().starts_with("Fehler: KOLMASHOP - Autouploader l\xC3\xA4uft bereits.\n"
                                   "Information: Die Sperrdatei " +
                                   sperrdatei.string() + " geh\xC3\xB6rt einem anderen Autouploader"))
            << f.name << "\n"
            << i.Stderr();
        // The second one exported nothing and started no KOLMASHOP.
        EXPECT_TRUE(i.Aufrufe().empty()) << f.name;
        EXPECT_TRUE(i.Exporte().empty()) << f.name;
        if (f.eigeneSchnittstelle) {
            EXPECT_FALSE(fs::exists(zweiteInstallation.Pfad() / "OSC" / "aufrufe")) << f.name;
        }
        erster.Signal(SIGTERM);
        EXPECT_EQ(erster.Warte(std::chrono::seconds(10)), 0) << f.name;
        EXPECT_FALSE(fs::exists(sperrdatei)) << f.name;  // given back at the end
    }
}

// "--once" tells by its exit code whether the uploads went through: a cron job
// or a systemd timer sees a failed export or a failed KOLMASHOP.
TEST(Kolmashopau, EinmalExitcodes) {
    struct Fall {
        const char* name;
        const char* kolmashopExit;  // the stand-in's exit code
        bool ohneTabelle;           // artikel.dbf missing: the export fails
        int exitCode;
        const char* imLog;
    };
    const Fall faelle[] = {
        {"Erfolg", "0", false, 0, "KOLMASHOP beendet : \"A\" : Exitcode 0"},
        {"KOLMASHOP mit Fehlern", "1", false, 1, "KOLMASHOP beendet : \"A\" : Exitcode 1"},
        {"Export gescheitert", "0", true, 3, ":@  "},
    };
    for (const Fall& f : faelle) {
        Installation i(false);
        i.k.Shop("A", "01.01.2011 00:00:00", {{true, "00:00:00"}});
        if (f.ohneTabelle) fs::remove(i.k.Kolma() / "artikel.dbf");
        ::setenv("KOLMA_TEST_EXIT", f.kolmashopExit, 1);
        EXPECT_EQ(i.Starte({"--once"}), f.exitCode) << f.name << "\n" << i.Stderr();
        ::unsetenv("KOLMA_TEST_EXIT");
        EXPECT_NE(i.Log().find(f.imLog), std::string::npos) << f.name << "\n" << i.Log();
        EXPECT_EQ(i.Aufrufe().size(), f.ohneTabelle ? 0u : 1u) << f.name;
    }
}

// One shop with a faulty schedule: its own error line, the other due shop is
// uploaded, and the exit code tells that not every shop went through.
TEST(Kolmashopau, FehlerhafterShopHaeltDieAnderenNichtAuf) {
    Installation i(false);
    i.k.Shop("Gut", "01.01.2011 00:00:00", {{true, "00:00:00"}});
    i.k.Shop("Kaputt", "01.01.2011 00:00:00", {{true, "99:99:99"}});
    const std::string fehler =
        "Webshop \"Kaputt\" (" + TextAusPfad(i.k.Osc() / "Webshops" / "Kaputt.INI") +
        ") : \"Auto1\"/\"Zeit\" : '99:99:99' ist keine g\xFCltige Zeit : der Shop wird "
        "nicht automatisch hochgeladen";

    EXPECT_EQ(i.Starte({"--once"}), 3) << i.Stderr();
    ASSERT_EQ(i.Aufrufe().size(), 1u) << i.Log();
    EXPECT_TRUE(i.Aufrufe()[0].ends_with("|AS|Gut|")) << i.Aufrufe()[0];
    EXPECT_NE(i.Log().find(":@  "), std::string::npos);
    EXPECT_NE(i.Log().find(" : " + fehler + "\r\n"), std::string::npos) << i.Log();
    EXPECT_NE(i.Stderr().find("Fehler: " + Cp1252NachUtf8(fehler)), std::string::npos) << i.Stderr();

    // "Gut" is done; the faulty shop stays an error at every check.
    EXPECT_EQ(i.Starte({"--once"}), 3) << i.Stderr();
    EXPECT_EQ(i.Aufrufe().size(), 1u);
}

TEST(Kolmashopau, FalscheArgumente) {
    Installation i;
    EXPECT_EQ(i.Starte({"--jetzt"}), 2);
    EXPECT_NE(i.Stderr().find("Fehler: Unbekanntes Argument \"--jetzt\".\n"), std::string::npos)
        << i.Stderr();
    EXPECT_NE(i.Stderr().find("  KOLMASHOPAU --once "), std::string::npos) << i.Stderr();
    EXPECT_EQ(i.Starte({"--once", "--headless"}), 2);
}

}  // namespace
}  // namespace kolma
