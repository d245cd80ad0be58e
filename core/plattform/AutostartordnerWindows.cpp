/*
 * Finds the user's Startup folder through the shell's known-folder call and writes a shell link
 * there through COM. ComZeiger releases each interface when its block ends, which happens before
 * COM is uninitialised.
 */
#include <windows.h>
// after windows.h
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>

#include "core/Dateien.h"
#include "core/plattform/Autostartordner.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

namespace {

// A COM interface pointer, released with the object.
template <typename T>
struct ComZeiger {
    T* p = nullptr;
    ~ComZeiger() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

}  // namespace

fs::path AutostartOrdner() {
    wchar_t* ordner = nullptr;
    // An empty path is returned when the lookup fails.
    fs::path r;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &ordner)) && ordner)
        r = fs::path(ordner);
    CoTaskMemFree(ordner);
    return r;
}

std::string_view AutostartEndung() {
    return ".lnk";
}

bool SchreibeAutostarteintrag(const fs::path& ziel, const fs::path& verknuepfung,
                              std::string_view beschreibung) {
    std::error_code ec;
    // A failure here is ignored; it surfaces as a failed Save.
    fs::create_directories(verknuepfung.parent_path(), ec);
    // CoUninitialize is called only when this call succeeded, which includes COM already being
    // open on the thread.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    {
        ComZeiger<IShellLinkW> link;
        ComZeiger<IPersistFile> datei;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link.p)))) {
            link->SetPath(ziel.c_str());
            link->SetWorkingDirectory(ziel.parent_path().c_str());
            // The description is converted from cp1252 to UTF-16.
            link->SetDescription(BreitAusCodepage(beschreibung, 1252).c_str());
            if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&datei.p))))
                ok = SUCCEEDED(datei->Save(verknuepfung.c_str(), TRUE));
        }
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return ok;
}

}  // namespace kolma
