/*
 * Reads SQL scripts through the line reader, treating an absent file as empty text. Writes them
 * with every line break turned into CR LF, replacing the file atomically.
 */
#include "setup/Scriptdatei.h"

#include <stdexcept>

#include "core/Text.h"

namespace kolma {

fs::path ScriptOrdner(const fs::path& programmOrdner) {
    return FindeOhneGross(programmOrdner, "Scripte");
}

std::string LeseScriptText(const fs::path& datei) {
    std::error_code ec;
    if (!fs::exists(datei, ec)) return {};
    auto text = LeseZeilenText(datei);
    if (!text) throw std::runtime_error("Die Datei " + TextAusPfad(datei) + " kann nicht gelesen werden.");
    return std::move(*text);
}

void SchreibeScriptText(const fs::path& datei, std::string_view text) {
    std::string inhalt;
    inhalt.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            inhalt += "\r\n";
            // CR LF counts as one break, and a lone CR or LF counts as one each: "a\r\nb\rc"
            // becomes three lines, each followed by CR LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            inhalt += c;
        }
    }
    // Empty text gives an empty file, not a file with one empty line.
    if (!text.empty()) inhalt += "\r\n";
    try {
        SchreibeAtomar(datei, inhalt);
    } catch (const SchreibschutzFehler&) {
        throw;  // says it all
    } catch (const std::exception& e) {
        throw std::runtime_error("Die Datei " + TextAusPfad(datei) + " kann nicht geschrieben werden.\r\n" +
                                 e.what());
    }
}

fs::path MitScriptEndung(const fs::path& datei) {
    if (datei.has_extension()) return datei;
    fs::path r = datei;
    // The ending is appended as text: "Abfrage" becomes "Abfrage.SQL", while "x.sql" stays as it
    // is.
    r += ".SQL";
    return r;
}

}  // namespace kolma
