// Driver of bench/sicherung/run.sh: how long the automatic backup keeps the
// shop from writing. A shop shaped like xt:Commerce with 20,000 articles (texts
// of about 1 KB), 2,000 customers and 5,000 orders, all tables in
// one engine. While the backup dumps every table, a writer on a second
// connection puts a row into a basket table every 2 ms, as a storefront does;
// its longest wait is the longest time the backup held it up. The writer alone
// gives the noise level.
//
// bench_sicherung <work folder> <fixture xtc.sql> [articles] [engine] [rounds]
// Connection from KOLMA_TEST_DB_HOST/PORT/USER/PASSWORD.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchHilfe.h"
#include "core/MyCon.h"
#include "setup/Sicherung.h"
#include "tests/fixtures/Testdaten.h"

using namespace kolma;
using namespace kolma::bench;

namespace {

constexpr const char* kDatenbank = "kolma_bench_sicherung";

void FuelleShop(MyCon& con, const fs::path& schema, int artikel, const std::string& engine) {
    NeueDatenbank(con, kDatenbank, schema);
    con.Ausfuehren(test::BeispielShopSql(Shoptyp::XtCommerce, test::Umfang{2000, 5000, artikel, 1}));
    con.Ausfuehren(
        "UPDATE products_description SET products_description=REPEAT('Beschreibung des Artikels. ', 40)");
    con.Ausfuehren(
        "CREATE TABLE bench_warenkorb (id INT AUTO_INCREMENT PRIMARY KEY, products_id INT, menge INT, "
        "angelegt DATETIME)");
    const Ergebnis tabellen = con.Abfrage("SHOW TABLES");
    for (const auto& z : tabellen.zeilen) con.Ausfuehren("ALTER TABLE `" + *z[0] + "` ENGINE=" + engine);
}

// Writes a basket row every 2 ms until told to stop; the longest statement.
class Schreiber {
  public:
    explicit Schreiber(const Verbindungsdaten& daten) {
        con_.SetzeDaten(daten);
        con_.Verbinde();
        faden_ = std::thread([this] {
            int i = 0;
            while (!ende_) {
                const auto start = Uhrzeit::now();
                con_.Ausfuehren("INSERT INTO bench_warenkorb (products_id, menge, angelegt) VALUES (" +
                                std::to_string(++i % 20000 + 1) + ", 1, NOW())");
                laengste_ = std::max(laengste_, Sekunden(Uhrzeit::now() - start));
                ++anzahl_;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // Stops and returns the longest wait in seconds.
    double Ende() {
        ende_ = true;
        faden_.join();
        return laengste_;
    }
    long Anzahl() const { return anzahl_; }

  private:
    MyCon con_;
    std::atomic<bool> ende_{false};
    double laengste_ = 0;
    std::atomic<long> anzahl_{0};
    std::thread faden_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "bench_sicherung <Arbeitsordner> <xtc.sql> [Artikel] [Engine] [Runden]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const int artikel = argc > 3 ? std::atoi(argv[3]) : 20000;
    const std::string engine = argc > 4 ? argv[4] : "InnoDB";
    const int runden = argc > 5 ? std::max(1, std::atoi(argv[5])) : 3;
    Verbindungsdaten daten = TestServer();

    {
        MyCon vorbereitung;
        vorbereitung.SetzeDaten(daten);
        vorbereitung.Verbinde();
        FuelleShop(vorbereitung, argv[2], artikel, engine);
    }
    daten.datenbank = kDatenbank;
    fs::create_directories(ordner);

    std::vector<double> dauer;
    std::vector<double> wartenMit;
    std::vector<double> wartenOhne;
    std::uintmax_t groesse = 0;
    for (int r = 0; r < runden; ++r) {
        {
            Schreiber allein(daten);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            wartenOhne.push_back(allein.Ende());
        }
        MyCon con;
        con.SetzeDaten(daten);
        con.Verbinde();
        const std::vector<std::string> tabellen = WaehleTabellen(con, "").tabellen;
        Schreiber schreiber(daten);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto start = Uhrzeit::now();
        SchreibeDump(con, tabellen, ordner / "dump.sql");
        dauer.push_back(Sekunden(Uhrzeit::now() - start));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        wartenMit.push_back(schreiber.Ende());
        groesse = fs::file_size(ordner / "dump.sql");
        std::printf("Runde %d: Sicherung %.3f s, laengstes Warten des Schreibers %.3f s (allein %.3f s)\n",
                    r + 1, dauer.back(), wartenMit.back(), wartenOhne.back());
    }
    const double d = Median(dauer);
    const double w = Median(wartenMit);
    std::printf("Engine %s, %d Artikel, Sicherung %.1f MB\n", engine.c_str(), artikel, groesse / 1e6);
    std::printf("Sicherung (Median): %.3f s\n", d);
    std::printf("laengstes Warten des Schreibers waehrend der Sicherung (Median): %.3f s\n", w);
    std::printf("laengstes Warten des Schreibers ohne Sicherung (Median): %.3f s\n", Median(wartenOhne));
    std::printf("laengstes Warten / Dauer der Sicherung: %.3f\n", w / d);
    return 0;
}
