#pragma once
// The local time of a moment, in the time zone the system is set to.

#include <ctime>

namespace kolma {

std::tm Ortszeit(std::time_t zeit);

}  // namespace kolma
