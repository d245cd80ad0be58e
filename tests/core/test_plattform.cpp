// The platform seam on the system the tests run on (Linux natively, Windows
// under wine): files, locks, positioned reads and starting a program.

#include <gtest/gtest.h>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>
// clang-format on
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/Dateien.h"
#include "core/Text.h"
#include "core/plattform/Autostartordner.h"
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

// At the limit the program is asked to stop first: one that stops at its safe
// point within the grace period ends with its own exit code. On Windows this
// holds for a program without a console of ours too (the stop event).
TEST(Kindprozess, GrenzeLaesstDasProgrammAnSeinemHaltepunktEnden) {
    TempOrdner ordner;
    Laufzeitgrenze grenze;
    grenze.laufzeit = std::chrono::seconds(2);
    grenze.nachfrist = std::chrono::seconds(20);
    const fs::path datei = ordner.Pfad() / "halt.txt";
    const Programmende ende =
        StarteKindUndWarte(fs::path(KOLMA_KINDPROGRAMM), {TextAusPfad(datei), "haltepunkt"}, grenze);
    EXPECT_TRUE(ende.abgebrochen);
    EXPECT_EQ(ende.exitcode, 5);
    EXPECT_EQ(LeseDatei(datei), "angehalten");
}

// Whether a process still runs; a zombie that nobody reaps (its parent was
// ended, and the container's first process may not reap) has ended.
bool LaeuftWirklich(long long nummer) {
#ifndef _WIN32
    const auto stat = LeseDatei("/proc/" + std::to_string(nummer) + "/stat");
    if (!stat) return false;
    const std::size_t klammer = stat->rfind(')');
    if (klammer != std::string::npos && klammer + 2 < stat->size() && (*stat)[klammer + 2] == 'Z')
        return false;
#endif
    return ProzessLaeuft(nummer);
}

// What the program started (KOLMASHOP's own children) ends with it: its
// process group, on Windows its job.
TEST(Kindprozess, GrenzeBeendetAuchWasDasProgrammStartete) {
    TempOrdner ordner;
    Laufzeitgrenze grenze;
    grenze.laufzeit = std::chrono::seconds(3);
    grenze.nachfrist = std::chrono::milliseconds(300);
    const fs::path datei = ordner.Pfad() / "enkel.txt";
    const Programmende ende =
        StarteKindUndWarte(fs::path(KOLMA_KINDPROGRAMM), {TextAusPfad(datei), "enkel"}, grenze);
    EXPECT_TRUE(ende.abgebrochen);
    const auto text = LeseDatei(datei);
    ASSERT_TRUE(text) << "the program did not start its child within the limit";
    const long long enkel = std::stoll(*text);
    ASSERT_GT(enkel, 0);
    bool laeuft = true;
    for (int i = 0; i < 100 && (laeuft = LaeuftWirklich(enkel)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(laeuft);
    EXPECT_FALSE(fs::exists(fs::path(datei).concat(".enkel")));
}

TEST(Kindprozess, FehlendesProgrammIstEinStartfehler) {
    TempOrdner ordner;
    const Programmende ende =
        StarteKindUndWarte(ordner.Pfad() / Programmdateiname("fehlt"), {}, Laufzeitgrenze{});
    EXPECT_FALSE(ende.gestartet);
    EXPECT_EQ(ende.fehler, "Die Programmdatei wurde nicht gefunden.");
}

// The autostart entry starts the program from its own folder, also when the
// path holds blanks and umlauts (Windows: a shell link, Linux: a desktop entry).
TEST(Autostart, EintragStartetDasProgrammInSeinemOrdner) {
    TempOrdner ordner;
    const fs::path ziel =
        ordner.Pfad() / PfadAus("KOLMA M\xFCller") / "OSC" / Programmdateiname("KOLMASHOPAU");
    fs::create_directories(ziel.parent_path());
    SchreibeAtomar(ziel, "");
    const fs::path eintrag =
        ordner.Pfad() / "Autostart" / ("KOLMASHOP Autouploader" + std::string(AutostartEndung()));
    ASSERT_TRUE(SchreibeAutostarteintrag(ziel, eintrag, "KOLMASHOP Autouploader f\xFCr Webshops"));
#ifdef _WIN32
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IShellLinkW* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                           reinterpret_cast<void**>(&link))));
    IPersistFile* datei = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&datei))));
    EXPECT_TRUE(SUCCEEDED(datei->Load(eintrag.c_str(), STGM_READ)));
    wchar_t pfad[MAX_PATH] = {};
    EXPECT_TRUE(SUCCEEDED(link->GetPath(pfad, MAX_PATH, nullptr, 0)));
    EXPECT_EQ(fs::path(pfad), ziel);
    wchar_t arbeitsordner[MAX_PATH] = {};
    EXPECT_TRUE(SUCCEEDED(link->GetWorkingDirectory(arbeitsordner, MAX_PATH)));
    EXPECT_EQ(fs::path(arbeitsordner), ziel.parent_path());
    datei->Release();
    link->Release();
    CoUninitialize();
#else
    const auto zeilen = LeseZeilen(eintrag);
    ASSERT_TRUE(zeilen);
    const auto hat = [&](const std::string& z) {
        return std::find(zeilen->begin(), zeilen->end(), z) != zeilen->end();
    };
    const std::string utf8 = Cp1252NachUtf8(TextAusPfad(ziel));
    EXPECT_TRUE(hat("Exec=\"" + utf8 + "\"")) << utf8;
    EXPECT_TRUE(hat("Path=" + Cp1252NachUtf8(TextAusPfad(ziel.parent_path())) + "/"));
    EXPECT_TRUE(hat("Comment=KOLMASHOP Autouploader f\xC3\xBCr Webshops"));
#endif
}
