/*
 * Supports fuzz targets whose readers take files. The first call to Arbeitsordner creates a
 * private folder per process under TMPDIR or /tmp, and the folder is removed at normal exit.
 * SchreibeEingabe writes each input there under a given name. Zeilen splits an input into line
 * views without copying.
 */
#include "fuzz/FuzzHilfe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kolma::fuzz {

const fs::path& Arbeitsordner() {
    static const fs::path ordner = [] {
        const char* basis = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string vorlage = std::string(basis && *basis ? basis : "/tmp") + "/kolma-fuzz.XXXXXX";
        // mkdtemp replaces the XXXXXX in place, which needs the writable buffer that data() gives
        // for a non-const string.
        if (!::mkdtemp(vorlage.data())) throw std::runtime_error("mkdtemp failed");
        const fs::path p = vorlage;
        // removed when the fuzzer ends normally (a crash leaves it for a look)
        std::atexit([] { fs::remove_all(Arbeitsordner()); });
        return p;
    }();
    return ordner;
}

fs::path SchreibeEingabe(std::string_view name, std::string_view daten) {
    const fs::path pfad = Arbeitsordner() / name;
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + pfad.string());
    // write may take fewer bytes than offered, so the loop sends the rest; a result of zero or
    // less stops it.
    while (!daten.empty()) {
        const ssize_t n = ::write(fd, daten.data(), daten.size());
        if (n <= 0) break;
        daten.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    return pfad;
}

// The views point into daten, which must outlive them. "a\n\nb" gives "a", "" and "b"; a final LF
// adds no empty line.
std::vector<std::string_view> Zeilen(std::string_view daten) {
    std::vector<std::string_view> zeilen;
    while (!daten.empty()) {
        const auto lf = daten.find('\n');
        zeilen.push_back(daten.substr(0, lf));
        if (lf == std::string_view::npos) break;
        daten.remove_prefix(lf + 1);
    }
    return zeilen;
}

}  // namespace kolma::fuzz
