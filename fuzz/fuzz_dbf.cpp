// The dBase reader with its memo file. The input is the table's bytes, then
// optionally the line "KOLMA-DBT" and the memo file's bytes. Every valid
// record is read with every field in each of its readings.

#include <cstdint>

#include "autouploader/Dbf.h"
#include "fuzz/FuzzHilfe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    static constexpr std::string_view kTrenner = "\nKOLMA-DBT\n";
    const std::string_view alles = fuzz::Text(daten, groesse);
    const auto trenner = alles.find(kTrenner);
    fuzz::SchreibeEingabe("artikel.dbf", alles.substr(0, trenner));
    const fs::path memo = fuzz::Arbeitsordner() / "artikel.dbt";
    if (trenner != std::string_view::npos) {
        fuzz::SchreibeEingabe("artikel.dbt", alles.substr(trenner + kTrenner.size()));
    } else {
        fs::remove(memo);
    }
    try {
        DbfTabelle t(fuzz::Arbeitsordner(), "artikel.dbf");
        (void)t.Satzanzahl();
        (void)t.KopfAnzahl();
        long long gelesen = 0;
        for (t.Erster(); !t.Ende() && gelesen < 10000; t.Naechster(), ++gelesen) {
            for (std::size_t f = 0; f < t.Felder().size(); ++f) {
                const DbfFeld& feld = t.Felder()[f];
                if (t.Roh(f).size() != feld.laenge) __builtin_trap();
                (void)t.Text(f);
                (void)t.Zahl(f);
                (void)t.Ganzzahl(f);
                (void)t.Wahrheitswert(f);
                if (feld.typ == 'M') (void)t.Memo(f);
            }
        }
        (void)t.Unvollstaendig();
    } catch (const DbfFehler&) {
    }
    return 0;
}
