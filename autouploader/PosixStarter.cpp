/*
 * Starts a program with posix_spawn, passing the program path as argv[0] and each argument
 * converted from cp1252 to UTF-8. It then blocks until the program ends and reports whether it
 * started, its exit code and an error text.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "autouploader/ProgrammStarter.h"
#include "core/Text.h"

extern char** environ;

namespace kolma {

namespace {

// posix_spawn attributes, destroyed with the object.
class SpawnAttribute {
  public:
    SpawnAttribute() { posix_spawnattr_init(&attr_); }
    ~SpawnAttribute() { posix_spawnattr_destroy(&attr_); }
    SpawnAttribute(const SpawnAttribute&) = delete;
    SpawnAttribute& operator=(const SpawnAttribute&) = delete;
    posix_spawnattr_t* get() { return &attr_; }

  private:
    posix_spawnattr_t attr_;
};

}  // namespace

Programmende PosixStarter::StarteUndWarte(const fs::path& programm,
                                          const std::vector<std::string>& argumente) {
    // texte owns the strings and argv only points into them, so texte must not grow once argv is
    // built and must outlive the spawn.
    std::vector<std::string> texte;
    texte.reserve(argumente.size() + 1);
    texte.push_back(programm.string());
    for (const auto& a : argumente) texte.push_back(Cp1252NachUtf8(a));
    std::vector<char*> argv;
    for (auto& t : texte) argv.push_back(t.data());
    // posix_spawn expects argv to end with a null pointer.
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, whatever
    // this process has set up for its own end requests.
    SpawnAttribute attr;
    sigset_t leer;
    sigemptyset(&leer);
    sigset_t alle;
    sigfillset(&alle);
    posix_spawnattr_setsigmask(attr.get(), &leer);
    posix_spawnattr_setsigdefault(attr.get(), &alle);
    posix_spawnattr_setflags(attr.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    Programmende ende;
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno; on failure gestartet stays
    // false.
    const int fehler = posix_spawn(&pid, programm.c_str(), nullptr, attr.get(), argv.data(), environ);
    if (fehler != 0) {
        ende.fehler = std::strerror(fehler);
        return ende;
    }
    ende.gestartet = true;
    int status = 0;
    // The wait is repeated when a signal interrupts it, so an end request reaching this process
    // does not leave the child unwaited.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ende.exitcode = -1;
            ende.fehler = std::strerror(errno);
            return ende;
        }
    }
    if (WIFEXITED(status)) {
        ende.exitcode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child ended by a signal gets 128 plus the signal number (signal 9 gives 137), so it
        // cannot read as exit code 0.
        ende.exitcode = 128 + WTERMSIG(status);
    }
    return ende;
}

}  // namespace kolma
