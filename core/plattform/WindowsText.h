#pragma once
// Windows only: UTF-16, the system's own text form, to and from UTF-8 and cp1252.

#include <string>
#include <string_view>

namespace kolma {

std::wstring BreitAusCodepage(std::string_view text, unsigned codepage);
std::string CodepageAusBreit(std::wstring_view text, unsigned codepage);
// The text of a Windows error number (GetLastError, WSAGetLastError), UTF-8.
std::string WindowsFehlertext(unsigned long fehler);
// One argument of a command line as the C runtime of the started program
// splits it again (CommandLineToArgvW rules): quotes around anything with
// blanks, quotes or nothing, and the backslashes before a quote doubled.
std::wstring KommandozeilenArgument(const std::wstring& argument);

}  // namespace kolma
