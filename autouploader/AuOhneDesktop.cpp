#include "autouploader/AuOhneDesktop.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "core/Konsole.h"

namespace kolma {

void MeldeAufStderr(std::string_view art, std::string_view text) {
    SchreibeKonsolenzeile(stderr, art, text);
}

void StderrAnzeige::Fehlermeldung(std::string_view text) {
    MeldeAufStderr("Fehler", text);
}

namespace {

// End requests (SIGTERM, SIGINT) wait in the signal queue: a request during a
// tick lets the running KOLMASHOP end before the program does, and no further
// KOLMASHOP is started.
sigset_t SperreEndesignale() {
    sigset_t ende;
    sigemptyset(&ende);
    sigaddset(&ende, SIGTERM);
    sigaddset(&ende, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ende, nullptr);
    return ende;
}

bool EndesignalAnstehend() {
    sigset_t anstehend;
    sigpending(&anstehend);
    return sigismember(&anstehend, SIGTERM) == 1 || sigismember(&anstehend, SIGINT) == 1;
}

}  // namespace

int FuehreEinmalAus(const AuOrdner& ordner, std::function<std::string()> vorpruefung) {
    SperreEndesignale();
    StderrAnzeige anzeige;
    PosixStarter starter;
    AuLog log(ordner.schnittstellenOrdner, JetztLokal);
    ExportCSVAction action(ordner, starter, anzeige, log);
    action.SetzeEndeAbfrage(EndesignalAnstehend);
    action.SetzeVorpruefung(std::move(vorpruefung));
    switch (action.Ausfuehren()) {
        case Tickausgang::NichtsFaellig:
            log.Info(kNichtsFaellig);
            MeldeAufStderr("Information", kNichtsFaellig);
            return kAuExitOk;
        case Tickausgang::Erfolg:
            return kAuExitOk;
        case Tickausgang::KolmashopFehler:
            return kAuExitKolmashopFehler;
        case Tickausgang::ZeitplanFehler:
        case Tickausgang::ExportFehler:
            return kAuExitExportFehler;
    }
    return kAuExitExportFehler;
}

int FuehreDauerhaftAus(const AuOrdner& ordner, int sekunden, std::function<std::string()> vorpruefung) {
    const sigset_t ende = SperreEndesignale();

    StderrAnzeige anzeige;
    PosixStarter starter;
    AuLog log(ordner.schnittstellenOrdner, JetztLokal);
    ExportCSVAction action(ordner, starter, anzeige, log);
    action.SetzeEndeAbfrage(EndesignalAnstehend);
    action.SetzeVorpruefung(std::move(vorpruefung));

    using Takt = std::chrono::steady_clock;
    while (true) {
        const auto faellig = Takt::now() + std::chrono::seconds(sekunden);
        bool beenden = false;
        while (!beenden) {
            const auto rest = faellig - Takt::now();
            if (rest <= Takt::duration::zero()) break;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count();
            const timespec warte{static_cast<time_t>(ns / 1'000'000'000),
                                 static_cast<long>(ns % 1'000'000'000)};
            const int signal = sigtimedwait(&ende, nullptr, &warte);
            if (signal > 0)
                beenden = true;
            else if (errno != EINTR && errno != EAGAIN)
                beenden = true;
        }
        if (beenden) break;
        action.Ausfuehren();
    }
    return 0;
}

}  // namespace kolma
