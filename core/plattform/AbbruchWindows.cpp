#include <windows.h>

#include <atomic>

#include "core/plattform/Abbruch.h"

namespace kolma {

namespace {

std::atomic<bool> gVerlangt{false};
std::atomic<bool> gEingerichtet{false};

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI BeiKonsolenereignis(DWORD ereignis) {
    switch (ereignis) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // A second request ends the process at once (the system's own
            // handling): a run that hangs stays endable from its console.
            if (gVerlangt.exchange(true)) return FALSE;
            // Closing, logoff and shutdown end the process once the handler
            // returns: a short grace lets the run reach its next safe point.
            if (ereignis == CTRL_CLOSE_EVENT || ereignis == CTRL_LOGOFF_EVENT ||
                ereignis == CTRL_SHUTDOWN_EVENT)
                Sleep(4000);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void RichteAbbruchEin() {
    if (gEingerichtet.exchange(true)) return;
    SetConsoleCtrlHandler(BeiKonsolenereignis, TRUE);
}

bool AbbruchVerlangt() {
    return gVerlangt;
}

}  // namespace kolma
