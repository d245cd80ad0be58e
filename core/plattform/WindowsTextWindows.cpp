/*
 * Converts between Windows UTF-16 and byte code pages with the Win32 conversion calls, turns
 * Windows error numbers into UTF-8 text and quotes command-line arguments. Both converters first
 * measure with a null buffer and then convert into a string of that size. A failed measurement
 * gives an empty string.
 */
#include <windows.h>

#include "core/plattform/WindowsText.h"

namespace kolma {

std::wstring BreitAusCodepage(std::string_view text, unsigned codepage) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(codepage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring r(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(codepage, 0, text.data(), static_cast<int>(text.size()), r.data(), n);
    return r;
}

std::string CodepageAusBreit(std::wstring_view text, unsigned codepage) {
    if (text.empty()) return {};
    // "?" for characters the code page lacks (the default character of cp1252 too)
    const int n = WideCharToMultiByte(codepage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string r(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(codepage, 0, text.data(), static_cast<int>(text.size()), r.data(), n, nullptr,
                            nullptr);
    return r;
}

std::string WindowsFehlertext(unsigned long fehler) {
    wchar_t* puffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        fehler, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&puffer), 0, nullptr);
    // With ALLOCATE_BUFFER, FormatMessageW allocates the buffer itself, and LocalFree releases it
    // whatever the outcome.
    std::wstring text = n > 0 && puffer ? std::wstring(puffer, n) : std::wstring();
    if (puffer) LocalFree(puffer);
    // Drops the trailing CR LF, blanks and period of the system texts, so the text fits inside a
    // sentence.
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "Systemfehler " + std::to_string(fehler);
    return CodepageAusBreit(text, CP_UTF8);
}

std::wstring KommandozeilenArgument(const std::wstring& a) {
    // A non-empty argument without blanks or quotes passes unchanged; an empty one must become ""
    // to stay an argument.
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring r = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t schraeg = 0;
        while (i < a.size() && a[i] == L'\\') {
            ++schraeg;
            ++i;
        }
        if (i == a.size()) {
            // Trailing backslashes are doubled because the closing quote follows them.
            r.append(schraeg * 2, L'\\');
            break;
        }
        // Backslashes stay literal unless a quote follows. Then each is doubled and one more
        // escapes the quote, so a\"b becomes a\\\"b inside the quotes.
        r.append(a[i] == L'"' ? schraeg * 2 + 1 : schraeg, L'\\');
        r.push_back(a[i]);
    }
    return r + L"\"";
}

}  // namespace kolma
