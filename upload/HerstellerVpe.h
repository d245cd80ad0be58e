#pragma once
// Manufacturers (HERSTELLER, files of 33 columns) and packaging units (EINHEIT,
// xt:Commerce, files of 29 columns and more): found by name without regard to
// case, created at once when the shop does not know the name yet.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Umgebung.h"
#include "core/Zeit.h"

namespace kolma {

// A lookup list with a hash index: name -> identifier, without regard to case,
// the first entry of a name wins.
class Namensindex {
public:
    void Lade(const Liste& liste);
    std::optional<long long> Suche(std::string_view name) const;
    void Fuege(std::string_view name, long long id);

private:
    std::unordered_map<std::string, long long> index_;
};

// GetVPEAction: umg.vpe := products_vpe_name -> products_vpe_id.
void GetVPEAction(Umgebung& umg);

struct HerstellerListe {
    Namensindex index;
    void Lade(Umgebung& umg);
};

// HoleHersteller: "NULL" for an empty HERSTELLER, otherwise the identifier of
// the manufacturer as text; a manufacturer the shop lacks is created with one
// manufacturers_info row per language. A failing manufacturers row gives "NULL";
// a failing info row throws (the article fails).
std::string HoleHersteller(Umgebung& umg, HerstellerListe& liste, const std::string& hersteller, const Uhr& uhr);

// HoleVPE: the products_vpe_id of EINHEIT; a new unit gets max + 1 and one row per language.
long long HoleVPE(Umgebung& umg, Namensindex& vpe, const std::string& einheit);

}  // namespace kolma
