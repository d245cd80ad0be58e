#pragma once
// The autostart group of the current user and the two entries the setup puts
// there. Linux: XDG autostart files ("<name>.desktop" in
// $XDG_CONFIG_HOME/autostart, default ~/.config/autostart); Windows: shell
// links ("<name>.lnk") in the user's Startup folder.

#include <memory>
#include <string_view>

#include "core/Dateien.h"
#include "core/plattform/Autostartordner.h"

namespace kolma {

// An entry of the system's own programs: its name, the program file in the
// program folder it starts, and its description.
struct Autostarteintrag {
    std::string_view name;
    std::string_view programm;
    std::string_view beschreibung;
};

// Page "Auto" and page "&Pflege".
inline constexpr Autostarteintrag kAutouploaderAutostart{"KOLMASHOP Autoupload", "KOLMASHOPAU",
                                                         "KOLMA2osCommerce-Autouploader"};
inline constexpr Autostarteintrag kCheckerAutostart{"KOLMASHOP Checker", "Checker",
                                                    "KOLMA2osCommerce-Checker"};

class Autostartgruppe {
  public:
    virtual ~Autostartgruppe() = default;
    // The shortcut file of an entry name.
    virtual fs::path Verknuepfung(std::string_view name) const = 0;
    // Creates the shortcut that starts `ziel` (no arguments) with the target's
    // folder as working folder; false when it could not be made.
    virtual bool ErzeugeVerknuepfung(const fs::path& ziel, const fs::path& verknuepfung,
                                     std::string_view beschreibung) = 0;
};

// The group of the running system (core/plattform/Autostartordner.h).
class SystemAutostartgruppe : public Autostartgruppe {
  public:
    fs::path Verknuepfung(std::string_view name) const override;
    bool ErzeugeVerknuepfung(const fs::path& ziel, const fs::path& verknuepfung,
                             std::string_view beschreibung) override;
};

// The group of this system.
std::unique_ptr<Autostartgruppe> SystemAutostart();

// Whether the entry's shortcut exists (never throws).
bool IstEingetragen(const Autostartgruppe& gruppe, const Autostarteintrag& eintrag);
// Creates the entry's shortcut to programmOrdner/<programm>; whether that program exists is not looked at.
bool TrageEin(Autostartgruppe& gruppe, const Autostarteintrag& eintrag, const fs::path& programmOrdner);

}  // namespace kolma
