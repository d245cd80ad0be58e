// Starting KOLMASHOP with an argument vector, and the autouploader's folders.

#include <gtest/gtest.h>

#include <csignal>

#include "autouploader/AuOrdner.h"
#include "autouploader/ProgrammStarter.h"
#include "core/Einstellungen.h"
#include "tests/autouploader/Haenger.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::TempOrdner;

// A program that writes each argument on a line of its own and ends with the code in $KOLMA_EXITCODE.
fs::path Aufzeichner(const fs::path& ordner) {
    const fs::path programm = ordner / "aufzeichner";
    SchreibeAtomar(programm,
                   "#!/bin/sh\n"
                   "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumente\"\n"
                   "exit ${KOLMA_EXITCODE:-0}\n",
                   fs::perms::owner_all);
    return programm;
}

// Each argument must reach the child as its own argv entry, exactly as passed, because the
// recorder writes one argument per line.
TEST(Systemstarter, ArgumenteKommenUnveraendertAn) {
    TempOrdner ordner;
    // The recorder writes "argumente" next to itself through dirname "$0", so each test reads only
    // the record from its own temporary folder.
    const fs::path programm = Aufzeichner(ordner);
    Systemstarter starter;
    // A shop name cannot become a command: there is no shell between.
    const std::vector<std::string> argumente = {"AE_11121530", "AS",
                                                "Laden \"Nord\"; $(touch boese) `id` M\xFCller"};
    // The empty last argument passes default limits, so the call waits for the child to end
    // however long it runs.
    const Programmende ende = starter.StarteUndWarte(programm, argumente, {});
    EXPECT_TRUE(ende.gestartet);
    EXPECT_EQ(ende.exitcode, 0);
    EXPECT_EQ(
        *LeseDatei(ordner.Pfad() / "argumente"),
        "AE_11121530\nAS\nLaden \"Nord\"; $(touch boese) `id` M\xC3\xBCller\n");  // UTF-8 on the command line
    // If the text had gone through a shell, the command substitution would have made "boese" in
    // the child's working directory, so both the test folder and the current directory are
    // checked.
    EXPECT_FALSE(fs::exists(ordner.Pfad() / "boese"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "boese"));
}

TEST(Systemstarter, ExitcodeUndFehlstart) {
    TempOrdner ordner;
    const fs::path programm = Aufzeichner(ordner);
    Systemstarter starter;
    ::setenv("KOLMA_EXITCODE", "3", 1);
    const Programmende drei = starter.StarteUndWarte(programm, {}, {});
    ::unsetenv("KOLMA_EXITCODE");
    EXPECT_TRUE(drei.gestartet);
    EXPECT_EQ(drei.exitcode, 3);

    // A path to nothing gives gestartet false with a filled error text and no usable exit code,
    // which tells a failed launch apart from a program that ran and failed.
    const Programmende fehlt = starter.StarteUndWarte(ordner.Pfad() / "KOLMASHOP", {"a"}, {});
    EXPECT_FALSE(fehlt.gestartet);
    EXPECT_FALSE(fehlt.fehler.empty());

    // Read permission alone leaves the file present but not executable, so starting it must also
    // count as not started.
    SchreibeAtomar(ordner.Pfad() / "nicht_ausfuehrbar", "#!/bin/sh\n", fs::perms::owner_read);
    EXPECT_FALSE(starter.StarteUndWarte(ordner.Pfad() / "nicht_ausfuehrbar", {}, {}).gestartet);

    // The script kills itself with SIGKILL; a signal death is reported as 128 plus the signal
    // number, here 137, and gestartet stays true.
    SchreibeAtomar(ordner.Pfad() / "signal", "#!/bin/sh\nkill -9 $$\n", fs::perms::owner_all);
    const Programmende getoetet = starter.StarteUndWarte(ordner.Pfad() / "signal", {}, {});
    EXPECT_TRUE(getoetet.gestartet);
    EXPECT_EQ(getoetet.exitcode, 128 + 9);
}

// A program that runs past its limit is ended with what it started: SIGTERM
// to its process group, SIGKILL after the grace period; it is reaped.
TEST(Systemstarter, LaufzeitgrenzeBeendetDieProzessgruppe) {
    struct Fall {
        bool ignoriertTerm;
        int exitcode;
    };
    // With a 1 s limit and a 300 ms grace period, a child that obeys SIGTERM ends with
    // 128+SIGTERM, while one that ignores it is only ended by the SIGKILL after the grace period,
    // giving 128+SIGKILL.
    for (const Fall f : {Fall{false, 128 + SIGTERM}, Fall{true, 128 + SIGKILL}}) {
        TempOrdner ordner;
        Systemstarter starter;
        const Programmende ende =
            starter.StarteUndWarte(test::Haenger(ordner, f.ignoriertTerm), {},
                                   {std::chrono::seconds(1), std::chrono::milliseconds(300)});
        EXPECT_TRUE(ende.gestartet);
        EXPECT_TRUE(ende.abgebrochen) << f.ignoriertTerm;
        EXPECT_EQ(ende.exitcode, f.exitcode) << f.ignoriertTerm;
        // The child's pid is read back from the test folder; it must be positive before it is
        // probed, because checking a pid of zero or below would not test that particular child.
        const pid_t kind = test::KindAus(ordner);
        ASSERT_GT(kind, 0);
        EXPECT_FALSE(test::LaeuftNoch(kind)) << f.ignoriertTerm;
    }

    // Within its limit a program ends as it would without one.
    TempOrdner ordner;
    Systemstarter starter;
    SchreibeAtomar(ordner.Pfad() / "kurz", "#!/bin/sh\nexit 5\n", fs::perms::owner_all);
    // The script exits at once, well inside its 60 s limit, so no signal is sent, abgebrochen
    // stays false and its own exit code 5 comes through.
    const Programmende kurz = starter.StarteUndWarte(ordner.Pfad() / "kurz", {}, {std::chrono::seconds(60)});
    EXPECT_FALSE(kurz.abgebrochen);
    EXPECT_EQ(kurz.exitcode, 5);
}

