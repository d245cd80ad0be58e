#pragma once
// Manufacturers (HERSTELLER, files of 33 columns) and packaging units (EINHEIT,
// xt:Commerce, files of 29 columns and more): found by name without regard to
// case, created at once when the shop does not know the name yet.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Datenbankhilfen.h"
#include "core/Shoptyp.h"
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

// GetVPEAction: umg.vpe := products_vpe_name -> products_vpe_id, from the
// answer to VpeListeSql (sent in a round trip shared with other queries).
std::string VpeListeSql(const Umgebung& umg);
void GetVPEAction(Umgebung& umg, const Ergebnis& antwort);

struct HerstellerListe {
    Namensindex index;
    // The query of the list, for a round trip shared with others, and its answer.
    static std::string Sql(const Umgebung& umg);
    void Lade(const Ergebnis& antwort) { index.Lade(ListeAus(antwort)); }
};

// A manufacturer of the list. Names are stored exactly as HERSTELLER has them;
// earlier versions stored them with the quote replacement, so a name not found
// as it is is looked up in that form too (`ersetzt`: its row wants the exact name).
struct GefundenerHersteller {
    long long id = 0;
    bool ersetzt = false;
};
std::optional<GefundenerHersteller> FindeHersteller(const HerstellerListe& liste,
                                                    const std::string& hersteller, Shoptyp shoptyp);
// The UPDATE that gives a manufacturer found under its replaced name the exact one.
std::string HerstellerNameSql(const Umgebung& umg, long long id, const std::string& hersteller);

// The statements that create a manufacturer: its row (created at `zeit`,
// "yyyy-mm-dd hh:nn:ss"), then one manufacturers_info row per language, which
// take the row's identifier through LAST_INSERT_ID(), so all of them can go
// to the server in one round trip. A failing row means "no manufacturer"
// (NULL); a failing info row makes the article fail. `ohneBild`: the literal
// for the missing picture, NULL or "" where manufacturers_image refuses NULL.
std::vector<std::string> HerstellerSql(const Umgebung& umg, const std::string& hersteller,
                                       const std::string& zeit, std::string_view ohneBild);

// HoleVPE: the products_vpe_id of EINHEIT; a new unit gets max + 1 and one row per language.
long long HoleVPE(Umgebung& umg, Namensindex& vpe, const std::string& einheit);

}  // namespace kolma
