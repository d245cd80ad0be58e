/*
 * Gathers facts about the Windows system. The version comes from RtlGetVersion, found at run time
 * in ntdll; the product name and the processor's data come from the registry, memory from
 * GlobalMemoryStatusEx, and the computer's name from GetComputerNameW. Wide texts are turned into
 * UTF-8 with CodepageAusBreit. A value that cannot be read is left empty or returned as nullopt.
 */
#include <windows.h>

#include "core/plattform/Systemdaten.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

namespace {

// RtlGetVersion tells the true version; GetVersionEx lies to programs
// without a manifest.
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);

// RegGetValueW takes the buffer size in bytes (1024 here) and fails when the text does not fit, so
// a longer value counts as missing. RRF_RT_REG_SZ makes it end the text with a null.
std::optional<std::wstring> RegistryText(HKEY wurzel, const wchar_t* schluessel, const wchar_t* wert) {
    wchar_t puffer[512];
    DWORD groesse = sizeof puffer;
    if (RegGetValueW(wurzel, schluessel, wert, RRF_RT_REG_SZ, nullptr, puffer, &groesse) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(puffer);
}

// Removes leading and trailing spaces only.
std::string Trimme(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

Betriebssystem LeseBetriebssystem() {
    Betriebssystem b;
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // The function is looked up by name; if ntdll or the function is missing, kernel and
    // kernelBuild stay empty.
    const auto rtl = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                                 reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                           : nullptr;
    // RtlGetVersion returns an NTSTATUS, where 0 means success; version 10.0 build 19045 gives
    // "Windows 10.0.19045".
    if (rtl && rtl(&v) == 0) {
        b.kernel = "Windows " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) +
                   "." + std::to_string(v.dwBuildNumber);
        b.kernelBuild = std::to_string(v.dwBuildNumber);
    }
    const wchar_t* version = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    if (const auto name = RegistryText(HKEY_LOCAL_MACHINE, version, L"ProductName"))
        b.name = CodepageAusBreit(*name, CP_UTF8);
    else
        b.name = "Windows";
    wchar_t rechner[MAX_COMPUTERNAME_LENGTH + 1];
    // laenge goes in as the buffer size in characters and comes back as the name's length without
    // the null.
    DWORD laenge = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(rechner, &laenge))
        b.rechnername = CodepageAusBreit(std::wstring_view(rechner, laenge), CP_UTF8);
    return b;
}

std::optional<Speicherdaten> LeseSpeicher() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    if (!GlobalMemoryStatusEx(&m)) return std::nullopt;
    // Bytes become KiB by integer division: 17179869184 bytes give 16777216 KiB.
    return Speicherdaten{static_cast<long long>(m.ullTotalPhys / 1024),
                         static_cast<long long>(m.ullAvailPhys / 1024)};
}

std::optional<std::string> LeseProzessorname() {
    const auto name = RegistryText(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                   L"ProcessorNameString");
    if (!name) return std::nullopt;
    return Trimme(CodepageAusBreit(*name, CP_UTF8));
}

std::optional<double> LeseProzessorMhz() {
    DWORD mhz = 0;
    DWORD groesse = sizeof mhz;
    // The clock is read as a DWORD from the key of the first processor only.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"~MHz",
                     RRF_RT_REG_DWORD, nullptr, &mhz, &groesse) != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<double>(mhz);
}

}  // namespace kolma
