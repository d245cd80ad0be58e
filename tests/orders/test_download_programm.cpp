// KOLMASHOP started as a real process with the mode letters B and K.

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>

#include "core/Einstellungen.h"
#include "core/ShopSperre.h"
#include "core/Shopprofil.h"
#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"
#include "tests/upload/UploadTesthilfe.h"

using namespace kolma;
using namespace kolma::test;

// One real run of mode BK against an xtCommerce sample shop with 3 customers and 4 orders.
TEST(DownloadProgramm, AuftraegeUndKundenliste) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("xtc");
    Umfang umfang;
    umfang.kunden = 3;
    umfang.auftraege = 4;
    db.Con().Ausfuehren(BeispielShopSql(Shoptyp::XtCommerce, umfang));
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    const IniDatei ini(k.SchreibeShop("Mein Shop", db.Daten(), 2));
    // Orders are picked up in status 1 and set to status 2; this is what the counts at the end
    // check.
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeText("Setup", "Kennung", "Webshop");

    // The arguments are the run name, the mode letters and the shop name. The output files take
    // the run name in lower case with an upper-case extension.
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {"AE_0203", "BK", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;

    const fs::path webimp = k.Kolma() / "WEBIMP";
    const auto adr = LeseZeilen(webimp / "ae_0203.ADR");
    const auto bes = LeseZeilen(webimp / "ae_0203.BES");
    const auto adl = LeseZeilen(webimp / "ae_0203.ADL");
    ASSERT_TRUE(adr && bes && adl);
    EXPECT_EQ(adr->size(), 3u);  // orders 1 and 4 share their customer
    // "At least" four, since an order can take more than one line.
    EXPECT_GE(bes->size(), 4u);
    EXPECT_EQ(adl->size(), 3u);
    // Each customer line has the same 17 comma-separated fields as the customer list format.
    for (const auto& z : *adl) EXPECT_EQ(Teile(z, ',').size(), 17u) << z;
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Text(0, "n"), "4");
    // Each moved order gets exactly one history row.
    EXPECT_EQ(db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders_status_history").Text(0, "n"), "4");

    const std::string log = LeseDatei(k.Osc() / "Log" / "ae_0203.LOG").value_or("");
    EXPECT_NE(log.find(" : Beginne Auftrags-Download\r\n"), std::string::npos);
    EXPECT_NE(log.find(" : Bestellung Nr.4 wird importiert\r\n"), std::string::npos);
    // ":@" marks a failure line in the log, as the failing runs below show. A clean run has none.
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
}

namespace {

// A ready xtCommerce shop with 3 customers and 4 orders in status 1, installed under a temporary
// folder. k is built from t.Pfad(), so t must stay declared before k.
struct Shop {
    Shop() : db("xtc"), k(t.Pfad()) {
        Umfang umfang;
        umfang.kunden = 3;
        umfang.auftraege = 4;
        db.Con().Ausfuehren(BeispielShopSql(Shoptyp::XtCommerce, umfang));
        const IniDatei ini(k.SchreibeShop("Mein Shop", db.Daten(), 2));
        ini.SchreibeInt("Setup", "Status von", 1);
        ini.SchreibeInt("Setup", "Status nach", 2);
        // Keeps the wait for a taken lock short, so the lock test ends quickly.
        ini.SchreibeInt("Verbindung", "Sperre warten", 1);
    }
    // Counts the orders in the target status 2, which is the number the downloads have moved.
    long long Verschoben() {
        return db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Zahl(0, "n");
    }
    std::string Log(const std::string& lauf) const {
        return LeseDatei(k.Osc() / "Log" / (lauf + ".LOG")).value_or("");
    }
    // Derives the lock name from the shop's profile, so the test can take the same lock the
    // program asks for.
    std::string Sperre(Sperrart art) const {
        return Sperrname(LeseShopprofil(ShopPfad(k.Osc(), "Mein Shop")), art);
    }
    TestDatenbank db;
    TempOrdner t;
    KolmaInstallation k;
};

}  // namespace

