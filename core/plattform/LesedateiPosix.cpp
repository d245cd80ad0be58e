/*
 * Opens a file read-only with POSIX calls and reads ranges at absolute offsets, so reads never
 * move a shared file position and LeseAn can stay const. The descriptor is kept in griff_ (kZu
 * when closed), and the text of the last failure is kept in fehler_.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/plattform/Lesedatei.h"

namespace kolma {

Lesedatei::Lesedatei(const std::filesystem::path& pfad) {
    int fd;
    do {
        // The open is tried again while a signal interrupts it; O_CLOEXEC keeps the descriptor out
        // of programs this one starts.
        fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fehler_ = std::strerror(errno);
        return;
    }
    griff_ = fd;
}

void Lesedatei::Schliesse() {
    if (griff_ != kZu) ::close(static_cast<int>(griff_));
    griff_ = kZu;
}

std::uint64_t Lesedatei::Groesse() const {
    struct stat st {};
    if (griff_ == kZu || ::fstat(static_cast<int>(griff_), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t Lesedatei::LeseAn(char* ziel, std::size_t laenge, std::uint64_t versatz) const {
    std::size_t gelesen = 0;
    fehler_.clear();
    while (griff_ != kZu && gelesen < laenge) {
        const ssize_t n = ::pread(static_cast<int>(griff_), ziel + gelesen, laenge - gelesen,
                                  static_cast<off_t>(versatz + gelesen));
        // A signal came before any byte of this piece was read, so the same range is asked for
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fehler_ = std::strerror(errno);
        // n == 0 is the end of the file: the count so far is returned, short of laenge. For
        // example, a 10-byte file read at versatz 8 for 5 bytes gets 2 bytes, then 0, and returns
        // 2.
        if (n <= 0) break;
        gelesen += static_cast<std::size_t>(n);
    }
    return gelesen;
}

}  // namespace kolma
