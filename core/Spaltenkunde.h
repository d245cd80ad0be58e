#pragma once
// What the shop's columns are, read from their definitions once per
// connection and table: whether a column exists, its type, and whether it
// takes NULL. The shops of today declare columns NOT NULL that older ones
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
    // True when the table has the column (names without regard to case).
    bool Hat(MyCon& con, std::string_view tabelle, std::string_view spalte);
    // The column's type as the server names it ("decimal(15,4)"); empty when
    // the table has no such column or the server does not tell.
    std::string Typ(MyCon& con, std::string_view tabelle, std::string_view spalte);

    // The query of a table's definitions, to be sent along with others, and
    // the taking of its answer on that connection: the questions above then
    // cost no round trip.
    static std::string Abfrage(std::string_view tabelle);
    void Uebernimm(const MyCon& con, std::string_view tabelle, const Ergebnis& definitionen);

  private:
    struct Spalte {
        std::string typ;
        bool nimmtNull = true;
    };
    using Tabelle = std::map<std::string, Spalte, std::less<>>;  // column in lower case
    // The table's columns, read on the first question (a table the server
    // does not show reads as one without columns).
    const Tabelle& Lies(MyCon& con, std::string_view tabelle);
    // The column, or none when the table does not show it.
    const Spalte* Finde(MyCon& con, std::string_view tabelle, std::string_view spalte);
    void PruefeVerbindung(const MyCon& con);

    std::size_t verbindung_ = 0;
    std::map<std::string, Tabelle, std::less<>> tabellen_;  // table in lower case
};

}  // namespace kolma
