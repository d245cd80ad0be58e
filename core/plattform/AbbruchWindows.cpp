#include <windows.h>

#include <atomic>
#include <string>

#include "core/plattform/Abbruch.h"

namespace kolma {

namespace {

std::atomic<bool> gVerlangt{false};
std::atomic<bool> gEingerichtet{false};
HANDLE gEreignis = nullptr;  // set once by RichteAbbruchEin, never closed

std::wstring Ereignisname(unsigned long prozessnummer) {
    return L"Local\\KOLMA-Abbruch-" + std::to_wstring(prozessnummer);
}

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
    // manual reset: once set it stays set
    gEreignis = CreateEventW(nullptr, TRUE, FALSE, Ereignisname(GetCurrentProcessId()).c_str());
}

bool AbbruchVerlangt() {
    if (gVerlangt) return true;
    if (gEreignis && WaitForSingleObject(gEreignis, 0) == WAIT_OBJECT_0) gVerlangt = true;
    return gVerlangt;
}

bool VerlangeAbbruch(unsigned long prozessnummer) {
    const HANDLE ereignis = OpenEventW(EVENT_MODIFY_STATE, FALSE, Ereignisname(prozessnummer).c_str());
    if (!ereignis) return false;
    const bool gesetzt = SetEvent(ereignis) != 0;
    CloseHandle(ereignis);
    return gesetzt;
}

}  // namespace kolma
