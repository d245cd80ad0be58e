// One picture synchronisation as step A runs it, without a person: used by
// bench/images/run.sh. Usage: bench_bildabgleich <program folder> <KOLMA folder> <shop settings file>
// Prints the seconds the synchronisation took; the log goes to <program folder>/Log/bench.LOG.

#include <chrono>
#include <cstdio>
#include <exception>

#include "core/MyCon.h"
#include "core/Rueckfrage.h"
#include "core/TransferLog.h"
#include "core/Umgebung.h"
#include "images/FTPCon.h"
#include "images/UploadArtikelBilderAction.h"

namespace {

// Answers every query of the synchronisation without a person. It reports itself as not
// interactive, drops messages and takes the given safe answer for every yes/no question. It
// refuses a login, picks no shop and creates no progress display, so the step never waits on
// input.
class OhnePerson : public kolma::Rueckfrage {
  public:
    bool IstInteraktiv() const override { return false; }
    void Meldung(kolma::Meldungsart, std::string_view) override {}
    bool FrageJaNein(std::string_view, bool sichereAntwort) override { return sichereAntwort; }
    bool Anmeldung(kolma::Anmeldedaten&) override { return false; }
    std::optional<std::string> WaehleShop(const std::vector<std::string>&) override { return std::nullopt; }
    std::unique_ptr<kolma::FortschrittAnzeige> ErzeugeFortschrittAnzeige() override { return nullptr; }
    void ZeigeSqlWarten(bool) override {}
    void SetzeWarteCursor(bool) override {}
    void Signalton() override {}
    void Arbeite() override {}
};

}  // namespace

// Needs exactly three arguments; any other count prints the usage and returns 2.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program folder> <KOLMA folder> <shop settings file>\n", argv[0]);
        return 2;
    }
    try {
        kolma::TransferLog log(argv[1]);
        log.SetzeLaufname("bench");
        OhnePerson person;
        kolma::MyCon db;
        kolma::Umgebung env(argv[1], log, person, db);
        env.kolmaOrdner = argv[2];
        env.shop = kolma::LeseShopprofil(argv[3]);
        env.still = true;
        kolma::FTPCon ftp;
        // The clock covers only the synchronisation call; setting up the log, the environment and
        // the shop profile happens before it starts.
        const auto start = std::chrono::steady_clock::now();
        kolma::UploadArtikelBilderAction(env, ftp);
        const std::chrono::duration<double> dauer = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", dauer.count());
        // Exit code 0 only if the log counted no errors during the run, otherwise 1.
        return log.Fehleranzahl() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
