#pragma once
// Pieces of KOLMASHOP's start that do not need windows.

#include <string>
#include <vector>

#include "app/KOLMASHOP/TDMod.h"

namespace kolma {

// The folder of the running program file.
fs::path ProgrammOrdner(const char* argv0);
// The command line as cp1252 texts.
std::vector<std::string> Argumente(int argc, char** argv);
// No person can answer: KOLMASHOP_HEADLESS=1, no display, or Qt's offscreen platform.
bool OhneBildschirm();
// A transfer run (two or three arguments) stops at its next safe point when
// the program is asked to end (SIGTERM, Ctrl+C, the console closed); the
// setup keeps the system's default.
void RichteLaufabbruchEin(TDMod& dmod, const std::vector<std::string>& argumente);

}  // namespace kolma