// The import files and the log hold customers' data: readable by the owner only.
TEST(DownloadProgramm, ImportdateienUndLogNurFuerDenBesitzer) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    const auto r = StarteProgramm(s.k.Programm("KOLMASHOP"), {"AE_1", "BK", "Mein Shop"}, OhnePerson());
    ASSERT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    const fs::path webimp = s.k.Kolma() / "WEBIMP";
    for (const fs::path& datei : {webimp / "ae_1.ADR", webimp / "ae_1.BES", webimp / "ae_1.ADL",
                                  s.k.Osc() / "Log" / "ae_1.LOG", s.k.Osc() / "Log" / "KOLMASHOP.LOG"}) {
        ASSERT_TRUE(fs::exists(datei)) << datei;
        const auto rechte = fs::status(datei).permissions();
        // No group or others bit may be set on any of the five files.
        EXPECT_EQ(rechte & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << datei;
    }
}

// One order download per shop at a time: a second one waits for the shop's
// lock on the database server, and when it stays taken ends with exit code 2
// without touching an order. An upload's lock does not hold a download back.
TEST(DownloadProgramm, ZweiterDownloadDesShopsWartetAufDieSperre) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    MyCon anderer;  // another machine's run, as far as the server can tell
    anderer.SetzeDaten(s.db.Daten());
    anderer.Verbinde();
    const std::string name = s.Sperre(Sperrart::Download);
    // GET_LOCK with timeout 0 returns 1 only if the lock was free. From here on the download lock
    // is held by another session.
    ASSERT_EQ(anderer.Abfrage("SELECT GET_LOCK('" + name + "', 0) AS l").Zahl(0, "l"), 1);

    const auto r = StarteProgramm(s.k.Programm("KOLMASHOP"), {"BK_1", "B", "Mein Shop"}, OhnePerson());
    // Exit code 2 is the lock case, unlike the 1 of a failed step below.
    EXPECT_EQ(r.exitCode, 2) << r.fehlerAusgabe;
    EXPECT_EQ(s.Verschoben(), 0);
    EXPECT_FALSE(fs::exists(s.k.Kolma() / "WEBIMP" / "bk_1.BES"));
    const std::string log = s.Log("bk_1");
    EXPECT_NE(log.find(":@  "), std::string::npos) << log;
    EXPECT_NE(log.find("Ein anderer Lauf l\xE4"
                       "dt gerade die Auftr\xE4ge dieses Shops herunter."),
              std::string::npos)
        << log;
    // The download never started, so no order was touched.
    EXPECT_EQ(log.find("Beginne Auftrags-Download"), std::string::npos) << log;

    // the upload's lock is another one
    anderer.Ausfuehren("DO RELEASE_LOCK('" + name + "')");
    // Only the upload lock is held now, and the run below must still move all 4 orders.
    ASSERT_EQ(anderer.Abfrage("SELECT GET_LOCK('" + s.Sperre(Sperrart::Upload) + "', 0) AS l").Zahl(0, "l"),
              1);
    const auto r2 = StarteProgramm(s.k.Programm("KOLMASHOP"), {"BK_2", "B", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r2.exitCode, 0) << r2.fehlerAusgabe;
    EXPECT_EQ(s.Verschoben(), 4);
}

