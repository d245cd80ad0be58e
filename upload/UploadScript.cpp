/*
 * Collects the script's lines in memory, each ended with CR LF, and hands them to the atomic file
 * in chunks of about a megabyte; Schliesse writes the rest and completes the file.
 */
#include "upload/UploadScript.h"

namespace kolma {

namespace {
constexpr std::size_t kPuffer = 1 << 20;
}

UploadScript::UploadScript(fs::path ziel) : datei_(std::move(ziel)) {
    // The extra 4096 bytes are room for the line that crosses the flush threshold.
    puffer_.reserve(kPuffer + 4096);
}

void UploadScript::Zeile(std::string_view zeile) {
    puffer_.append(zeile);
    puffer_.append("\r\n");
    ++zeilen_;
    if (puffer_.size() >= kPuffer) Leere();
}

void UploadScript::Zeilen(const std::vector<std::string>& zeilen) {
    for (const auto& z : zeilen) Zeile(z);
}

void UploadScript::Leere() {
    datei_.Schreibe(puffer_);
    puffer_.clear();
}

void UploadScript::Schliesse() {
    Leere();
    datei_.Abschliessen();
}

}  // namespace kolma
