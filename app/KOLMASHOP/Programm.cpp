#include "app/KOLMASHOP/Programm.h"

#include <cstdlib>

#include "core/Text.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Bildschirm.h"
#include "core/plattform/Programmdatei.h"

namespace kolma {

fs::path ProgrammOrdner(const char* argv0) {
    std::error_code ec;
    fs::path exe = EigeneProgrammdatei();
    if (exe.empty()) exe = fs::absolute(PfadAus(Utf8NachCp1252(argv0)), ec);
    return fs::weakly_canonical(exe, ec).parent_path();
}

std::vector<std::string> Argumente(int argc, char** argv) {
    return Kommandozeile(argc, argv);
}

bool OhneBildschirm() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    if (env("KOLMASHOP_HEADLESS") == "1") return true;
    const std::string plattform = env("QT_QPA_PLATFORM");
    if (plattform == "offscreen" || plattform == "minimal") return true;
    return !BildschirmVorhanden();
}

void RichteLaufabbruchEin(TDMod& dmod, const std::vector<std::string>& argumente) {
    if (argumente.size() != 2 && argumente.size() != 3) return;
    RichteAbbruchEin();
    dmod.umg.abbruchAbfrage = AbbruchVerlangt;
}

}  // namespace kolma
