#pragma once
// A stop asked for from outside (SIGTERM, Ctrl+C, the console window closed,
// on Windows also the stop event of VerlangeAbbruch): the run notes it and
// stops at its next safe point.

namespace kolma {

// Installs the handler once; later calls do nothing.
void RichteAbbruchEin();
// Whether a stop was asked for since RichteAbbruchEin.
bool AbbruchVerlangt();

#ifdef _WIN32
// Asks the program with this process number to stop at its next safe point.
// It reaches a program without a console too (a program with windows, which
// no Ctrl+Break reaches): RichteAbbruchEin opens an event of the session that
// carries the process number. False when the program has none (or is gone).
bool VerlangeAbbruch(unsigned long prozessnummer);
#endif

}  // namespace kolma
