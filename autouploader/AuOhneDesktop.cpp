/*
 * Runs the autouploader without a desktop. "--once" builds one ExportCSVAction with a
 * StderrAnzeige, a Systemstarter and an AuLog, runs a single tick and maps its outcome to an exit
 * code. "--headless" builds the same objects and runs a tick after every wait that ends without an
 * end signal. Both first call HalteEndesignaleZurueck and give the action EndesignalAnstehend as
 * its end query. The usage text is kept in cp1252 and is converted to UTF-8 only when it is
 * written.
 */
#include "autouploader/AuOhneDesktop.h"

#include <chrono>
#include <cstdio>

#include "core/Konsole.h"
#include "core/Text.h"
#include "core/plattform/Endesignal.h"

namespace kolma {

void MeldeAufStderr(std::string_view art, std::string_view text) {
    SchreibeKonsolenzeile(stderr, art, text);
}

// `mitTray` adds the line for the bare call, which starts the tray program; without it only
// --once, --headless and help are listed.
std::string AuAufrufText(bool mitTray) {
    std::string text = "Aufruf:\n";
    if (mitTray) {
        text +=
            "  KOLMASHOPAU                  Tray-Programm: prüft alle 30 Sekunden die Uploadzeiten aller\n"
            "                               Webshops\n";
    }
    text +=
        "  KOLMASHOPAU --once           eine Prüfung (Export und Upload der fälligen Webshops), dann Ende\n"
        "  KOLMASHOPAU --headless       prüft alle 30 Sekunden ohne Tray, bis SIGTERM oder Strg+C\n"
        "  KOLMASHOPAU --help | -h | /? dieser Text\n"
        "\n"
        "Fällig ist ein Webshop nach den Abschnitten [Autoupload] und [Auto1], [Auto2] ... seiner\n"
        "Einstellungsdatei Webshops/<Shop>.INI; dann exportiert das Programm artikel.dbf nach\n"
        "WEBEXP/AE_ttmmhhnn.txt und startet \"KOLMASHOP AE_ttmmhhnn AS <Shop>\". Meldungen ohne Bildschirm\n"
        "gehen auf die Standardfehlerausgabe, das Log ist Log/KOLMASHOPAU.LOG.\n"
        "\n"
        "Exitcodes von --once:\n"
        "  0  nichts war fällig, jeder gestartete KOLMASHOP endete mit 0, oder ein anderer Autouploader\n"
        "     läuft schon\n"
        "  1  ein gestarteter KOLMASHOP endete mit Fehlern, lief zu lange oder ließ sich nicht starten;\n"
        "     oder die Sperrdateien ließen sich nicht schreiben\n"
        "  2  falsche Argumente\n"
        "  3  der Export ist fehlgeschlagen (kein KOLMASHOP gestartet), oder der Zeitplan eines Webshops\n"
        "     ließ sich nicht lesen (die anderen fälligen Webshops wurden hochgeladen)\n";
    return text;
}

bool AuHilfeVerlangt(std::string_view argument) {
    // Only exact matches count, so "-H" or "--HELP" are treated as ordinary arguments.
    return argument == "--help" || argument == "-h" || argument == "/?" || argument == "-?";
}

void SchreibeAuAufruf(std::FILE* aus, bool mitTray) {
    // Converted here so the console gets UTF-8, then flushed at once so the text is not left in
    // the stream's buffer.
    const std::string text = Cp1252NachUtf8(AuAufrufText(mitTray));
    std::fwrite(text.data(), 1, text.size(), aus);
    std::fflush(aus);
}

// The one visible output of a run without a desktop: the general error message becomes a "Fehler"
// line on standard error.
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
            // Nothing due is reported twice, in the log and on standard error, because
            // StderrAnzeige shows nothing else.
            log.Info(kNichtsFaellig);
            MeldeAufStderr("Information", kNichtsFaellig);
            return kAuExitOk;
        case Tickausgang::Erfolg:
            return kAuExitOk;
        case Tickausgang::KolmashopFehler:
            return kAuExitKolmashopFehler;
        // A schedule error and a failed export both give 3, so the exit code alone cannot tell
        // them apart.
        case Tickausgang::ZeitplanFehler:
        case Tickausgang::ExportFehler:
            return kAuExitExportFehler;
    }
    // Reached only if Ausfuehren returns a value outside the listed cases; that counts as an
    // export failure.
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
    // Always 0: the loop ends only through an end signal, and the outcome of each tick is
    // discarded.
    return 0;
}

}  // namespace kolma
