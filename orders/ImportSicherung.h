#pragma once
// Import files of a run name that KOLMA has not read when the next download of
// that name starts: they are kept, with the log of the run that wrote them, in
// WEBIMP/Gesichert under the run name and the time they were kept, so the new
// download can write its own files without taking a single order from KOLMA.
// Kept copies older than a number of days are removed.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/Zeit.h"

namespace kolma {

// WEBIMP/Gesichert
fs::path GesichertOrdner(const fs::path& importOrdner);

// Whether the .ADR or .BES of the run name holds anything (KOLMA has not emptied it).
bool HatUngeleseneImportdateien(const fs::path& importOrdner, std::string_view laufname);

// Before a run's header starts its log anew: while the run name's import files
// are unread, the log of the run that wrote them goes to WEBIMP/Gesichert as
// "<laufname>.LOG.offen", where SichereUngeleseneImportdateien takes it along.
// An earlier one waiting there stays (it belongs to the files). Failures are
// not raised: the files themselves are what counts.
void MerkeLogUngelesenerImportdateien(const fs::path& importOrdner, std::string_view laufname,
                                      const fs::path& logPfad);

// Where SichereUngeleseneImportdateien put the files: the path of the kept
// .ADR/.BES without extension, relative to the KOLMA folder
// ("WEBIMP/Gesichert/ae_1_2026-..."), and whether their run's log came along.
struct GesicherteImportdateien {
    std::string ziel;
    bool mitLog = false;
};

// Moves the run name's .ADR and .BES (and the log noted by
// MerkeLogUngelesenerImportdateien) into WEBIMP/Gesichert as
// "<laufname>_<yyyy-mm-dd_hh-nn-ss>[_n]" with their extensions; an existing
// kept copy is never replaced. Empty when the files were read. Throws
// std::runtime_error when they cannot be moved.
std::optional<GesicherteImportdateien> SichereUngeleseneImportdateien(const fs::path& importOrdner,
                                                                      std::string_view laufname,
                                                                      const Zeitpunkt& jetzt);

// Removes the kept copies that were kept more than `tage` days before `jetzt`
// (0: none), by the time in their names; other files stay. Returns their names.
std::vector<std::string> EntferneAlteSicherungen(const fs::path& importOrdner, long long tage,
                                                 const Zeitpunkt& jetzt);

}  // namespace kolma
