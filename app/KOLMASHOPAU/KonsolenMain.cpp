// KOLMASHOPAU without windows (the build without Qt):
//   KOLMASHOPAU --once      one check (export and uploads when due), then ends
//   KOLMASHOPAU --headless  the 30-second loop in the foreground until an end
//                           request (SIGTERM, Ctrl+C, the console closed)
// One autouploader per interface folder and per KOLMA folder: a second start
// ends with a message.

#include <cstdio>
#include <string>
#include <string_view>

#include "autouploader/AuOhneDesktop.h"
#include "autouploader/AuOrdner.h"
#include "autouploader/AuSperren.h"
#include "core/plattform/Programmdatei.h"

int main(int argc, char** argv) {
    const std::string_view modus = argc > 1 ? argv[1] : "";
    if (argc == 2 && kolma::AuHilfeVerlangt(modus)) {
        kolma::SchreibeAuAufruf(stdout, false);
        return 0;
    }
    if (argc != 2 || (modus != "--once" && modus != "--headless")) {
        kolma::MeldeAufStderr(
            "Fehler", argc > 2 ? "Zu viele Argumente."
                               : "Unbekanntes Argument \"" + kolma::Kommandozeile(argc, argv)[0] + "\".");
        kolma::SchreibeAuAufruf(stderr, false);
        return kolma::kAuExitArgumente;
    }
    const kolma::AuOrdner ordner = kolma::LeseAuOrdner(kolma::EigenerOrdner());
    kolma::AuSperren sperren(ordner.schnittstellenOrdner, ordner.kolmaOrdner);
    bool andere = false;
    const std::string grund = sperren.Erste(andere);
    if (!grund.empty()) {
        if (andere) {
            kolma::MeldeAufStderr("Fehler", kolma::kAuLaeuftBereits);
            kolma::MeldeAufStderr("Information", grund);
            return 0;
        }
        kolma::MeldeAufStderr("Fehler", grund);
        return 1;
    }
    const auto vorpruefung = [&sperren] { return sperren.SichereOrdner(); };
    return modus == "--once" ? kolma::FuehreEinmalAus(ordner, vorpruefung)
                             : kolma::FuehreDauerhaftAus(ordner, kolma::kTimerSekunden, vorpruefung);
}
