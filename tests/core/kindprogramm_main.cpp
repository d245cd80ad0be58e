// The child program of the platform tests: writes its arguments (cp1252, one
// per line) into the file named by the first, or with "warte" as the second
// argument sleeps for a minute first. On Windows "abbruch <n>" as the second
// and third arguments sends its console <n> Ctrl+C events after installing
// the stop handler, and writes "vermerkt" when the first one was only noted.

#include <chrono>
#include <fstream>
#include <thread>

#include "core/Dateien.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Programmdatei.h"

#ifdef _WIN32
#include <windows.h>

namespace {
int SendeAbbrueche(const std::string& datei, int anzahl) {
    kolma::RichteAbbruchEin();
    kolma::RichteAbbruchEin();  // a second call changes nothing
    if (kolma::AbbruchVerlangt()) return 3;
    for (int i = 0; i < anzahl; ++i) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        for (int w = 0; w < 100 && !kolma::AbbruchVerlangt(); ++w) Sleep(20);
        if (!kolma::AbbruchVerlangt()) return 4;
        if (i == 0) std::ofstream(kolma::PfadAus(datei), std::ios::binary) << "vermerkt";
        if (i > 0) Sleep(3000);  // the second request ends the process before this
    }
    return anzahl > 1 ? 6 : 0;
}
}  // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> argumente = kolma::Kommandozeile(argc, argv);
    if (argumente.empty()) return 2;
#ifdef _WIN32
    if (argumente.size() > 2 && argumente[1] == "abbruch")
        return SendeAbbrueche(argumente[0], std::stoi(argumente[2]));
#endif
    if (argumente.size() > 1 && argumente[1] == "warte")
        std::this_thread::sleep_for(std::chrono::seconds(60));
    std::ofstream aus(kolma::PfadAus(argumente[0]), std::ios::binary);
    for (std::size_t i = 1; i < argumente.size(); ++i) aus << argumente[i] << '\n';
    return aus ? 7 : 3;
}
