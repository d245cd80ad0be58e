#pragma once
// Starting a program with an argument list and waiting for its end. The
// arguments go to the program as they are (no shell in between), so no value
// in them can change the command.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"

namespace kolma {

struct Programmende {
    bool gestartet = false;
    int exitcode = 0;          // the exit code; 128 + signal number when a signal ended it
    std::string fehler;        // why it could not be started
    bool abgebrochen = false;  // ended because it ran longer than its limit
};

// How long a started program may run. At the limit its process group gets
// SIGTERM, and SIGKILL when it is still there after the grace period.
struct Laufzeitgrenze {
    std::chrono::milliseconds laufzeit{0};  // 0: as long as it runs
    std::chrono::milliseconds nachfrist{std::chrono::seconds(10)};
};

class ProgrammStarter {
  public:
    virtual ~ProgrammStarter() = default;
    // Arguments are cp1252 texts; they reach the program as UTF-8, the encoding
    // of command lines here.
    // The program runs in a process group of its own, so that ending it at its
    // limit also ends what it started.
    virtual Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                        const Laufzeitgrenze& grenze) = 0;
};

// Why a program could not be started, in German, for a system error number.
std::string StartfehlerText(int fehlernummer);
// The same for a program file that a starter could not run (missing, not executable).
std::string StartfehlerText(const fs::path& programm);

// posix_spawn with an argument vector and a blocking wait (for --once and --headless).
class PosixStarter : public ProgrammStarter {
  public:
    Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) override;
};

}  // namespace kolma
