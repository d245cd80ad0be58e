#pragma once
// Autostart entries of the current user: XDG autostart files
// ("<name>.desktop" in $XDG_CONFIG_HOME/autostart, ~/.config/autostart).

#include <string_view>

#include "core/Dateien.h"

namespace kolma {

fs::path AutostartOrdner();
// The entry file of a name ("KOLMASHOP Checker" -> ".../KOLMASHOP Checker.desktop").
fs::path AutostartDatei(std::string_view name);

// Writes the entry that starts `ziel` in its own folder; false when it could not be written.
bool ErzeugeAutostart(std::string_view name, const fs::path& ziel, std::string_view beschreibung);

// The checker program's entry (page "&Pflege").
inline constexpr std::string_view kCheckerAutostart = "KOLMASHOP Checker";
inline constexpr std::string_view kCheckerBeschreibung = "KOLMA2osCommerce-Checker";

}  // namespace kolma
