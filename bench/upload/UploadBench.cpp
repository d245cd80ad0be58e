// Driver of bench/upload/run.sh and bench/langsam/run.sh: generates a
// 33-column transfer file, uploads it into an empty xt:Commerce shop and then
// once more into the now filled shop, and for each upload script compares our
// script runner with the mariadb command-line client on the same file against
// the same server.
//
// bench_artikelupload <work folder> <fixture xtc.sql> [articles] [mariadb client]
// Connection from KOLMA_TEST_DB_HOST/PORT/USER/PASSWORD.
//
// Over a slow link (bench/langsam/run.sh), KOLMA_BENCH_DB_PORT names a second
// port of the same server (the delaying proxy): the driver then runs
// KOLMA_BENCH_RUNDEN rounds (default 3), each round both uploads over the
// direct port and over that port, and prints the medians and their ratios.
// The script comparison then runs over the delayed port; KOLMA_BENCH_ZEILEN
// (default 2000) lines of each script are run by the client and by our runner
// (the client sends one statement per round trip, so the whole file would take
// most of an hour), our runner also runs the whole file.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "bench/BenchHilfe.h"
#include "bench/upload/Benchartikel.h"
#include "core/Datenbank.h"
#include "core/DatenbankLog.h"
#include "core/ScriptHooks.h"
#include "core/Text.h"
#include "upload/Spaltenlayout.h"
#include "upload/UploadArtikel.h"

using namespace kolma;
using bench::Env;
using bench::Median;
using bench::Sekunden;
using bench::TestServer;
using bench::Uhrzeit;

