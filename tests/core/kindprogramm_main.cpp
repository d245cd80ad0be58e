// The child program of the platform tests: writes its arguments (cp1252, one
// per line) into the file named by the first, or with "warte" as the second
// argument sleeps for a minute first. On Windows "abbruch <n>" as the second
// and third arguments sends its console <n> Ctrl+C events after installing
// the stop handler, and writes "vermerkt" when the first one was only noted.
// With "enkel" it starts itself waiting, writes that process's number into
// the file and waits too: a limit must end both. With "haltepunkt" it installs
// the stop handler, writes "bereit" and waits up to a minute for a stop
// request, then writes "angehalten" and ends with exit code 5 (8 without one).

#include <chrono>
#include <fstream>
#include <thread>

#include "core/Dateien.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Programmdatei.h"
#include "core/plattform/Prozess.h"

#ifdef _WIN32
#include <windows.h>

#include "core/plattform/WindowsText.h"
#else
#include <spawn.h>
extern char** environ;
#endif

namespace {

// Starts this program with `datei` and "warte" without waiting; its process number, or 0.
long long StarteEnkel(const std::string& datei) {
    const std::filesystem::path selbst = kolma::EigeneProgrammdatei();
#ifdef _WIN32
    std::wstring zeile = kolma::KommandozeilenArgument(selbst.wstring()) + L" " +
                         kolma::KommandozeilenArgument(kolma::PfadAus(datei).wstring()) + L" warte";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, zeile.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return pi.dwProcessId;
#else
    std::string programm = selbst.string(), ziel = datei, warte = "warte";
    char* argv[] = {programm.data(), ziel.data(), warte.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, programm.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : 0;
#endif
}

#ifdef _WIN32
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
#endif

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> argumente = kolma::Kommandozeile(argc, argv);
    if (argumente.empty()) return 2;
#ifdef _WIN32
    if (argumente.size() > 2 && argumente[1] == "abbruch")
        return SendeAbbrueche(argumente[0], std::stoi(argumente[2]));
#endif
    if (argumente.size() > 1 && argumente[1] == "enkel") {
        const long long enkel = StarteEnkel(argumente[0] + ".enkel");
        kolma::SchreibeAtomar(kolma::PfadAus(argumente[0]), std::to_string(enkel));
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (argumente.size() > 1 && argumente[1] == "haltepunkt") {
        kolma::RichteAbbruchEin();
        kolma::SchreibeAtomar(kolma::PfadAus(argumente[0]), "bereit");
        for (int i = 0; i < 3000 && !kolma::AbbruchVerlangt(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!kolma::AbbruchVerlangt()) return 8;
        kolma::SchreibeAtomar(kolma::PfadAus(argumente[0]), "angehalten");
        return 5;
    }
    if (argumente.size() > 1 && argumente[1] == "warte")
        std::this_thread::sleep_for(std::chrono::seconds(60));
    std::ofstream aus(kolma::PfadAus(argumente[0]), std::ios::binary);
    for (std::size_t i = 1; i < argumente.size(); ++i) aus << argumente[i] << '\n';
    return aus ? 7 : 3;
}
