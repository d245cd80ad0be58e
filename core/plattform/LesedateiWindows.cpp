/*
 * Opens and reads a file with the Windows API. CreateFileW opens an existing file for reading
 * while others may still read, write, rename or delete it. LeseAn passes an absolute offset with
 * each call, so no file pointer is shared between reads. The HANDLE is stored as an integer in
 * griff_, and Griff turns it back into a HANDLE.
 */
#include <windows.h>

#include "core/plattform/Lesedatei.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

namespace {
HANDLE Griff(std::intptr_t g) {
    return reinterpret_cast<HANDLE>(g);
}
}  // namespace

Lesedatei::Lesedatei(const std::filesystem::path& pfad) {
    // KOLMA may write the file while it is read: sharing for writing too.
    const HANDLE h =
        CreateFileW(pfad.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fehler_ = WindowsFehlertext(GetLastError());
        return;
    }
    griff_ = reinterpret_cast<std::intptr_t>(h);
}

void Lesedatei::Schliesse() {
    if (griff_ != kZu) CloseHandle(Griff(griff_));
    griff_ = kZu;
}

std::uint64_t Lesedatei::Groesse() const {
    LARGE_INTEGER g{};
    if (griff_ == kZu || !GetFileSizeEx(Griff(griff_), &g)) return 0;
    return static_cast<std::uint64_t>(g.QuadPart);
}

std::size_t Lesedatei::LeseAn(char* ziel, std::size_t laenge, std::uint64_t versatz) const {
    std::size_t gelesen = 0;
    fehler_.clear();
    while (griff_ != kZu && gelesen < laenge) {
        // the position travels with the call (OVERLAPPED), not in the handle
        OVERLAPPED position{};
        // The 64-bit offset is split into two 32-bit halves: 5 GiB (0x140000000) gives Offset
        // 0x40000000 and OffsetHigh 1.
        const std::uint64_t an = versatz + gelesen;
        position.Offset = static_cast<DWORD>(an & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(an >> 32);
        // ReadFile takes a DWORD count, so each call asks for at most 1 GiB (1 << 30), and a
        // larger request takes several turns of the loop.
        const DWORD stueck = static_cast<DWORD>(std::min<std::size_t>(laenge - gelesen, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(Griff(griff_), ziel + gelesen, stueck, &n, &position)) {
            const DWORD fehler = GetLastError();
            // Reading past the end is not a failure: fehler_ stays empty and the bytes read so far
            // are returned.
            if (fehler != ERROR_HANDLE_EOF) fehler_ = WindowsFehlertext(fehler);
            break;
        }
        // A successful read of zero bytes also marks the end of the file.
        if (n == 0) break;
        gelesen += n;
    }
    return gelesen;
}

}  // namespace kolma
