#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/plattform/Dateisystem.h"

namespace kolma {

bool NamenUnterscheidenGrossKlein() {
    return true;
}

std::error_code LegeDateiAn(const fs::path& pfad, fs::perms rechte) {
    const int fd =
        ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(rechte));
    if (fd < 0) return std::error_code(errno, std::generic_category());
    ::close(fd);
    return {};
}

std::FILE* OeffneProtokolldatei(const fs::path& pfad, bool neu) {
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (neu ? O_TRUNC : O_APPEND), 0600);
    if (fd < 0) return nullptr;
    std::FILE* datei = ::fdopen(fd, neu ? "wb" : "ab");
    if (!datei) {
        const int fehler = errno;
        ::close(fd);
        errno = fehler;
    }
    return datei;
}

std::error_code SchreibeAufPlatte(const fs::path& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::error_code(errno, std::generic_category());
    std::error_code grund;
    if (::fsync(fd) != 0) grund = std::error_code(errno, std::generic_category());
    ::close(fd);
    return grund;
}

void BeginneSchreibenAufPlatte(const fs::path& pfad) {
#ifdef __linux__
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // queues the dirty pages, waits for none
    ::close(fd);
#else
    (void)pfad;
#endif
}

bool IstSchreibgeschuetzt(const fs::path& pfad) {
    struct stat info {};
    if (::stat(pfad.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    // root passes access(W_OK) on any mode: a file nobody may write counts as protected anyway
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(pfad.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

std::error_code ErsetzeDatei(const fs::path& von, const fs::path& nach) {
    std::error_code ec;
    fs::rename(von, nach, ec);  // rename(2) replaces in one step
    return ec;
}

namespace {

// True while `fd` is still the file that carries the name `pfad`: a holder
// that released the lock may have removed that name meanwhile.
bool TraegtNochDenNamen(int fd, const fs::path& pfad) {
    struct stat offen {};
    struct stat benannt {};
    return ::fstat(fd, &offen) == 0 && ::stat(pfad.c_str(), &benannt) == 0 &&
           offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino;
}

Sperrgriff Sperre(const fs::path& sperrdatei, bool warten) {
    for (;;) {
        const int fd = ::open(sperrdatei.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return kKeineSperre;
        int rc;
        while ((rc = ::flock(fd, warten ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            ::close(fd);
            return kKeineSperre;
        }
        if (TraegtNochDenNamen(fd, sperrdatei)) return fd;
        // locked a file that its holder removed on release: the name belongs to a new one now
        ::close(fd);
    }
}

}  // namespace

Sperrgriff SperreExklusiv(const fs::path& sperrdatei) {
    return Sperre(sperrdatei, true);
}

Sperrgriff VersucheSperreExklusiv(const fs::path& sperrdatei) {
    return Sperre(sperrdatei, false);
}

void GibSperreFrei(Sperrgriff griff) {
    if (griff == kKeineSperre) return;
    const int fd = static_cast<int>(griff);
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

void GibSperreFreiUndEntferne(Sperrgriff griff, const fs::path& sperrdatei) {
    if (griff == kKeineSperre) return;
    // removed while still held: whoever waits for this file sees it gone and takes a new one
    if (TraegtNochDenNamen(static_cast<int>(griff), sperrdatei)) ::unlink(sperrdatei.c_str());
    GibSperreFrei(griff);
}

}  // namespace kolma
