/*
 * Starts a program with standard input from the null device, standard output and error captured
 * through pipes, the current environment overlaid by the caller's values, and a time limit after
 * which the program is killed. The result holds both outputs and the exit code. The gestartet
 * callback receives the process id right after the start, so a test can pause, resume or kill the
 * program meanwhile with HalteProzessAn, SetzeProzessFort and BeendeProzess. KolmaInstallation
 * builds a program folder tree under a root with copies of the built programs and writes shop
 * settings files into it.
 */
#include "tests/support/Prozess.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// The process environment, from which the child's environment is built.
extern char** environ;
#endif

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "core/plattform/Programmdatei.h"
#ifdef _WIN32
#include "core/plattform/WindowsText.h"
#endif
#include "tests/support/TestUmgebung.h"

namespace kolma::test {

#ifdef _WIN32

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first returns the needed length, the second fills the
// buffer.
std::wstring Breit(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring r(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
}

std::string ErsetzeCrLf(const std::string& text) {
    std::string r;
    r.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped and a lone CR stays, so "a\r\nb\r" becomes
        // "a\nb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        r.push_back(text[i]);
    }
    return r;
}

// Reads until end of pipe or an error; a pipe ends only once every writing handle is closed, which
// is why the parent closes its copies after the start.
void LiesAlles(HANDLE h, std::string* ziel) {
    char puffer[65536];
    DWORD n = 0;
    while (ReadFile(h, puffer, sizeof puffer, &n, nullptr) && n > 0) ziel->append(puffer, n);
}

}  // namespace

// Arguments and environment values are UTF-8, as on a Linux command line.
ProzessErgebnis StarteProgramm(const fs::path& programm, const std::vector<std::string>& argumente,
                               const std::map<std::string, std::string>& umgebung, int sekunden,
                               const std::function<void(int)>& gestartet) {
    // Inheritable handles, so the child can receive the pipes' writing ends and the null device.
    SECURITY_ATTRIBUTES erben{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE ausLesen, ausSchreiben, fehlerLesen, fehlerSchreiben;
    if (!CreatePipe(&ausLesen, &ausSchreiben, &erben, 0) ||
        !CreatePipe(&fehlerLesen, &fehlerSchreiben, &erben, 0))
        throw std::runtime_error("CreatePipe");
    // The reading ends stay with the parent alone, as only the parent reads them.
    SetHandleInformation(ausLesen, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fehlerLesen, HANDLE_FLAG_INHERIT, 0);
    // The NUL device serves as the child's standard input, so any read from it ends at once.
    HANDLE nichts = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &erben,
                                OPEN_EXISTING, 0, nullptr);

    // Each part goes through KommandozeilenArgument and the parts are joined by spaces, program
    // path first.
    std::wstring zeile = KommandozeilenArgument(programm.wstring());
    for (const auto& a : argumente) zeile += L" " + KommandozeilenArgument(Breit(a));

    std::map<std::wstring, std::wstring> env;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* e = block; *e; e += wcslen(e) + 1) {
            const std::wstring s(e);
            // The search starts at 1 because Windows keeps entries whose name begins with "=", so
            // the first "=" after that ends the name.
            const auto p = s.find(L'=', 1);
            if (p != std::wstring::npos) env[s.substr(0, p)] = s.substr(p + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    // The caller's values override inherited ones of the same name, and the map also yields the
    // block sorted by name.
    for (const auto& [k, v] : umgebung) env[Breit(k)] = Breit(v);
    std::wstring envBlock;
    for (const auto& [k, v] : env) envBlock += k + L"=" + v + L'\0';
    // The block is a list of NUL-terminated entries ended by one more NUL.
    envBlock += L'\0';

    // The program inherits its three standard handles and nothing else: a file
    // that another thread of the test has open at this moment would otherwise
    // stay open in the program for its whole run.
    HANDLE weiter[3] = {nichts, ausSchreiben, fehlerSchreiben};
    SIZE_T groesse = 0;
    // This first call only reports the size needed for a list with one attribute.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &groesse);
    std::vector<char> speicher(groesse);
    auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(speicher.data());
    if (!InitializeProcThreadAttributeList(liste, 1, 0, &groesse) ||
        !UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, weiter, sizeof weiter,
                                   nullptr, nullptr))
        throw std::runtime_error("UpdateProcThreadAttribute");

    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = nichts;
    start.StartupInfo.hStdOutput = ausSchreiben;
    start.StartupInfo.hStdError = fehlerSchreiben;
    start.lpAttributeList = liste;
    PROCESS_INFORMATION pi{};
    const BOOL ok =
        CreateProcessW(programm.c_str(), zeile.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP | EXTENDED_STARTUPINFO_PRESENT,
                       envBlock.data(), nullptr, &start.StartupInfo, &pi);
    // The error code is taken at once, before the cleanup calls below can overwrite it.
    const DWORD startfehler = GetLastError();
    DeleteProcThreadAttributeList(liste);
    // The parent's copies of the writing ends are closed so the reading threads see end of pipe
    // once the program exits.
    CloseHandle(ausSchreiben);
    CloseHandle(fehlerSchreiben);
    CloseHandle(nichts);
    if (!ok) {
        CloseHandle(ausLesen);
        CloseHandle(fehlerLesen);
        throw std::runtime_error("CreateProcessW " + TextAusPfad(programm) + ": " +
                                 std::to_string(startfehler));
    }
    if (gestartet) gestartet(static_cast<int>(pi.dwProcessId));
    ProzessErgebnis r;
    // Both pipes are drained on their own threads during the wait, so the program never blocks on
    // a full pipe.
    std::thread aus(LiesAlles, ausLesen, &r.standardAusgabe);
    std::thread fehler(LiesAlles, fehlerLesen, &r.fehlerAusgabe);
    // After the time limit the program is terminated with exit code 137 and waited for, so its
    // pipes close and the reading threads finish.
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(sekunden) * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 137);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    aus.join();
    fehler.join();
    // Standard error and output are text streams on Windows: "\n" goes out as
    // CR LF. The tests compare lines, so they get them as on Linux.
    for (std::string* text : {&r.standardAusgabe, &r.fehlerAusgabe}) *text = ErsetzeCrLf(*text);
    // After a forced end the code is the 137 set at termination, which matches 128 plus signal 9
    // on Linux.
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.exitCode = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(ausLesen);
    CloseHandle(fehlerLesen);
    return r;
}

