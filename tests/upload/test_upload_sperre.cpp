// Two uploads of one shop never run at once: the real KOLMASHOP, started twice.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/ShopSperre.h"
#include "tests/support/Prozess.h"
#include "tests/upload/UploadTesthilfe.h"

namespace kolma {
namespace {

using namespace kolma::test;

struct Installation {
    Installation() : db("xtc"), kolma(ordner.Pfad()) {
        const IniDatei ini(kolma.SchreibeShop("Mein Shop", db.Daten(), 2));
        ini.SchreibeInt("Setup", "Inaktive Artikel", 1);  // delete what the file does not hold
        ini.SchreibeBool("Sicherung", "Artikel", false);
        ini.SchreibeBool("FTP", "Bildtransfer", true);  // without a person: no picture synchronisation
        ini.SchreibeInt("Verbindung", "Sperre warten", 120);
    }
    void SchreibeDatei(const std::string& lauf, int anzahl) const {
        std::string text;
        for (int i = 1; i <= anzahl; ++i) {
            const std::string nr = "N-" + std::to_string(i);
            text += Transferzeile(
                33, Artikelzeile(nr, {{Spalte::Webgruppe3, "Gruppe " + std::to_string(i % 9)},
                                      {Spalte::Hersteller, "Hersteller " + std::to_string(i % 5)}}));
        }
        SchreibeAtomar(kolma.Kolma() / "WEBEXP" / (lauf + ".txt"), text);
    }
    ProzessErgebnis Starte(const std::string& lauf) const {
        return StarteProgramm(kolma.Programm("KOLMASHOP"), {lauf, "A", "Mein Shop"}, OhnePerson());
    }
    long long Anzahl(const std::string& sql) { return db.Con().Abfrage(sql).Zahl(0, "n"); }
    std::string Log(const std::string& lauf) const {
        return LeseDatei(kolma.Osc() / "Log" / (lauf + ".LOG")).value_or("<fehlt>");
    }

    TestDatenbank db;
    TempOrdner ordner;
    KolmaInstallation kolma;
};

// Started at the same moment on an empty shop: the catalogue exists once.
TEST(UploadSperre, ZweiGleichzeitigeUploadsLegenDenKatalogEinmalAn) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    i.SchreibeDatei("AE_1", 300);
    i.SchreibeDatei("AE_2", 300);
    auto a = std::async(std::launch::async, [&] { return i.Starte("AE_1"); });
    auto b = std::async(std::launch::async, [&] { return i.Starte("AE_2"); });
    const auto ra = a.get();
    const auto rb = b.get();
    EXPECT_EQ(ra.exitCode, 0) << ra.fehlerAusgabe;
    EXPECT_EQ(rb.exitCode, 0) << rb.fehlerAusgabe;
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products"), 300);
    EXPECT_EQ(i.Anzahl("SELECT COUNT(DISTINCT products_model) AS n FROM products"), 300);
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products WHERE products_status=1"), 300);
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM manufacturers"), 5);
    EXPECT_EQ(
        i.Anzahl("SELECT COUNT(*) - COUNT(DISTINCT parent_id, categories_name) AS n FROM categories c "
                 "JOIN categories_description d ON d.categories_id=c.categories_id AND d.language_id=2"),
        0);
}

// While another run holds the shop's upload lock, an upload waits, then ends
// with exit code 2 and leaves every article as it is.
TEST(UploadSperre, BelegteSperreLaesstDenShopUnberuehrt) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    i.SchreibeDatei("AE_1", 3);
    const auto erster = i.Starte("AE_1");
    ASSERT_EQ(erster.exitCode, 0) << erster.fehlerAusgabe << i.Log("ae_1");
    IniDatei(ShopPfad(i.kolma.Osc(), "Mein Shop")).SchreibeInt("Verbindung", "Sperre warten", 1);
    i.SchreibeDatei("AE_2", 1);  // would delete two articles

