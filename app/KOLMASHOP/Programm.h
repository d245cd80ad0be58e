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

}  // namespace kolma
