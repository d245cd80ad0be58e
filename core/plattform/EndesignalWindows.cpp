#include <algorithm>
#include <thread>

#include "core/plattform/Abbruch.h"
#include "core/plattform/Endesignal.h"

namespace kolma {

// Windows delivers console events to a handler thread of its own, which only
// notes them (core/plattform/AbbruchWindows.cpp); nothing is cut off.
void HalteEndesignaleZurueck() {
    RichteAbbruchEin();
}

bool EndesignalAnstehend() {
    return AbbruchVerlangt();
}

bool WarteAufEndesignal(std::chrono::milliseconds dauer) {
    using Takt = std::chrono::steady_clock;
    const auto bis = Takt::now() + dauer;
    while (!AbbruchVerlangt()) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(bis - Takt::now());
        if (rest <= std::chrono::milliseconds::zero()) return false;
        std::this_thread::sleep_for(std::min(rest, std::chrono::milliseconds(100)));
    }
    return true;
}

}  // namespace kolma
