/*
 * Works out the autouploader's folders and limits from KOLMASHOPAU.INI, which is found beside the
 * program without regard to case. Paths are normalised lexically and lose any trailing separator,
 * and relative entries are joined to the program folder. Each function opens the INI afresh.
 */
#include "autouploader/AuOrdner.h"

#include <algorithm>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "core/plattform/Programmdatei.h"

namespace kolma {

namespace {

fs::path Normal(const fs::path& p) {
    fs::path r = p.lexically_normal();
    // lexically_normal keeps a trailing separator as an empty filename, e.g. "/a/b/" stays
    // "/a/b/"; taking the parent gives "/a/b". The root "/" has no relative path and stays as it
    // is.
    if (r.has_relative_path() && r.filename().empty()) r = r.parent_path();  // no trailing "/"
    return r;
}

}  // namespace

fs::path EigenerOrdner() {
    const fs::path programm = EigeneProgrammdatei();
    std::error_code ec;
    // With no known program file the current directory is used; if that fails too, `ec` is set and
    // the path is empty.
    if (programm.empty()) return fs::current_path(ec);
    return programm.parent_path();
}

AuOrdner LeseAuOrdner(const fs::path& programmOrdner) {
    AuOrdner o;
    o.programmOrdner = Normal(fs::absolute(programmOrdner));
    const IniDatei ini(FindeOhneGross(o.programmOrdner, kAuEinstellungsdatei));

    const std::string schnittstelle = Trimme(ini.Lese(Schluessel::AuOrdner::kSchnittstelle));
    o.schnittstellenOrdner =
        schnittstelle.empty() ? o.programmOrdner : Normal(o.programmOrdner / PfadAus(schnittstelle));

    const std::string kolma = Trimme(ini.Lese(Schluessel::AuOrdner::kKolma));
    // The default KOLMA folder is the parent of the interface folder, even when the interface
    // folder was set in the INI.
    o.kolmaOrdner = kolma.empty() ? Normal(o.schnittstellenOrdner.parent_path())
                                  : Normal(o.programmOrdner / PfadAus(kolma));
    return o;
}

AuGrenzen LeseAuGrenzen(const fs::path& programmOrdner) {
    namespace G = Schluessel::AuGrenzen;
    const IniDatei ini(FindeOhneGross(programmOrdner, kAuEinstellungsdatei));
    AuGrenzen g;
    // Out-of-range values are clamped, e.g. Leseversuche=0 gives 1 and Leseversuche=500 gives 100.
    g.leseversuche = static_cast<int>(std::clamp<long long>(ini.Lese(G::kLeseversuche), 1, 100));
    g.lesepause = std::chrono::seconds(std::clamp<long long>(ini.Lese(G::kLesepause), 0, 3600));
    // Up to a week; 0 or less: no limit.
    g.laufzeit = std::chrono::seconds(std::clamp<long long>(ini.Lese(G::kLaufzeit), 0, 7 * 24 * 3600));
    // At least a second to stop, at most a day.
    g.nachlauf = std::chrono::seconds(std::clamp<long long>(ini.Lese(G::kNachlauf), 1, 24 * 3600));
    return g;
}

}  // namespace kolma