    MyCon anderer;
    anderer.SetzeDaten(i.db.Daten());
    anderer.Verbinde();
    const std::string name =
        Sperrname(LeseShopprofil(ShopPfad(i.kolma.Osc(), "Mein Shop")), Sperrart::Upload);
    ASSERT_EQ(anderer.Abfrage("SELECT GET_LOCK('" + name + "', 0) AS l").Zahl(0, "l"), 1);
    const auto r = i.Starte("AE_2");
    EXPECT_EQ(r.exitCode, 2) << r.fehlerAusgabe;
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products WHERE products_status=1"), 3);
    const std::string log = i.Log("ae_2");
    EXPECT_NE(log.find("Upload Artikel: Ein anderer Lauf \xFC"
                       "bertr\xE4gt gerade die Artikel dieses Shops."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Artikelexport"), std::string::npos) << log;
}

// The lock connection of a running upload is ended from outside (a host's
// clean-up, an administrator): the upload stops with an error before it
// changes an article, and the inactive step deletes nothing.
TEST(UploadSperre, VerloreneSperreAendertKeinenArtikel) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    i.SchreibeDatei("AE_1", 3);
    const auto erster = i.Starte("AE_1");
    ASSERT_EQ(erster.exitCode, 0) << erster.fehlerAusgabe << i.Log("ae_1");
    i.SchreibeDatei("AE_2", 1);  // would take two articles out of the shop
    const fs::path warte = i.ordner.Pfad() / "warte.sql";
    SchreibeAtomar(warte, "DO SLEEP(4);\r\n");
    const IniDatei ini(ShopPfad(i.kolma.Osc(), "Mein Shop"));
    ini.SchreibeText("SQL", "Vor Export", TextAusPfad(warte));
    ini.SchreibeInt("Setup", "Sicherheitsgrenze", 0);  // the owner means it

    auto a = std::async(std::launch::async, [&] { return i.Starte("AE_2"); });
    const std::string name = Sperrname(LeseShopprofil(ini.Pfad()), Sperrart::Upload);
    long long halter = 0;
    for (int n = 0; n < 200 && halter == 0; ++n) {
        halter = i.Anzahl("SELECT IFNULL(IS_USED_LOCK('" + name + "'), 0) AS n");
        if (halter == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(halter, 0);
    i.db.Con().Ausfuehren("KILL CONNECTION " + std::to_string(halter));
    const auto r = a.get();

    EXPECT_EQ(r.exitCode, 1) << r.fehlerAusgabe;
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products WHERE products_status=1"), 3);
    const std::string log = i.Log("ae_2");
    EXPECT_NE(log.find("Upload Artikel: Dieser Lauf hat die Sperre des Shops verloren"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Setze alle Artikel auf Status 3"), std::string::npos) << log;
    EXPECT_EQ(log.find("L\xF6sche Artikel"), std::string::npos) << log;
}

// A running upload stops (SIGSTOP) while its script runs, and another run
// takes its lock meanwhile: when it goes on, it sends no more of its script
// and leaves the statuses to the run that holds the lock now.
TEST(UploadSperre, GestoppterUploadSchicktNachDerUebernahmeNichtsMehr) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    i.SchreibeDatei("AE_1", 300);
    const auto erster = i.Starte("AE_1");
    ASSERT_EQ(erster.exitCode, 0) << erster.fehlerAusgabe << i.Log("ae_1");
    ASSERT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products WHERE products_status=1"), 300);
    i.SchreibeDatei("AE_2", 300);
    // The script's first round trip takes a while: the stop comes in it. The
    // statement after it is larger than half the server's packet limit, so it
    // and the articles' statements go in later round trips.
    const long long paket = i.Anzahl("SELECT @@global.max_allowed_packet AS n");
    const fs::path vor = i.ordner.Pfad() / "vor.sql";
    SchreibeAtomar(
        vor, "DO SLEEP(4);\r\nDO '" + std::string(static_cast<std::size_t>(paket / 2 + 10), 'x') + "';\r\n");
    const IniDatei ini(ShopPfad(i.kolma.Osc(), "Mein Shop"));
    ini.SchreibeText("SQL", "Vor Script", TextAusPfad(vor));
    const std::string name = Sperrname(LeseShopprofil(ini.Pfad()), Sperrart::Upload);

    std::atomic<int> pid{0};
    auto a = std::async(std::launch::async, [&] {
        return StarteProgramm(i.kolma.Programm("KOLMASHOP"), {"AE_2", "A", "Mein Shop"}, OhnePerson(), 120,
                              [&](int p) { pid = p; });
    });
    bool schlaeft = false;
    for (int n = 0; n < 600 && !schlaeft; ++n) {
        schlaeft = i.Anzahl(
                       "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE COMMAND='Query' "
                       "AND INFO LIKE '%DO SLEEP(4)%' AND DB=DATABASE() AND ID<>CONNECTION_ID()") > 0;
        if (!schlaeft) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(schlaeft);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(HalteProzessAn(pid));
    struct Fortsetzen {
        std::atomic<int>& pid;
        ~Fortsetzen() { SetzeProzessFort(pid); }
    } fortsetzen{pid};
    // taken over: the stopped run's lock connection ends, another run holds the lock
    const long long halter = i.Anzahl("SELECT IFNULL(IS_USED_LOCK('" + name + "'), 0) AS n");
    ASSERT_NE(halter, 0);
    i.db.Con().Ausfuehren("KILL CONNECTION " + std::to_string(halter));
    MyCon andere;
    andere.SetzeDaten(i.db.Daten());
    andere.Verbinde();
    ASSERT_EQ(andere.Abfrage("SELECT GET_LOCK('" + name + "', 10) AS l").Zahl(0, "l"), 1);
    SetzeProzessFort(pid);
    const auto r = a.get();

    EXPECT_EQ(r.exitCode, 1) << r.fehlerAusgabe;
    const std::string log = i.Log("ae_2");
    EXPECT_NE(log.find("Upload Artikel: Dieser Lauf hat die Sperre des Shops verloren"), std::string::npos)
        << log;
    EXPECT_NE(log.find("ein anderer Lauf h\xE4lt die Sperre des Shops"), std::string::npos) << log;
    // the first round trip ran, the rest of the script was never sent
    EXPECT_EQ(i.Anzahl("SELECT COUNT(*) AS n FROM products WHERE products_status=3"), 300) << log;
    EXPECT_EQ(log.find("L\xF6sche Artikel"), std::string::npos) << log;
}

// The lock is lost while the upload prepares its articles (its lock
// connection ended, as when a stopped run is taken over): the upload stops at
// its next article, before it inserts more or sends its script. In full mode
// the statuses go back under the lock taken anew; while another run holds it,
// they are left to that run, with an error saying so.
TEST(UploadSperre, VerloreneSperreMittenImUploadHaeltAnUndStelltDenStatusZurueck) {
    KOLMA_BRAUCHT_DB();
    struct Fall {
        const char* name;
        bool andererLaufHaelt;
    };
    for (const Fall& f : {Fall{"frei", false}, Fall{"anderer Lauf", true}}) {
        SCOPED_TRACE(f.name);
        UploadLauf u("osc");
        std::vector<Artikelwerte> alt;
        for (int i = 1; i <= 40; ++i) alt.push_back(Artikelzeile("A-" + std::to_string(i)));
        u.SchreibeDatei(33, alt);
        ASSERT_EQ(u.Upload(), Schrittausgang::Fertig);
        ASSERT_EQ(u.Anzahl("SELECT COUNT(*) FROM products WHERE products_status=1"), 40);

        // 40 new articles first, then the 40 of the shop
        std::vector<Artikelwerte> datei;
        for (int i = 1; i <= 40; ++i) datei.push_back(Artikelzeile("N-" + std::to_string(i)));
        datei.insert(datei.end(), alt.begin(), alt.end());
        u.SchreibeDatei(33, datei);
        u.optionen.artikelJeGruppe = 5;

        Umgebung& umg = u.lauf.umg;
        const std::string name = Sperrname(umg.shop, Sperrart::Upload);
        ShopSperre sperre;
        Sperrvorgaben v;
        v.warten = std::chrono::seconds(0);
        ASSERT_EQ(sperre.Hole(umg.shop.verbindung, name, v), ShopSperre::Stand::Erhalten);
        umg.haeltSperre = [&] { return sperre.PruefeGehalten(); };
        umg.lebenszeichen = [&] { return sperre.MeldeLeben(); };
        MyCon andere;
        int sichereStellen = 0;
        umg.abbruchAbfrage = [&] {
            if (++sichereStellen != 20) return false;
            // the lock connection ends; the watcher notices within its beat
            u.Con().Ausfuehren("KILL CONNECTION " + u.Wert("SELECT IS_USED_LOCK('" + name + "')"));
            for (int i = 0; i < 200 && sperre.MeldeLeben(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (f.andererLaufHaelt) {
                andere.SetzeDaten(umg.shop.verbindung);
                andere.Verbinde();
                EXPECT_EQ(andere.Abfrage("SELECT GET_LOCK('" + name + "', 10) AS l").Zahl(0, "l"), 1);
            }
            return false;
        };
        fs::remove(u.lauf.log.LogPfad());
        EXPECT_THROW(u.Upload(), SperreVerloren);
        umg.haeltSperre = nullptr;
        umg.lebenszeichen = nullptr;
        umg.abbruchAbfrage = nullptr;

        // no article inserted after the lock was known lost (new ones go in
        // by groups of five as they are prepared), the script never sent
        EXPECT_LE(u.Anzahl("SELECT COUNT(*) FROM products WHERE products_model LIKE 'N-%'"), 20);
        const std::vector<std::string> log = u.lauf.LogZeilen();
        std::string alles;
        for (const auto& z : log) alles += z + "\n";
        const auto enthaelt = [&](const std::string& text) {
            return std::any_of(log.begin(), log.end(),
                               [&](const std::string& z) { return z.find(text) != std::string::npos; });
        };
        EXPECT_FALSE(enthaelt("Beginne SQL-Ausf")) << alles;
        const long long aufDrei =
            u.Anzahl("SELECT COUNT(*) FROM products WHERE products_model LIKE 'A-%' AND products_status=3");
        if (f.andererLaufHaelt) {
            EXPECT_EQ(aufDrei, 40);
            EXPECT_TRUE(
                enthaelt(Fehler("Der Status der Artikel wurde nicht auf den Stand vor dem Upload "
                                "zur\xFC"
                                "ckgesetzt, ein anderer "
                                "Lauf h\xE4"
                                "lt die Sperre des Shops.")))
                << alles;
            EXPECT_EQ(u.Wert("SELECT IS_USED_LOCK('" + name + "')"),
                      andere.Abfrage("SELECT CONNECTION_ID() AS id").Text(0, "id"));
        } else {
            EXPECT_EQ(aufDrei, 0);
            EXPECT_TRUE(
                enthaelt("Der Status der Artikel wurde auf den Stand vor dem Upload zur\xFC"
                         "ckgesetzt."))
                << alles;
            // the lock taken for it is given back
            EXPECT_EQ(u.Wert("SELECT IS_USED_LOCK('" + name + "')"), "NULL");
        }
    }
}

}  // namespace
}  // namespace kolma
