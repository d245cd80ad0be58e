#pragma once
// SQL script files of the person around the transfers: running a hook script
// ("Vor Export", "Nach Export", "Vor Import", "Nach Import"), the error handler
// of the upload script, and the lines of "Vor Script" and "Nach Script".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/MyScript.h"
#include "core/Umgebung.h"

namespace kolma {

// Runs the script file `pfad` (cp1252 text) under `label` (with its trailing
// blank, e.g. "vor Export "): stops at the first failing statement with an
// error line and an error message; a missing file is an error line; an empty
// path logs that there is none. The transfer goes on in every case.
void FuehreScriptAus(Umgebung& umg, std::string_view pfad, std::string_view label);

// The error handler of the upload script: "Script-Fehler : " + the first
// kScriptFehlerZeichen characters of the statement (a longer one followed by
// " ..." and its last WHERE clause, as long again at most) as an error line, then
// "    Meldung : " + the database's message without marker and time, and for a
// statement in doubt after a lost connection that was not sent again a line
// that says so.
inline constexpr std::size_t kScriptFehlerZeichen = 200;
void MyScriptError(TransferLog& log, const ScriptFehler& fehler);

// Runs statements with every failing one logged by MyScriptError and skipped
// (the upload script, deletion and reset scripts); statements sent again after
// a lost connection are counted in one information line. A connection that
// cannot be had again ends the run with a DatenbankFehler.
MyScript::Ergebnis FuehreScriptMitFehlerlogAus(MyCon& con, TransferLog& log, std::string_view sql);
// `gelesen` gets the bytes of the file read so far; `auchBeiFehler` sees every
// failing statement after its lines are logged, `beiErfolg` every statement
// that ran.
MyScript::Ergebnis FuehreScriptdateiMitFehlerlogAus(
    MyCon& con, TransferLog& log, const fs::path& datei, std::function<void()> zwischendurch = {},
    std::function<void(std::uint64_t)> gelesen = {},
    std::function<void(const ScriptFehler&)> auchBeiFehler = {},
    std::function<void(std::string_view)> beiErfolg = {});

// The lines of a "Vor Script"/"Nach Script" file, unchanged; none for an empty
// entry, a missing file or an empty file.
std::vector<std::string> LeseScriptZeilen(std::string_view pfad);

}  // namespace kolma
