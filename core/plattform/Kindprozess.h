#pragma once
// Starting a program with an argument list and waiting for its end, with a
// limit on its running time. No shell is in between, so no value in the
// arguments can change the command. The program and everything it starts
// form one group (a process group, on Windows a job) that the limit ends whole.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kolma {

struct Programmende {
    bool gestartet = false;
    int exitcode = 0;          // the exit code; 128 + signal number when a signal ended it
    std::string fehler;        // why it could not be started
    bool abgebrochen = false;  // ended because it ran longer than its limit
};

// How long a started program may run. At the limit its group is asked to end
// (SIGTERM; on Windows Ctrl+Break, which reaches a console program that shares
// the console) and ended when it is still there after the grace period.
struct Laufzeitgrenze {
    std::chrono::milliseconds laufzeit{0};  // 0: as long as it runs
    std::chrono::milliseconds nachfrist{std::chrono::seconds(10)};
};

// Arguments are cp1252 texts; they reach the program as the system's command
// line carries them (UTF-8 on Linux, UTF-16 on Windows).
Programmende StarteKindUndWarte(const std::filesystem::path& programm,
                                const std::vector<std::string>& argumente, const Laufzeitgrenze& grenze);

// Why a program could not be started, in German, for a system error number.
std::string StartfehlerText(int fehlernummer);
// The same for a program file that could not be run (missing, not executable).
std::string StartfehlerText(const std::filesystem::path& programm);

}  // namespace kolma
