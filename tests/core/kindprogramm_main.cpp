// The child program of the platform tests: writes its arguments (cp1252, one
// per line) into the file named by the first, or with "warte" as the second
// argument sleeps for a minute first.

#include <chrono>
#include <fstream>
#include <thread>

#include "core/Dateien.h"
#include "core/plattform/Programmdatei.h"

int main(int argc, char** argv) {
    const std::vector<std::string> argumente = kolma::Kommandozeile(argc, argv);
    if (argumente.empty()) return 2;
    if (argumente.size() > 1 && argumente[1] == "warte")
        std::this_thread::sleep_for(std::chrono::seconds(60));
    std::ofstream aus(kolma::PfadAus(argumente[0]), std::ios::binary);
    for (std::size_t i = 1; i < argumente.size(); ++i) aus << argumente[i] << '\n';
    return aus ? 7 : 3;
}
