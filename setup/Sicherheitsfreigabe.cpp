/*
 * Reads the hold-back state of the last article upload and its one-time release from the settings
 * file, writes or removes that release, and builds the German texts the setup shows for them.
 * LeseRueckhaltung gathers three keys into a Rueckhaltung, and RueckhaltungText and FreigabeFrage
 * turn that into text.
 */
#include "setup/Sicherheitsfreigabe.h"

namespace kolma {

namespace S = Schluessel::Setup;

Rueckhaltung LeseRueckhaltung(const IniDatei& ini) {
    Rueckhaltung r;
    r.anzahl = ini.Lese(S::kZurueckgehalten);
    r.am = ini.Lese(S::kZurueckgehaltenAm);
    r.freigegeben = ini.Lese(S::kSicherheitsfreigabe);
    return r;
}

bool SetzeSicherheitsfreigabe(const IniDatei& ini, bool freigeben) {
    const auto& k = S::kSicherheitsfreigabe;
    if (freigeben) {
        ini.SchreibeBool(k.sektion, k.name, true);
    } else {
        // Withdrawing removes the key instead of writing false, so no release value stays in the
        // file.
        ini.LoescheSchluessel(k.sektion, k.name);
    }
    // The key is read again and compared with the wanted state, so a file that did not keep the
    // change reports false.
    return ini.Lese(k) == freigeben;
}

std::string RueckhaltungText(const Rueckhaltung& r) {
    std::string text;
    // A count of zero or less means nothing was held back; an empty date shows as "(unbekannt)".
    if (r.anzahl > 0) {
        text = "Der Upload vom " + (r.am.empty() ? std::string("(unbekannt)") : r.am) +
               " wurde zurückgehalten: " + std::to_string(r.anzahl) +
               " Artikel des Shops fehlen in der Exportdatei und behalten ihren Status.";
    } else {
        text = "Kein Upload wurde von der Sicherheitsgrenze zurückgehalten.";
    }
    // The release line is appended whatever the count, so a release without a held-back upload is
    // still shown.
    if (r.freigegeben) {
        text +=
            "\nFreigegeben: Der nächste Upload behandelt die Artikel, die in seiner Exportdatei fehlen, "
            "als inaktiv.";
    }
    return text;
}

std::string FreigabeFrage(const std::string& shop, const Rueckhaltung& r) {
    return "Der nächste Upload des Shops \"" + shop +
           "\" behandelt dann alle Artikel, die in seiner Exportdatei fehlen, als inaktiv (beim letzten "
           "Mal " +
           std::to_string(r.anzahl) +
           " Artikel), auch wenn die Sicherheitsgrenze das verhindern würde. Je nach \"Inaktive Artikel\" "
           "werden sie gelöscht.\r\n\r\nNur diesen einen Upload freigeben ?";
}

}  // namespace kolma
