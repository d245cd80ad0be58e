// The console's stop request: SIGTERM and SIGINT (Windows: Ctrl+C, Ctrl+Break,
// the console closed) no longer end the process, they only note the request
// the run asks for at its safe points; a second request ends it.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "core/Dateien.h"
#include "core/plattform/WindowsText.h"
#include "tests/support/TestUmgebung.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/plattform/Abbruch.h"

namespace kolma {
namespace {

#ifdef _WIN32

// The child program in a console of its own sends it Ctrl+C: the events reach
// every process of that console and nothing of the test's.
TEST(Abbruch, KonsolenereignisWirdNurVermerktUndDasZweiteBeendet) {
    for (const int anzahl : {1, 2}) {
        test::TempOrdner ordner;
        const fs::path datei = ordner.Pfad() / "ergebnis.txt";
        std::wstring zeile = KommandozeilenArgument(fs::path(KOLMA_KINDPROGRAMM).wstring()) + L" " +
                             KommandozeilenArgument(datei.wstring()) + L" abbruch " + std::to_wstring(anzahl);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, zeile.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                                   nullptr, nullptr, &start, &pi));
        ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
        DWORD code = 99;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(LeseDatei(datei), "vermerkt") << anzahl;
        if (anzahl == 1) {
            EXPECT_EQ(code, 0u);
        } else {
            EXPECT_NE(code, 6u) << "the second request was swallowed";
            EXPECT_NE(code, 4u);
        }
    }
}

// A program without a console (as a program with windows is) gets no Ctrl+C
// or Ctrl+Break: the stop event reaches it.
TEST(Abbruch, EreignisErreichtEinProgrammOhneKonsole) {
    test::TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "halt.txt";
    std::wstring zeile = KommandozeilenArgument(fs::path(KOLMA_KINDPROGRAMM).wstring()) + L" " +
                         KommandozeilenArgument(datei.wstring()) + L" haltepunkt";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, zeile.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                               nullptr, &start, &pi));
    for (int i = 0; i < 1500 && LeseDatei(datei) != "bereit"; ++i) Sleep(20);
    EXPECT_EQ(LeseDatei(datei), "bereit");
    EXPECT_TRUE(VerlangeAbbruch(pi.dwProcessId));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(LeseDatei(datei), "angehalten");
    // once it has ended, nobody takes the request
    EXPECT_FALSE(VerlangeAbbruch(pi.dwProcessId));
}

#else

// Each case in a child process of its own: the request cannot be taken back.
TEST(Abbruch, SignalWirdNurVermerkt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            RichteAbbruchEin();
            RichteAbbruchEin();  // a second call changes nothing
            if (AbbruchVerlangt()) _exit(3);
            raise(signal);
            _exit(AbbruchVerlangt() ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
    }
}

// The first request is only noted; a second one, of either kind, ends the
// process with that signal's default action, so a run that hangs can still be
// ended from its terminal.
TEST(Abbruch, ZweitesSignalBeendet) {
    const struct {
        int erstes;
        int zweites;
    } faelle[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}};
    for (const auto& f : faelle) {
        const pid_t kind = fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            RichteAbbruchEin();
            raise(f.erstes);
            if (!AbbruchVerlangt()) _exit(4);
            raise(f.zweites);
            _exit(0);  // the second request was swallowed
        }
        int status = 0;
        ASSERT_EQ(waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFSIGNALED(status)) << f.erstes << "," << f.zweites << " exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), f.zweites);
    }
}

#endif

}  // namespace
}  // namespace kolma
