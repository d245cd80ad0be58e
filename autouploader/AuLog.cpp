/*
 * Forwards each log line to a TransferLog run named KOLMASHOPAU; a failed write is caught, and
 * both the error and the line go to standard error instead.
 */
#include "autouploader/AuLog.h"

#include <cstdio>

#include "core/Text.h"

namespace kolma {

AuLog::AuLog(const fs::path& schnittstellenOrdner, Uhr uhr) : log_(schnittstellenOrdner, std::move(uhr)) {
    log_.SetzeLaufname("KOLMASHOPAU");
}

void AuLog::Schreibe(std::string_view text, std::string_view marker) {
    try {
        log_.SchreibeLog(text, true, false, marker);
    } catch (const LogFehler& e) {
        std::fprintf(stderr, "%s\n%s\n", Cp1252NachUtf8(e.what()).c_str(), Cp1252NachUtf8(text).c_str());
    }
}

}  // namespace kolma
