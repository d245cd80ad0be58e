#include "core/Spaltenkunde.h"

#include "core/Text.h"

namespace kolma {

bool Spaltenkunde::NimmtNull(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    if (verbindung_ != con.Verbindungsnummer()) {
        nimmtNull_.clear();
        verbindung_ = con.Verbindungsnummer();
    }
    const std::string schluessel = Klein(std::string(tabelle) + "." + std::string(spalte));
    if (const auto it = nimmtNull_.find(schluessel); it != nimmtNull_.end()) return it->second;
    bool nimmt = true;
    try {
        // every column of the table at once: the next question about it costs nothing
        const Ergebnis e = con.Abfrage("SHOW COLUMNS FROM `" + std::string(tabelle) + "`");
        if (verbindung_ != con.Verbindungsnummer()) {  // answered by a new connection
            nimmtNull_.clear();
            verbindung_ = con.Verbindungsnummer();
        }
        if (e.HatSpalte("Field") && e.HatSpalte("Null")) {
            for (std::size_t i = 0; i < e.Anzahl(); ++i) {
                nimmtNull_.emplace(Klein(std::string(tabelle) + "." + e.Text(i, "Field")),
                                   e.Text(i, "Null") != "NO");
            }
        }
        if (const auto it = nimmtNull_.find(schluessel); it != nimmtNull_.end()) nimmt = it->second;
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) throw;
    }
    return nimmt;
}

std::string Spaltenkunde::OhneWert(MyCon& con, std::string_view tabelle, std::string_view spalte) {
    return NimmtNull(con, tabelle, spalte) ? "NULL" : "\"\"";
}

}  // namespace kolma
