/*
 * Answers questions about a table's columns from a cache kept per connection. Lies sends SHOW
 * COLUMNS for a table once, and Uebernimm turns the answer into a map from lower-case column name
 * to type and NULL rule. Finde looks a column up there, and NimmtNull, OhneWert, Hat and Typ build
 * their answers on it. PruefeVerbindung runs before every read or store and drops the whole cache
 * when the connection number changes, so answers from two databases never mix.
 */
#include "core/Spaltenkunde.h"

#include "core/Text.h"

namespace kolma {

std::string Spaltenkunde::Abfrage(std::string_view tabelle) {
    return "SHOW COLUMNS FROM `" + std::string(tabelle) + "`";
}

void Spaltenkunde::PruefeVerbindung(const MyCon& con) {
    if (verbindung_ != con.Verbindungsnummer()) {  // another connection may lead to another database
        tabellen_.clear();
        verbindung_ = con.Verbindungsnummer();
    }
}

// The entry is cleared first, so a second answer replaces the old columns instead of adding to
// them. An answer without the Field, Type and Null columns leaves the table empty, so every column
// then reads as absent and as taking NULL.
void Spaltenkunde::Uebernimm(const MyCon& con, std::string_view tabelle, const Ergebnis& definitionen) {
    PruefeVerbindung(con);
    Tabelle& t = tabellen_[Klein(tabelle)];
    t.clear();
    if (!definitionen.HatSpalte("Field") || !definitionen.HatSpalte("Type") ||
        !definitionen.HatSpalte("Null"))
        return;
    for (std::size_t i = 0; i < definitionen.Anzahl(); ++i) {
        // Any Null value other than "NO" counts as nullable, so "YES" gives true.
        t.emplace(Klein(definitionen.Text(i, "Field")),
                  Spalte{definitionen.Text(i, "Type"), definitionen.Text(i, "Null") != "NO"});
    }
}

const Spaltenkunde::Tabelle& Spaltenkunde::Lies(MyCon& con, std::string_view tabelle) {
    PruefeVerbindung(con);
    // A table already cached costs no query.
    if (const auto it = tabellen_.find(Klein(tabelle)); it != tabellen_.end()) return it->second;
    Ergebnis definitionen;
    try {
        // Any other database error leaves definitionen empty, so the table is cached as one
        // without columns and is not asked for again on this connection. A lost connection is
        // rethrown to the caller.
        definitionen = con.Abfrage(Abfrage(tabelle));
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) throw;
    }
    Uebernimm(con, tabelle, definitionen);  // after a reconnect: as read on the new connection
    // at() finds the entry, because Uebernimm always creates it through operator[], even for an
    // empty answer.
    return tabellen_.at(Klein(tabelle));
}

const Spaltenkunde::Spalte* Spaltenkunde::Finde(MyCon& con, std::string_view tabelle,
                                                std::string_view spalte) {
    const Tabelle& t = Lies(con, tabelle);
    const auto it = t.find(Klein(spalte));
    return it == t.end() ? nullptr : &it->second;
}

bool Spaltenkunde::NimmtNull(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    const Spalte* s = Finde(con, tabelle, spalte);
    // An unknown column counts as nullable, so OhneWert keeps NULL there.
    return !s || s->nimmtNull;
}

std::string Spaltenkunde::OhneWert(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    return NimmtNull(con, tabelle, spalte) ? "NULL" : "\"\"";
}

bool Spaltenkunde::Hat(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    return Finde(con, tabelle, spalte) != nullptr;
}

std::string Spaltenkunde::Typ(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    const Spalte* s = Finde(con, tabelle, spalte);
    return s ? s->typ : std::string();
}

}  // namespace kolma
