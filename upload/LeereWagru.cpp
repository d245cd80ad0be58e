/*
 * Finds categories that have no articles after an upload and, depending on the setup value,
 * deletes or deactivates them. A query template chosen by shop type returns candidate rows with
 * categories_id and an "Artikel" count. Only rows with count 0 are collected, and all of them are
 * handled by one IN list. Statement failures are logged and not passed on, while a missing
 * template throws.
 */
#include "upload/LeereWagru.h"

#include <stdexcept>

#include "core/IdListe.h"
#include "core/SQLStrings.h"

namespace kolma {

void LoescheLeereWagruAction(Umgebung& umg) {
    long long wert = umg.Einstellungen().Lese(Schluessel::Setup::kLeereWGLoeschen);
    // For example, 5 or -1 is treated as 0, with a warning.
    if (wert < 0 || wert > 2) {
        umg.log.Warnung("Unbekannter Wert " + std::to_string(wert) +
                        " für \"Leere WG löschen\" - es gilt 0 (Warengruppen bleiben unberührt)");
        wert = 0;
    }
    if (wert == 0) {
        umg.log.Info("Leere Warengruppen bleiben unberührt");
        return;
    }
    umg.log.Info(wert == 1 ? "Leere Warengruppen werden gelöscht" : "Leere Warengruppen werden deaktiviert");

    const std::string abfrage = SQLStrings::Vorlage("wagrucheck", umg.shop.typ, umg.shop.prefix);
    // A shop type without the "wagrucheck" template throws, which ends the step.
    if (abfrage.empty()) {
        throw std::runtime_error("Für den Shoptyp " + std::to_string(Nummer(umg.shop.typ)) +
                                 " gibt es keine Abfrage der leeren Warengruppen.");
    }
    const Ergebnis kandidaten = umg.db.Abfrage(abfrage);
    IdListe leer;
    for (std::size_t i = 0; i < kandidaten.Anzahl(); ++i) {
        // A row counting 0 articles is collected: for rows (12, 0) and (13, 4), only 12 goes into
        // the list.
        if (kandidaten.Zahl(i, "Artikel") == 0) leer.push_back(kandidaten.Zahl(i, "categories_id"));
    }
    if (leer.empty()) return;

    const std::string in = " WHERE categories_id IN (" + VerbindeIds(leer, ", ") + ")";
    // A refused statement (osCommerce has no categories_status to deactivate) is
    // logged here: the upload around it must still reach its end and "Letzter Upload".
    try {
        if (wert == 1) {
            // The category rows go first and their descriptions second. If the second statement
            // fails, the catch below logs it, but the first deletion has already taken effect.
            umg.db.Ausfuehren("DELETE FROM " + umg.Tabelle("categories") + in);
            umg.db.Ausfuehren("DELETE FROM " + umg.Tabelle("categories_description") + in);
        } else {
            umg.db.Ausfuehren("UPDATE " + umg.Tabelle("categories") + " SET categories_status=0" + in);
        }
    } catch (const DatenbankFehler& e) {
        umg.log.Fehler(wert == 1 ? "Leere Warengruppen konnten nicht gelöscht werden"
                                 : "Leere Warengruppen konnten nicht deaktiviert werden");
        umg.log.Zeile(std::string("    Meldung : ") + e.what());
    }
}

}  // namespace kolma
