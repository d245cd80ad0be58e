/*
 * A display counts as present when DISPLAY or WAYLAND_DISPLAY is set and not empty.
 */
#include <cstdlib>

#include "core/plattform/Bildschirm.h"

namespace kolma {

bool BildschirmVorhanden() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void VerbindeKonsoleDesAufrufers() {}

}  // namespace kolma
