#include "setup/Autostart.h"

#include <cstdlib>

#include "core/Text.h"

namespace kolma {

namespace {

// A value of a desktop entry's Exec key: the path quoted, with the characters
// the specification reserves escaped.
std::string ExecWert(const std::string& pfad) {
    std::string s = "\"";
    for (const char c : pfad) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

}  // namespace

fs::path AutostartOrdner() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config" / "autostart";
}

fs::path AutostartDatei(std::string_view name) {
    return AutostartOrdner() / PfadAus(std::string(name) + ".desktop");
}

bool ErzeugeAutostart(std::string_view name, const fs::path& ziel, std::string_view beschreibung) {
    try {
        fs::create_directories(AutostartOrdner());
        // Desktop entries are UTF-8.
        const std::string inhalt = "[Desktop Entry]\nType=Application\nName=" + Cp1252NachUtf8(name) +
                                   "\nComment=" + Cp1252NachUtf8(beschreibung) +
                                   "\nExec=" + ExecWert(ziel.string()) +
                                   "\nPath=" + ziel.parent_path().string() + "/\nTerminal=false\n";
        SchreibeAtomar(AutostartDatei(name), inhalt);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kolma
