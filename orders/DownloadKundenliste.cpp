/*
 * Builds the customer-list query, turns each result row into a Kundendaten record and each record
 * into one address line with the setup's Kennung, then writes all lines as one import file.
 * KundenlistenAbfrage must yield text before the action queries. The column names read in
 * KundendatenAusKundenliste include the two columns that this query appends to the template.
 */
#include "orders/DownloadKundenliste.h"

#include <stdexcept>
#include <vector>

#include "core/SQLStrings.h"

namespace kolma {

std::string KundenlistenAbfrage(Shoptyp shoptyp, std::string_view prefix) {
    // A shop type without a suffix gets no query; the action turns that empty text into a
    // DatenbankFehler.
    if (ShoptypSuffix(shoptyp).empty()) return {};
    // The osCommerce template serves every shop type that got past the suffix check.
    std::string sql = SQLStrings::Vorlage("kunden", Shoptyp::OsCommerce, prefix);
    // The record needs the e-mail address and, where the shop has no ISO code,
    // the country name; the template selects neither.
    const std::size_t from = sql.find("\r\nFROM");
    if (from == std::string::npos) throw std::logic_error("kunden_osc ohne FROM");
    const std::string p(prefix);
    // Inserting just before the CRLF ahead of FROM appends the two columns to the end of the
    // select list; with prefix "osc_" the first becomes osc_customers.customers_email_address.
    sql.insert(from,
               ",\r\n  " + p + "customers.customers_email_address,\r\n  " + p + "countries.countries_name");
    return sql;
}

Kundendaten KundendatenAusKundenliste(const Ergebnis& e, std::size_t zeile) {
    Kundendaten k;
    k.kundennummer = e.Text(zeile, "customers_id");
    k.geschlecht = e.Text(zeile, "entry_gender");
    k.firma = e.Text(zeile, "entry_company");
    k.vorname = e.Text(zeile, "entry_firstname");
    k.nachname = e.Text(zeile, "entry_lastname");
    k.strasse = e.Text(zeile, "entry_street_address");
    k.plz = e.Text(zeile, "entry_postcode");
    k.ort = e.Text(zeile, "entry_city");
    k.vorort = e.Text(zeile, "entry_suburb");
    k.telefon = e.Text(zeile, "customers_telephone");
    k.email = e.Text(zeile, "customers_email_address");
    k.laenderkuerzel = e.Feld(zeile, "countries_iso_code_2");
    k.land = e.Text(zeile, "countries_name");
    return k;
}

Schrittausgang DownloadKundenlisteAction(Umgebung& umg) {
    const std::string sql = KundenlistenAbfrage(umg.shop.typ, umg.shop.prefix);
    if (sql.empty()) throw DatenbankFehler("Die Abfrage der Kundenliste hat keinen Text", 0, false);
    const Ergebnis kunden = umg.db.Abfrage(sql);
    const std::string kennung = umg.Einstellungen().Lese(Schluessel::Setup::kKennung);
    std::vector<std::string> zeilen;
    // One line per row, in the order the database returned them; duplicate rows stay.
    zeilen.reserve(kunden.Anzahl());
    for (std::size_t i = 0; i < kunden.Anzahl(); ++i) {
        zeilen.push_back(Kundenadresse(KundendatenAusKundenliste(kunden, i), kennung));
    }
    SchreibeImportdatei(umg.importOrdner, umg.log.Laufname(), ".ADL", zeilen);
    return Schrittausgang::Fertig;
}

}  // namespace kolma
