/*
 * Reads back what a Windows shell link starts: COM is initialised, a ShellLink object is created,
 * the .lnk loaded through its IPersistFile, then path, working folder and description are read
 * into fixed buffers. Any failing step gives nullopt. Both interfaces are released and COM
 * uninitialised only when this call's initialisation succeeded.
 */
#pragma once
// Windows: what a shell link (.lnk) starts, read back through the shell.

#include <windows.h>
// after windows.h
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kolma::test {

struct Verknuepfungsziel {
    std::filesystem::path programm;
    std::filesystem::path arbeitsordner;
    std::wstring beschreibung;
};

inline std::optional<Verknuepfungsziel> LeseVerknuepfung(const std::filesystem::path& lnk) {
    // Failure here (e.g. a thread already in another apartment mode) is no reason to stop; it only
    // skips CoUninitialize.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<Verknuepfungsziel> r;
    IShellLinkW* link = nullptr;
    IPersistFile* datei = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&datei))) &&
        SUCCEEDED(datei->Load(lnk.c_str(), STGM_READ))) {
        wchar_t programm[MAX_PATH] = {};
        wchar_t ordner[MAX_PATH] = {};
        wchar_t beschreibung[INFOTIPSIZE] = {};
        // All three reads must succeed, else the result stays empty.
        if (SUCCEEDED(link->GetPath(programm, MAX_PATH, nullptr, 0)) &&
            SUCCEEDED(link->GetWorkingDirectory(ordner, MAX_PATH)) &&
            SUCCEEDED(link->GetDescription(beschreibung, INFOTIPSIZE)))
            r = Verknuepfungsziel{programm, ordner, beschreibung};
    }
    if (datei) datei->Release();
    if (link) link->Release();
    if (SUCCEEDED(init)) CoUninitialize();
    return r;
}

}  // namespace kolma::test
