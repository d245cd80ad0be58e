/*
 * Converts with the reentrant localtime_r, which fills the caller's tm instead of a shared buffer.
 */
#include "core/plattform/Ortszeit.h"

namespace kolma {

std::tm Ortszeit(std::time_t zeit) {
    std::tm tm{};
    localtime_r(&zeit, &tm);
    return tm;
}

}  // namespace kolma
