// What the reader does the same on every system; opening, reading and
// closing are in LesedateiPosix.cpp and LesedateiWindows.cpp.

#include "core/plattform/Lesedatei.h"

#include <utility>

namespace kolma {

Lesedatei::~Lesedatei() {
    Schliesse();
}

Lesedatei::Lesedatei(Lesedatei&& o) noexcept
    : griff_(std::exchange(o.griff_, kZu)), fehler_(std::move(o.fehler_)) {}

Lesedatei& Lesedatei::operator=(Lesedatei&& o) noexcept {
    if (this != &o) {
        Schliesse();
        griff_ = std::exchange(o.griff_, kZu);
        fehler_ = std::move(o.fehler_);
    }
    return *this;
}

}  // namespace kolma
