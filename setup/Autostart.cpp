/*
 * Puts the system's programs into the user's autostart group. The platform group builds a shortcut
 * path from the autostart folder, the entry name and the platform's ending, and writes shortcuts
 * through the platform helper. IstEingetragen and TrageEin work on any group.
 */
#include "setup/Autostart.h"

#include "core/plattform/Autostartordner.h"
#include "core/plattform/Programmdatei.h"

namespace kolma {

fs::path SystemAutostartgruppe::Verknuepfung(std::string_view name) const {
    return AutostartOrdner() / PfadAus(std::string(name) + std::string(AutostartEndung()));
}

bool SystemAutostartgruppe::ErzeugeVerknuepfung(const fs::path& ziel, const fs::path& verknuepfung,
                                                std::string_view beschreibung) {
    return SchreibeAutostarteintrag(ziel, verknuepfung, beschreibung);
}

std::unique_ptr<Autostartgruppe> SystemAutostart() {
    return std::make_unique<SystemAutostartgruppe>();
}

bool IstEingetragen(const Autostartgruppe& gruppe, const Autostarteintrag& eintrag) {
    std::error_code ec;
    // With the error code, an unreadable folder counts as not entered instead of throwing.
    return fs::exists(gruppe.Verknuepfung(eintrag.name), ec);
}

bool TrageEin(Autostartgruppe& gruppe, const Autostarteintrag& eintrag, const fs::path& programmOrdner) {
    return gruppe.ErzeugeVerknuepfung(programmOrdner / PfadAus(Programmdateiname(eintrag.programm)),
                                      gruppe.Verknuepfung(eintrag.name), eintrag.beschreibung);
}

}  // namespace kolma
