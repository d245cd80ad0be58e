#pragma once
// The export of KOLMA's article table into an article transfer file: every
// record whose INTERNET is true becomes one row of 33 fields.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // One line per article whose values do not reach the shop whole.
    std::vector<std::string> warnungen;
};

// What the reader of the 33-column layout keeps of a value. A long text is
// written up to kLangtextBreite characters (with a warning when it is longer),
// so no row comes near the reader's row limit.
inline constexpr std::size_t kWebbildBreite = 125;
inline constexpr std::size_t kLangtextBreite = 3000;

// The WEBBILD value of a picture: <bildordner><bild>. The reader keeps
// kWebbildBreite characters and the upload takes what follows the last "/" or
// "\", so a path too long for the column loses folders from its front
// ("WEBBILD/<bild>", then the bare file name). Empty when not even the file
// name fits.
std::optional<std::string> WebbildWert(std::string_view bildordner, std::string_view bild);

// The larger of 1 and a hundredth of the record count.
long long FortschrittsIntervall(long long satzanzahl);

// "AE_" + day, month, hour and minute of `zeit`.
std::string Exportname(const Zeitpunkt& zeit);

// Reads <kolmaOrdner>/artikel.dbf once and writes the transfer file into the
// export folder (found without regard to case; it must exist). The name is
// taken from the clock after the pass. Throws DbfUnvollstaendig for a table
// that is not whole (nothing is written then), DbfFehler or std::runtime_error;
// a failed export leaves no file behind.
ExportErgebnis ExportiereArtikel(const fs::path& kolmaOrdner, const Uhr& uhr,
                                 const ExportFortschritt& fortschritt);

}  // namespace kolma
