#pragma once
// Prices: the price level that becomes products_price, and for xt:Commerce the
// staggered prices or the fixed prices per customer group in the tables
// personal_offers_by_customers_status_<group>.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Einstellungen.h"
#include "core/TransferLog.h"
#include "core/Umgebung.h"
#include "upload/Spaltenlayout.h"

namespace kolma {

class Artikelsatz;
class UploadScript;

// The column read as products_price. Level 1 or staggered prices: NETTO; files
// of more than 15 columns: NETTO2 to NETTO5 for levels 2 to 5; files of 13 and
// 15 columns: NETTO with an error line and the hint that level 1 is used. A
// level outside 1 to 5 is taken as 1 with a warning.
Spalte WaehlePreisspalte(long long stufe, bool staffelpreise, int spalten, TransferLog& log);

// A price held with four decimals (the number times 10000) and its SQL text ("12.5000").
long long PreisWert(std::string_view text);
std::string PreisText(long long zehntausendstel);

// One entry of the section "Kundenpreise": customer group and price level (0 none).
struct Kundenpreis {
    long long gruppe = 0;
    long long stufe = 0;
};
// The section in its order. A key that is no decimal integer throws ZahlFehler;
// a level outside 0 to 5 is logged as a warning and the group gets no prices.
std::vector<Kundenpreis> LeseKundenpreise(const IniDatei& ini, TransferLog& log);

// The customer groups of the shop (customers_status_id in the language of the
// first entry of the languages list), ascending: the query, for a round trip
// shared with others, and the groups from its answer.
std::string KundengruppenSql(const Umgebung& umg);
std::vector<long long> KundengruppenAus(const Ergebnis& e);

struct Preisvorgaben {
    bool staffelpreise = false;
    bool kundenpreise = false;
    std::vector<long long> kundengruppen;
    std::vector<Kundenpreis> kundenpreisTabelle;
};

// The five price levels of a transfer row.
inline constexpr Spalte kPreisstufen[5] = {Spalte::Netto, Spalte::Netto2, Spalte::Netto3, Spalte::Netto4,
                                           Spalte::Netto5};

// Whether the upload writes the price tables: xt:Commerce, files of 28 columns
// and more, staggered prices or customer-group prices with an assignment.
bool SchreibtPreistabellen(const Preisvorgaben& v, bool xtc, int spalten);
// The customer groups whose price tables the upload then replaces, each once.
std::vector<long long> GruppenMitPreisen(const Preisvorgaben& v);

// Price rows of an article in one group: quantity and price (times 10000).
using Preiszeilen = std::vector<std::pair<long long, long long>>;

// The prices of one article for the customer groups whose prices it replaces:
// per group its rows (none when the group keeps no price).
struct Gruppenpreise {
    long long gruppe = 0;
    Preiszeilen zeilen;
};
struct Artikelpreise {
    long long id = 0;
    std::vector<Gruppenpreise> gruppen;
};

// The prices of one article (xt:Commerce, files of 28 columns and more); empty
// when neither staggered nor customer-group prices are written. Reads all five
// levels first; non-numeric values make the article fail. A staggered break
// whose level is outside 1 to 5 is left out with a warning.
// Warnings go to `warnung`.
std::optional<Artikelpreise> BaueArtikelpreise(const Artikelsatz& satz, const Preisvorgaben& v, long long id,
                                               const std::string& nummer,
                                               const std::function<void(const std::string&)>& warnung);

// The price statements of the articles, written in blocks: per customer group
// one DELETE for the articles of the block, then their INSERTs. The price
// tables have no index on products_id, so a DELETE per article would read the
// whole table every time and the upload would slow down with the square of
// the articles.
class Preisbloecke {
  public:
    explicit Preisbloecke(std::string prefix, std::size_t artikelJeBlock = 1000)
        : prefix_(std::move(prefix)), artikelJeBlock_(artikelJeBlock) {}
    void Fuege(Artikelpreise preise, UploadScript& script);
    // Writes the open block.
    void Schreibe(UploadScript& script);

  private:
    std::string prefix_;
    std::size_t artikelJeBlock_;
    std::vector<Artikelpreise> block_;
};

}  // namespace kolma
