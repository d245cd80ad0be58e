/*
 * Process numbers on POSIX: the own pid, and a test for a running process that uses signal 0.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "core/plattform/Prozess.h"

namespace kolma {

long long EigeneProzessnummer() {
    return ::getpid();
}

bool ProzessLaeuft(long long nummer) {
    // kill treats 0 and negative numbers as process groups, so they count as not running.
    if (nummer <= 0) return false;
    // Signal 0 only checks and sends nothing; only ESRCH means there is no such process, so EPERM
    // counts as running.
    return ::kill(static_cast<pid_t>(nummer), 0) == 0 || errno != ESRCH;
}

}  // namespace kolma
