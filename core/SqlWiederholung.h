#pragma once
// Whether a statement may be sent a second time after its connection was lost
// while it ran: the server may or may not have carried it out, so only a
// statement whose second run leaves the same rows as one run is sent again.
//
// UPDATE and DELETE qualify unless a value refers to a column the statement
// sets (x = x + 1), they stop after a number of rows (LIMIT) or they use what
// the lost session held (user variables, LAST_INSERT_ID() and the like).
// INSERT and REPLACE qualify when their table refuses a second copy of the
// row: the row brings its own value for the table's auto-increment column, or
// the table has none and a unique key. Everything else is not sent again.

#include <string>
#include <string_view>
#include <vector>

#include "core/MyCon.h"

namespace kolma {

struct Wiederholpruefung {
    enum class Art {
        Nein,          // never sent again
        Ja,            // sent again as it is
        JeNachTabelle  // an INSERT or REPLACE: decided by its table's keys (IstWiederholbar)
    };
    Art art = Art::Nein;
    // For JeNachTabelle: the table as written (quoted for SQL), the columns the
    // statement names (empty when it names none), and per column that has a
    // number other than 0 in every row the statement writes, its name.
    std::string tabelle;
    std::vector<std::string> spalten;
    std::vector<std::string> festeZahlen;
};

// Looks at the text alone.
Wiederholpruefung PruefeWiederholung(std::string_view statement);

// What decides for an INSERT or REPLACE: the table's auto-increment column and
// whether it has a unique key.
struct Tabellenschluessel {
    bool gelesen = false;          // false: the table could not be read
    std::string zaehler;           // the auto-increment column; empty when there is none
    std::size_t zaehlerPlatz = 0;  // its place among the columns
    bool eindeutig = false;        // a primary or unique key
};
Tabellenschluessel LeseTabellenschluessel(MyCon& con, const std::string& tabelle);

// Whether the statement checked by PruefeWiederholung may be sent again; for
// JeNachTabelle with the keys of its table.
bool IstWiederholbar(const Wiederholpruefung& pruefung, const Tabellenschluessel& tabelle = {});

}  // namespace kolma