TEST(AuOrdner, VorgabenUndEinstellungen) {
    TempOrdner temp;
    // The program folder sits inside "KOLMA" because, with no settings file, the KOLMA folder
    // defaults to the parent of the program folder and the interface folder to the program folder
    // itself.
    const fs::path osc = temp.Pfad() / "KOLMA" / "OSC";
    fs::create_directories(osc);

    const AuOrdner vorgabe = LeseAuOrdner(osc);
    EXPECT_EQ(vorgabe.programmOrdner, osc);
    EXPECT_EQ(vorgabe.schnittstellenOrdner, osc);
    EXPECT_EQ(vorgabe.kolmaOrdner, temp.Pfad() / "KOLMA");
    EXPECT_EQ(vorgabe.Kolmashop(), osc / "KOLMASHOP");

    const IniDatei ini(osc / "kolmashopau.ini");  // found without regard to case
    // A relative value is resolved against the program folder: OSC/../Schnittstelle/ becomes
    // KOLMA/Schnittstelle, with no ".." and no trailing slash left to compare.
    ini.SchreibeText("Ordner", "Schnittstelle", "../Schnittstelle/");
    const AuOrdner relativ = LeseAuOrdner(osc);
    EXPECT_EQ(relativ.schnittstellenOrdner, temp.Pfad() / "KOLMA" / "Schnittstelle");
    EXPECT_EQ(relativ.kolmaOrdner, temp.Pfad() / "KOLMA");

    // The section is written as "ordner" and still read, and an empty Schnittstelle falls back to
    // the program folder rather than resolving to the folder itself by another path.
    ini.SchreibeText("ordner", "kolma", (temp.Pfad() / "Daten").string());
    ini.SchreibeText("Ordner", "Schnittstelle", "");
    const AuOrdner absolut = LeseAuOrdner(osc);
    EXPECT_EQ(absolut.schnittstellenOrdner, osc);
    EXPECT_EQ(absolut.kolmaOrdner, temp.Pfad() / "Daten");
}

TEST(AuOrdner, Grenzen) {
    TempOrdner osc;
    // With no settings file the defaults hold: four reads, 5 s between them, a 2 h runtime and a 2
    // min grace period.
    const AuGrenzen vorgabe = LeseAuGrenzen(osc);
    EXPECT_EQ(vorgabe.leseversuche, 4);
    EXPECT_EQ(vorgabe.lesepause, std::chrono::seconds(5));
    EXPECT_EQ(vorgabe.laufzeit, std::chrono::hours(2));
    EXPECT_EQ(vorgabe.nachlauf, std::chrono::minutes(2));

    const IniDatei ini(osc.Pfad() / "KOLMASHOPAU.INI");
    // Each value is a plain count of seconds, so 90 is read as 90 s, not as minutes.
    ini.SchreibeInt("Autouploader", "Leseversuche", 2);
    ini.SchreibeInt("Autouploader", "Lesepause", 1);
    ini.SchreibeInt("Autouploader", "KOLMASHOP Laufzeit", 90);
    ini.SchreibeInt("Autouploader", "KOLMASHOP Nachlauf", 30);
    const AuGrenzen gesetzt = LeseAuGrenzen(osc);
    EXPECT_EQ(gesetzt.leseversuche, 2);
    EXPECT_EQ(gesetzt.lesepause, std::chrono::seconds(1));
    EXPECT_EQ(gesetzt.laufzeit, std::chrono::seconds(90));
    EXPECT_EQ(gesetzt.nachlauf, std::chrono::seconds(30));

    // Out of range: at least one read, no negative pause, and a negative limit is none.
    ini.SchreibeInt("Autouploader", "Leseversuche", 0);
    ini.SchreibeInt("Autouploader", "Lesepause", -3);
    // A runtime of -1 is stored as 0, while a grace period of 0 is raised to 1 s.
    ini.SchreibeInt("Autouploader", "KOLMASHOP Laufzeit", -1);
    ini.SchreibeInt("Autouploader", "KOLMASHOP Nachlauf", 0);
    const AuGrenzen ausserhalb = LeseAuGrenzen(osc);
    EXPECT_EQ(ausserhalb.leseversuche, 1);
    EXPECT_EQ(ausserhalb.lesepause, std::chrono::seconds(0));
    EXPECT_EQ(ausserhalb.laufzeit, std::chrono::seconds(0));
    EXPECT_EQ(ausserhalb.nachlauf, std::chrono::seconds(1));  // a stop needs a moment
}

}  // namespace
}  // namespace kolma
