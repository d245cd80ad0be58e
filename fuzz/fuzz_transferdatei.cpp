// The transfer file reader: the column count of the first row picks the
// layout, then every article is read with every column.

#include <cstdint>

#include "fuzz/FuzzHilfe.h"
#include "upload/Transferdatei.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    const fs::path datei = fuzz::SchreibeEingabe("AE_FUZZ.TXT", fuzz::Text(daten, groesse));
    try {
        const int spalten = ZaehleSpalten(datei);
        // the layout of the first row, else the largest one (rows of other counts must not harm it)
        const Spaltenlayout* layout = LayoutFuerSpalten(spalten);
        if (!layout) layout = LayoutFuerSpalten(33);
        Transferdatei t(datei, *layout);
        long long n = 0;
        while (t.Naechste()) {
            ++n;
            for (std::size_t s = 0; s < kSpaltenGesamt; ++s) {
                const std::string& wert = t.Wert(static_cast<Spalte>(s));
                if (wert.size() > kMaxFeldlaenge) __builtin_trap();
            }
            (void)t.Satz();
        }
        if (n != t.Anzahl()) __builtin_trap();
    } catch (const TransferdateiFehler&) {
    }
    return 0;
}
