#pragma once
// The running process and others, by their process number.

namespace kolma {

long long EigeneProzessnummer();
// Whether a process with this number runs (or may run: when the system does
// not tell, the answer is yes, so nothing of it is cleared away).
bool ProzessLaeuft(long long nummer);

}  // namespace kolma
