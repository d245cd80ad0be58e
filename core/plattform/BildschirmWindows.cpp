#include <windows.h>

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

}  // namespace kolma
