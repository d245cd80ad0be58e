#include "tests/support/Prozess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "tests/support/TestUmgebung.h"

#include "core/Einstellungen.h"

extern char** environ;

namespace kolma::test {

ProzessErgebnis StarteProgramm(const fs::path& programm, const std::vector<std::string>& argumente,
                               const std::map<std::string, std::string>& umgebung, int sekunden,
                               const std::function<void(int)>& gestartet) {
    int aus[2], fehler[2];
    if (pipe(aus) != 0 || pipe(fehler) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&aktionen, aus[1], 1);
    posix_spawn_file_actions_adddup2(&aktionen, fehler[1], 2);
    posix_spawn_file_actions_addclose(&aktionen, aus[0]);
    posix_spawn_file_actions_addclose(&aktionen, fehler[0]);

    std::vector<std::string> args{programm.string()};
    args.insert(args.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        const auto p = s.find('=');
        if (p != std::string::npos) env[s.substr(0, p)] = s.substr(p + 1);
    }
    for (const auto& [k, v] : umgebung) env[k] = v;
    std::vector<std::string> envTexte;
    for (const auto& [k, v] : env) envTexte.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envTexte) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, programm.c_str(), &aktionen, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&aktionen);
    close(aus[1]);
    close(fehler[1]);
    if (rc != 0) {
        close(aus[0]);
        close(fehler[0]);
        throw std::runtime_error("posix_spawn " + programm.string() + ": " + std::strerror(rc));
    }

    if (gestartet) gestartet(static_cast<int>(pid));
    ProzessErgebnis r;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
    pollfd fds[2] = {{aus[0], POLLIN, 0}, {fehler[0], POLLIN, 0}};
    int offen = 2;
    char puffer[65536];
    while (offen > 0) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(rest.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, puffer, sizeof puffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --offen;
            } else {
                (i == 0 ? r.standardAusgabe : r.fehlerAusgabe).append(puffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

KolmaInstallation::KolmaInstallation(const fs::path& wurzel) : kolma_(wurzel / "KOLMA") {
    for (const char* ordner : {"WEBEXP", "WEBIMP", "WEBBILD", "HTML", "OSC/Webshops"}) {
        fs::create_directories(kolma_ / ordner);
    }
    SchreibeAtomar(kolma_ / "KOLMA.EXE", "");
    for (const char* name : {"KOLMASHOP", "KOLMASHOPAU"}) {
        const fs::path quelle = fs::path(KOLMA_BIN_DIR) / name;
        if (fs::exists(quelle)) fs::copy_file(quelle, Osc() / name, fs::copy_options::overwrite_existing);
    }
}

fs::path KolmaInstallation::SchreibeShop(const std::string& name, const Verbindungsdaten& db,
                                         int shoptyp) const {
    const fs::path pfad = Osc() / "Webshops" / (name + ".INI");
    SchreibeVerbindung(IniDatei(pfad), db, shoptyp);
    return pfad;
}

std::map<std::string, std::string> OhnePerson() {
    return {{"KOLMASHOP_HEADLESS", "1"}};
}

}  // namespace kolma::test
