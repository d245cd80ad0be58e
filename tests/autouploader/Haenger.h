#pragma once
// A stand-in for a KOLMASHOP that hangs, for the tests of the run limit.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/Dateien.h"
#include "core/Text.h"

namespace kolma::test {

// <ordner>/<name>: starts a child of its own that sleeps, writes the child's
// process id into <ordner>/kind and waits. With `ignoriertTerm` both ignore
// SIGTERM, so only SIGKILL ends them.
inline fs::path Haenger(const fs::path& ordner, bool ignoriertTerm = false,
                        const std::string& name = "haenger") {
    const fs::path programm = ordner / name;
    SchreibeAtomar(programm,
                   std::string("#!/bin/sh\n") + (ignoriertTerm ? "trap '' TERM\n" : "") +
                       "ordner=$(dirname \"$0\")\n"
                       "sleep 120 &\n"
                       "echo $! > \"$ordner/kind.tmp\" && mv \"$ordner/kind.tmp\" \"$ordner/kind\"\n"
                       "wait\n",
                   fs::perms::owner_all);
    return programm;
}

// Whether a process runs; a zombie or a process that is gone does not. Waits
// up to two seconds for it to go.
inline bool LaeuftNoch(pid_t pid) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < ende) {
        const auto stat = LeseDatei("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return false;
        const std::size_t klammer = stat->rfind(')');
        if (klammer != std::string::npos && klammer + 2 < stat->size() && (*stat)[klammer + 2] == 'Z')
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The process id that the stand-in wrote; 0 when it wrote none.
inline pid_t KindAus(const fs::path& ordner) {
    const auto text = LeseDatei(ordner / "kind");
    const auto pid = text ? LeseGanzzahl(Trimme(*text)) : std::nullopt;
    return pid ? static_cast<pid_t>(*pid) : 0;
}

}  // namespace kolma::test
