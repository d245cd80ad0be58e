// Driver of bench/aenderungen/run.sh: the upload of a filled xt:Commerce shop
// (20,000 articles by default, staggered prices for every fourth) as today
// ("Nur Änderungen" off: every article written after all were set to status 3)
// and comparing with the shop ("Nur Änderungen" on), each with an unchanged
// file and with a file in which 1 % of the articles have new prices.
//
// bench_nuraenderungen <work folder> <fixture xtc.sql> [articles]
// Connection from KOLMA_TEST_DB_HOST/PORT/USER/PASSWORD; KOLMA_BENCH_DB_PORT
// names a second port of the same server (the delaying proxy of
// bench/verzoegerung): every measurement is then made over both ports.
// KOLMA_BENCH_RUNDEN rounds (default 3); the figures are medians.
//
// For every upload: its time, the write statements the server counted
// (Com_insert, Com_update, Com_delete and their variants; the server serves
// nothing else meanwhile), and the storefront's dark time: a reader on a
// connection of its own counts the articles with status 1 every 10 ms; the
// longest stretch in which it saw fewer than before the upload.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "bench/BenchHilfe.h"
#include "bench/upload/Benchartikel.h"
#include "core/Datenbank.h"
#include "core/DatenbankLog.h"
#include "core/Text.h"
#include "upload/UploadArtikel.h"

using namespace kolma;
using namespace kolma::bench;

