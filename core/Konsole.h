#pragma once
// The one line format in which a program without a person reports on standard
// error: "<Art>: <text>", UTF-8, line breaks shown as \r and \n.

#include <cstdio>
#include <string_view>

namespace kolma {

// `text` is cp1252.
void SchreibeKonsolenzeile(std::FILE* aus, std::string_view art, std::string_view text);

}  // namespace kolma
