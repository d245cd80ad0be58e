// The console's stop request on POSIX: SIGTERM and SIGINT no longer end the
// process, they only note the request the run asks for at its safe points.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/plattform/Abbruch.h"

namespace kolma {
namespace {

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

}  // namespace
}  // namespace kolma
