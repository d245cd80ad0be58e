#pragma once
// The autouploader's own log, Log/KOLMASHOPAU.LOG in the line format of the
// transfer log. A line that cannot be written must not stop the autouploader:
// it goes to standard error instead.

#include <string_view>

#include "core/TransferLog.h"

namespace kolma {

class AuLog {
  public:
    AuLog(const fs::path& schnittstellenOrdner, Uhr uhr);

    void Info(std::string_view text) { Schreibe(text, kInfo); }
    void Warnung(std::string_view text) { Schreibe(text, kWarnung); }
    void Fehler(std::string_view text) { Schreibe(text, kFehler); }
    fs::path Pfad() const { return log_.LogPfad(); }

  private:
    void Schreibe(std::string_view text, std::string_view marker);
    TransferLog log_;
};

}  // namespace kolma
