/*
 * Writes one report line with CR and LF escaped before the cp1252 text becomes UTF-8, then flushes
 * it immediately.
 */
#include "core/Konsole.h"

#include <string>

#include "core/Text.h"

namespace kolma {

void SchreibeKonsolenzeile(std::FILE* aus, std::string_view art, std::string_view text) {
    const std::string zeile = std::string(art) + ": " +
                              Cp1252NachUtf8(ErsetzeAlle(ErsetzeAlle(text, "\r", "\\r"), "\n", "\\n")) + "\n";
    std::fwrite(zeile.data(), 1, zeile.size(), aus);
    std::fflush(aus);
}

}  // namespace kolma
