#pragma once
// The schedule check of the autouploader (UpdateIniListAction): which shops are
// due for their automatic article upload.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Zeit.h"

namespace kolma {

// A "Letzter Upload" or "Zeit" that cannot be read; the text names the key.
class ZeitplanFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The due time of one shop settings file: the earliest active schedule time
// that follows the last upload; empty when the shop has no active time.
// A "Zeiten" above the 255 entries that a schedule holds reads the first 255
// (a count of two thousand million would take for ever, one settings file
// access per entry) and adds a line to `warnungen`. Throws ZeitplanFehler.
std::optional<Zeitpunkt> NaechsterUpload(const IniDatei& shop, std::vector<std::string>* warnungen = nullptr);

// The due list: one entry "yyyy-mm-dd hh:nn:ss;<shop>" per shop of
// <schnittstellenOrdner>/Webshops whose due time is at or before `jetzt`,
// sorted as text without regard to case. Lines about settings that were read
// with a correction go to `warnungen`. A shop whose schedule cannot be read is
// its own error: it is left out with a line naming the shop and the key in
// `fehler`, and the other shops are checked as usual (without `fehler` the
// first such shop throws ZeitplanFehler).
std::vector<std::string> UpdateIniListAction(const fs::path& schnittstellenOrdner, const Zeitpunkt& jetzt,
                                             std::vector<std::string>* warnungen = nullptr,
                                             std::vector<std::string>* fehler = nullptr);

// The shop name of a due list entry: the text after the first ";".
std::string ShopAusEintrag(std::string_view eintrag);

}  // namespace kolma
