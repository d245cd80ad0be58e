#pragma once
// Helpers of the fuzz targets: the readers under test take files, so each
// input is written into a private folder first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"

namespace kolma::fuzz {

// A folder of this process, made at the first call and kept to its end.
const fs::path& Arbeitsordner();
// Writes the bytes to <Arbeitsordner>/<name> and returns the path.
fs::path SchreibeEingabe(std::string_view name, std::string_view daten);
// The lines of the input, split at LF (a CR before it kept).
std::vector<std::string_view> Zeilen(std::string_view daten);
inline std::string_view Text(const std::uint8_t* daten, std::size_t groesse) {
    return {reinterpret_cast<const char*>(daten), groesse};
}

}  // namespace kolma::fuzz
