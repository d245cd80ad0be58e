#pragma once
// End requests of a program without windows (SIGTERM and SIGINT; on Windows
// Ctrl+C, Ctrl+Break and the console closed): they wait until the program
// looks at them, so a running step is never cut off in the middle.

#include <chrono>

namespace kolma {

// Holds end requests back from now on (call before any thread starts).
void HalteEndesignaleZurueck();
// Whether an end request is waiting.
bool EndesignalAnstehend();
// Waits up to `dauer` for an end request; true when one came.
bool WarteAufEndesignal(std::chrono::milliseconds dauer);

}  // namespace kolma