namespace {

constexpr const char* kDatenbank = "kolma_bench_aenderungen";

// Write statements the server has run so far (all connections).
long long Schreibanweisungen(MyCon& con) {
    long long n = 0;
    const Ergebnis e = con.Abfrage(
        "SHOW GLOBAL STATUS WHERE Variable_name IN ('Com_insert', 'Com_insert_select', 'Com_update', "
        "'Com_update_multi', 'Com_delete', 'Com_delete_multi', 'Com_replace', 'Com_replace_select')");
    for (std::size_t i = 0; i < e.Anzahl(); ++i) n += e.Zahl(i, "Value");
    return n;
}

// Counts the visible articles every 10 ms; the longest time it saw fewer than at its start.
class Leser {
  public:
    Leser() {
        Verbindungsdaten d = TestServer();
        d.datenbank = kDatenbank;
        con_.SetzeDaten(d);
        con_.Verbinde();
        vorher_ = Sichtbar();
        faden_ = std::thread([this] {
            std::optional<Uhrzeit::time_point> dunkelSeit;
            while (!stopp_) {
                const long long n = Sichtbar();
                const auto jetzt = Uhrzeit::now();
                if (n < vorher_) {
                    if (!dunkelSeit) dunkelSeit = jetzt;
                    laengste_ = std::max(laengste_.load(), Sekunden(jetzt - *dunkelSeit));
                } else {
                    dunkelSeit.reset();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Leser() { Halte(); }
    Leser(const Leser&) = delete;
    Leser& operator=(const Leser&) = delete;
    double Halte() {
        stopp_ = true;
        if (faden_.joinable()) faden_.join();
        return laengste_;
    }

  private:
    long long Sichtbar() {
        return con_.Abfrage("SELECT COUNT(*) AS n FROM products WHERE products_status=1").Zahl(0, "n");
    }
    MyCon con_;
    long long vorher_ = 0;
    std::atomic<bool> stopp_{false};
    std::atomic<double> laengste_{0};
    std::thread faden_;
};

struct Messung {
    double sekunden = 0;
    long long schreiben = 0;
    double dunkel = 0;
    int fehler = 0;
    std::size_t rundreisen = 0;  // of the upload's connection
};

struct Bank {
    fs::path kolma;
    fs::path osc;
    IniDatei ini;
    HeadlessPerson& person;
    TransferLog& log;
    MyCon& db;
    MyCon& zaehler;  // direct, for the server's counters

    void Datei(const fs::path& quelle) const {
        fs::copy_file(quelle, kolma / "WEBEXP" / "AE_BENCH.txt", fs::copy_options::overwrite_existing);
    }

    Messung Upload(bool nurAenderungen) {
        ini.SchreibeBool("Setup", "Nur Änderungen", nurAenderungen);
        Umgebung umg(osc, log, person, db);
        umg.kolmaOrdner = kolma;
        umg.exportOrdner = kolma / "WEBEXP";
        umg.shop = LeseShopprofil(ini.Pfad());
        Messung m;
        const int fehler = log.Fehleranzahl();
        const long long schreibenVorher = Schreibanweisungen(zaehler);
        Leser leser;
        const std::size_t rundreisen = db.Rundreisen();
        const auto start = Uhrzeit::now();
        if (StelleVerbindungBereit(umg, Verbindungsbedarf::NeuOeffnen)) UploadArtikelAction(umg);
        m.sekunden = Sekunden(Uhrzeit::now() - start);
        m.rundreisen = db.Rundreisen() - rundreisen;
        m.dunkel = leser.Halte();
        m.schreiben = Schreibanweisungen(zaehler) - schreibenVorher;
        m.fehler = log.Fehleranzahl() - fehler;
        return m;
    }
};

void NeuerShop(const fs::path& schema) {
    MyCon admin;
    admin.SetzeDaten(TestServer());
    admin.Verbinde();
    NeueDatenbank(admin, kDatenbank, schema);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "bench_nuraenderungen <work folder> <xtc.sql> [articles]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const fs::path schema = argv[2];
    const int anzahl = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int runden =
        std::max(1, std::atoi(Env("KOLMA_BENCH_RUNDEN").empty() ? "3" : Env("KOLMA_BENCH_RUNDEN").c_str()));

    const fs::path kolma = ordner / "KOLMA";
    const fs::path osc = kolma / "OSC";
    fs::create_directories(osc / "Webshops");
    fs::create_directories(kolma / "WEBEXP");
    fs::create_directories(kolma / "HTML");
    const fs::path gleich = ordner / "gleich.txt";
    const fs::path geaendert = ordner / "ein_prozent.txt";
    SchreibeBenchdatei(gleich, anzahl);
    SchreibeBenchdatei(geaendert, anzahl, 100);

    const Verbindungsdaten direkt = TestServer();
    const IniDatei ini(osc / "Webshops" / "Bench.INI");
    SchreibeBenchshop(ini, direkt, kDatenbank);  // the port set for each link below

    std::FILE* meldungen = std::fopen((ordner / "meldungen.txt").c_str(), "w");
    HeadlessPerson person(meldungen ? meldungen : stderr);
    TransferLog log(osc);
    log.SetzeLaufname("ae_bench");
    MyCon db;
    VerknuepfeLog(db, log);
    MyCon zaehler;
    zaehler.SetzeDaten(direkt);
    zaehler.Verbinde();
    Bank bank{kolma, osc, ini, person, log, db, zaehler};

    std::vector<std::pair<std::string, std::string>> ports = {{"loopback", std::to_string(direkt.port)}};
    if (!Env("KOLMA_BENCH_DB_PORT").empty()) ports.emplace_back("20 ms link", Env("KOLMA_BENCH_DB_PORT"));

    std::printf("articles: %d, 1 %% changed: %d articles with new prices, rounds: %d\n", anzahl, anzahl / 100,
                runden);
    std::map<std::string, std::vector<Messung>> m;
    for (const auto& [leitung, port] : ports) {
        ini.SchreibeText("Verbindung", "Port", port);
        NeuerShop(schema);
        bank.Datei(gleich);
        bank.Upload(false);  // the shop filled
        for (int r = 0; r < runden; ++r) {
            for (const bool nur : {false, true}) {
                const std::string modus = nur ? "on " : "off";
                bank.Datei(gleich);
                const Messung a = bank.Upload(nur);
                bank.Datei(geaendert);
                const Messung b = bank.Upload(nur);
                bank.Datei(gleich);
                bank.Upload(true);  // back to the unchanged shop
                m[leitung + " " + modus + " unchanged"].push_back(a);
                m[leitung + " " + modus + " 1 %"].push_back(b);
                std::printf(
                    "round %d %-10s key %s: unchanged %6.2f s, %6lld writes, %4zu round trips, dark %6.3f s, "
                    "errors %d; 1 %% changed %6.2f s, %6lld writes, %4zu round trips, dark %6.3f s, errors "
                    "%d\n",
                    r + 1, leitung.c_str(), modus.c_str(), a.sekunden, a.schreiben, a.rundreisen, a.dunkel,
                    a.fehler, b.sekunden, b.schreiben, b.rundreisen, b.dunkel, b.fehler);
                std::fflush(stdout);
            }
        }
    }

    const auto median = [&](const std::string& k, auto feld) {
        std::vector<double> v;
        for (const Messung& x : m[k]) v.push_back(static_cast<double>(x.*feld));
        return Median(v);
    };
    std::printf("\nmedians\n");
    for (const auto& [leitung, port] : ports) {
        for (const char* fall : {"unchanged", "1 %"}) {
            const std::string aus = leitung + " off " + fall;
            const std::string an = leitung + " on  " + fall;
            const double tAus = median(aus, &Messung::sekunden);
            const double tAn = median(an, &Messung::sekunden);
            std::printf(
                "%-10s %-9s: key off %6.2f s (%6.0f writes, dark %6.3f s), key on %6.2f s (%6.0f writes, "
                "dark "
                "%6.3f s), on/off %.3f\n",
                leitung.c_str(), fall, tAus, median(aus, &Messung::schreiben), median(aus, &Messung::dunkel),
                tAn, median(an, &Messung::schreiben), median(an, &Messung::dunkel), tAn / tAus);
        }
    }
    if (ports.size() > 1) {
        for (const char* modus : {"off", "on "}) {
            for (const char* fall : {"unchanged", "1 %"}) {
                const std::string k = std::string(modus) + " " + fall;
                const double d = median("loopback " + k, &Messung::sekunden);
                const double l = median("20 ms link " + k, &Messung::sekunden);
                std::printf("key %s %-9s: 20 ms link / loopback %.2f (%.2f s / %.2f s)\n", modus, fall, l / d,
                            l, d);
            }
        }
    }

    MyCon admin;
    admin.SetzeDaten(direkt);
    admin.Verbinde();
    admin.Ausfuehren(std::string("DROP DATABASE IF EXISTS ") + kDatenbank);
    if (meldungen) std::fclose(meldungen);
    return 0;
}
