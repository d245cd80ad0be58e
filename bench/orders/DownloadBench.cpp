// Driver of bench/orders/run.sh: fills a shop database shaped like osCommerce
// with orders of three positions each, then times the order download twice on
// the same data: the download as built (one positions query and one shipping
// query per pass, states and history rows in groups) and, as the reference,
// the same work done order by order (two detail queries, one UPDATE and one
// INSERT per order), as a download without grouping would do it.
//
// bench_auftragsdownload <work folder> <fixture osc.sql> [orders]
// Connection from KOLMA_TEST_DB_HOST/PORT/USER/PASSWORD.
//
// Over a slow link (bench/langsam/run.sh), KOLMA_BENCH_DB_PORT names a second
// port of the same server (the delaying proxy): the driver then times
// KOLMA_BENCH_RUNDEN rounds (default 3) of the download over the direct port
// and over that port, on the same orders, and prints the medians and their
// ratio instead of the order-by-order reference.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "bench/BenchHilfe.h"
#include "core/Datenbank.h"
#include "core/DatenbankLog.h"
#include "core/SQLStrings.h"
#include "core/Text.h"
#include "core/Umgebung.h"
#include "orders/DownloadAuftrag.h"
#include "tests/fixtures/Testdaten.h"

using namespace kolma;
using namespace kolma::bench;

