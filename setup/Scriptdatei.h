#pragma once
// The SQL script files of the person as the SQL editor reads and writes them:
// cp1252 text, one line per editor line, CR LF after every line.

#include <string>
#include <string_view>

#include "core/Dateien.h"

namespace kolma {

// <programmOrdner>/Scripte (an existing folder of that name in another case is taken).
fs::path ScriptOrdner(const fs::path& programmOrdner);

// The lines of the file joined by "\n"; empty when the file does not exist.
// Throws std::runtime_error when it exists but cannot be read.
std::string LeseScriptText(const fs::path& datei);

// Writes the lines of `text` (separated by "\n", "\r\n" or "\r") each
// followed by CR LF, atomically; throws std::runtime_error with the reason.
void SchreibeScriptText(const fs::path& datei, std::string_view text);

// The name with ".SQL" appended when it has no extension.
fs::path MitScriptEndung(const fs::path& datei);

}  // namespace kolma