namespace {

// Windows has no signal that stops a process: each of its threads is held.
bool SetzeThreadsAus(int pid, bool anhalten) {
    // A snapshot of all threads in the system, filtered below by the owning process id.
    HANDLE bild = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (bild == INVALID_HANDLE_VALUE) return false;
    THREADENTRY32 eintrag{};
    eintrag.dwSize = sizeof eintrag;
    bool gefunden = false;
    for (BOOL weiter = Thread32First(bild, &eintrag); weiter; weiter = Thread32Next(bild, &eintrag)) {
        if (eintrag.th32OwnerProcessID != static_cast<DWORD>(pid)) continue;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, eintrag.th32ThreadID);
        if (!thread) continue;
        const DWORD rc = anhalten ? SuspendThread(thread) : ResumeThread(thread);
        // True when at least one thread of the process was suspended or resumed; suspension counts
        // add up, so each HalteProzessAn needs its own SetzeProzessFort.
        if (rc != static_cast<DWORD>(-1)) gefunden = true;
        CloseHandle(thread);
    }
    CloseHandle(bild);
    return gefunden;
}

}  // namespace

bool HalteProzessAn(int pid) {
    return SetzeThreadsAus(pid, true);
}

bool SetzeProzessFort(int pid) {
    return SetzeThreadsAus(pid, false);
}

bool BeendeProzess(int pid) {
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!h) return false;
    // Exit code 137, as a process killed by signal 9 reports through StarteProgramm on Linux.
    const bool ok = TerminateProcess(h, 128 + 9);
    CloseHandle(h);
    return ok;
}

#else

