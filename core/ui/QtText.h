#pragma once
// The one crossing between the engine's cp1252 texts and Qt's UTF-16.

#include <QString>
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

}  // namespace kolma
