#pragma once
// The autostart group of the current user: Linux XDG autostart entries
// ("<name>.desktop" in $XDG_CONFIG_HOME/autostart, default ~/.config/autostart),
// Windows shell links ("<name>.lnk" in the user's Startup folder).

#include <filesystem>
#include <string_view>

namespace kolma {

std::filesystem::path AutostartOrdner();
// The file name ending of an entry (".desktop", ".lnk").
std::string_view AutostartEndung();
// Writes the entry `verknuepfung` that starts `ziel` (no arguments) in the
// target's folder; `name` and `beschreibung` are cp1252. False when it could not be made.
bool SchreibeAutostarteintrag(const std::filesystem::path& ziel, const std::filesystem::path& verknuepfung,
                              std::string_view beschreibung);

}  // namespace kolma
