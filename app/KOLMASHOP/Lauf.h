#pragma once
// The first showing of the result window: argument counts, shop choice,
// opening the database, the run header and the steps R, Q, A, B, K.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/KOLMASHOP/Schritte.h"
#include "app/KOLMASHOP/TDMod.h"

namespace kolma {

enum class LaufArt {
    Setup,            // no arguments
    Parameterfehler,  // 1 or more than 3 arguments, a bad run name, mode letters without a step
    KeineEinstellungen,
    ShopAbgebrochen,  // the shop choice was cancelled
    DatenbankFehler,  // the shop database could not be opened: no step ran
    Transfer          // the steps ran
};

// A step that failed or logged errors, and why: its error lines, each with the
// indented detail lines that follow it (the server's own answer).
struct Schrittfehler {
    std::string schritt;          // the step's name in log lines
    bool fehlgeschlagen = false;  // the step failed (not only logged errors)
    std::string ursache;          // cp1252, one line
    bool operator==(const Schrittfehler&) const = default;
};

struct LaufErgebnis {
    LaufArt art = LaufArt::Transfer;
    bool ergebnisGesetzt = false;              // the result text below is valid
    bool fehlerSichtbar = false;               // FehlerLabel visible
    std::string ergebnisText;                  // FehlerLabel's text
    bool schritteLiefen = false;               // the mode letters named at least one step
    bool still = false;                        // mode letter S
    bool schliessen = false;                   // the result window closes by itself
    bool abgebrochen = false;                  // a stop asked for from outside ended the run early
    int exitCode = 0;                          // 0 no errors, 1 errors counted, 2 the run could not start
    std::vector<Schrittfehler> schrittfehler;  // in the order the steps ran
};

// The cause of a step's failure from the lines it logged: its error lines,
// each with the indented lines after it, at most `hoechstens` of them.
std::string UrsacheAusLog(const std::vector<Logeintrag>& zeilen, std::size_t hoechstens = 3);

// Result text for the counts.
std::string ErgebnisText(int fehler, int warnungen);

// Runs what the command line asks for. `setup` opens the setup dialog (no
// arguments). `schritte` is the step table (another one only in tests).
LaufErgebnis FuehreLaufAus(TDMod& dmod, const std::vector<std::string>& argumente,
                           const std::function<void()>& setup,
                           std::span<const Schrittbeschreibung> schritte = kSchritte);

}  // namespace kolma
