#include <windows.h>

#include "core/plattform/Verschieben.h"

namespace kolma {

std::error_code VerschiebeOhneErsetzen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a taken name in the
    // same step; without MOVEFILE_COPY_ALLOWED it stays one rename.
    if (MoveFileExW(von.c_str(), nach.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    const DWORD fehler = GetLastError();
    if (fehler == ERROR_ALREADY_EXISTS || fehler == ERROR_FILE_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    // A folder of that name may be reported as access denied.
    if (fehler == ERROR_ACCESS_DENIED && GetFileAttributesW(von.c_str()) != INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesW(nach.c_str()) != INVALID_FILE_ATTRIBUTES)
        return std::make_error_code(std::errc::file_exists);
    return std::error_code(static_cast<int>(fehler), std::system_category());
}

}  // namespace kolma
