// The order download's shop lock under attack, with the real KOLMASHOP: its
// lock connection ended from outside, a host's idle-connection killer, and a
// run whose process stops while it holds the lock.

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "core/Einstellungen.h"
#include "core/ShopSperre.h"
#include "core/Shopprofil.h"
#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;
using namespace std::chrono_literals;

namespace {

struct Shop {
    Shop() : db("xtc"), k(t.Pfad()) {
        Umfang umfang;
        umfang.kunden = 3;
        umfang.auftraege = 4;
        db.Con().Ausfuehren(BeispielShopSql(Shoptyp::XtCommerce, umfang));
        const IniDatei ini = Ini();
        ini.SchreibeInt("Setup", "Status von", 1);
        ini.SchreibeInt("Setup", "Status nach", 2);
        ini.SchreibeBool("Sicherung", "Auftrag", false);
        ini.SchreibeInt("Verbindung", "Sperre warten", 1);
        ini.SchreibeText("Verbindung", "Sperre uebernehmen", "0,1");  // taken as the shortest: a minute
    }
    IniDatei Ini() const { return IniDatei(k.SchreibeShop("Mein Shop", db.Daten(), 2)); }
    // The download waits `sekunden` on the server before it reads the orders ("" : not).
    void WarteVorDemImport(int sekunden) const {
        if (sekunden == 0) {
            IniDatei(ShopPfad(k.Osc(), "Mein Shop")).SchreibeText("SQL", "Vor Import", "");
            return;
        }
        const fs::path datei = t.Pfad() / "warte.sql";
        SchreibeAtomar(datei, "DO SLEEP(" + std::to_string(sekunden) + ");\r\n");
        IniDatei(ShopPfad(k.Osc(), "Mein Shop")).SchreibeText("SQL", "Vor Import", TextAusPfad(datei));
    }
    std::future<ProzessErgebnis> StarteImHintergrund(const std::string& lauf,
                                                     std::atomic<int>* pid = nullptr) {
        return std::async(std::launch::async, [this, lauf, pid] {
            return StarteProgramm(k.Programm("KOLMASHOP"), {lauf, "B", "Mein Shop"}, OhnePerson(), 120,
                                  [pid](int p) {
                                      if (pid) *pid = p;
                                  });
        });
    }
    ProzessErgebnis Starte(const std::string& lauf) {
        return StarteProgramm(k.Programm("KOLMASHOP"), {lauf, "B", "Mein Shop"}, OhnePerson());
    }
    // The connection that holds the download lock, once a run has taken it.
    long long WarteAufHalter() {
        const std::string name =
            Sperrname(LeseShopprofil(ShopPfad(k.Osc(), "Mein Shop")), Sperrart::Download);
        // held once the run also holds its watch lock: its lock is then fully set up
        for (int i = 0; i < 200; ++i) {
            const long long id = db.Con()
                                     .Abfrage("SELECT IF(IS_USED_LOCK('" + name + "') = IS_USED_LOCK('" +
                                              name + ".wach'), IS_USED_LOCK('" + name + "'), 0) AS id")
                                     .Zahl(0, "id");
            if (id != 0) return id;
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }
    long long Verschoben() {
        return db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Zahl(0, "n");
    }
    // Order number -> how many of the runs' order files name it.
    std::map<std::string, int> Exportiert(std::initializer_list<const char*> laeufe) const {
        std::map<std::string, int> exportiert;
        for (const char* lauf : laeufe) {
            const auto bes = LeseZeilen(k.Kolma() / "WEBIMP" / (std::string(lauf) + ".BES"));
            if (!bes) continue;
            std::set<std::string> auftraege;
            for (const auto& z : *bes) auftraege.insert(Teile(z, ',').at(1));
            for (const auto& nr : auftraege) ++exportiert[nr];
        }
        return exportiert;
    }
    std::string Log(const std::string& lauf) const {
        return LeseDatei(k.Osc() / "Log" / (lauf + ".LOG")).value_or("");
    }
    TestDatenbank db;
    TempOrdner t;
    KolmaInstallation k;
};

// The log line that holds `text` (empty when none does).
std::string LogZeile(const std::string& log, const std::string& text) {
    const auto pos = log.find(text);
    if (pos == std::string::npos) return "";
    const auto anfang = log.rfind('\n', pos);
    return log.substr(anfang == std::string::npos ? 0 : anfang + 1, log.find('\r', pos) - (anfang + 1));
}

constexpr std::string_view kVerloren = "Dieser Lauf hat die Sperre des Shops verloren";

void ErwarteNurEinmalExportiert(const std::map<std::string, int>& exportiert) {
    EXPECT_EQ(exportiert.size(), 4u);
    for (const auto& [nr, n] : exportiert) EXPECT_EQ(n, 1) << "Auftrag " << nr;
}

// Lets the process go on however the test ends, so no stopped process stays behind.
struct Fortsetzen {
    std::atomic<int>& pid;
    ~Fortsetzen() {
        if (pid > 0) SetzeProzessFort(pid);
    }
};

}  // namespace

// The lock connection of a running download is ended from outside (a host's
// clean-up, an administrator): a second run gets the lock and does the work;
// the first stops before its files and its state moves with an error.
TEST(DownloadSperre, VerloreneSperreSchreibtNichtsMehr) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    s.WarteVorDemImport(4);
    auto a = s.StarteImHintergrund("BK_A");
    const long long halter = s.WarteAufHalter();
    ASSERT_NE(halter, 0);
    s.db.Con().Ausfuehren("KILL CONNECTION " + std::to_string(halter));
    s.WarteVorDemImport(0);
    s.Ini().SchreibeInt("Verbindung", "Sperre warten", 30);  // until the server has ended the connection
    const auto rb = s.Starte("BK_B");
    const auto ra = a.get();

