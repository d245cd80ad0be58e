#include "core/Umgebung.h"

#include "core/Text.h"

namespace kolma {

std::optional<long long> SucheInListe(const Liste& liste, std::string_view name) {
    for (const auto& e : liste) {
        if (GleichOhneGross(e.name, name)) return e.id;
    }
    return std::nullopt;
}

}  // namespace kolma
