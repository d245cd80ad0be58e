#include "setup/Autostart.h"

#include <cstdlib>

#include "core/Text.h"

namespace kolma {

namespace {

// A value of a desktop entry's Exec key: the path quoted, with the characters
// the desktop entry format reserves inside quotes escaped.
std::string ExecWert(const std::string& pfad) {
    std::string s = "\"";
    for (const char c : pfad) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

// Line breaks would end a key of the entry.
std::string EineZeile(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

}  // namespace

fs::path AutostartOrdner() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config" / "autostart";
}

fs::path XdgAutostart::Verknuepfung(std::string_view name) const {
    return AutostartOrdner() / PfadAus(std::string(name) + ".desktop");
}

bool XdgAutostart::ErzeugeVerknuepfung(const fs::path& ziel, const fs::path& verknuepfung,
                                       std::string_view beschreibung) {
    try {
        fs::create_directories(verknuepfung.parent_path());
        // Desktop entries are UTF-8; file names on disk are already.
        const std::string inhalt =
            "[Desktop Entry]\nType=Application\nName=" + EineZeile(verknuepfung.stem().string()) +
            "\nComment=" + EineZeile(Cp1252NachUtf8(beschreibung)) +
            "\nExec=" + EineZeile(ExecWert(ziel.string())) +
            "\nPath=" + EineZeile(ziel.parent_path().string()) + "/\nTerminal=false\n";
        SchreibeAtomar(verknuepfung, inhalt);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<Autostartgruppe> SystemAutostart() {
    return std::make_unique<XdgAutostart>();
}

bool IstEingetragen(const Autostartgruppe& gruppe, const Autostarteintrag& eintrag) {
    std::error_code ec;
    return fs::exists(gruppe.Verknuepfung(eintrag.name), ec);
}

bool TrageEin(Autostartgruppe& gruppe, const Autostarteintrag& eintrag, const fs::path& programmOrdner) {
    return gruppe.ErzeugeVerknuepfung(programmOrdner / PfadAus(eintrag.programm),
                                      gruppe.Verknuepfung(eintrag.name), eintrag.beschreibung);
}

}  // namespace kolma
