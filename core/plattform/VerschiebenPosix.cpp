#include "core/plattform/Verschieben.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace kolma {

std::error_code VerschiebeOhneErsetzen(const std::filesystem::path& von, const std::filesystem::path& nach) {
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return std::error_code(errno, std::generic_category());
    // A file system without that kind of rename: a second name, which is
    // never given when taken, then the first one goes.
    if (::link(von.c_str(), nach.c_str()) != 0) return std::error_code(errno, std::generic_category());
    if (::unlink(von.c_str()) != 0) {
        const std::error_code fehler(errno, std::generic_category());
        ::unlink(nach.c_str());
        return fehler;
    }
    return {};
}

}  // namespace kolma
