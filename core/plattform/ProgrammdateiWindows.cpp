#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "core/plattform/Programmdatei.h"
#include "core/plattform/WindowsText.h"

namespace kolma {

std::filesystem::path EigeneProgrammdatei() {
    std::wstring puffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, puffer.data(), static_cast<DWORD>(puffer.size()));
        if (n == 0) return {};
        if (n < puffer.size()) {
            puffer.resize(n);
            return std::filesystem::path(puffer);
        }
        if (puffer.size() >= 32768) return {};
        puffer.resize(puffer.size() * 2);  // a long path (\\?\...)
    }
}

// main's argv is in the ANSI code page, which loses what it cannot show: the
// command line is taken in UTF-16 and brought to cp1252 here.
std::vector<std::string> Kommandozeile(int, char**) {
    std::vector<std::string> a;
    int anzahl = 0;
    wchar_t** liste = CommandLineToArgvW(GetCommandLineW(), &anzahl);
    if (!liste) return a;
    for (int i = 1; i < anzahl; ++i) a.push_back(CodepageAusBreit(liste[i], 1252));
    LocalFree(liste);
    return a;
}

std::string Programmdateiname(std::string_view programm) {
    return std::string(programm) + ".exe";
}

}  // namespace kolma
