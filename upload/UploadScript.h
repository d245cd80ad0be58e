#pragma once
// The upload script KOLMASHOP.SQL: the statements an upload collects for one
// execution at its end, one a line, and as comment lines ("# ...") the ones
// that already ran at once. cp1252 text with CR LF line ends, written under a
// temporary name and renamed into place when it is closed, so nobody ever sees
// half a script.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"

namespace kolma {

class UploadScript {
  public:
    explicit UploadScript(fs::path ziel);

    void Zeile(std::string_view zeile);
    // A statement that ran at once: "# " + statement.
    void Kommentar(std::string_view statement) { Zeile("# " + std::string(statement)); }
    void Zeilen(const std::vector<std::string>& zeilen);

    // Puts the complete file in place; throws std::runtime_error when it cannot be written.
    void Schliesse();
    const fs::path& Pfad() const { return datei_.Ziel(); }
    std::size_t Zeilenanzahl() const { return zeilen_; }

  private:
    void Leere();

    AtomareDatei datei_;
    std::string puffer_;
    std::size_t zeilen_ = 0;
};

}  // namespace kolma
