#pragma once
// The one crossing between the engine's cp1252 texts and Qt's UTF-16.

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Text.h"

namespace kolma {

inline QString QText(std::string_view cp1252) {
    return QString::fromStdString(Cp1252NachUtf8(cp1252));
}
inline std::string Cp1252(const QString& text) {
    return Utf8NachCp1252(text.toStdString());
}

// Paths cross as the system's own names: std::filesystem on Windows reads a
// narrow string in the ANSI code page, so a name with umlauts would come back
// as another file.
inline QString QPfad(const std::filesystem::path& pfad) {
#ifdef _WIN32
    return QString::fromStdWString(pfad.native());
#else
    return QString::fromStdString(pfad.native());
#endif
}
inline std::filesystem::path PfadAusQ(const QString& pfad) {
#ifdef _WIN32
    // Qt separates with '/', a person on Windows reads and types '\'
    return std::filesystem::path(pfad.toStdWString()).make_preferred();
#else
    return std::filesystem::path(pfad.toStdString());
#endif
}

}  // namespace kolma
