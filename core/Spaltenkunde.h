#pragma once
// What the shop's columns take, read from their definitions once per
// connection. The shops of today declare columns NOT NULL that older ones
// left nullable (modified eCommerce: manufacturers_image); an INSERT that
// names NULL for such a column fails in every SQL mode, so a statement writes
// the empty text there instead. Columns that take NULL keep NULL: the older
// schemas get the same rows as ever.

#include <map>
#include <string>
#include <string_view>

#include "core/MyCon.h"

namespace kolma {

class Spaltenkunde {
  public:
    // True when the column takes NULL, and also when the server does not tell
    // (no such column, no right to see it): then the statement stays as it was.
    bool NimmtNull(MyCon& con, std::string_view tabelle, std::string_view spalte);
    // The literal for "no value" in that column: NULL, or "" where NULL is refused.
    std::string OhneWert(MyCon& con, std::string_view tabelle, std::string_view spalte);

  private:
    std::size_t verbindung_ = 0;
    std::map<std::string, bool, std::less<>> nimmtNull_;  // "table.column"
};

}  // namespace kolma