namespace {

constexpr const char* kDatenbank = "kolma_bench_upload";

// The person without a display, who notes when the SQL wait window opens: the
// upload script starts right after it.
class BenchPerson : public HeadlessPerson {
  public:
    explicit BenchPerson(std::FILE* aus) : HeadlessPerson(aus) {}
    void ZeigeSqlWarten(bool an) override {
        if (an) scriptStart = Uhrzeit::now();
    }
    Uhrzeit::time_point scriptStart;
};

struct Lauf {
    double gesamt = 0;
    double script = 0;
    std::size_t zeilen = 0;
    std::size_t rundreisen = 0;  // statements and batches sent by the upload's connection
};

Lauf Upload(Umgebung& umg, BenchPerson& person) {
    UploadOptionen optionen;
    Uhrzeit::time_point scriptEnde;
    optionen.leereWarengruppen = [&](Umgebung& u) {
        scriptEnde = Uhrzeit::now();
        LoescheLeereWagruAction(u);
    };
    const std::size_t vorher = umg.db.Rundreisen();
    const auto start = Uhrzeit::now();
    // As the run does: the upload starts on a freshly opened connection.
    umg.shop = LeseShopprofil(umg.shop.pfad);
    if (StelleVerbindungBereit(umg, Verbindungsbedarf::NeuOeffnen)) UploadArtikelAction(umg, optionen);
    Lauf l;
    l.gesamt = Sekunden(Uhrzeit::now() - start);
    l.rundreisen = umg.db.Rundreisen() - vorher;
    l.script = Sekunden(scriptEnde - person.scriptStart);
    std::ifstream script(umg.programmOrdner / "KOLMASHOP.SQL", std::ios::binary);
    char puffer[65536];
    while (script.read(puffer, sizeof puffer) || script.gcount() > 0) {
        l.zeilen += static_cast<std::size_t>(std::count(puffer, puffer + script.gcount(), '\n'));
    }
    return l;
}

// The password reaches the client through its environment, not its command line.
std::string ClientBefehl(const std::string& client, const std::string& port, const fs::path& script) {
    ::setenv("MYSQL_PWD", Env("KOLMA_TEST_DB_PASSWORD").c_str(), 1);
    return client + " --no-defaults --force --default-character-set=latin1 -h " + Env("KOLMA_TEST_DB_HOST") +
           " -P " + port + " -u " + Env("KOLMA_TEST_DB_USER") + " " + kDatenbank + " < '" + script.string() +
           "' > /dev/null 2>&1";
}

double Client(const std::string& befehl) {
    const auto start = Uhrzeit::now();
    if (std::system(befehl.c_str()) == -1) std::fprintf(stderr, "mariadb client not started\n");
    return Sekunden(Uhrzeit::now() - start);
}

double Runner(MyCon& con, TransferLog& log, const fs::path& script) {
    const auto start = Uhrzeit::now();
    FuehreScriptdateiMitFehlerlogAus(con, log, script);
    return Sekunden(Uhrzeit::now() - start);
}

// Runs the script with our runner and with the client, three times each in
// turn, and keeps the best time of each (the machine may be busy with other work).
void Vergleiche(MyCon& con, TransferLog& log, const fs::path& script, const std::string& client,
                const char* titel) {
    double unser = 1e9;
    double fremd = 1e9;
    const std::string befehl = ClientBefehl(client, Env("KOLMA_TEST_DB_PORT"), script);
    for (int runde = 0; runde < 3; ++runde) {
        unser = std::min(unser, Runner(con, log, script));
        fremd = std::min(fremd, Client(befehl));
    }
    std::printf("%s: script runner %.2f s, mariadb client %.2f s, client/runner %.2f\n", titel, unser, fremd,
                fremd / unser);
}

// Statements of a script file: lines that are neither empty nor comments.
std::size_t Statements(const fs::path& script) {
    std::size_t n = 0;
    const auto zeilen = LeseZeilen(script);
    for (const auto& z : zeilen.value()) {
        if (!z.empty() && z[0] != '#') ++n;
    }
    return n;
}

// The first `zeilen` lines of a script.
fs::path Anfang(const fs::path& script, std::size_t zeilen, const fs::path& ziel) {
    std::string text;
    const std::vector<std::string> alle = LeseZeilen(script).value();
    for (std::size_t i = 0; i < std::min(zeilen, alle.size()); ++i) text += alle[i] + "\r\n";
    SchreibeAtomar(ziel, text);
    return ziel;
}

struct Server {
    Verbindungsdaten daten;
    fs::path schema;
    void NeuerShop() const {
        MyCon admin;
        admin.SetzeDaten(daten);
        admin.Verbinde();
        bench::NeueDatenbank(admin, kDatenbank, schema);
    }
    void Weg() const {
        MyCon admin;
        admin.SetzeDaten(daten);
        admin.Verbinde();
        admin.Ausfuehren(std::string("DROP DATABASE IF EXISTS ") + kDatenbank);
    }
};

// Rounds of both uploads over the direct port and over the delayed one, then
// the script comparison over the delayed port.
void UeberLangsameLeitung(Umgebung& umg, BenchPerson& person, TransferLog& log, const IniDatei& ini,
                          const Server& server, const std::string& langsam, const std::string& client,
                          const fs::path& ordner, int anzahl) {
    const int runden =
        std::max(1, std::atoi(Env("KOLMA_BENCH_RUNDEN").empty() ? "3" : Env("KOLMA_BENCH_RUNDEN").c_str()));
    const std::size_t zeilen =
        Env("KOLMA_BENCH_ZEILEN").empty() ? 2000 : std::stoul(Env("KOLMA_BENCH_ZEILEN"));
    const std::string direkt = std::to_string(server.daten.port);
    std::map<std::string, std::vector<double>> t;
    for (int r = 0; r < runden; ++r) {
        for (const std::string& port : {direkt, langsam}) {
            const std::string art = port == direkt ? "direkt" : "langsam";
            server.NeuerShop();
            ini.SchreibeText("Verbindung", "Port", port);
            const int fehler = log.Fehleranzahl();
            const Lauf leer = Upload(umg, person);
            fs::copy_file(umg.programmOrdner / "KOLMASHOP.SQL", ordner / ("leer_" + art + ".SQL"),
                          fs::copy_options::overwrite_existing);
            const Lauf voll = Upload(umg, person);
            fs::copy_file(umg.programmOrdner / "KOLMASHOP.SQL", ordner / ("voll_" + art + ".SQL"),
                          fs::copy_options::overwrite_existing);
            t["leer " + art].push_back(leer.gesamt);
            t["voll " + art].push_back(voll.gesamt);
            t["leer script " + art].push_back(leer.script);
            t["voll script " + art].push_back(voll.script);
            std::printf(
                "round %d %-7s: empty shop %7.2f s (script %6.2f s, %zu round trips), filled shop %7.2f s "
                "(script %6.2f s, %zu round trips), errors %d\n",
                r + 1, art.c_str(), leer.gesamt, leer.script, leer.rundreisen, voll.gesamt, voll.script,
                voll.rundreisen, log.Fehleranzahl() - fehler);
            std::fflush(stdout);
        }
    }
    std::printf("articles: %d, rounds: %d (medians below)\n", anzahl, runden);
    for (const char* welche : {"leer", "voll"}) {
        const double d = Median(t[std::string(welche) + " direkt"]);
        const double l = Median(t[std::string(welche) + " langsam"]);
        const double ds = Median(t[std::string(welche) + " script direkt"]);
        const double ls = Median(t[std::string(welche) + " script langsam"]);
        std::printf(
            "upload into the %s shop: direct %.2f s, 20 ms link %.2f s, ratio %.2f (script: %.2f s / %.2f "
            "s)\n",
            std::string(welche) == "leer" ? "empty " : "filled", d, l, l / d, ds, ls);
    }

    // The shop is filled; the filled-shop script is repeatable, the empty-shop
    // script's category names then fail alike for both.
    MyCon con;
    Verbindungsdaten daten = server.daten;
    daten.port = static_cast<unsigned>(std::stoul(langsam));
    daten.datenbank = kDatenbank;
    con.SetzeDaten(daten);
    con.Verbinde();
    for (const char* welche : {"voll", "leer"}) {
        const fs::path ganz = ordner / (std::string(welche) + "_langsam.SQL");
        const fs::path teil = Anfang(ganz, zeilen, ordner / (std::string(welche) + "_anfang.SQL"));
        std::vector<double> runnerGanz;
        std::vector<double> runnerTeil;
        for (int r = 0; r < runden; ++r) {
            runnerGanz.push_back(Runner(con, log, ganz));
            runnerTeil.push_back(Runner(con, log, teil));
        }
        const double clientTeil = Client(ClientBefehl(client, langsam, teil));
        const std::size_t nGanz = Statements(ganz);
        const std::size_t nTeil = Statements(teil);
        const double clientGanz =
            clientTeil * static_cast<double>(nGanz) / static_cast<double>(std::max<std::size_t>(nTeil, 1));
        std::printf(
            "%s-shop script over the 20 ms link: first %zu lines (%zu statements): runner %.2f s, mariadb "
            "client %.2f s, client/runner %.1f; whole file (%zu statements): runner %.2f s, client about "
            "%.0f s (from the first lines), client/runner %.0f\n",
            std::string(welche) == "leer" ? "empty" : "filled", zeilen, nTeil, Median(runnerTeil), clientTeil,
            clientTeil / Median(runnerTeil), nGanz, Median(runnerGanz), clientGanz,
            clientGanz / Median(runnerGanz));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "bench_artikelupload <work folder> <xtc.sql> [articles] [mariadb client]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const fs::path schema = argv[2];
    const int anzahl = argc > 3 ? std::atoi(argv[3]) : 20000;
    const std::string client = argc > 4 ? argv[4] : "mariadb";

    const fs::path kolma = ordner / "KOLMA";
    const fs::path osc = kolma / "OSC";
    fs::create_directories(osc / "Webshops");
    fs::create_directories(kolma / "WEBEXP");
    fs::create_directories(kolma / "HTML");

    Server server;
    server.schema = schema;
    server.daten = TestServer();
    server.NeuerShop();

    const IniDatei ini(osc / "Webshops" / "Bench.INI");
    bench::SchreibeBenchshop(ini, server.daten, kDatenbank);

    const auto erzeugen = Uhrzeit::now();
    bench::SchreibeBenchdatei(kolma / "WEBEXP" / "AE_BENCH.txt", anzahl);
    std::printf("transfer file: %d articles, 33 columns, %.1f MB (generated in %.1f s)\n", anzahl,
                static_cast<double>(fs::file_size(kolma / "WEBEXP" / "AE_BENCH.txt")) / 1e6,
                Sekunden(Uhrzeit::now() - erzeugen));

    std::FILE* meldungen = std::fopen((ordner / "meldungen.txt").c_str(), "w");
    BenchPerson person(meldungen ? meldungen : stderr);
    TransferLog log(osc);
    MyCon db;
    VerknuepfeLog(db, log);
    Umgebung umg(osc, log, person, db);
    umg.kolmaOrdner = kolma;
    umg.exportOrdner = kolma / "WEBEXP";
    umg.shop = LeseShopprofil(ini.Pfad());
    log.SetzeLaufname("ae_bench");

    if (const std::string langsam = Env("KOLMA_BENCH_DB_PORT"); !langsam.empty()) {
        UeberLangsameLeitung(umg, person, log, ini, server, langsam, client, ordner, anzahl);
        server.Weg();
        if (meldungen) std::fclose(meldungen);
        return 0;
    }

    const Lauf leer = Upload(umg, person);
    fs::copy_file(osc / "KOLMASHOP.SQL", ordner / "leer.SQL", fs::copy_options::overwrite_existing);
    std::printf(
        "upload into the empty shop:  %.2f s (%.0f articles/s), upload script %zu lines run in %.2f s\n",
        leer.gesamt, anzahl / leer.gesamt, leer.zeilen, leer.script);
    const int fehlerLeer = log.Fehleranzahl();

    const Lauf voll = Upload(umg, person);
    fs::copy_file(osc / "KOLMASHOP.SQL", ordner / "voll.SQL", fs::copy_options::overwrite_existing);
    std::printf(
        "upload into the filled shop: %.2f s (%.0f articles/s), upload script %zu lines run in %.2f s\n",
        voll.gesamt, anzahl / voll.gesamt, voll.zeilen, voll.script);
    std::printf("errors logged: %d in the first upload, %d in the second\n", fehlerLeer,
                log.Fehleranzahl() - fehlerLeer);

    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    std::printf("peak memory of the uploads: %.1f MB\n", static_cast<double>(r.ru_maxrss) / 1024.0);

    // The same script against the same server; the shop's state is the same
    // before every execution (the statements of the filled-shop script are
    // repeatable; the empty-shop script's category names then fail alike in both).
    Vergleiche(db, log, ordner / "voll.SQL", client, "filled-shop script");
    Vergleiche(db, log, ordner / "leer.SQL", client, "empty-shop script ");

    server.Weg();
    if (meldungen) std::fclose(meldungen);
    return 0;
}
