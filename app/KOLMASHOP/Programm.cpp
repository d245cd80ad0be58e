#include "app/KOLMASHOP/Programm.h"

#include <cstdlib>

#include "core/Text.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Bildschirm.h"
#include "core/plattform/Programmdatei.h"

namespace kolma {

fs::path ProgrammOrdner(const char* argv0) {
    std::error_code ec;
    fs::path exe = EigeneProgrammdatei();
    if (exe.empty()) exe = fs::absolute(PfadAus(Utf8NachCp1252(argv0)), ec);
    return fs::weakly_canonical(exe, ec).parent_path();
}

std::vector<std::string> Argumente(int argc, char** argv) {
    return Kommandozeile(argc, argv);
}

bool OhneBildschirm() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    if (env("KOLMASHOP_HEADLESS") == "1") return true;
    const std::string plattform = env("QT_QPA_PLATFORM");
    if (plattform == "offscreen" || plattform == "minimal") return true;
    return !BildschirmVorhanden();
}

std::string_view AufrufText() {
    return "Aufruf:\n"
           "  KOLMASHOP                                  Setup (braucht einen Bildschirm)\n"
           "  KOLMASHOP <Laufname> <Modusbuchstaben> [<Shop>]\n"
           "  KOLMASHOP --help | -h | /?                 dieser Text\n"
           "\n"
           "  Laufname         Name der Artikel-Transferdatei im Ordner WEBEXP von KOLMA (z. B. "
           "AE_11121530);\n"
           "                   klein geschrieben auch Name der Log-Datei Log/<Laufname>.LOG und der\n"
           "                   Importdateien\n"
           "  Modusbuchstaben  groß oder klein, in beliebiger Folge; die Schritte laufen immer in der Folge\n"
           "                   R, Q, A, B, K:\n"
           "                     R  Reset der Shop-Datenbank\n"
           "                     Q  alle Artikel im Shop löschen\n"
           "                     A  Artikel-Upload, dann Abgleich der Artikelbilder, dann inaktive Artikel\n"
           "                     B  Download der Aufträge\n"
           "                     K  Download der vollständigen Kundenliste\n"
           "                     S  still: keine Rückfragen, wo ein Schritt das erlaubt; das "
           "Ergebnisfenster\n"
           "                        schließt sich selbst\n"
           "                   Mindestens ein Schritt muss genannt sein; andere Zeichen ergeben eine "
           "Warnung.\n"
           "  Shop             Name der Einstellungsdatei Webshops/<Shop>.INI. Ohne ihn wird der einzige\n"
           "                   Shop genommen oder die Shopauswahl gezeigt (ohne Bildschirm: keiner).\n"
           "\n"
           "Exitcodes:\n"
           "  0  ohne Fehler beendet (Warnungen sind möglich)\n"
           "  1  Fehler im Log oder ein Schritt ist fehlgeschlagen (siehe Log-Datei); auch ein Lauf, der\n"
           "     von außen beendet wurde (SIGTERM, Strg+C)\n"
           "  2  der Lauf konnte nicht beginnen: falsche Argumente, kein Shop gewählt, die Datenbank des\n"
           "     Shops ließ sich nicht öffnen, oder ein anderer Lauf des Shops hielt dessen Sperre\n";
}

bool HilfeVerlangt(const std::vector<std::string>& argumente) {
    if (argumente.empty()) return false;
    const std::string& a = argumente.front();
    return a == "--help" || a == "-h" || a == "/?" || a == "-?";
}

void SchreibeAufruf(std::FILE* aus) {
    const std::string text = Cp1252NachUtf8(AufrufText());
    std::fwrite(text.data(), 1, text.size(), aus);
    std::fflush(aus);
}

void RichteLaufabbruchEin(TDMod& dmod, const std::vector<std::string>& argumente) {
    if (argumente.size() != 2 && argumente.size() != 3) return;
    RichteAbbruchEin();
    dmod.umg.abbruchAbfrage = AbbruchVerlangt;
}

}  // namespace kolma
