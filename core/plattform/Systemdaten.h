#pragma once
// What the operating system tells about itself: its name and version, the
// processor and the memory.

#include <optional>
#include <string>

namespace kolma {

struct Betriebssystem {
    std::string name;         // "Debian GNU/Linux 12 (bookworm)", "Windows 10 Pro" (UTF-8)
    std::string kernel;       // "Linux 6.1.0-18-amd64", "Windows 10.0.19045"
    std::string kernelBuild;  // "#1 SMP ... Debian 6.1.76-1", "19045"
    std::string rechnername;  // the computer's name
};

// The kernel, its build and the computer's name (the name of the system only
// where it does not come from files: Windows).
Betriebssystem LeseBetriebssystem();

struct Speicherdaten {
    std::optional<long long> gesamtKiB;
    std::optional<long long> freiKiB;
};
// Windows only tells this through a call; on Linux the caller reads /proc/meminfo.
std::optional<Speicherdaten> LeseSpeicher();
// The processor's name and clock (Windows: from the registry).
std::optional<std::string> LeseProzessorname();
std::optional<double> LeseProzessorMhz();

}  // namespace kolma
