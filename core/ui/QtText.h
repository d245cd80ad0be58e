#pragma once
// The one crossing between the engine's cp1252 texts and Qt's UTF-16.

#include <QDir>
#include <QFile>
#include <QString>
#include <filesystem>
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

// A path for Qt's own functions (files, fonts, translations, dialogs): the
// name as the file system holds it; on Windows the UTF-16 name itself, never
// through the ANSI code page (which has no "Ł" or "€" of a folder name).
inline QString QPfad(const fs::path& pfad) {
#ifdef _WIN32
    return QString::fromStdWString(pfad.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(pfad.native()));
#endif
}
// A path as a person reads it in a window: on Windows with backslashes.
inline QString QPfadText(const fs::path& pfad) {
    return QDir::toNativeSeparators(QPfad(pfad));
}
// The path of a name Qt hands over (a file dialog gives "C:/..." on Windows
// too): in the form of the system, so it is stored and shown as Windows writes it.
inline fs::path PfadAusQ(const QString& name) {
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(name).toStdWString());
#else
    return fs::path(QFile::encodeName(name).toStdString());
#endif
}

}  // namespace kolma
