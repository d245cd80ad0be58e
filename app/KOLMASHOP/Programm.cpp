#include "app/KOLMASHOP/Programm.h"

#include <cstdlib>

#include "core/Text.h"
#include "core/plattform/Abbruch.h"

namespace kolma {

fs::path ProgrammOrdner(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(argv0, ec);
    return fs::weakly_canonical(exe, ec).parent_path();
}

std::vector<std::string> Argumente(int argc, char** argv) {
    std::vector<std::string> a;
    for (int i = 1; i < argc; ++i) a.push_back(Utf8NachCp1252(argv[i]));
    return a;
}

bool OhneBildschirm() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    if (env("KOLMASHOP_HEADLESS") == "1") return true;
    const std::string plattform = env("QT_QPA_PLATFORM");
    if (plattform == "offscreen" || plattform == "minimal") return true;
    return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty();
}

void RichteLaufabbruchEin(TDMod& dmod, const std::vector<std::string>& argumente) {
    if (argumente.size() != 2 && argumente.size() != 3) return;
    RichteAbbruchEin();
    dmod.umg.abbruchAbfrage = AbbruchVerlangt;
}

}  // namespace kolma
