#include "core/plattform/Abbruch.h"

#include <signal.h>

#include <atomic>

namespace kolma {

namespace {

// Set by the handler, read by the run. The handler may run on any thread (the
// lock's watcher, say), so the flag is an atomic that needs no lock.
std::atomic<bool> verlangt{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
std::atomic<bool> eingerichtet{false};

void BeiEndesignal(int signal) {
    if (!verlangt.exchange(true)) return;
    // A second request (another Ctrl+C, a second SIGTERM) ends the process at
    // once: a run that hangs must stay endable from its terminal. The signal
    // is blocked while its handler runs and arrives with its default action
    // as soon as the handler returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

}  // namespace

void RichteAbbruchEin() {
    if (eingerichtet.exchange(true)) return;
    struct sigaction sa {};
    sa.sa_handler = BeiEndesignal;
    sigemptyset(&sa.sa_mask);
    // The handler of the one signal also holds off the other, so two requests
    // arriving together are counted one after the other.
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGINT);
    // A call the signal interrupts goes on: the run stops at its next safe
    // point, not in the middle of a statement or a file.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool AbbruchVerlangt() {
    return verlangt.load();
}

}  // namespace kolma