// Two downloads of one shop started at once (the autouploader's run names of
// one minute differ only by their shop): every order reaches KOLMA once.
TEST(DownloadProgramm, ZweiGleichzeitigeDownloadsExportierenJedenAuftragEinmal) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    // A wait of 60 lets the second run wait for the first instead of giving up with exit code 2.
    IniDatei(ShopPfad(s.k.Osc(), "Mein Shop")).SchreibeInt("Verbindung", "Sperre warten", 60);
    std::string mehr;
    // Orders 5 to 400 join the sample's 4, for 400 in all, so that the two runs overlap.
    for (int id = 5; id <= 400; ++id) {
        Auftrag a;
        a.id = id;
        a.positionen = {Position{}};
        mehr += AuftragSql(Shoptyp::XtCommerce, a);
    }
    s.db.Con().Ausfuehren(mehr);
    auto a = std::async(std::launch::async, [&] {
        return StarteProgramm(s.k.Programm("KOLMASHOP"), {"BK_A", "B", "Mein Shop"}, OhnePerson());
    });
    auto b = std::async(std::launch::async, [&] {
        return StarteProgramm(s.k.Programm("KOLMASHOP"), {"BK_B", "B", "Mein Shop"}, OhnePerson());
    });
    const auto ra = a.get();
    const auto rb = b.get();
    EXPECT_EQ(ra.exitCode, 0) << ra.fehlerAusgabe;
    EXPECT_EQ(rb.exitCode, 0) << rb.fehlerAusgabe;
    std::map<std::string, int> exportiert;  // order number -> files naming it
    for (const char* lauf : {"bk_a", "bk_b"}) {
        const auto bes = LeseZeilen(s.k.Kolma() / "WEBIMP" / (std::string(lauf) + ".BES"));
        ASSERT_TRUE(bes) << lauf;
        std::set<std::string> auftraege;
        // Column 1 is the order number. The set counts an order once per file even if it fills
        // several lines.
        for (const auto& z : *bes) auftraege.insert(Teile(z, ',').at(1));
        for (const auto& nr : auftraege) ++exportiert[nr];
    }
    // All 400 orders appear, each in exactly one of the two files.
    EXPECT_EQ(exportiert.size(), 400u);
    for (const auto& [nr, n] : exportiert) EXPECT_EQ(n, 1) << "Auftrag " << nr;
    EXPECT_EQ(s.Verschoben(), 400);
}

