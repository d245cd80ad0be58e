#include <windows.h>

#include <algorithm>
#include <memory>

#include "core/Dateien.h"
#include "core/Text.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Kindprozess.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

std::string StartfehlerText(int fehlernummer) {
    switch (fehlernummer) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "Die Programmdatei wurde nicht gefunden.";
        case ERROR_ACCESS_DENIED:
            return "Keine Berechtigung, die Programmdatei auszuführen.";
        case ERROR_BAD_EXE_FORMAT:
            return "Die Datei ist kein ausführbares Programm.";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return "Nicht genug Speicher oder zu viele Prozesse, um das Programm zu starten.";
        default:
            return "Systemfehler " + std::to_string(fehlernummer) + " (" +
                   Utf8NachCp1252(WindowsFehlertext(static_cast<unsigned long>(fehlernummer))) + ")";
    }
}

std::string StartfehlerText(const fs::path& programm) {
    std::error_code ec;
    if (!fs::exists(programm, ec)) return StartfehlerText(ERROR_FILE_NOT_FOUND);
    return "Das Programm konnte nicht gestartet werden.";
}

namespace {

using Takt = std::chrono::steady_clock;

struct HandleSchliesser {
    void operator()(void* h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using Handle = std::unique_ptr<void, HandleSchliesser>;

// Waits until the process has ended (true) or `frist` has come (false).
bool WarteBis(HANDLE prozess, Takt::time_point frist) {
    for (;;) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(frist - Takt::now()).count();
        if (rest <= 0) return WaitForSingleObject(prozess, 0) == WAIT_OBJECT_0;
        const DWORD ms = static_cast<DWORD>(std::min<long long>(rest, 60'000));
        if (WaitForSingleObject(prozess, ms) == WAIT_OBJECT_0) return true;
    }
}

}  // namespace

// Exit code of a group ended at its limit: what Linux reports after SIGKILL.
constexpr UINT kBeendetNachGrenze = 128 + 9;

Programmende StarteKindUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) {
    std::wstring zeile = KommandozeilenArgument(programm.wstring());
    for (const auto& a : argumente) zeile += L" " + KommandozeilenArgument(BreitAusCodepage(a, 1252));

    Programmende ende;
    // The job holds the program and everything it starts, so the limit ends them all.
    Handle job(CreateJobObjectW(nullptr, nullptr));

    // The standard handles go to the program (its messages reach our caller),
    // nothing else of this process.
    HANDLE std3[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                      GetStdHandle(STD_ERROR_HANDLE)};
    HANDLE erben[3];
    DWORD anzahl = 0;
    for (HANDLE h : std3) {
        if (!h || h == INVALID_HANDLE_VALUE) continue;
        if (std::find(erben, erben + anzahl, h) != erben + anzahl) continue;
        if (SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) erben[anzahl++] = h;
    }
    SIZE_T groesse = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &groesse);
    std::unique_ptr<char[]> speicher(new char[groesse]);
    auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(speicher.get());
    const bool listeOk =
        InitializeProcThreadAttributeList(liste, 1, 0, &groesse) &&
        (anzahl == 0 || UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, erben,
                                                  anzahl * sizeof(HANDLE), nullptr, nullptr));

    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    start.StartupInfo.hStdInput = std3[0];
    start.StartupInfo.hStdOutput = std3[1];
    start.StartupInfo.hStdError = std3[2];
    if (listeOk && anzahl > 0) start.lpAttributeList = liste;
    PROCESS_INFORMATION pi{};
    // Suspended until it is in the job; a process group of its own receives Ctrl+Break at the limit.
    const DWORD flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT |
                        (start.lpAttributeList ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL ok =
        CreateProcessW(programm.c_str(), zeile.data(), nullptr, nullptr, anzahl > 0 ? TRUE : FALSE, flags,
                       nullptr, nullptr, &start.StartupInfo, &pi);
    const DWORD startfehler = ok ? 0 : GetLastError();
    if (listeOk) DeleteProcThreadAttributeList(liste);
    if (!ok) {
        ende.fehler = StartfehlerText(static_cast<int>(startfehler));
        return ende;
    }
    Handle prozess(pi.hProcess);
    Handle faden(pi.hThread);
    if (job && !AssignProcessToJobObject(job.get(), pi.hProcess)) job.reset();  // ends the program alone then
    ResumeThread(pi.hThread);
    ende.gestartet = true;

    if (grenze.laufzeit > std::chrono::milliseconds::zero() &&
        !WarteBis(pi.hProcess, Takt::now() + grenze.laufzeit)) {
        ende.abgebrochen = true;
        // Ctrl+Break asks a console program sharing our console to end at its
        // next safe point, the stop event a program with windows (or one
        // whose console is not ours); after the grace period the whole group
        // is ended.
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pi.dwProcessId);
        VerlangeAbbruch(pi.dwProcessId);
        WarteBis(pi.hProcess, Takt::now() + grenze.nachfrist);
        if (job) {
            TerminateJobObject(job.get(), kBeendetNachGrenze);
        } else {
            TerminateProcess(pi.hProcess, kBeendetNachGrenze);
        }
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(pi.hProcess, &code)) {
        ende.exitcode = -1;
        ende.fehler = StartfehlerText(static_cast<int>(GetLastError()));
        return ende;
    }
    ende.exitcode = static_cast<int>(code);
    return ende;
}

}  // namespace kolma