namespace {

constexpr const char* kDatenbank = "kolma_bench_orders";

// Builds the database from the schema, then adds auftraege/5 customers in one batch and the orders
// in batches of 500. For example, 5000 orders give 1000 customers and ten order batches. auftraege
// must be at least 5, because the customer of an order is taken modulo kunden.
void FuelleShop(MyCon& con, const fs::path& schema, int auftraege) {
    NeueDatenbank(con, kDatenbank, schema);
    const int kunden = auftraege / 5;
    std::string sql;
    for (int k = 1; k <= kunden; ++k) {
        test::Kunde kunde;
        kunde.id = k;
        kunde.anschrift.nachname = "Kunde" + std::to_string(k);
        sql += test::KundeSql(Shoptyp::OsCommerce, kunde);
    }
    con.Ausfuehren(sql);
    sql.clear();
    for (int a = 1; a <= auftraege; ++a) {
        test::Auftrag auftrag;
        auftrag.id = a;
        // Orders cycle through the customers: with 1000 customers, orders 1 and 1001 both go to
        // customer 1.
        auftrag.kunde.id = (a - 1) % kunden + 1;
        auftrag.kunde.anschrift.nachname = "Kunde" + std::to_string(auftrag.kunde.id);
        // Every third order gets a delivery address that differs from the customer's address only
        // by its street.
        if (a % 3 == 0) {
            auftrag.lieferung = auftrag.kunde.anschrift;
            auftrag.lieferung->strasse = "Lieferweg " + std::to_string(a);
        }
        for (int p = 0; p < 3; ++p) {
            test::Position pos;
            // Article ids stay within 1..100. Order 7 gets articles 8, 9 and 10 in quantities 1, 2
            // and 3 at prices 10, 11 and 12, so its end prices are 10, 22 and 36.
            pos.artikelId = (a + p) % 100 + 1;
            pos.artikelnummer = std::to_string(10000 + pos.artikelId);
            pos.menge = p + 1;
            pos.preis = 10 + p;
            pos.endpreis = (10 + p) * (p + 1);
            auftrag.positionen.push_back(pos);
        }
        // Only odd-numbered orders get a shipping cost of 4.9.
        if (a % 2 == 1) auftrag.versand = 4.9;
        sql += test::AuftragSql(Shoptyp::OsCommerce, auftrag);
        // The SQL is sent every 500 orders and once more after the last order. This way a count
        // that is not a multiple of 500 still sends its tail, for example orders 1001 to 1200 of
        // 1200.
        if (a % 500 == 0 || a == auftraege) {
            con.Ausfuehren(sql);
            sql.clear();
        }
    }
}

// The reference: every detail query and every statement per order.
void EinzelnJeAuftrag(Umgebung& umg) {
    // The order list is read once, with status 1 put in for :status. The positions template gets a
    // WHERE per order, and the shipping template gets an AND, so it must already end in a
    // condition.
    const std::string pos = SQLStrings::Vorlage("pos", umg.shop.typ, umg.shop.prefix);
    const std::string versand = SQLStrings::Vorlage("orders_total", umg.shop.typ, umg.shop.prefix);
    const Ergebnis auftraege = umg.db.Abfrage(
        ErsetzeAlle(SQLStrings::Vorlage("orders", umg.shop.typ, umg.shop.prefix), ":status", "1"));
    Auftragsimport import;
    const Preiseinstellungen preise{true, false};
    const Versandeinstellungen versandEinst{true, "VK", 19};
    // Per order this takes one positions query, one shipping query, one UPDATE to status 2 and one
    // history INSERT: 4n statements for n orders, beyond the order list.
    for (std::size_t a = 0; a < auftraege.Anzahl(); ++a) {
        const std::string id = auftraege.Text(a, "orders_id");
        import.NimmAdresse(KundendatenAus(auftraege, a), "Webshop");
        const Ergebnis p = umg.db.Abfrage(pos + " WHERE orders_id=" + id);
        for (std::size_t i = 0; i < p.Anzahl(); ++i)
            import.NimmPosition(PositionAus(auftraege, a, p, i), preise);
        const Ergebnis v = umg.db.Abfrage(versand + " AND orders_id=" + id);
        for (std::size_t i = 0; i < v.Anzahl(); ++i) {
            import.NimmVersandkosten(auftraege.Text(a, "customers_id"), id, v.Text(i, "value"), versandEinst);
        }
        umg.db.Ausfuehren("UPDATE " + umg.Tabelle("orders") + " SET orders_status=2 WHERE orders_id=" + id);
        umg.db.Ausfuehren("INSERT INTO " + umg.Tabelle("orders_status_history") +
                          " (orders_id, orders_status_id, date_added, customer_notified) VALUES (" + id +
                          ", 2, now(), 1)");
    }
    import.Schreibe(umg.importOrdner, "referenz");
}

// Runs f once and returns its duration in seconds on the steady clock, so changes to the wall
// clock during the run don't skew it.
template <class F>
double Sekunden(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Two modes. If KOLMA_BENCH_DB_PORT is set, the download is timed over the direct and the delaying
// port. Otherwise the built download runs once and is compared with the order-by-order reference
// on the same orders.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "bench_auftragsdownload <Arbeitsordner> <osc.sql> [Auftraege]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const int anzahl = argc > 3 ? std::atoi(argv[3]) : 5000;
    Verbindungsdaten daten = TestServer();

    // This connection fills the shop, resets the order states between runs, counts the moved
    // orders and drops the database. It connects from the test server data, not from the profile,
    // so changing the port in the profile does not affect it.
    MyCon vorbereitung;
    vorbereitung.SetzeDaten(daten);
    vorbereitung.Verbinde();
    FuelleShop(vorbereitung, argv[2], anzahl);

    const fs::path programm = ordner / "OSC";
    fs::create_directories(programm / "Webshops");
    fs::create_directories(ordner / "WEBIMP");
    const IniDatei ini(programm / "Webshops" / "Bench.INI");
    ini.SchreibeText("Verbindung", "Server", daten.server);
    ini.SchreibeInt("Verbindung", "Port", daten.port);
    ini.SchreibeText("Verbindung", "User", daten.benutzer);
    ini.SchreibeText("Verbindung", "Passwort", daten.passwort);
    ini.SchreibeText("Verbindung", "Datenbank", kDatenbank);
    // Orders are moved from status 1 to status 2, with shop prices and shipping costs imported and
    // no order backup.
    ini.SchreibeInt("Setup", "Status von", 1);
    ini.SchreibeInt("Setup", "Status nach", 2);
    ini.SchreibeText("Setup", "Kennung", "Webshop");
    ini.SchreibeBool("Setup", "Shoppreise importieren", true);
    ini.SchreibeBool("Setup", "Versandkosten importieren", true);
    ini.SchreibeText("Setup", "Versandkosten Artikel", "VK");
    ini.SchreibeBool("Sicherung", "Auftrag", false);

    TransferLog log(programm);
    log.SetzeLaufname("bench");
    HeadlessPerson person;
    MyCon db;
    VerknuepfeLog(db, log);
    Umgebung umg(programm, log, person, db);
    umg.shop = LeseShopprofil(ini.Pfad());
    umg.importOrdner = ordner / "WEBIMP";
    // As the run does: the step starts on a freshly opened connection.
    const auto lade = [&](AbwAdrTable& abw) {
        // The profile is read again on each call because the port in the settings file may have
        // changed since the last run. The download runs only if the freshly opened connection is
        // ready.
        umg.shop = LeseShopprofil(ini.Pfad());
        if (StelleVerbindungBereit(umg, Verbindungsbedarf::NeuOeffnen)) DownloadAuftragAction(umg, abw);
    };

    if (const std::string langsam = Env("KOLMA_BENCH_DB_PORT"); !langsam.empty()) {
        const int runden = std::max(
            1, std::atoi(Env("KOLMA_BENCH_RUNDEN").empty() ? "3" : Env("KOLMA_BENCH_RUNDEN").c_str()));
        std::vector<double> direkt;
        std::vector<double> verzoegert;
        for (int r = 0; r < runden; ++r) {
            // Each round times the direct port first, then the delaying one, on the same orders.
            for (const std::string& port : {std::to_string(daten.port), langsam}) {
                ini.SchreibeText("Verbindung", "Port", port);
                AbwAdrTable abw;
                const double t = Sekunden([&] { lade(abw); });
                // Counting the orders in status 2 checks that the download really moved them.
                const auto moved =
                    vorbereitung.Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2")
                        .Text(0, "n");
                (port == langsam ? verzoegert : direkt).push_back(t);
                std::printf("round %d %-7s: %7.3f s (moved: %s, deviating addresses: %zu)\n", r + 1,
                            port == langsam ? "langsam" : "direkt", t, moved.c_str(), abw.Anzahl());
                std::fflush(stdout);
                // Every order goes back to status 1 and the history is emptied, so the next pass
                // starts from the same data.
                vorbereitung.Ausfuehren("UPDATE orders SET orders_status=1");
                vorbereitung.Ausfuehren("TRUNCATE orders_status_history");
            }
        }
        // Takes a copy and sorts it. Three times give the middle one; four sorted times 1, 2, 3
        // and 5 give the mean of 2 and 3, which is 2.5.
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        vorbereitung.Ausfuehren(std::string("DROP DATABASE ") + kDatenbank);
        std::printf(
            "order download of %d orders: direct %.3f s, 20 ms link %.3f s, ratio %.2f (medians of %d)\n",
            anzahl, median(direkt), median(verzoegert), median(verzoegert) / median(direkt), runden);
        return 0;
    }

    AbwAdrTable abw;
    const double gruppiert = Sekunden([&] { lade(abw); });
    const auto moved =
        vorbereitung.Abfrage("SELECT COUNT(*) AS n FROM orders WHERE orders_status=2").Text(0, "n");

    // The same reset as between rounds, so the reference works on the orders the built download
    // has just moved.
    vorbereitung.Ausfuehren("UPDATE orders SET orders_status=1");
    vorbereitung.Ausfuehren("TRUNCATE orders_status_history");
    // The reference runs between OeffneDBAction and SchliesseDBAction rather than through lade, so
    // only its per-order work is timed.
    OeffneDBAction(umg);
    const double einzeln = Sekunden([&] { EinzelnJeAuftrag(umg); });
    SchliesseDBAction(umg);
    vorbereitung.Ausfuehren(std::string("DROP DATABASE ") + kDatenbank);

    std::printf("orders: %d with 3 positions each (moved: %s, deviating addresses: %zu)\n", anzahl,
                moved.c_str(), abw.Anzahl());
    std::printf("download as built:        %8.3f s\n", gruppiert);
    std::printf("order by order reference: %8.3f s\n", einzeln);
    // Below 1 means the built download was faster: 2 s against 8 s gives 0.25.
    std::printf("ratio built / reference:  %8.2f\n", gruppiert / einzeln);
    return 0;
}
