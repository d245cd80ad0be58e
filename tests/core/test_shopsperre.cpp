// The shop lock against the real server: it stays with its run while the run
// is quiet, it is known to be lost once its connection ends, and a holder that
// has gone silent is taken over.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ShopSperre.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TestDatenbank;
using namespace std::chrono_literals;

namespace {

// The connection id that holds the lock, 0 when it is free.
long long Halter(MyCon& con, const std::string& name) {
    return con.Abfrage("SELECT IFNULL(IS_USED_LOCK('" + name + "'), 0) AS id").Zahl(0, "id");
}

// A host's idle-connection killer: ends every connection to the test's database that
// has been idle (Sleep) for `grenze` seconds or more, except its own.
class Leerlaufkiller {
  public:
    Leerlaufkiller(const Verbindungsdaten& daten, int grenze) {
        con_.SetzeDaten(daten);
        con_.Verbinde();
        faden_ = std::thread([this, grenze] {
            while (!ende_) {
                const Ergebnis e = con_.Abfrage(
                    "SELECT ID AS id FROM information_schema.PROCESSLIST WHERE COMMAND='Sleep' "
                    "AND DB=DATABASE() AND ID<>CONNECTION_ID() AND TIME>=" +
                    std::to_string(grenze));
                for (std::size_t i = 0; i < e.Anzahl(); ++i) {
                    try {
                        con_.Ausfuehren("KILL CONNECTION " + e.Text(i, "id"));
                        ++getoetet;
                    } catch (const DatenbankFehler&) {
                        // already gone
                    }
                }
                std::this_thread::sleep_for(200ms);
            }
        });
    }
    ~Leerlaufkiller() {
        ende_ = true;
        faden_.join();
    }
    std::atomic<int> getoetet{0};

  private:
    MyCon con_;
    std::atomic<bool> ende_{false};
    std::thread faden_;
};

std::string Name(const TestDatenbank& db) {
    return "kolmashop.test." + db.Name();
}

}  // namespace

// A run that is busy elsewhere (a long statement on its main connection, a
// picture upload) keeps its lock against a host's idle-connection killer.
TEST(ShopSperre, BleibtBeiRuhigemLaufGegenLeerlaufkiller) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    ShopSperre sperre;
    Sperrvorgaben v;
    v.warten = 0s;
    v.uebernahmeNach = 8s;  // a watch every two seconds
    ASSERT_EQ(sperre.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    const long long id = Halter(db.Con(), Name(db));
    ASSERT_NE(id, 0);
    {
        Leerlaufkiller killer(db.Daten(), 3);
        std::this_thread::sleep_for(5s);  // the run works elsewhere; its lock connection sees nothing
    }
    EXPECT_TRUE(sperre.PruefeGehalten());
    EXPECT_EQ(Halter(db.Con(), Name(db)), id);
    // its session's idle limit is the takeover limit with a minute's margin
    const Ergebnis e = db.Con().Abfrage("SELECT TIME AS t FROM information_schema.PROCESSLIST WHERE ID=" +
                                        std::to_string(id));
    ASSERT_EQ(e.Anzahl(), 1u);
    EXPECT_LT(e.Zahl(0, "t"), 3);
}

// Takes the lock as a run of this program does, with the second lock that
// shows a watcher, on a connection that then says nothing more (a stopped or
// dead run). `mitWache` false: a holder of an older version, without it.
void HoleStumm(MyCon& stumm, const TestDatenbank& db, bool mitWache = true) {
    stumm.SetzeDaten(db.Daten());
    stumm.Verbinde();
    ASSERT_EQ(stumm.Abfrage("SELECT GET_LOCK('" + Name(db) + "', 0) AS l").Zahl(0, "l"), 1);
    if (mitWache) {
        ASSERT_EQ(stumm.Abfrage("SELECT GET_LOCK('" + Wachname(Name(db)) + "', 0) AS l").Zahl(0, "l"), 1);
    }
}

