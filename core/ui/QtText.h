#pragma once
// The one crossing between the engine's cp1252 texts and Qt's UTF-16.

#include <QString>
#include <string>
#include <string_view>

#include "core/Dateien.h"
#include "core/Text.h"

namespace kolma {

inline QString QText(std::string_view cp1252) {
    return QString::fromStdString(Cp1252NachUtf8(cp1252));
}
inline std::string Cp1252(const QString& text) {
    return Utf8NachCp1252(text.toStdString());
}

// A path for Qt (files, processes, links): UTF-16 on Windows, where the narrow
// form of a path is the ANSI code page; the file system's bytes elsewhere.
inline QString QPfad(const fs::path& pfad) {
#ifdef _WIN32
    return QString::fromStdWString(pfad.wstring());
#else
    return QString::fromStdString(pfad.string());
#endif
}
inline fs::path PfadAusQt(const QString& pfad) {
#ifdef _WIN32
    return fs::path(pfad.toStdWString());
#else
    return fs::path(pfad.toStdString());
#endif
}

}  // namespace kolma
