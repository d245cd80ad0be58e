#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "core/Dateien.h"
#include "core/Text.h"
#include "core/plattform/Kindprozess.h"

extern char** environ;

namespace kolma {

std::string StartfehlerText(int fehlernummer) {
    switch (fehlernummer) {
        case ENOENT:
            return "Die Programmdatei wurde nicht gefunden.";
        case EACCES:
        case EPERM:
            return "Keine Berechtigung, die Programmdatei auszuführen.";
        case ENOEXEC:
            return "Die Datei ist kein ausführbares Programm.";
        case ENOMEM:
        case EAGAIN:
            return "Nicht genug Speicher oder zu viele Prozesse, um das Programm zu starten.";
        default:
            return "Systemfehler " + std::to_string(fehlernummer) + " (" + std::strerror(fehlernummer) + ")";
    }
}

std::string StartfehlerText(const fs::path& programm) {
    std::error_code ec;
    if (!fs::exists(programm, ec)) return StartfehlerText(ENOENT);
    if (::access(programm.c_str(), X_OK) != 0) return StartfehlerText(errno);
    return "Das Programm konnte nicht gestartet werden.";
}

namespace {

using Takt = std::chrono::steady_clock;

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

// Whether the child has ended, without reaping it: while it is not reaped its
// process id, and so the id of its process group, stays ours.
bool Beendet(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits until the child has ended (true) or `frist` has come (false). A
// process file descriptor wakes the wait at the end; without one (old
// kernels) the child is looked at every 50 ms.
bool WarteBis(pid_t pid, Takt::time_point frist) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while (!Beendet(pid)) {
        const auto rest = frist - Takt::now();
        if (rest <= Takt::duration::zero()) {
            if (pidfd >= 0) ::close(pidfd);
            return false;
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(rest).count();
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 60'000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(ms, 50)));
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return true;
}

// SIGTERM to the process group, SIGKILL after the grace period, and SIGKILL to
// whatever of the group is left once the child itself has ended.
void BeendeGruppe(pid_t pid, std::chrono::milliseconds nachfrist) {
    ::kill(-pid, SIGTERM);
    WarteBis(pid, Takt::now() + nachfrist);
    ::kill(-pid, SIGKILL);
}

}  // namespace

Programmende StarteKindUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) {
    std::vector<std::string> texte;
    texte.reserve(argumente.size() + 1);
    texte.push_back(programm.string());
    for (const auto& a : argumente) texte.push_back(Cp1252NachUtf8(a));
    std::vector<char*> argv;
    for (auto& t : texte) argv.push_back(t.data());
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, whatever
    // this process has set up for its own end requests, in a process group of
    // its own.
    SpawnAttribute attr;
    sigset_t leer;
    sigemptyset(&leer);
    sigset_t alle;
    sigfillset(&alle);
    posix_spawnattr_setsigmask(attr.get(), &leer);
    posix_spawnattr_setsigdefault(attr.get(), &alle);
    posix_spawnattr_setpgroup(attr.get(), 0);
    posix_spawnattr_setflags(attr.get(),
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    Programmende ende;
    pid_t pid = 0;
    const int fehler = posix_spawn(&pid, programm.c_str(), nullptr, attr.get(), argv.data(), environ);
    if (fehler != 0) {
        ende.fehler = StartfehlerText(fehler);
        return ende;
    }
    ende.gestartet = true;
    if (grenze.laufzeit > std::chrono::milliseconds::zero() &&
        !WarteBis(pid, Takt::now() + grenze.laufzeit)) {
        ende.abgebrochen = true;
        BeendeGruppe(pid, grenze.nachfrist);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            ende.exitcode = -1;
            ende.fehler = StartfehlerText(errno);
            return ende;
        }
    }
    if (WIFEXITED(status)) {
        ende.exitcode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ende.exitcode = 128 + WTERMSIG(status);
    }
    return ende;
}

}  // namespace kolma
