#pragma once
// Pieces of KOLMASHOP's start that do not need windows.

#include <cstdio>
#include <string>
#include <string_view>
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

// The usage text (cp1252): arguments, mode letters, exit codes.
std::string_view AufrufText();
// The first argument asks for the usage text: --help, -h, /? or -?.
bool HilfeVerlangt(const std::vector<std::string>& argumente);
// Writes the usage text as UTF-8.
void SchreibeAufruf(std::FILE* aus);

}  // namespace kolma
