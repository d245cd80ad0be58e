// KOLMASHOP without windows (the build without Qt): every run is headless;
// messages and questions go to standard error and get their safe answer.

#include <clocale>

#include <cstdio>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "app/KOLMASHOP/Lauf.h"
#include "app/KOLMASHOP/Programm.h"

using namespace kolma;

namespace {

constexpr std::string_view kSetupOhneFenster =
    "Das Setup braucht Fenster, die dieses Programm nicht hat. Legen Sie die Einstellungen der Webshops "
    "als Dateien im Ordner Webshops an (siehe README).";

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    const fs::path programmOrdner = ProgrammOrdner(argv[0]);
    const std::vector<std::string> argumente = Argumente(argc, argv);
    if (HilfeVerlangt(argumente)) {
        SchreibeAufruf(stdout);
        return 0;
    }
    HeadlessPerson person;
    TDMod dmod(programmOrdner, person);
    dmod.DataModuleCreate();
    RichteLaufabbruchEin(dmod, argumente);
    const LaufErgebnis r =
        FuehreLaufAus(dmod, argumente, [&] { person.Meldung(Meldungsart::Information, kSetupOhneFenster); });
    MeldeSchluss(person, r);
    return r.exitCode;
}
