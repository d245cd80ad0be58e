#pragma once
// A stop asked for from outside (SIGTERM, Ctrl+C, the console window closed):
// the run notes it and stops at its next safe point.

namespace kolma {

// Installs the handler once; later calls do nothing.
void RichteAbbruchEin();
// Whether a stop was asked for since RichteAbbruchEin.
bool AbbruchVerlangt();

}  // namespace kolma
