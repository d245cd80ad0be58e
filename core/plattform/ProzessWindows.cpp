/*
 * Process numbers on Windows: the own id, and a test for a running process that opens it for
 * limited queries.
 */
#include <windows.h>

#include "core/plattform/Prozess.h"

namespace kolma {

long long EigeneProzessnummer() {
    return static_cast<long long>(GetCurrentProcessId());
}

bool ProzessLaeuft(long long nummer) {
    // A Windows process id is a DWORD, so numbers outside 1..0xFFFFFFFF cannot name one.
    if (nummer <= 0 || nummer > 0xFFFFFFFFll) return false;
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(nummer));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's process runs
    DWORD code = 0;
    // An exit code that cannot be read counts as running. A process that has ended reports its
    // exit code instead of STILL_ACTIVE.
    const bool laeuft = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    CloseHandle(h);
    return laeuft;
}

}  // namespace kolma
