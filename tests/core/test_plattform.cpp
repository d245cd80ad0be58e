// The platform seam on the system the tests run on (Linux natively, Windows
// under wine): files, locks, positioned reads and starting a program.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/Dateien.h"
#include "core/plattform/Dateisystem.h"
#include "core/plattform/Kindprozess.h"
#include "core/plattform/Lesedatei.h"
#include "core/plattform/Programmdatei.h"
#include "core/plattform/Prozess.h"
#include "core/plattform/Verschieben.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

namespace {
std::vector<std::string> Dateinamen(const fs::path& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(ordner)) namen.push_back(TextAusPfad(e.path().filename()));
    return namen;
}
}  // namespace

// The lock file of a name with an umlaut carries the same name (it was once
// written through the system's narrow code page and came out garbled).
TEST(DateiSperre, SperrdateiTraegtDenNamenMitUmlaut) {
    TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / PfadAus("Bestellübersicht.ADR");
    EXPECT_EQ(DateiSperre::Sperrdatei(datei), ordner.Pfad() / PfadAus(".Bestellübersicht.ADR.lock"));
    {
        DateiSperre sperre(datei);
        EXPECT_EQ(Dateinamen(ordner.Pfad()), std::vector<std::string>{".Bestellübersicht.ADR.lock"});
        // held: nobody else gets it meanwhile
        EXPECT_EQ(VersucheSperreExklusiv(DateiSperre::Sperrdatei(datei)), kKeineSperre);
    }
    const Sperrgriff frei = VersucheSperreExklusiv(DateiSperre::Sperrdatei(datei));
    EXPECT_NE(frei, kKeineSperre);
    GibSperreFrei(frei);
}

