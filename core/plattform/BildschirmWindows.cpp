#include <windows.h>

#include <cstdio>

#include "core/plattform/Bildschirm.h"

namespace kolma {

bool BildschirmVorhanden() {
    // A service runs on a window station nobody sees.
    const HWINSTA station = GetProcessWindowStation();
    USEROBJECTFLAGS flags{};
    if (!station || !GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

void VerbindeKonsoleDesAufrufers() {
    const auto fehlt = [](DWORD welcher) {
        const HANDLE h = GetStdHandle(welcher);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    const bool ausgabe = fehlt(STD_OUTPUT_HANDLE);
    const bool fehler = fehlt(STD_ERROR_HANDLE);
    if (!ausgabe && !fehler) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started by Explorer, a link or a service
    if (ausgabe) std::freopen("CONOUT$", "w", stdout);
    if (fehler) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace kolma
