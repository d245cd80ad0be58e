#include <cstdlib>

#include "core/Dateien.h"
#include "core/Text.h"
#include "core/plattform/Autostartordner.h"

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

std::string Utf8(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

}  // namespace

fs::path AutostartOrdner() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config" / "autostart";
}

std::string_view AutostartEndung() {
    return ".desktop";
}

bool SchreibeAutostarteintrag(const fs::path& ziel, const fs::path& verknuepfung,
                              std::string_view beschreibung) {
    try {
        fs::create_directories(verknuepfung.parent_path());
        // Desktop entries are UTF-8, like the file names on disk.
        const std::string inhalt =
            "[Desktop Entry]\nType=Application\nName=" + EineZeile(Utf8(verknuepfung.stem())) +
            "\nComment=" + EineZeile(Cp1252NachUtf8(beschreibung)) +
            "\nExec=" + EineZeile(ExecWert(Utf8(ziel))) + "\nPath=" + EineZeile(Utf8(ziel.parent_path())) +
            "/\nTerminal=false\n";
        SchreibeAtomar(verknuepfung, inhalt);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kolma
