/*
 * Gives SperreVerloren its message and searches a lookup list by name without regard to case.
 */
#include "core/Umgebung.h"

#include "core/Text.h"

namespace kolma {

SperreVerloren::SperreVerloren()
    : std::runtime_error(
          "Dieser Lauf hat die Sperre des Shops verloren (ihre Verbindung zur Datenbank wurde beendet); ein "
          "anderer Lauf kann jetzt mit dem Shop arbeiten. Der Schritt wird abgebrochen, ohne weitere Daten "
          "zu schreiben.") {}

// When names repeat, the first matching entry wins; no match gives empty.
std::optional<long long> SucheInListe(const Liste& liste, std::string_view name) {
    for (const auto& e : liste) {
        if (GleichOhneGross(e.name, name)) return e.id;
    }
    return std::nullopt;
}

}  // namespace kolma
