#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "core/plattform/Dateisystem.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

namespace {
// Others may read, write and rename while a file is open, as on Linux.
constexpr DWORD kTeilen = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}  // namespace

bool NamenUnterscheidenGrossKlein() {
    return false;
}

std::error_code LegeDateiAn(const fs::path& pfad, fs::perms rechte) {
    // Access rights come from the folder (a user's profile or the program's
    // folder); the POSIX write bits have only the read-only attribute as counterpart.
    const bool schreibbar = (rechte & fs::perms::owner_write) != fs::perms::none;
    const HANDLE h = CreateFileW(pfad.c_str(), GENERIC_WRITE, kTeilen, nullptr, CREATE_ALWAYS,
                                 schreibbar ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::error_code(static_cast<int>(GetLastError()), std::system_category());
    CloseHandle(h);
    return {};
}

std::FILE* OeffneProtokolldatei(const fs::path& pfad, bool neu) {
    return _wfopen(pfad.c_str(), neu ? L"wb" : L"ab");
}

std::error_code SchreibeAufPlatte(const fs::path& pfad) {
    const HANDLE h = CreateFileW(pfad.c_str(), GENERIC_WRITE, kTeilen, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::error_code(static_cast<int>(GetLastError()), std::system_category());
    std::error_code grund;
    if (!FlushFileBuffers(h))
        grund = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    CloseHandle(h);
    return grund;
}

// Windows has no call that starts the writing without waiting for it; the
// final SchreibeAufPlatte does all of it.
void BeginneSchreibenAufPlatte(const fs::path&) {}

bool IstSchreibgeschuetzt(const fs::path& pfad) {
    const DWORD attribute = GetFileAttributesW(pfad.c_str());
    if (attribute == INVALID_FILE_ATTRIBUTES || (attribute & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    return (attribute & FILE_ATTRIBUTE_READONLY) != 0;
}

std::error_code ErsetzeDatei(const fs::path& von, const fs::path& nach) {
    // One rename that also replaces an existing target and returns only once
    // it is on the disk. Windows refuses to replace a file that is open at
    // that moment, even for a reader that shares it (another run or the setup
    // reading the settings): such a reader closes it within milliseconds, so
    // the rename is tried again for up to two seconds.
    DWORD pause = 1;
    for (DWORD gewartet = 0;;) {
        if (MoveFileExW(von.c_str(), nach.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD fehler = GetLastError();
        const bool belegt = fehler == ERROR_ACCESS_DENIED || fehler == ERROR_SHARING_VIOLATION ||
                            fehler == ERROR_LOCK_VIOLATION;
        if (!belegt || gewartet >= 2000)
            return std::error_code(static_cast<int>(fehler), std::system_category());
        Sleep(pause);
        gewartet += pause;
        pause = pause < 50 ? pause * 2 : 50;
    }
}

namespace {

// True when the holder before marked the lock file behind `h` for removal.
bool WirdEntfernt(HANDLE h) {
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) && info.DeletePending;
}

// True while `h` is still the file that carries the name `pfad` (compared by
// volume and file index); false when the name is gone or names another file.
bool TraegtNochDenNamen(HANDLE h, const fs::path& pfad) {
    BY_HANDLE_FILE_INFORMATION offen{};
    BY_HANDLE_FILE_INFORMATION benannt{};
    if (!GetFileInformationByHandle(h, &offen)) return true;  // cannot tell: as before
    const HANDLE n =
        CreateFileW(pfad.c_str(), 0, kTeilen, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (n == INVALID_HANDLE_VALUE) return false;
    const bool gleich = GetFileInformationByHandle(n, &benannt) &&
                        offen.dwVolumeSerialNumber == benannt.dwVolumeSerialNumber &&
                        offen.nFileIndexHigh == benannt.nFileIndexHigh &&
                        offen.nFileIndexLow == benannt.nFileIndexLow;
    CloseHandle(n);
    return gleich;
}

HANDLE OeffneSperrdatei(const fs::path& sperrdatei) {
    // with the right to remove it on release; where that right is not given the file stays
    for (const DWORD zugriff : {GENERIC_READ | GENERIC_WRITE | DELETE, GENERIC_READ | GENERIC_WRITE}) {
        const HANDLE h = CreateFileW(sperrdatei.c_str(), zugriff, kTeilen, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) return h;
    }
    return INVALID_HANDLE_VALUE;
}

Sperrgriff Sperre(const fs::path& sperrdatei, DWORD art) {
    for (DWORD gewartet = 0;;) {
        const HANDLE h = OeffneSperrdatei(sperrdatei);
        if (h == INVALID_HANDLE_VALUE) {
            // a lock file that its holder is removing refuses to open for a moment
            if (GetLastError() != ERROR_ACCESS_DENIED || gewartet >= 2000) return kKeineSperre;
            Sleep(10);
            gewartet += 10;
            continue;
        }
        OVERLAPPED bereich{};
        // the first byte stands for the whole file; LockFileEx waits while another holds it
        if (!LockFileEx(h, art, 0, 1, 0, &bereich)) {
            CloseHandle(h);
            return kKeineSperre;
        }
        // after two seconds of files that go away under the lock: keep this one, as before
        if ((!WirdEntfernt(h) && TraegtNochDenNamen(h, sperrdatei)) || gewartet >= 2000)
            return reinterpret_cast<Sperrgriff>(h);
        // locked a file that its holder removed on release: the name belongs to a new one
        UnlockFileEx(h, 0, 1, 0, &bereich);
        CloseHandle(h);
        Sleep(10);
        gewartet += 10;
    }
}

}  // namespace

Sperrgriff SperreExklusiv(const fs::path& sperrdatei) {
    return Sperre(sperrdatei, LOCKFILE_EXCLUSIVE_LOCK);
}

Sperrgriff VersucheSperreExklusiv(const fs::path& sperrdatei) {
    return Sperre(sperrdatei, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY);
}

void GibSperreFrei(Sperrgriff griff) {
    if (griff == kKeineSperre) return;
    const HANDLE h = reinterpret_cast<HANDLE>(griff);
    OVERLAPPED bereich{};
    UnlockFileEx(h, 0, 1, 0, &bereich);
    CloseHandle(h);
}

void GibSperreFreiUndEntferne(Sperrgriff griff, const fs::path&) {
    if (griff == kKeineSperre) return;
    const HANDLE h = reinterpret_cast<HANDLE>(griff);
    // POSIX semantics: the name goes when this handle closes. Where the system
    // has only the classic removal, the name stays until the last handle closes
    // and refuses to open meanwhile (Sperre tries again). A waiter that gets
    // the lock on the removed file sees it marked and takes the new one.
    FILE_DISPOSITION_INFO_EX weg{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
    constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    if (!SetFileInformationByHandle(h, kFileDispositionInfoEx, &weg, sizeof weg)) {
        FILE_DISPOSITION_INFO klassisch{TRUE};
        SetFileInformationByHandle(h, FileDispositionInfo, &klassisch, sizeof klassisch);
    }
    GibSperreFrei(griff);
}

}  // namespace kolma
