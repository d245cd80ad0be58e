// KOLMASHOPAU, the autouploader.
//   KOLMASHOPAU             the tray program: checks the upload times every 30 seconds
//   KOLMASHOPAU --once      one check (export and uploads when due), then ends
//   KOLMASHOPAU --headless  the 30-second loop in the foreground, without a tray,
//                           until SIGTERM or SIGINT (for a systemd service)

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "autouploader/AuOhneDesktop.h"
#include "autouploader/AuOrdner.h"
#include "autouploader/ui/AppInstances.h"
#include "autouploader/ui/TDMod.h"
#include "autouploader/ui/TMain.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Bildschirm.h"
#include "core/plattform/Programmdatei.h"
#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"

namespace {

#ifndef _WIN32
int gSignalRohr[2] = {-1, -1};

void BeiSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalRohr[1], &c, 1);
}
#endif

bool OhneBildschirm() {
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    if (plattform && *plattform) return false;  // chosen by the caller
    return !kolma::BildschirmVorhanden();
}

// Without a screen: another instance runs (and which lock says so), or the
// lock files cannot be written.
void MeldeAbgewiesen(const kolma::au::AppInstances& instanzen) {
    if (instanzen.AndereInstanz()) {
        kolma::MeldeAufStderr("Fehler", kolma::au::kMeldungLaeuftBereits);
        kolma::MeldeAufStderr("Information", instanzen.Grund());
    } else {
        kolma::MeldeAufStderr("Fehler", instanzen.Grund());
    }
}

int Trayprogramm(int argc, char** argv, const kolma::AuOrdner& ordner) {
    // Without a screen the program runs on the offscreen platform instead of aborting.
    if (OhneBildschirm()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt takes the user's locale; numbers in the transfer file always use our own forms.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("KOLMASHOPAU"));
    QApplication::setApplicationDisplayName(kolma::QText("KOLMASHOP Autoupload"));
    QApplication::setQuitOnLastWindowClosed(false);
    kolma::RichteOberflaecheEin(kolma::EigenerOrdner());

    kolma::au::TMain main;  // the progress window; not shown at start

    kolma::au::AppInstances instanzen(ordner.schnittstellenOrdner, ordner.kolmaOrdner);
    if (!instanzen.Erste(QApplication::arguments())) {
        const std::string_view text =
            instanzen.AndereInstanz() ? kolma::au::kMeldungLaeuftBereits : instanzen.Grund();
        if (kolma::au::HatBildschirm()) {
            QMessageBox::critical(nullptr, kolma::QText("KOLMASHOP Autoupload"), kolma::QText(text));
        } else {
            MeldeAbgewiesen(instanzen);
        }
        return instanzen.AndereInstanz() ? 0 : 1;
    }
    instanzen.StarteServer();  // later starts hand over their command line, which is ignored

    kolma::au::TDMod dmod(ordner, main);
    dmod.Aktion().SetzeVorpruefung([&instanzen] { return instanzen.SichereOrdner(); });
    QObject::connect(&dmod, &kolma::au::TDMod::ProgrammEnde, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

#ifdef _WIN32
    // Ctrl+C, Ctrl+Break and the console closed act like "KOLMASHOP Autoupload beenden".
    kolma::RichteAbbruchEin();
    auto* abbruch = new QTimer(&app);
    QObject::connect(abbruch, &QTimer::timeout, &dmod, [&dmod, abbruch] {
        if (!kolma::AbbruchVerlangt()) return;
        abbruch->stop();
        dmod.Beende();
    });
    abbruch->start(250);
#else
    // SIGTERM and SIGINT act like "KOLMASHOP Autoupload beenden".
    if (::pipe2(gSignalRohr, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa {};
        sa.sa_handler = BeiSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        auto* melder = new QSocketNotifier(gSignalRohr[0], QSocketNotifier::Read, &app);
        QObject::connect(melder, &QSocketNotifier::activated, &dmod, [&dmod] {
            char puffer[16];
            while (::read(gSignalRohr[0], puffer, sizeof puffer) > 0) {
            }
            dmod.Beende();
        });
    }
#endif
    return app.exec();
}

int OhneTray(bool einmal, const kolma::AuOrdner& ordner) {
    kolma::au::AppInstances instanzen(ordner.schnittstellenOrdner, ordner.kolmaOrdner);
    if (!instanzen.Erste()) {
        MeldeAbgewiesen(instanzen);
        return instanzen.AndereInstanz() ? 0 : 1;
    }
    const auto vorpruefung = [&instanzen] { return instanzen.SichereOrdner(); };
    return einmal ? kolma::FuehreEinmalAus(ordner, vorpruefung)
                  : kolma::FuehreDauerhaftAus(ordner, kolma::kTimerSekunden, vorpruefung);
}

}  // namespace

int main(int argc, char** argv) {
    kolma::VerbindeKonsoleDesAufrufers();
    const std::string_view modus = argc > 1 ? argv[1] : "";
    if (argc == 2 && kolma::AuHilfeVerlangt(modus)) {
        kolma::SchreibeAuAufruf(stdout, true);
        return 0;
    }
    if (argc > 2 || (argc == 2 && modus != "--once" && modus != "--headless")) {
        kolma::MeldeAufStderr(
            "Fehler", argc > 2 ? "Zu viele Argumente."
                               : "Unbekanntes Argument \"" + kolma::Kommandozeile(argc, argv)[0] + "\".");
        kolma::SchreibeAuAufruf(stderr, true);
        return kolma::kAuExitArgumente;
    }
    const kolma::AuOrdner ordner = kolma::LeseAuOrdner(kolma::EigenerOrdner());
    if (argc == 2) return OhneTray(modus == "--once", ordner);
    return Trayprogramm(argc, argv, ordner);
}
