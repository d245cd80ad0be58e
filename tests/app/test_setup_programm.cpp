// KOLMASHOP without arguments on a screen (a private Xvfb) opens the setup:
// the opening writes the program-level file and its description, and the log
// says "Starte Setup". The dialog stays open until the test ends the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/Einstellungen.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {

// A private X server for one test, ended with the object.
class Bildschirm {
  public:
    Bildschirm() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        nummer_ = ":" + std::to_string(70 + getpid() % 800);
        std::vector<std::string> args = {"/usr/bin/Xvfb", nummer_,     "-screen", "0",
                                         "1024x768x24",   "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addopen(&aktionen, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &aktionen, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&aktionen);
        // ready when its socket exists
        const std::string socket = "/tmp/.X11-unix/X" + nummer_.substr(1);
        for (int i = 0; i < 100 && pid_ > 0 && access(socket.c_str(), F_OK) != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Bildschirm() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Da() const { return pid_ > 0; }
    const std::string& Nummer() const { return nummer_; }

  private:
    pid_t pid_ = 0;
    std::string nummer_;
};

}  // namespace

TEST(SetupProgramm, OhneArgumenteOeffnetDasSetup) {
    Bildschirm bildschirm;
    if (!bildschirm.Da()) GTEST_SKIP() << "Xvfb fehlt";
    TempOrdner t;
    KolmaInstallation k(t.Pfad());
    fs::remove_all(k.Osc() / "Webshops");
    TempOrdner xdg;
    fs::permissions(xdg.Pfad(), fs::perms::owner_all);
    // The dialog waits for a person: the test ends it after a few seconds.
    const auto r = StarteProgramm(k.Programm("KOLMASHOP"), {},
                                  {{"DISPLAY", bildschirm.Nummer()},
                                   {"QT_QPA_PLATFORM", "xcb"},
                                   {"KOLMASHOP_HEADLESS", "0"},
                                   {"XDG_RUNTIME_DIR", xdg.Pfad().string()}},
                                  5);
    EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.fehlerAusgabe;
    EXPECT_EQ(IniDatei(k.Osc() / "KOLMASHOP.INI").LeseText("FTP", "Port"), "21");
    EXPECT_TRUE(fs::exists(k.Osc() / "KOLMASHOP.TXT"));
    EXPECT_TRUE(fs::exists(k.Osc() / "Webshops" / "Standard Webshop.INI"));
    EXPECT_NE(LeseDatei(k.Osc() / "Log" / "KOLMASHOP.LOG").value_or("").find(" : Starte Setup\r\n"),
              std::string::npos);
}
