#include <sys/utsname.h>
#include <unistd.h>

#include "core/plattform/Systemdaten.h"

namespace kolma {

Betriebssystem LeseBetriebssystem() {
    Betriebssystem b;
    utsname u{};
    if (uname(&u) == 0) {
        b.kernel = std::string(u.sysname) + " " + u.release;
        b.kernelBuild = u.version;
        b.rechnername = u.nodename;
    }
    return b;
}

// Linux tells memory and processor through /proc, which the caller reads.
std::optional<Speicherdaten> LeseSpeicher() {
    return std::nullopt;
}
std::optional<std::string> LeseProzessorname() {
    return std::nullopt;
}
std::optional<double> LeseProzessorMhz() {
    return std::nullopt;
}

}  // namespace kolma
