// KOLMASHOPAU without windows (the build without Qt):
//   KOLMASHOPAU --once      one check (export and uploads when due), then ends
//   KOLMASHOPAU --headless  the 30-second loop in the foreground until an end
//                           request (SIGTERM, Ctrl+C, the console closed)
// One autouploader per interface folder: a second start ends with a message.

#include <cstdio>
#include <string_view>

#include "autouploader/AuOhneDesktop.h"
#include "autouploader/AuOrdner.h"
#include "core/plattform/Dateisystem.h"

namespace {

constexpr std::string_view kLaeuftBereits = "KOLMASHOP - Autouploader läuft bereits.";

}  // namespace

int main(int argc, char** argv) {
    const std::string_view modus = argc > 1 ? argv[1] : "";
    if (argc != 2 || (modus != "--once" && modus != "--headless")) {
        std::fprintf(stderr, "Aufruf: KOLMASHOPAU --once | --headless\n");
        return 2;
    }
    const kolma::AuOrdner ordner = kolma::LeseAuOrdner(kolma::EigenerOrdner());
    const kolma::Sperrgriff sperre =
        kolma::VersucheSperreExklusiv(ordner.schnittstellenOrdner / ".KOLMASHOPAU.lock");
    if (sperre == kolma::kKeineSperre) {
        kolma::MeldeAufStderr("Fehler", kLaeuftBereits);
        return 0;
    }
    const int ergebnis =
        modus == "--once" ? kolma::FuehreEinmalAus(ordner) : kolma::FuehreDauerhaftAus(ordner);
    kolma::GibSperreFrei(sperre);
    return ergebnis;
}
