// Driver of bench/log/run.sh: the cost of the run log's lines. A full upload
// of 20,000 articles writes about 40,000 lines; the log as it is (the file
// kept open, one write per line) against the log as it was (for every line:
// the folder made sure of, the file opened for appending, the line written,
// the file closed), built here from the same platform calls. Both write the
// same lines into a file of their own in the same round, in alternating order.
//
// bench_log <work folder> [lines] [rounds]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchHilfe.h"
#include "core/TransferLog.h"
#include "core/plattform/Dateisystem.h"

using namespace kolma;
using namespace kolma::bench;

namespace {

const Zeitpunkt kZeit{2026, 12, 11, 17, 5, 33};

// The line of article i, as the upload logs its articles.
std::string Meldung(int i) {
    return "Exportiere Artikel [B" + std::to_string(100000 + i) + "] Artikel " + std::to_string(i) +
           " Tische...";
}

double KeptOpen(const fs::path& ordner, int zeilen) {
    TransferLog log(ordner, [] { return kZeit; });
    log.SetzeLaufname("offen");
    const auto start = Uhrzeit::now();
    log.SchreibeLog("KOLMASHOP II V.2.2.1.0", false, true, "");
    for (int i = 1; i < zeilen; ++i) log.Info(Meldung(i));
    log.Schliesse();
    return Sekunden(Uhrzeit::now() - start);
}

double OpenPerLine(const fs::path& ordner, int zeilen) {
    const fs::path pfad = ordner / "Log" / "je_zeile.LOG";
    const auto start = Uhrzeit::now();
    for (int i = 0; i < zeilen; ++i) {
        std::error_code ec;
        fs::create_directories(pfad.parent_path(), ec);
        const Protokollgriff g = OeffneProtokoll(pfad, i == 0, ec);
        if (g == kKeinProtokoll) std::abort();
        const std::string zeile = i == 0 ? std::string("KOLMASHOP II V.2.2.1.0\r\n")
                                         : TransferLog::Zeilentext(Meldung(i), true, kInfo, kZeit) + "\r\n";
        if (SchreibeProtokollzeile(g, zeile)) std::abort();
        SchliesseProtokoll(g);
    }
    return Sekunden(Uhrzeit::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "bench_log <work folder> [lines] [rounds]\n");
        return 2;
    }
    const fs::path ordner = argv[1];
    const int zeilen = argc > 2 ? std::atoi(argv[2]) : 40069;
    const int runden = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    std::vector<double> offen;
    std::vector<double> jeZeile;
    for (int r = 0; r < runden; ++r) {
        const bool offenZuerst = r % 2 == 0;
        double a = 0;
        double b = 0;
        if (offenZuerst) {
            a = KeptOpen(ordner, zeilen);
            b = OpenPerLine(ordner, zeilen);
        } else {
            b = OpenPerLine(ordner, zeilen);
            a = KeptOpen(ordner, zeilen);
        }
        offen.push_back(a);
        jeZeile.push_back(b);
        std::printf("round %d: %d lines, kept open %.3f s, opened per line %.3f s, ratio %.3f\n", r + 1,
                    zeilen, a, b, a / b);
        std::fflush(stdout);
    }
    if (*LeseDatei(ordner / "Log" / "offen.LOG") != *LeseDatei(ordner / "Log" / "je_zeile.LOG")) {
        std::fprintf(stderr, "the two logs differ\n");
        return 1;
    }
    std::printf(
        "median of %d rounds: kept open %.3f s (%.2f us a line), opened per line %.3f s (%.2f us a line), "
        "kept open / opened per line %.3f\n",
        runden, Median(offen), Median(offen) * 1e6 / zeilen, Median(jeZeile), Median(jeZeile) * 1e6 / zeilen,
        Median(offen) / Median(jeZeile));
    return 0;
}
