#pragma once
// The system information of the setup dialog's page "&Info": operating
// system, kernel, processor, memory, screen and the program folder.

#include <optional>
#include <string>

#include "core/Dateien.h"

namespace kolma {

struct Bildschirmdaten {
    int breite = 0;
    int hoehe = 0;
    int farbtiefe = 0;    // bits per pixel
    double frequenz = 0;  // Hz
};

struct Systemdaten {
    std::string betriebssystem;  // PRETTY_NAME of os-release
    std::string kernel;          // name and release ("Linux 6.1.0-18-amd64")
    std::string kernelBuild;     // the kernel's version text ("#1 SMP ... Debian 6.1.76-1")
    std::string prozessor;       // "model name" of cpuinfo
    std::optional<double> mhz;   // "cpu MHz" of the first processor
    std::optional<long long> speicherKiB;
    std::optional<long long> freiKiB;  // memory available for new programs
    std::optional<Bildschirmdaten> bildschirm;
    fs::path programmOrdner;
};

// Reads /etc/os-release (or /usr/lib/os-release), /proc/cpuinfo, /proc/meminfo
// and uname below `wurzel` ("/" in the program; a test folder in tests, where
// uname is left out). The screen is the caller's.
Systemdaten LeseSystemdaten(const fs::path& programmOrdner, const fs::path& wurzel = "/");

// The text of "Systeminfo :", lines ended by "\n" (cp1252).
std::string SystemInfoText(const Systemdaten& d);
// The same text for a window: the tabs after the names replaced by blanks, so
// that every " : " stands in one column and a continued line starts below the
// values (tab stops of a window cannot do both: "OS      " has two tabs where
// "Speicher" has one).
std::string RichteDoppelpunkteAus(const std::string& text);

}  // namespace kolma
