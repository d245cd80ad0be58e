#pragma once
// The file of the running program, whatever folder it was started from.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

// The full path of the running program file; empty when the system does not tell.
std::filesystem::path EigeneProgrammdatei();

// The arguments of the command line after the program's name, as cp1252
// texts (Linux hands them over as UTF-8, Windows as UTF-16).
std::vector<std::string> Kommandozeile(int argc, char** argv);

// The file name of a program of this system: "KOLMASHOP" on Linux, "KOLMASHOP.exe" on Windows.
std::string Programmdateiname(std::string_view programm);

}  // namespace kolma
