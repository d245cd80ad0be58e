#include "autouploader/AuOhneDesktop.h"

#include <chrono>
#include <cstdio>

#include "core/Konsole.h"
#include "core/plattform/Endesignal.h"

namespace kolma {

void MeldeAufStderr(std::string_view art, std::string_view text) {
    SchreibeKonsolenzeile(stderr, art, text);
}

void StderrAnzeige::Fehlermeldung(std::string_view text) {
    MeldeAufStderr("Fehler", text);
}

// End requests wait until a tick has ended: a request during a tick lets the
// running KOLMASHOP end before the program does, and no further KOLMASHOP is
// started.
int FuehreEinmalAus(const AuOrdner& ordner, std::function<std::string()> vorpruefung) {
    HalteEndesignaleZurueck();
    StderrAnzeige anzeige;
    Systemstarter starter;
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
    HalteEndesignaleZurueck();

    StderrAnzeige anzeige;
    Systemstarter starter;
    AuLog log(ordner.schnittstellenOrdner, JetztLokal);
    ExportCSVAction action(ordner, starter, anzeige, log);
    action.SetzeEndeAbfrage(EndesignalAnstehend);
    action.SetzeVorpruefung(std::move(vorpruefung));

    while (!WarteAufEndesignal(std::chrono::seconds(sekunden))) action.Ausfuehren();
    return 0;
}

}  // namespace kolma
