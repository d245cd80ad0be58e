#pragma once
// The files KOLMA imports from the import folder: customer addresses (.ADR),
// order lines (.BES) and the customer list (.ADL). Comma-separated cp1252
// lines with CR LF, no quoting; so that a value can never shift the fields of
// its record, a comma inside a value is written as the look-alike 0x82 and CR
// and LF as blanks. Every file replaces its predecessor as a whole (temporary
// file + rename), so KOLMA never reads half a file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"

namespace kolma {

// The columns the customer address record reads (names of the order and customer tables).
struct Kundendaten {
    std::string kundennummer;  // customers_id
    std::string geschlecht;    // customers_gender
    std::string firma;         // customers_company
    std::string vorname;       // customers_firstname
    std::string nachname;      // customers_lastname
    std::string strasse;       // customers_street_address
    std::string plz;           // customers_postcode
    std::string ort;           // customers_city
    std::string vorort;        // customers_suburb
    std::string telefon;       // customers_telephone
    std::string email;         // customers_email_address
    std::optional<std::string>
        laenderkuerzel;  // countries_iso_code_2; NULL when the shop does not know the country
    std::string land;    // customers_country (the country's name)
};

// Reads the columns above by name, without regard to case, from row `zeile`;
// where a result has two columns of one name the first counts (the order's own
// columns come before those of the customer table). NULL reads as "".
Kundendaten KundendatenAus(const Ergebnis& ergebnis, std::size_t zeile);

// The customer address record: 17 fields, without the empty-field rule.
std::string Kundenadresse(const Kundendaten& kunde, std::string_view kennung);

// One position of an order; the texts as the database delivers them.
struct Position {
    std::string kundennummer;   // customers_id of the order
    std::string bestellnummer;  // orders_id
    std::string artikelnummer;  // products_model
    std::string menge;          // products_quantity
    std::string endpreis;       // final_price
    std::string steuer;         // products_tax (percent)
};
Position PositionAus(const Ergebnis& auftraege, std::size_t auftrag, const Ergebnis& positionen,
                     std::size_t position);

// "Setup"/"Shoppreise importieren" and "Setup"/"Finalpreis inkl Steuer".
struct Preiseinstellungen {
    bool shoppreise = false;
    bool finalpreisInklSteuer = true;
};

// Position line: customer, order, article, quantity [, net unit price with 4
// decimals, tax rate with 2 decimals]; without the empty-field rule.
std::string Positionszeile(const Position& position, const Preiseinstellungen& einstellungen);

// Whether the unit price would be the final price divided by a quantity of 0
// (or an unreadable one); Positionszeile then writes 0.0000.
bool PreisOhneMenge(const Position& position, const Preiseinstellungen& einstellungen);

// "Setup"/"Shoppreise importieren", "Versandkosten Artikel" and "Versandkosten Steuer".
struct Versandeinstellungen {
    bool shoppreise = false;
    std::string artikel;
    double steuer = 19;
};

// Shipping-cost line: customer, order, the shipping article, 1 [, the shipping
// row's value with 2 decimals, the shipping tax rate with 2 decimals].
std::string Versandkostenzeile(std::string_view kundennummer, std::string_view bestellnummer,
                               std::string_view wert, const Versandeinstellungen& einstellungen);

// Empty-field rule: every empty field between two separators becomes 0xA0; an
// empty first or last field stays empty.
std::string FuelleLeereFelder(std::string_view zeile);

// A value made safe for a field: "," -> 0x82, CR and LF -> blank.
std::string Feldtext(std::string_view wert);

// Writes <importOrdner>/<laufname><endung> (".ADR", ".BES", ".ADL"): one line per
// entry, each with CR LF; an empty list gives an empty file. An existing file of
// that name in other letter case is the one replaced. Throws std::runtime_error.
void SchreibeImportdatei(const fs::path& importOrdner, std::string_view laufname, std::string_view endung,
                         const std::vector<std::string>& zeilen);

// What an order download collects over all its passes, written at its end.
class Auftragsimport {
  public:
    // The address record of an order, with the empty-field rule; dropped when an
    // equal line (letters compared without regard to case) was collected before.
    // Returns whether the line was added.
    bool NimmAdresse(const Kundendaten& kunde, std::string_view kennung);
    // A position line, with the empty-field rule.
    void NimmPosition(const Position& position, const Preiseinstellungen& einstellungen);
    // A shipping-cost line (no empty-field rule).
    void NimmVersandkosten(std::string_view kundennummer, std::string_view bestellnummer,
                           std::string_view wert, const Versandeinstellungen& einstellungen);

    const std::vector<std::string>& Adresszeilen() const { return adressen_; }
    const std::vector<std::string>& Bestellzeilen() const { return bestellungen_; }

    // Writes <laufname>.ADR and <laufname>.BES into the import folder, both also
    // when empty. Both are written out before either replaces its predecessor;
    // a failure throws std::runtime_error.
    void Schreibe(const fs::path& importOrdner, std::string_view laufname);
    // Whether Schreibe has written the files of this download.
    bool Geschrieben() const { return geschrieben_; }

  private:
    std::vector<std::string> adressen_;
    std::unordered_set<std::string> adressenKlein_;
    std::vector<std::string> bestellungen_;
    bool geschrieben_ = false;
};

}  // namespace kolma
