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

Protokollgriff OeffneProtokoll(const fs::path& pfad, bool neu, std::error_code& fehler) {
    // Appending only: every WriteFile lands at the end, also when another
    // process writes the same file. Shared for reading, writing and removing,
    // so the log viewer and another run open it as when it was closed.
    const HANDLE h =
        CreateFileW(pfad.c_str(), FILE_APPEND_DATA | SYNCHRONIZE | (neu ? GENERIC_WRITE : 0), kTeilen,
                    nullptr, neu ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fehler = std::error_code(static_cast<int>(GetLastError()), std::system_category());
        return kKeinProtokoll;
    }
    fehler = {};
    return reinterpret_cast<Protokollgriff>(h);
}

std::error_code SchreibeProtokollzeile(Protokollgriff griff, std::string_view zeile) {
    const auto h = reinterpret_cast<HANDLE>(griff);
    while (!zeile.empty()) {
        DWORD geschrieben = 0;
        const DWORD stueck = zeile.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(zeile.size());
        if (!WriteFile(h, zeile.data(), stueck, &geschrieben, nullptr))
            return std::error_code(static_cast<int>(GetLastError()), std::system_category());
        if (geschrieben == 0) return std::make_error_code(std::errc::no_space_on_device);
        zeile.remove_prefix(geschrieben);
    }
    return {};
}

bool IstNochProtokoll(Protokollgriff griff, const fs::path&) {
    // A removed file that is still open here is pending deletion (with the
    // POSIX semantics of today's Windows its name is gone already). Asked of
    // the open handle: opening the name for every line would cost what
    // keeping the file open saves. A file renamed away (nobody renames a log
    // while it is written) keeps the lines until the file is closed.
    FILE_STANDARD_INFO info{};
    return GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(griff), FileStandardInfo, &info,
                                        sizeof info) &&
           !info.DeletePending;
}

void SchliesseProtokoll(Protokollgriff griff) {
    if (griff != kKeinProtokoll) CloseHandle(reinterpret_cast<HANDLE>(griff));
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
