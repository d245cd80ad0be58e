/*
 * Keeps SIGTERM and SIGINT pending instead of delivered: blocking them in the calling thread's
 * mask, which threads started later inherit, leaves them queued, so EndesignalAnstehend can peek
 * at the pending set and WarteAufEndesignal can take one with sigtimedwait.
 */
#include <pthread.h>
#include <signal.h>

#include <cerrno>

#include "core/plattform/Endesignal.h"

namespace kolma {

namespace {
sigset_t Endesignale() {
    sigset_t ende;
    sigemptyset(&ende);
    sigaddset(&ende, SIGTERM);
    sigaddset(&ende, SIGINT);
    return ende;
}
}  // namespace

// End requests (SIGTERM, SIGINT) wait in the signal queue: a request during a
// step lets the step end before the program does.
void HalteEndesignaleZurueck() {
    const sigset_t ende = Endesignale();
    pthread_sigmask(SIG_BLOCK, &ende, nullptr);
}

bool EndesignalAnstehend() {
    sigset_t anstehend;
    sigpending(&anstehend);
    return sigismember(&anstehend, SIGTERM) == 1 || sigismember(&anstehend, SIGINT) == 1;
}

bool WarteAufEndesignal(std::chrono::milliseconds dauer) {
    using Takt = std::chrono::steady_clock;
    const sigset_t ende = Endesignale();
    const auto bis = Takt::now() + dauer;
    while (true) {
        const auto rest = bis - Takt::now();
        if (rest <= Takt::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count();
        // The rest is split into seconds and nanoseconds, e.g. 1500 ms gives {1, 500000000}.
        const timespec warte{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        // sigtimedwait removes the signal it takes, so EndesignalAnstehend then reports false
        // unless another one arrives.
        const int signal = sigtimedwait(&ende, nullptr, &warte);
        if (signal > 0) return true;
        // On EINTR or EAGAIN (time ran out) the loop repeats and the deadline check decides; any
        // other failure returns true.
        if (errno != EINTR && errno != EAGAIN) return true;
    }
}

}  // namespace kolma