// A download that cannot do its work ends with exit code 1 and moves no order:
// a shop table missing, a user without the right to change orders. A failed
// upload counts as well, though the orders then go through.
TEST(DownloadProgramm, JederFehlgeschlageneSchrittZaehltImExitCode) {
    KOLMA_BRAUCHT_DB();
    // Each case is run in a fresh Shop.
    const struct {
        const char* name;
        const char* modus;
        const char* tabelleWeg;  // dropped before the run
        const char* rechte;      // of the shop's user; empty: all
        long long verschoben;
        const char* imLog;
    } faelle[] = {
        {"orders_products missing", "B", "orders_products", "", 0, "orders_products"},
        {"no UPDATE right", "B", "", "SELECT, INSERT, DELETE, LOCK TABLES", 0,
         "Der Auftragsstatus konnte nicht gesetzt werden."},
        {"no DELETE right", "AB", "", "SELECT, INSERT, UPDATE, CREATE, DROP, ALTER, INDEX, LOCK TABLES", 4,
         "DELETE command denied"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Shop s;
        const fs::path webimp = s.k.Kolma() / "WEBIMP";
        // Lets the missing-table case check that this file stays as it was.
        SchreibeAtomar(webimp / "ae_7.BES", "");  // read by KOLMA
        const IniDatei ini(ShopPfad(s.k.Osc(), "Mein Shop"));
        if (std::string(f.tabelleWeg).size())
            s.db.Con().Ausfuehren(std::string("DROP TABLE ") + f.tabelleWeg);
        if (std::string(f.rechte).size()) {
            Verbindungsdaten benutzer = s.db.Daten();
            benutzer.benutzer = "eingeschraenkt";
            benutzer.passwort = "Nur-Einige-Rechte-1";
            s.db.Con().Ausfuehren("DROP USER IF EXISTS 'eingeschraenkt'@'%'");
            s.db.Con().Ausfuehren("CREATE USER 'eingeschraenkt'@'%' IDENTIFIED BY '" + benutzer.passwort +
                                  "'");
            s.db.Con().Ausfuehren(std::string("GRANT ") + f.rechte + " ON `" + s.db.Name() +
                                  "`.* TO 'eingeschraenkt'@'%'");
            // The profile is rewritten with the restricted user, and the statuses are set again
            // after it.
            s.k.SchreibeShop("Mein Shop", benutzer, 2);
            ini.SchreibeInt("Setup", "Status von", 1);
            ini.SchreibeInt("Setup", "Status nach", 2);
        }
        // These settings and the export file feed the upload part, which only mode "AB" uses.
        ini.SchreibeInt("Setup", "Inaktive Artikel", 0);
        ini.SchreibeBool("FTP", "Bildtransfer", true);
        SchreibeAtomar(s.k.Kolma() / "WEBEXP" / "AE_7.txt",
                       Transfertext(33, {Artikelzeile("A-1"), Artikelzeile("A-2")}));

        const auto r =
            StarteProgramm(s.k.Programm("KOLMASHOP"), {"AE_7", f.modus, "Mein Shop"}, OhnePerson());
        // The user is dropped right after the run, so the next case starts without it.
        s.db.Con().Ausfuehren("DROP USER IF EXISTS 'eingeschraenkt'@'%'");
        EXPECT_EQ(r.exitCode, 1) << r.fehlerAusgabe;
        EXPECT_EQ(s.Verschoben(), f.verschoben);
        const std::string log = s.Log("ae_7");
        EXPECT_NE(log.find(":@  "), std::string::npos) << log;
        EXPECT_NE(log.find(f.imLog), std::string::npos) << log;
        // When no order moved, no history row may have been written either.
        if (f.verschoben == 0) {
            EXPECT_EQ(s.db.Con().Abfrage("SELECT COUNT(*) AS n FROM orders_status_history").Zahl(0, "n"), 0);
        }
        if (std::string(f.tabelleWeg).size()) {
            EXPECT_EQ(LeseDatei(webimp / "ae_7.BES"), "");  // untouched
            EXPECT_FALSE(fs::exists(webimp / "ae_7.ADR"));
        }
    }
}

// Import files a download of the same run name left unread: the next download
// keeps them with the log of their run in WEBIMP/Gesichert and writes its own.
TEST(DownloadProgramm, UngeleseneImportdateienMitIhremLogGesichert) {
    KOLMA_BRAUCHT_DB();
    Shop s;
    const auto r1 = StarteProgramm(s.k.Programm("KOLMASHOP"), {"AE_9", "B", "Mein Shop"}, OhnePerson());
    ASSERT_EQ(r1.exitCode, 0) << r1.fehlerAusgabe;
    const fs::path webimp = s.k.Kolma() / "WEBIMP";
    const std::string adr1 = LeseDatei(webimp / "ae_9.ADR").value_or("");
    const std::string bes1 = LeseDatei(webimp / "ae_9.BES").value_or("");
    // The first run must have exported orders, or there would be nothing to back up.
    ASSERT_FALSE(bes1.empty());
    Auftrag neu;
    neu.id = 50;
    neu.positionen = {Position{}};
    s.db.Con().Ausfuehren(AuftragSql(Shoptyp::XtCommerce, neu));

    // Same run name while the first files are still unread.
    const auto r2 = StarteProgramm(s.k.Programm("KOLMASHOP"), {"AE_9", "B", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r2.exitCode, 0) << r2.fehlerAusgabe;
    std::map<std::string, std::string> kopien;
    for (const auto& e : fs::directory_iterator(webimp / "Gesichert"))
        kopien[fs::path(e.path()).extension().string()] = LeseDatei(e.path()).value_or("");
    // One backup each of ADR, BES and LOG.
    ASSERT_EQ(kopien.size(), 3u);
    EXPECT_EQ(kopien[".ADR"], adr1);
    EXPECT_EQ(kopien[".BES"], bes1);
    EXPECT_NE(kopien[".LOG"].find(" : Bestellung Nr.4 wird importiert\r\n"), std::string::npos);
    // The backed-up log is the first run's, which knew nothing of order 50.
    EXPECT_EQ(kopien[".LOG"].find("Bestellung Nr.50"), std::string::npos);
    const auto bes2 = LeseZeilen(webimp / "ae_9.BES");
    ASSERT_TRUE(bes2);
    // Orders 1 to 4 were already moved by the first run, so only order 50 remains.
    ASSERT_EQ(bes2->size(), 1u);
    EXPECT_EQ(Teile(bes2->front(), ',').at(1), "50");
    const std::string log = s.Log("ae_9");
    EXPECT_NE(log.find(":|  "), std::string::npos) << log;
    // The log names the backup path, under a ":|  " line.
    EXPECT_NE(log.find("WEBIMP/Gesichert/ae_9_"), std::string::npos) << log;
}
