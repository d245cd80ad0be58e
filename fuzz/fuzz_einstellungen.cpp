// The settings file reader: every section and key the file names, the typed
// readers, and one write and one deletion on the file as it is.

#include <cstdint>

#include "core/Einstellungen.h"
#include "fuzz/FuzzHilfe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    const IniDatei ini(fuzz::SchreibeEingabe("Fuzz.INI", fuzz::Text(daten, groesse)));
    const auto sektionen = ini.Sektionen();
    // each read opens the file: the first keys are enough
    int gelesen = 0;
    for (const auto& s : sektionen) {
        for (const auto& [schluessel, wert] : ini.LeseSektion(s)) {
            if (++gelesen > 16) break;
            if (wert.size() > IniDatei::kMaxWertLaenge) __builtin_trap();
            (void)ini.LeseText(s, schluessel);
            (void)ini.LeseInt(s, schluessel, 7);
            (void)ini.LeseBool(s, schluessel, true);
            (void)ini.LeseDezimal(s, schluessel, 0.5);
            (void)ini.LeseDatumZeit(s, schluessel);
            (void)ini.LeseZeit(s, schluessel);
        }
    }
    try {
        ini.SchreibeText("Verbindung", "Server", "localhost");
        if (ini.LeseText("Verbindung", "Server") != "localhost") __builtin_trap();
        if (!sektionen.empty()) {
            ini.LoescheSektion(sektionen.front());
            (void)ini.Sektionen();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
