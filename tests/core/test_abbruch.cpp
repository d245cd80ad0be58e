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

}  // namespace
}  // namespace kolma