    EXPECT_EQ(rb.exitCode, 0) << rb.fehlerAusgabe;
    EXPECT_EQ(ra.exitCode, 1) << ra.fehlerAusgabe;
    const std::string log = s.Log("bk_a");
    EXPECT_EQ(LogZeile(log, "Download Auftr\xE4ge: " + std::string(kVerloren)).substr(0, 2), ":@") << log;
    EXPECT_EQ(log.find("Update Bestellstatus"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(s.k.Kolma() / "WEBIMP" / "bk_a.BES"));
    EXPECT_FALSE(fs::exists(s.k.Kolma() / "WEBIMP" / "bk_a.ADR"));
    EXPECT_EQ(s.Verschoben(), 4);
    ErwarteNurEinmalExportiert(s.Exportiert({"bk_a", "bk_b"}));
}

// A host that ends connections idle for a few seconds: the lock connection of
// a run that is busy on its main connection stays alive, so a second run
// started meanwhile does not get in.
TEST(DownloadSperre, LeerlaufkillerNimmtDieSperreNicht) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    s.WarteVorDemImport(7);
    auto a = s.StarteImHintergrund("BK_A");
    ASSERT_NE(s.WarteAufHalter(), 0);

    std::atomic<bool> ende{false};
    std::atomic<int> getoetet{0};
    auto killer = std::async(std::launch::async, [&] {
        MyCon con;
        con.SetzeDaten(s.db.Daten());
        con.Verbinde();
        while (!ende) {
            const Ergebnis e = con.Abfrage(
                "SELECT ID AS id FROM information_schema.PROCESSLIST WHERE COMMAND='Sleep' AND TIME>=3 "
                "AND DB=DATABASE() AND ID<>CONNECTION_ID()");
            for (std::size_t i = 0; i < e.Anzahl(); ++i) {
                try {
                    con.Ausfuehren("KILL CONNECTION " + e.Text(i, "id"));
                    ++getoetet;
                } catch (const DatenbankFehler&) {
                }
            }
            std::this_thread::sleep_for(200ms);
        }
    });
    std::this_thread::sleep_for(4500ms);
    const auto rb = s.Starte("BK_B");
    ende = true;
    killer.get();
    const auto ra = a.get();

    EXPECT_EQ(rb.exitCode, 2) << rb.fehlerAusgabe << s.Log("bk_b");
    EXPECT_EQ(ra.exitCode, 0) << ra.fehlerAusgabe << s.Log("bk_a");
    EXPECT_EQ(s.Verschoben(), 4);
    ErwarteNurEinmalExportiert(s.Exportiert({"bk_a", "bk_b"}));
}

// A run whose process stops while it holds the lock (a frozen machine): a
// second run takes the lock over after "Sperre uebernehmen" with a warning
// naming the silent connection and exports the orders; the stopped run, when
// it goes on, writes nothing.
TEST(DownloadSperre, GestoppterHalterWirdUebernommen) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    s.Ini().SchreibeInt("Verbindung", "Sperre warten", 110);
    s.WarteVorDemImport(2);
    std::atomic<int> pid{0};
    auto a = s.StarteImHintergrund("BK_A", &pid);
    const long long halter = s.WarteAufHalter();
    ASSERT_NE(halter, 0);
    ASSERT_GT(pid, 0);
    Fortsetzen fortsetzen{pid};
    ASSERT_TRUE(HalteProzessAn(pid));
    s.WarteVorDemImport(0);

    const auto start = std::chrono::steady_clock::now();
    const auto rb = s.Starte("BK_B");
    // not before the shortest takeover limit, whatever the settings say
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60s);
    SetzeProzessFort(pid);
    const auto ra = a.get();

    EXPECT_EQ(rb.exitCode, 0) << rb.fehlerAusgabe << s.Log("bk_b");
    const std::string log = s.Log("bk_b");
    EXPECT_EQ(LogZeile(log, "Download Auftr\xE4ge: Die Sperre dieses Shops hielt Verbindung " +
                                std::to_string(halter) + " (")
                  .substr(0, 2),
              ":|")
        << log;
    EXPECT_EQ(ra.exitCode, 1) << ra.fehlerAusgabe << s.Log("bk_a");
    EXPECT_NE(s.Log("bk_a").find(kVerloren), std::string::npos) << s.Log("bk_a");
    EXPECT_FALSE(fs::exists(s.k.Kolma() / "WEBIMP" / "bk_a.BES"));
    EXPECT_EQ(s.Verschoben(), 4);
    ErwarteNurEinmalExportiert(s.Exportiert({"bk_a", "bk_b"}));
}
