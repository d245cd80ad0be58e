#pragma once
// The shop's category tree as a list of full paths ("Möbel\Tische" ->
// categories_id), read once per upload and looked up without regard to case
// through a hash table. Categories that an article's path names and the shop
// does not have yet are created on the spot, with all missing levels above.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MyCon.h"
#include "core/Umgebung.h"

namespace kolma {

class UploadScript;

// The category path of an article, names in their escaped form (quote
// replacement with single quotes), levels joined by "\": "Uebergeordnete WG",
// WEBGRUPPE1 (or "Leere WG" when it is empty), WEBGRUPPE2 to 4, each trimmed;
// a "\" inside a value starts a new level. Empty levels are left out, so no
// category ever gets an empty name. Empty when the article names no category
// of its own (WEBGRUPPE1 to 4 and "Leere WG" all empty).
std::string ArtikelPfad(std::string_view uebergeordnete, std::string_view leere,
                        const std::vector<std::string_view>& webgruppen, int shoptyp);

class Warengruppen {
public:
    // LadeWarengruppen: every category with a name in the language `sprache`,
    // reached from the top level; for equal paths the first one wins.
    void Lade(MyCon& con, std::string_view prefix, long long sprache);

    std::optional<long long> Suche(std::string_view pfad) const;
    void Fuege(const std::string& pfad, long long id);
    std::size_t Anzahl() const { return liste_.size(); }
    const Liste& Eintraege() const { return liste_; }

    // HoleWarengruppe: the identifier of the path; missing categories are
    // created (top down) at once, their names in every language of
    // umg.sprachen go into the upload script.
    long long Hole(Umgebung& umg, UploadScript& script, const std::string& pfad);

private:
    Liste liste_;
    std::unordered_map<std::string, long long> index_;  // path in lower case
};

}  // namespace kolma
