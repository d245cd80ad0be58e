#pragma once
// Moving a file to a name that must still be free, in one step: when another
// file takes that name meanwhile, nothing is replaced and the move fails.

#include <filesystem>
#include <system_error>

namespace kolma {

// Moves `von` to `nach` inside one file system. Returns
// std::errc::file_exists when `nach` exists (as anything, a dangling link
// included), another error when the move failed; `von` is then unchanged.
std::error_code VerschiebeOhneErsetzen(const std::filesystem::path& von, const std::filesystem::path& nach);

}  // namespace kolma
