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
#include "core/Shoptyp.h"
#include "core/Umgebung.h"

namespace kolma {

// The category path of an article, names in their escaped form (quote
// replacement with single quotes), levels joined by "\": "Uebergeordnete WG",
// WEBGRUPPE1 (or "Leere WG" when it is empty), WEBGRUPPE2 to 4, each trimmed;
// a "\" inside a value starts a new level. Empty levels are left out, so no
// category ever gets an empty name. Empty when the article names no category
// of its own: WEBGRUPPE1 and "Leere WG" both empty (the lower levels alone do
// not say where the article belongs).
std::string ArtikelPfad(std::string_view uebergeordnete, std::string_view leere,
                        const std::vector<std::string_view>& webgruppen, Shoptyp shoptyp);

// The category row of a new category below `eltern` (an identifier, or a
// session variable holding one), and its names in every language of
// umg.sprachen for the upload script.
std::string KategorieSql(const Umgebung& umg, std::string_view eltern);
std::vector<std::string> KategorieNamenSql(const Umgebung& umg, long long id, std::string_view name);

// A category row comes at once, its names only with the upload script: a run
// that ends in between (killed, or a name statement failing) leaves categories
// of ours (picture "kolma/neu.gif") that no path finds. Before the tree is
// read: a name missing in a language of the shop is copied from another
// language; a category without any name (and without categories below it) is
// deleted with its article links, so the upload creates it again by its path.
struct NamenloseWarengruppen {
    unsigned long long benannt = 0;  // names added
    std::size_t entfernt = 0;        // categories deleted
};

class Warengruppen;

// The start of an upload in one round trip: the shop's languages (into
// umg.sprachen), the names copied as above, the nameless categories and the
// tree in the language `sprache`. Only when nameless categories were deleted
// does the tree cost a second read.
NamenloseWarengruppen LadeSprachenUndWarengruppen(Umgebung& umg, Warengruppen& gruppen, long long sprache);

class Warengruppen {
  public:
    // LadeWarengruppen: every category with a name in the language `sprache`,
    // reached from the top level; for equal paths the first one wins.
    void Lade(MyCon& con, std::string_view prefix, long long sprache);
    // Its query, and the list from that query's answer.
    static std::string Sql(std::string_view prefix, long long sprache);
    void Uebernimm(const Ergebnis& e);

    std::optional<long long> Suche(std::string_view pfad) const;
    void Fuege(const std::string& pfad, long long id);
    std::size_t Anzahl() const { return liste_.size(); }
    const Liste& Eintraege() const { return liste_; }

  private:
    Liste liste_;
    std::unordered_map<std::string, long long> index_;  // path in lower case
};

}  // namespace kolma
