#pragma once
// The export of KOLMA's article table into an article transfer file: every
// record whose INTERNET is true becomes one row of 33 fields.

#include <functional>
#include <string>
#include <string_view>

#include "core/Dateien.h"
#include "core/Zeit.h"

namespace kolma {

// Progress of the pass: (0, count, "") at the start, then (record number, count,
// "[NUMMER] - ARTIKEL") every progress interval.
using ExportFortschritt = std::function<void(long long position, long long maximum, std::string_view text)>;

struct ExportErgebnis {
    std::string exportname;  // AE_ddmmhhnn
    fs::path datei;          // <KOLMA>/WEBEXP/AE_ddmmhhnn.txt
    long long zeilen = 0;    // articles written
};

// The larger of 1 and a hundredth of the record count.
long long FortschrittsIntervall(long long satzanzahl);

// "AE_" + day, month, hour and minute of `zeit`.
std::string Exportname(const Zeitpunkt& zeit);

// Reads <kolmaOrdner>/artikel.dbf once and writes the transfer file into the
// export folder (found without regard to case; it must exist). The name is
// taken from the clock after the pass. Throws DbfFehler or std::runtime_error;
// a failed export leaves no file behind.
ExportErgebnis ExportiereArtikel(const fs::path& kolmaOrdner, const Uhr& uhr,
                                 const ExportFortschritt& fortschritt);

}  // namespace kolma
