#pragma once
// Starting a program with an argument list and waiting for its end. The
// arguments go to the program as they are (no shell in between), so no value
// in them can change the command.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/plattform/Kindprozess.h"

namespace kolma {

class ProgrammStarter {
  public:
    virtual ~ProgrammStarter() = default;
    // Arguments are cp1252 texts; they reach the program as the system's
    // command line carries them (UTF-8 on Linux, UTF-16 on Windows).
    // The program runs in a group of its own (process group, job), so that
    // ending it at its limit also ends what it started.
    virtual Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                        const Laufzeitgrenze& grenze) = 0;
};

// The system's own start (posix_spawn, CreateProcessW) with a blocking wait
// (for --once and --headless).
class Systemstarter : public ProgrammStarter {
  public:
    Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) override;
};

}  // namespace kolma