// A run that hangs (a blocking call, a dialog nobody answers) shows no more
// progress: its lock stops being kept alive and a waiting run takes it over.
// When the run goes on, its next safe point finds the lock lost.
TEST(ShopSperre, HaengenderLaufVerliertDieSperre) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    Sperrvorgaben v;
    v.warten = 0s;
    v.uebernahmeNach = 3s;
    ShopSperre haengt;
    ASSERT_EQ(haengt.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    EXPECT_TRUE(haengt.MeldeLeben());
    const long long id = Halter(db.Con(), Name(db));
    // it holds the second lock on the same connection
    EXPECT_EQ(db.Con().Abfrage("SELECT IS_USED_LOCK('" + Wachname(Name(db)) + "') AS id").Zahl(0, "id"), id);

    std::vector<std::string> warnungen;
    v.warten = 30s;
    v.beiWarnung = [&](const std::string& w) { warnungen.push_back(w); };
    ShopSperre wartet;
    ASSERT_EQ(wartet.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_NE(warnungen[0].find("Verbindung " + std::to_string(id) + " ("), std::string::npos)
        << warnungen[0];
    EXPECT_FALSE(haengt.MeldeLeben());
    EXPECT_FALSE(haengt.PruefeGehalten());
    EXPECT_TRUE(wartet.PruefeGehalten());
}

// The lock connection ended from outside: the run learns it has lost the lock,
// and it stays lost even though the lock is free again; another run takes it.
TEST(ShopSperre, VerlorenNachBeendeterVerbindung) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    ShopSperre sperre;
    Sperrvorgaben v;
    v.warten = 0s;
    ASSERT_EQ(sperre.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    EXPECT_TRUE(sperre.Genommen());
    EXPECT_TRUE(sperre.PruefeGehalten());
    db.Con().Ausfuehren("KILL CONNECTION " + std::to_string(Halter(db.Con(), Name(db))));
    EXPECT_FALSE(sperre.PruefeGehalten());
    EXPECT_FALSE(sperre.PruefeGehalten());
    ShopSperre andere;
    v.warten = 10s;  // the server frees the lock once the killed connection has ended
    EXPECT_EQ(andere.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    EXPECT_FALSE(sperre.PruefeGehalten());
    sperre.Gib();
    EXPECT_TRUE(andere.PruefeGehalten());
}

// A holder that went silent (a plain connection that took the lock and says
// nothing more, as a stopped or dead run) is taken over after the limit with a
// warning naming it; a holder that keeps its lock alive is waited for.
TEST(ShopSperre, SchweigenderHalterWirdUebernommenLebenderNicht) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    MyCon stumm;
    HoleStumm(stumm, db);
    const long long stummId = Halter(db.Con(), Name(db));

    std::vector<std::string> warnungen;
    Sperrvorgaben v;
    v.warten = 30s;
    v.uebernahmeNach = 3s;
    v.beiWarnung = [&](const std::string& w) { warnungen.push_back(w); };
    ShopSperre sperre;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(sperre.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Erhalten);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);  // not before the limit
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_NE(warnungen[0].find("Verbindung " + std::to_string(stummId) + " ("), std::string::npos)
        << warnungen[0];
    EXPECT_NE(warnungen[0].find("@"), std::string::npos) << warnungen[0];
    EXPECT_EQ(db.Con()
                  .Abfrage("SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE ID=" +
                           std::to_string(stummId))
                  .Zahl(0, "n"),
              0);

    // now this run holds it and makes progress: another run waits and gives up
    warnungen.clear();
    std::atomic<bool> fertig{false};
    std::thread arbeit([&] {
        while (!fertig) {
            sperre.MeldeLeben();
            std::this_thread::sleep_for(200ms);
        }
    });
    ShopSperre zweite;
    v.warten = 8s;
    EXPECT_EQ(zweite.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Belegt);
    fertig = true;
    arbeit.join();
    EXPECT_TRUE(warnungen.empty());
    EXPECT_TRUE(sperre.PruefeGehalten());
}

// A holder without the second lock (an older version, whose lock connection
// is silent while it writes) is never taken over, however long it is silent.
TEST(ShopSperre, HalterOhneWacheWirdNichtUebernommen) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    MyCon alt;
    HoleStumm(alt, db, false);
    const long long altId = Halter(db.Con(), Name(db));
    std::vector<std::string> warnungen;
    Sperrvorgaben v;
    v.warten = 6s;
    v.uebernahmeNach = 2s;
    v.beiWarnung = [&](const std::string& w) { warnungen.push_back(w); };
    ShopSperre sperre;
    EXPECT_EQ(sperre.Hole(db.Daten(), Name(db), v), ShopSperre::Stand::Belegt);
    EXPECT_TRUE(warnungen.empty());
    EXPECT_EQ(Halter(db.Con(), Name(db)), altId);
}

