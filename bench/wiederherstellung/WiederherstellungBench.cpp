// Driver of bench/wiederherstellung/run.sh: how long the setup's restore of a
// backup takes, against the mariadb client reading the same file. A shop
// shaped like xt:Commerce with 20,000 articles (texts of about 1 KB), 2,000
// customers and 5,000 orders is dumped once by the backup writer; then each
// round plays the file into an empty database through the script runner (as
// "Wiederherstellen" does) and through `mariadb <db> < file`.
//
// bench_wiederherstellung <work folder> <fixture xtc.sql> [articles] [engine] [rounds]
// Connection from KOLMA_TEST_DB_HOST/PORT/USER/PASSWORD.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchHilfe.h"
#include "core/MyCon.h"
#include "core/TransferLog.h"
#include "setup/Sicherung.h"
#include "setup/Wiederherstellung.h"
#include "tests/fixtures/Testdaten.h"

using namespace kolma;
using namespace kolma::bench;

namespace {

constexpr const char* kQuelle = "kolma_bench_wh_quelle";
constexpr const char* kZiel = "kolma_bench_wh_ziel";

std::string Pruefsumme(MyCon& con, const char* datenbank) {
    con.Ausfuehren(std::string("USE ") + datenbank);
    std::string summe;
    for (const auto& z : con.Abfrage("SHOW TABLES").zeilen)
        summe += *z[0] + "=" + con.Abfrage("CHECKSUM TABLE `" + *z[0] + "`").Text(0, "Checksum") + ";";
    return summe;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "bench_wiederherstellung <Arbeitsordner> <xtc.sql> [Artikel] [Engine] [Runden]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const int artikel = argc > 3 ? std::atoi(argv[3]) : 20000;
    const std::string engine = argc > 4 ? argv[4] : "MyISAM";
    const int runden = argc > 5 ? std::max(1, std::atoi(argv[5])) : 3;
    Verbindungsdaten daten = TestServer();
    fs::create_directories(ordner);
    const fs::path datei = ordner / "sicherung.SQL";

    MyCon admin;
    admin.SetzeDaten(daten);
    admin.Verbinde();
    NeueDatenbank(admin, kQuelle, argv[2]);
    admin.Ausfuehren(test::BeispielShopSql(Shoptyp::XtCommerce, test::Umfang{2000, 5000, artikel, 1}));
    admin.Ausfuehren(
        "UPDATE products_description SET products_description=REPEAT('Beschreibung des Artikels. ', 40)");
    for (const auto& z : admin.Abfrage("SHOW TABLES").zeilen)
        admin.Ausfuehren("ALTER TABLE `" + *z[0] + "` ENGINE=" + engine);
    {
        Verbindungsdaten q = daten;
        q.datenbank = kQuelle;
        MyCon con;
        con.SetzeDaten(q);
        con.Verbinde();
        SchreibeDump(con, WaehleTabellen(con, "").tabellen, datei);
    }
    const std::string soll = Pruefsumme(admin, kQuelle);

    // The password reaches the client through its environment, never its command line.
    ::setenv("MYSQL_PWD", daten.passwort.c_str(), 1);
    const std::string client = "mariadb --no-defaults -h '" + daten.server + "' -P " +
                               std::to_string(daten.port) + " -u '" + daten.benutzer + "' " + kZiel + " < '" +
                               datei.string() + "'";
    std::vector<double> unsere;
    std::vector<double> mariadb;
    for (int r = 0; r < runden; ++r) {
        NeueDatenbank(admin, kZiel);
        Verbindungsdaten z = daten;
        z.datenbank = kZiel;
        MyCon con;
        con.SetzeDaten(z);
        con.Verbinde();
        TransferLog log(ordner);
        auto start = Uhrzeit::now();
        const auto e = SpieleSicherungEin(con, log, datei);
        unsere.push_back(Sekunden(Uhrzeit::now() - start));
        if (e.fehlgeschlagen != 0 || Pruefsumme(admin, kZiel) != soll) {
            std::fprintf(stderr, "Wiederherstellung unvollstaendig (%zu Fehler)\n", e.fehlgeschlagen);
            return 1;
        }

        NeueDatenbank(admin, kZiel);
        start = Uhrzeit::now();
        if (std::system(client.c_str()) != 0) {
            std::fprintf(stderr, "mariadb-Client fehlgeschlagen\n");
            return 1;
        }
        mariadb.push_back(Sekunden(Uhrzeit::now() - start));
        std::printf("Runde %d: Wiederherstellung %.3f s, mariadb-Client %.3f s\n", r + 1, unsere.back(),
                    mariadb.back());
    }
    admin.Ausfuehren(std::string("DROP DATABASE ") + kQuelle);
    admin.Ausfuehren(std::string("DROP DATABASE ") + kZiel);
    const double u = Median(unsere);
    const double m = Median(mariadb);
    std::printf("Engine %s, %d Artikel, Sicherung %.1f MB\n", engine.c_str(), artikel,
                static_cast<double>(fs::file_size(datei)) / 1e6);
    std::printf("Wiederherstellung (Median): %.3f s\n", u);
    std::printf("mariadb-Client (Median): %.3f s\n", m);
    std::printf("Wiederherstellung / mariadb-Client: %.2f\n", u / m);
    return 0;
}