ProzessErgebnis StarteProgramm(const fs::path& programm, const std::vector<std::string>& argumente,
                               const std::map<std::string, std::string>& umgebung, int sekunden,
                               const std::function<void(int)>& gestartet) {
    int aus[2], fehler[2];
    // In each pipe, [0] is the reading end kept by the parent and [1] the writing end given to the
    // child.
    if (pipe(aus) != 0 || pipe(fehler) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // File actions run in the child before the program starts: standard input from /dev/null, the
    // writing ends onto 1 and 2, the parent's reading ends closed.
    posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&aktionen, aus[1], 1);
    posix_spawn_file_actions_adddup2(&aktionen, fehler[1], 2);
    posix_spawn_file_actions_addclose(&aktionen, aus[0]);
    posix_spawn_file_actions_addclose(&aktionen, fehler[0]);

    // argv[0] is the program path, followed by the caller's arguments; the pointers refer into
    // args, which must live until posix_spawn returns.
    std::vector<std::string> args{programm.string()};
    args.insert(args.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        // The first "=" ends the name, so a value may itself contain "=".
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
    // The parent's writing ends must be closed, or read would never return 0 after the child
    // exits.
    close(aus[1]);
    close(fehler[1]);
    if (rc != 0) {
        close(aus[0]);
        close(fehler[0]);
        throw std::runtime_error("posix_spawn " + programm.string() + ": " + std::strerror(rc));
    }

    if (gestartet) gestartet(static_cast<int>(pid));
    ProzessErgebnis r;
    // One deadline holds for the whole run, and each poll waits only for the time left.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(sekunden);
    pollfd fds[2] = {{aus[0], POLLIN, 0}, {fehler[0], POLLIN, 0}};
    int offen = 2;
    char puffer[65536];
    while (offen > 0) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        // Past the deadline the child is killed and reading stops; the open ends are closed below
        // and waitpid collects the child.
        if (rest.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        // A poll timeout or interruption just goes round again to check the deadline.
        if (poll(fds, 2, static_cast<int>(rest.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe with fd -1 is skipped; POLLHUP or POLLERR also lead to a read, which
            // then returns 0 or -1 and closes that pipe.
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
    // A killed child reports 128 plus the signal number, for example 137 for SIGKILL.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

bool HalteProzessAn(int pid) {
    // SIGSTOP cannot be caught, so the process halts until SIGCONT.
    return kill(pid, SIGSTOP) == 0;
}

bool SetzeProzessFort(int pid) {
    return kill(pid, SIGCONT) == 0;
}

bool BeendeProzess(int pid) {
    return kill(pid, SIGKILL) == 0;
}

#endif

// Creates the KOLMA folder with its data subfolders and an empty KOLMA.EXE, then copies the built
// programs from KOLMA_BIN_DIR into the folder Osc() returns, when they exist.
KolmaInstallation::KolmaInstallation(const fs::path& wurzel) : kolma_(wurzel / "KOLMA") {
    for (const char* ordner : {"WEBEXP", "WEBIMP", "WEBBILD", "HTML", "OSC/Webshops"}) {
        fs::create_directories(kolma_ / ordner);
    }
    SchreibeAtomar(kolma_ / "KOLMA.EXE", "");
#ifdef _WIN32
    // Windows finds the DLLs, Qt's plugins and qt.conf only beside the program:
    // the whole program folder as the package installs it.
    const fs::path bin(KOLMA_BIN_DIR);
    if (fs::exists(bin / Programmdateiname("KOLMASHOP"))) {
        std::error_code ec;
        // Hard links make the copy quick; where linking fails, the files are copied instead,
        // overwriting whatever the partial linking left.
        fs::copy(bin, Osc(), fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) fs::copy(bin, Osc(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
#else
    for (const char* name : {"KOLMASHOP", "KOLMASHOPAU"}) {
        const fs::path quelle = fs::path(KOLMA_BIN_DIR) / Programmdateiname(name);
        // A program that was not built is skipped without an error.
        if (fs::exists(quelle))
            fs::copy_file(quelle, Osc() / Programmdateiname(name), fs::copy_options::overwrite_existing);
    }
#endif
}

fs::path KolmaInstallation::SchreibeShop(const std::string& name, const Verbindungsdaten& db,
                                         int shoptyp) const {
    // The settings file is named after the shop in the Webshops folder, so "Test" gives
    // Webshops/Test.INI.
    const fs::path pfad = Osc() / "Webshops" / (name + ".INI");
    SchreibeVerbindung(IniDatei(pfad), db, shoptyp);
    return pfad;
}

std::map<std::string, std::string> OhnePerson() {
    return {{"KOLMASHOP_HEADLESS", "1"}};
}

}  // namespace kolma::test