TEST(ShopSperre, MehrereSperrenJeVerbindungNachServerversion) {
    struct Fall {
        const char* version;
        bool mehrere;
    };
    for (const Fall& f : {Fall{"10.11.6-MariaDB-0+deb12u1", true}, Fall{"10.0.2-MariaDB", true},
                          Fall{"10.0.1-MariaDB-log", false}, Fall{"5.5.5-10.3.39-MariaDB", true},
                          Fall{"5.5.68-MariaDB", false}, Fall{"5.7.5-m15-log", true}, Fall{"5.7.4", false},
                          Fall{"5.6.51-log", false}, Fall{"8.0.36", true}, Fall{"4.1.22-standard", false},
                          Fall{"", false}, Fall{"abc", false}}) {
        EXPECT_EQ(ErlaubtMehrereSperren(f.version), f.mehrere) << f.version;
    }
}

// A waiting run whose database user may see the silent holder (PROCESS) but
// not end it: it says so once, naming the right it lacks, and waits as before.
TEST(ShopSperre, OhneRechtZumBeendenBleibtDerHalter) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    MyCon stumm;
    HoleStumm(stumm, db);
    const long long stummId = Halter(db.Con(), Name(db));

    const std::string benutzer = "'s" + db.Name().substr(0, 20) + "'@'" + db.Daten().server + "'";
    Verbindungsdaten eingeschraenkt = db.Daten();
    eingeschraenkt.benutzer = "s" + db.Name().substr(0, 20);
    eingeschraenkt.passwort = "nur-sehen";
    db.Con().Ausfuehren("CREATE USER " + benutzer + " IDENTIFIED BY 'nur-sehen'");
    struct Aufraeumen {
        MyCon& con;
        std::string benutzer;
        ~Aufraeumen() { con.Ausfuehren("DROP USER " + benutzer); }
    } aufraeumen{db.Con(), benutzer};
    db.Con().Ausfuehren("GRANT PROCESS ON *.* TO " + benutzer);
    db.Con().Ausfuehren("GRANT SELECT ON `" + db.Name() + "`.* TO " + benutzer);

    std::vector<std::string> warnungen;
    Sperrvorgaben v;
    v.warten = 6s;
    v.uebernahmeNach = 2s;
    v.beiWarnung = [&](const std::string& w) { warnungen.push_back(w); };
    ShopSperre sperre;
    EXPECT_EQ(sperre.Hole(eingeschraenkt, Name(db), v), ShopSperre::Stand::Belegt);
    ASSERT_EQ(warnungen.size(), 1u);
    EXPECT_NE(warnungen[0].find("Verbindung " + std::to_string(stummId) + " ("), std::string::npos)
        << warnungen[0];
    EXPECT_NE(warnungen[0].find("kann nicht \xFC"
                                "bernommen werden"),
              std::string::npos)
        << warnungen[0];
    EXPECT_NE(warnungen[0].find("CONNECTION ADMIN"), std::string::npos) << warnungen[0];
    EXPECT_EQ(Halter(db.Con(), Name(db)), stummId);
}

TEST(ShopSperre, WachtaktLiegtInDerGrenze) {
    struct Fall {
        std::chrono::milliseconds grenze;
        std::chrono::milliseconds takt;
    };
    for (const Fall& f : {Fall{600000ms, 2000ms}, Fall{60000ms, 2000ms}, Fall{8000ms, 2000ms},
                          Fall{2000ms, 500ms}, Fall{400ms, 250ms}, Fall{0ms, 2000ms}}) {
        EXPECT_EQ(Wachtakt(f.grenze), f.takt) << f.grenze.count();
    }
}

TEST(ShopSperre, UebernahmegrenzeAusDenEinstellungen) {
    struct Fall {
        const char* wert;  // nullptr: key absent
        std::chrono::milliseconds grenze;
    };
    const Fall faelle[] = {
        {nullptr, 600000ms}, {"", 600000ms},    {"0", 600000ms},       {"-3", 600000ms},
        {"15", 900000ms},    {"0,1", 60000ms},  {"0.5", 60000ms},      {"0,01", 60000ms},
        {"1", 60000ms},      {"2,5", 150000ms}, {"99999", 86400000ms}, {"abc", 600000ms},
    };
    kolma::test::TempOrdner t;
    for (const Fall& f : faelle) {
        const IniDatei ini(t.Pfad() / "Shop.INI");
        if (f.wert)
            ini.SchreibeText("Verbindung", "Sperre uebernehmen", f.wert);
        else
            ini.LoescheSchluessel("Verbindung", "Sperre uebernehmen");
        EXPECT_EQ(LeseSperreUebernehmen(ini), f.grenze) << (f.wert ? f.wert : "(fehlt)");
    }
}
