#pragma once
// Starting a program with an argument list and waiting for its end. The
// arguments go to the program as they are (no shell in between), so no value
// in them can change the command.

#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"

namespace kolma {

struct Programmende {
    bool gestartet = false;
    int exitcode = 0;    // the exit code; 128 + signal number when a signal ended it
    std::string fehler;  // why it could not be started
};

class ProgrammStarter {
  public:
    virtual ~ProgrammStarter() = default;
    // Arguments are cp1252 texts; they reach the program as UTF-8, the encoding
    // of command lines here.
    virtual Programmende StarteUndWarte(const fs::path& programm,
                                        const std::vector<std::string>& argumente) = 0;
};

// posix_spawn with an argument vector and a blocking wait (for --once and --headless).
class PosixStarter : public ProgrammStarter {
  public:
    Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente) override;
};

}  // namespace kolma
