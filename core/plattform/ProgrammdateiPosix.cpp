/*
 * Linux versions of the program-file functions. The program path comes from the /proc/self/exe
 * link, arguments are converted from UTF-8 to cp1252, and program file names get no suffix.
 */
#include "core/plattform/Programmdatei.h"

#include <system_error>

#include "core/Text.h"

namespace kolma {

std::filesystem::path EigeneProgrammdatei() {
    std::error_code ec;
    std::filesystem::path programm = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Any error reading the link gives the empty path.
    return ec ? std::filesystem::path() : programm;
}

std::vector<std::string> Kommandozeile(int argc, char** argv) {
    std::vector<std::string> a;
    // i starts at 1 so that argv[0], the program's name, is left out.
    for (int i = 1; i < argc; ++i) a.push_back(Utf8NachCp1252(argv[i]));
    return a;
}

std::string Programmdateiname(std::string_view programm) {
    return std::string(programm);
}

}  // namespace kolma