// The lock file goes with the lock; one that waited for the removed file takes
// the file that carries the name afterwards, so two holders never meet.
TEST(DateiSperre, FreigabeEntferntDieSperrdateiOhneZweiInhaber) {
    TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "Shop.INI";
    const fs::path sperrdatei = DateiSperre::Sperrdatei(datei);
    { DateiSperre sperre(datei); }
    EXPECT_TRUE(Dateinamen(ordner.Pfad()).empty());

    auto erste = std::make_unique<DateiSperre>(datei);
    std::atomic<bool> gesperrt{false};
    std::atomic<bool> dritterBekam{false};
    std::thread wartender([&] {
        const Sperrgriff griff = SperreExklusiv(sperrdatei);  // waits for the first
        gesperrt = true;
        // held by this one now: nobody else gets it, not even through a new file
        const Sperrgriff dritter = VersucheSperreExklusiv(sperrdatei);
        dritterBekam = dritter != kKeineSperre;
        GibSperreFrei(dritter);
        GibSperreFreiUndEntferne(griff, sperrdatei);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the second one is waiting by then
    EXPECT_FALSE(gesperrt);
    erste.reset();
    wartender.join();
    EXPECT_TRUE(gesperrt);
    EXPECT_FALSE(dritterBekam);
    EXPECT_TRUE(Dateinamen(ordner.Pfad()).empty());
}

TEST(Plattform, ErsetzeDateiNimmtDenPlatzEinerVorhandenen) {
    TempOrdner ordner;
    SchreibeAtomar(ordner.Pfad() / "alt.txt", "alt");
    SchreibeAtomar(ordner.Pfad() / "neu.tmp", "neu");
    EXPECT_FALSE(ErsetzeDatei(ordner.Pfad() / "neu.tmp", ordner.Pfad() / "alt.txt"));
    EXPECT_EQ(LeseDatei(ordner.Pfad() / "alt.txt"), "neu");
    EXPECT_FALSE(fs::exists(ordner.Pfad() / "neu.tmp"));
    EXPECT_TRUE(ErsetzeDatei(ordner.Pfad() / "fehlt.tmp", ordner.Pfad() / "alt.txt"));
}

// A taken name (a file, a folder) is never replaced, also where the system
// has no symbolic links to test with; a free one is taken in one step.
TEST(Plattform, VerschiebeOhneErsetzenLaesstBelegteNamen) {
    TempOrdner t;
    const fs::path von = t.Pfad() / "bk_1.ADR";
    SchreibeAtomar(von, "neu\r\n");
    SchreibeAtomar(t.Pfad() / "Datei", "alt\r\n");
    fs::create_directory(t.Pfad() / "Ordner");
    for (const char* name : {"Datei", "Ordner"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VerschiebeOhneErsetzen(von, t.Pfad() / name), std::errc::file_exists);
        EXPECT_EQ(LeseDatei(von), "neu\r\n");
    }
    EXPECT_EQ(LeseDatei(t.Pfad() / "Datei"), "alt\r\n");
    const fs::path frei = t.Pfad() / PfadAus("Gesichert \xFC.ADR");
    EXPECT_FALSE(VerschiebeOhneErsetzen(von, frei));
    EXPECT_FALSE(fs::exists(von));
    EXPECT_EQ(LeseDatei(frei), "neu\r\n");
}

TEST(Plattform, LesedateiLiestAnJederStelle) {
    TempOrdner ordner;
    SchreibeAtomar(ordner.Pfad() / "d.bin", "0123456789");
    const Lesedatei d(ordner.Pfad() / "d.bin");
    ASSERT_TRUE(d.Offen());
    EXPECT_EQ(d.Groesse(), 10u);
    char puffer[8] = {};
    EXPECT_EQ(d.LeseAn(puffer, 4, 6), 4u);
    EXPECT_EQ(std::string(puffer, 4), "6789");
    EXPECT_EQ(d.LeseAn(puffer, 8, 8), 2u);  // the end of the file
    EXPECT_EQ(d.LeseAn(puffer, 8, 20), 0u);
    EXPECT_EQ(d.LeseAn(puffer, 2, 0), 2u);  // no shared position: the start again
    EXPECT_EQ(std::string(puffer, 2), "01");
    EXPECT_TRUE(d.Fehler().empty());
    const Lesedatei fehlt(ordner.Pfad() / "fehlt.bin");
    EXPECT_FALSE(fehlt.Offen());
    EXPECT_FALSE(fehlt.Fehler().empty());
}

TEST(Plattform, ProzessLaeuftNurSolangeErLaeuft) {
    EXPECT_TRUE(ProzessLaeuft(EigeneProzessnummer()));
    EXPECT_FALSE(ProzessLaeuft(0));
    EXPECT_FALSE(ProzessLaeuft(-5));
}

// Every argument reaches the started program unchanged: blanks, quotes,
// backslashes before quotes and at the end, empty ones, umlauts (Windows
// builds one command line from them, which the program splits again).
TEST(Kindprozess, ArgumenteKommenUnveraendertAn) {
    TempOrdner ordner;
    const fs::path programm = fs::path(KOLMA_KINDPROGRAMM);
    const std::string ziel = TextAusPfad(ordner.Pfad() / "argumente.txt");
    const std::vector<std::string> argumente = {"AE_11121530",
                                                "AS",
                                                "Demo Shop",
                                                "",
                                                "mit \"Zitat\"",
                                                "C:\\Pfad mit Leer\\",
                                                "\\\\server\\teil",
                                                "a\\\"b",
                                                "\\",
                                                "Bestellübersicht",
                                                "%PATH%",
                                                "a&b|c",
                                                "^x"};
    std::vector<std::string> aufruf = {ziel};
    aufruf.insert(aufruf.end(), argumente.begin(), argumente.end());
    const Programmende ende = StarteKindUndWarte(programm, aufruf, Laufzeitgrenze{});
    ASSERT_TRUE(ende.gestartet) << ende.fehler;
    EXPECT_EQ(ende.exitcode, 7);
    EXPECT_FALSE(ende.abgebrochen);
    std::string erwartet;
    for (const auto& a : argumente) erwartet += a + "\n";
    EXPECT_EQ(LeseDatei(ordner.Pfad() / "argumente.txt"), erwartet);
}

TEST(Kindprozess, GrenzeBeendetDasProgramm) {
    TempOrdner ordner;
    const auto beginn = std::chrono::steady_clock::now();
    Laufzeitgrenze grenze;
    grenze.laufzeit = std::chrono::milliseconds(300);
    grenze.nachfrist = std::chrono::milliseconds(300);
    const Programmende ende = StarteKindUndWarte(fs::path(KOLMA_KINDPROGRAMM),
                                                 {TextAusPfad(ordner.Pfad() / "nie.txt"), "warte"}, grenze);
    EXPECT_TRUE(ende.gestartet);
    EXPECT_TRUE(ende.abgebrochen);
    EXPECT_NE(ende.exitcode, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - beginn, std::chrono::seconds(30));
    EXPECT_FALSE(fs::exists(ordner.Pfad() / "nie.txt"));
}

TEST(Kindprozess, FehlendesProgrammIstEinStartfehler) {
    TempOrdner ordner;
    const Programmende ende =
        StarteKindUndWarte(ordner.Pfad() / Programmdateiname("fehlt"), {}, Laufzeitgrenze{});
    EXPECT_FALSE(ende.gestartet);
    EXPECT_EQ(ende.fehler, "Die Programmdatei wurde nicht gefunden.");
}
