#include "core/plattform/Abbruch.h"

#include <signal.h>

#include <atomic>
#include <csignal>

namespace kolma {

namespace {

// Set by the handler, read by the run: the only thing the handler touches.
volatile std::sig_atomic_t verlangt = 0;
std::atomic<bool> eingerichtet{false};

void BeiEndesignal(int) {
    verlangt = 1;
}

}  // namespace

void RichteAbbruchEin() {
    if (eingerichtet.exchange(true)) return;
    struct sigaction sa {};
    sa.sa_handler = BeiEndesignal;
    sigemptyset(&sa.sa_mask);
    // A call the signal interrupts goes on: the run stops at its next safe
    // point, not in the middle of a statement or a file.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool AbbruchVerlangt() {
    return verlangt != 0;
}

}  // namespace kolma
