/*
 * Reads the server version and id/name lookup lists from a shop connection, each as an SQL
 * builder, a parser of the answer, and a wrapper that sends the query and parses. The
 * builder/parser halves let a caller batch the query with others.
 */
#include "core/Datenbankhilfen.h"

#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

std::string ServerVersionAus(const Ergebnis& e) {
    // Gives "" when the answer is empty, has no columns, or its first cell is NULL.
    if (e.Leer() || e.spalten.empty() || !e.zeilen[0][0]) return {};
    return *e.zeilen[0][0];
}

std::string ServerVersion(MyCon& con) {
    if (!con.Verbunden()) return "unbekannt";
    return ServerVersionAus(con.Abfrage("SELECT version()", Verlustursache::ServiceQuery));
}

// Takes up to six leading digits, e.g. "10.11.6-MariaDB" stops at '.', giving 10. "unbekannt" (no
// digit) and "1234567" (a seventh digit follows) both throw.
int ServerHauptversion(std::string_view version) {
    std::size_t n = 0;
    while (n < version.size() && n < 6 && version[n] >= '0' && version[n] <= '9') ++n;
    if (n == 0 || (n < version.size() && version[n] >= '0' && version[n] <= '9')) {
        throw ZahlFehler("'" + std::string(version) + "' ist kein gültiger Integerwert");
    }
    return static_cast<int>(*LeseGanzzahl(version.substr(0, n)));
}

// With an empty condition, ListeSql("t","id","name") gives "SELECT id, name FROM t ORDER BY id".
std::string ListeSql(std::string_view tabelle, std::string_view idSpalte, std::string_view nameSpalte,
                     std::string_view bedingung) {
    std::string sql =
        "SELECT " + std::string(idSpalte) + ", " + std::string(nameSpalte) + " FROM " + std::string(tabelle);
    if (!bedingung.empty()) sql += " WHERE " + std::string(bedingung);
    sql += " ORDER BY " + std::string(idSpalte);
    return sql;
}

Liste ListeAus(const Ergebnis& e) {
    Liste liste;
    liste.reserve(e.Anzahl());
    for (const auto& zeile : e.zeilen) {
        // at() throws std::out_of_range when a row has fewer than two cells.
        const auto& id = zeile.at(0);
        const auto& name = zeile.at(1);
        long long wert = 0;
        // A NULL or empty id becomes 0, and a non-numeric id throws. A NULL name becomes "".
        if (id && !id->empty()) {
            const auto v = LeseGanzzahl(*id);
            if (!v) throw ZahlFehler("'" + *id + "' ist kein gültiger Integerwert");
            wert = *v;
        }
        liste.push_back(NameId{name ? *name : std::string(), wert});
    }
    return liste;
}

Liste LeseListe(MyCon& con, std::string_view tabelle, std::string_view idSpalte, std::string_view nameSpalte,
                std::string_view bedingung) {
    return ListeAus(con.Abfrage(ListeSql(tabelle, idSpalte, nameSpalte, bedingung)));
}

}  // namespace kolma
