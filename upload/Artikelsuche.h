#pragma once
// The shop's articles, read once per upload and looked up by article number
// (products_model) with an exact, case-sensitive comparison, in a hash table.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/MyCon.h"
#include "core/Shoptyp.h"

namespace kolma {

// "Offene Status" goes into the SQL unquoted: only order states as digits
// separated by commas ("1,2") are taken.
bool IstGueltigeStatusliste(std::string_view status);

// The lookup query: with `offeneStatus` (already checked) the quantities of
// open orders come along as "ordered"; without it "ordered" is 0.
std::string ArtikelAbfrage(std::string_view prefix, std::string_view offeneStatus);

struct Shopartikel {
    long long id = 0;
    std::string bestellt;  // "ordered" of the lookup query; "" for none
};

class Artikelsuche {
  public:
    // Runs the query; rows without products_model are not looked up. For one
    // number the first row wins.
    void Lade(MyCon& con, const std::string& sql);
    const Shopartikel* Finde(const std::string& modell) const;
    // An article inserted during the upload: a later row with the same number updates it.
    void Fuege(const std::string& modell, long long id);
    std::size_t Anzahl() const { return artikel_.size(); }

  private:
    std::unordered_map<std::string, Shopartikel> artikel_;
};

// The shop's article of a number of the transfer file: its first `modelllaenge`
// characters as they are or, as earlier versions stored numbers, with the quote
// replacement; nullptr for a number the shop does not hold.
const Shopartikel* FindeNummer(const Artikelsuche& suche, std::string_view nummer, std::size_t modelllaenge,
                               Shoptyp shoptyp);

}  // namespace kolma
