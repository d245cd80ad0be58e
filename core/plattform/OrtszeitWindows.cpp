/*
 * Uses localtime_s, which writes into the caller's tm rather than into a shared buffer.
 */
#include <time.h>

#include "core/plattform/Ortszeit.h"

namespace kolma {

std::tm Ortszeit(std::time_t zeit) {
    std::tm tm{};
    localtime_s(&tm, &zeit);
    return tm;
}

}  // namespace kolma
