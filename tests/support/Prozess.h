#pragma once
// Starting the real programs in tests: an installed layout in a temporary
// KOLMA folder, and a process run with its output and exit code.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/plattform/Programmdatei.h"

namespace kolma::test {

struct ProzessErgebnis {
    int exitCode = -1;
    std::string standardAusgabe;
    std::string fehlerAusgabe;  // standard error (UTF-8)
};

// Runs `programm` with `argumente` (no shell) and extra environment variables;
// standard input is empty. Ends the process after `sekunden`. `gestartet`
// receives the process id as soon as it runs (for signals from another thread).
ProzessErgebnis StarteProgramm(const fs::path& programm, const std::vector<std::string>& argumente,
                               const std::map<std::string, std::string>& umgebung = {}, int sekunden = 120,
                               const std::function<void(int)>& gestartet = {});

// Holds every thread of a running process (as SIGSTOP does) and lets it go
// on; false when the process cannot be reached.
bool HalteProzessAn(int pid);
bool SetzeProzessFort(int pid);
// Ends a running process at once (SIGKILL, TerminateProcess).
bool BeendeProzess(int pid);

// A KOLMA folder as a user has it: KOLMA.EXE, WEBEXP, WEBIMP, WEBBILD, HTML,
// and the program folder OSC with copies of the built programs.
class KolmaInstallation {
  public:
    explicit KolmaInstallation(const fs::path& wurzel);
    const fs::path& Kolma() const { return kolma_; }
    fs::path Osc() const { return kolma_ / "OSC"; }
    // "KOLMASHOP" names KOLMASHOP.exe on Windows.
    fs::path Programm(const std::string& name) const { return Osc() / Programmdateiname(name); }
    // Webshops/<name>.INI pointing to the test database (and FTP server when given).
    fs::path SchreibeShop(const std::string& name, const Verbindungsdaten& db, int shoptyp = 1) const;

  private:
    fs::path kolma_;
};

// Environment for a run without a person.
std::map<std::string, std::string> OhnePerson();

}  // namespace kolma::test
