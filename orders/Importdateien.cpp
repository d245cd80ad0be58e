#include "orders/Importdateien.h"

#include "core/Text.h"
#include "orders/Zahltext.h"

namespace kolma {

// The import files hold customers' names and addresses: readable by the owner only.
constexpr fs::perms kNurBesitzer = fs::perms::owner_read | fs::perms::owner_write;

namespace {

constexpr char kLeerfeld = '\xA0';     // no-break space
constexpr char kErsatzKomma = '\x82';  // single low quotation mark, looks like a comma

// Joins the fields with ",", each made safe by Feldtext.
std::string Verbinde(std::initializer_list<std::string_view> felder) {
    std::string zeile;
    bool erstes = true;
    for (const auto f : felder) {
        if (!erstes) zeile += ',';
        erstes = false;
        zeile += Feldtext(f);
    }
    return zeile;
}

std::string Text(const Ergebnis& e, std::size_t zeile, std::string_view spalte) {
    return e.Text(zeile, spalte);
}

}  // namespace

std::string Feldtext(std::string_view wert) {
    std::string r(wert);
    for (char& c : r) {
        if (c == ',') c = kErsatzKomma;
        if (c == '\r' || c == '\n') c = ' ';
    }
    return r;
}

std::string FuelleLeereFelder(std::string_view zeile) {
    const std::string ersatz = std::string(",") + kLeerfeld + ",";
    // One pass fills every second field of a run of empty fields; the second fills the rest.
    return ErsetzeAlle(ErsetzeAlle(zeile, ",,", ersatz), ",,", ersatz);
}

Kundendaten KundendatenAus(const Ergebnis& e, std::size_t zeile) {
    Kundendaten k;
    k.kundennummer = Text(e, zeile, "customers_id");
    k.geschlecht = Text(e, zeile, "customers_gender");
    k.firma = Text(e, zeile, "customers_company");
    k.vorname = Text(e, zeile, "customers_firstname");
    k.nachname = Text(e, zeile, "customers_lastname");
    k.strasse = Text(e, zeile, "customers_street_address");
    k.plz = Text(e, zeile, "customers_postcode");
    k.ort = Text(e, zeile, "customers_city");
    k.vorort = Text(e, zeile, "customers_suburb");
    k.telefon = Text(e, zeile, "customers_telephone");
    k.email = Text(e, zeile, "customers_email_address");
    k.laenderkuerzel = e.Feld(zeile, "countries_iso_code_2");
    k.land = Text(e, zeile, "customers_country");
    return k;
}

std::string Kundenadresse(const Kundendaten& k, std::string_view kennung) {
    const bool istFirma = !k.firma.empty();
    const std::string anrede = istFirma ? "Firma" : (Klein(k.geschlecht) == "m" ? "Herr" : "Frau");
    const std::string ort = Trimme(k.ort + " " + k.vorort);
    const std::string kontakt = istFirma ? k.vorname + " " + k.nachname : std::string();
    const std::string& land = k.laenderkuerzel ? *k.laenderkuerzel : k.land;
    return Verbinde({k.kundennummer, anrede, kennung,
                     istFirma ? std::string_view() : std::string_view(k.vorname),
                     istFirma ? std::string_view(k.firma) : std::string_view(k.nachname), kontakt, "",
                     k.strasse, k.plz, ort, k.telefon, k.email, "", "", "", "", land});
}

Position PositionAus(const Ergebnis& auftraege, std::size_t auftrag, const Ergebnis& positionen,
                     std::size_t position) {
    Position p;
    p.kundennummer = Text(auftraege, auftrag, "customers_id");
    p.bestellnummer = Text(auftraege, auftrag, "orders_id");
    p.artikelnummer = Text(positionen, position, "products_model");
    p.menge = Text(positionen, position, "products_quantity");
    p.endpreis = Text(positionen, position, "final_price");
    p.steuer = Text(positionen, position, "products_tax");
    return p;
}

bool PreisOhneMenge(const Position& p, const Preiseinstellungen& e) {
    return e.shoppreise && e.finalpreisInklSteuer && LeseDbZahl(p.menge).value_or(0) == 0;
}

std::string Positionszeile(const Position& p, const Preiseinstellungen& e) {
    if (!e.shoppreise) return Verbinde({p.kundennummer, p.bestellnummer, p.artikelnummer, p.menge});
    const double endpreis = LeseDbZahl(p.endpreis).value_or(0);
    const double steuer = LeseDbZahl(p.steuer).value_or(0);
    double preis = endpreis;
    if (PreisOhneMenge(p, e)) {
        preis = 0;  // nothing to divide the line price by; the download warns about the order
    } else if (e.finalpreisInklSteuer) {
        preis = preis / LeseDbZahl(p.menge).value_or(0) / (1 + steuer / 100);
    }
    return Verbinde({p.kundennummer, p.bestellnummer, p.artikelnummer, p.menge,
                     FestkommaText(preis, 4, Rundung::HalbZurGeraden),
                     FestkommaText(steuer, 2, Rundung::HalbWegVonNull)});
}

std::string Versandkostenzeile(std::string_view kundennummer, std::string_view bestellnummer,
                               std::string_view wert, const Versandeinstellungen& e) {
    if (!e.shoppreise) return Verbinde({kundennummer, bestellnummer, e.artikel, "1"});
    const std::string viertel = FestkommaText(LeseDbZahl(wert).value_or(0), 4, Rundung::HalbZurGeraden);
    return Verbinde({kundennummer, bestellnummer, e.artikel, "1",
                     FestkommaText(viertel, 2, Rundung::HalbWegVonNull),
                     FestkommaText(e.steuer, 2, Rundung::HalbWegVonNull)});
}

void SchreibeImportdatei(const fs::path& importOrdner, std::string_view laufname, std::string_view endung,
                         const std::vector<std::string>& zeilen) {
    AtomareDatei datei(FindeOhneGross(importOrdner, std::string(laufname) + std::string(endung)),
                       kNurBesitzer);
    for (const auto& z : zeilen) datei.SchreibeZeile(z);
    datei.Abschliessen();
}

bool Auftragsimport::NimmAdresse(const Kundendaten& kunde, std::string_view kennung) {
    std::string zeile = FuelleLeereFelder(Kundenadresse(kunde, kennung));
    if (!adressenKlein_.insert(Klein(zeile)).second) return false;
    adressen_.push_back(std::move(zeile));
    return true;
}

void Auftragsimport::NimmPosition(const Position& position, const Preiseinstellungen& einstellungen) {
    bestellungen_.push_back(FuelleLeereFelder(Positionszeile(position, einstellungen)));
}

void Auftragsimport::NimmVersandkosten(std::string_view kundennummer, std::string_view bestellnummer,
                                       std::string_view wert, const Versandeinstellungen& einstellungen) {
    bestellungen_.push_back(Versandkostenzeile(kundennummer, bestellnummer, wert, einstellungen));
}

void Auftragsimport::Schreibe(const fs::path& importOrdner, std::string_view laufname) {
    const std::string name(laufname);
    AtomareDatei adr(FindeOhneGross(importOrdner, name + ".ADR"), kNurBesitzer);
    AtomareDatei bes(FindeOhneGross(importOrdner, name + ".BES"), kNurBesitzer);
    for (const auto& z : adressen_) adr.SchreibeZeile(z);
    for (const auto& z : bestellungen_) bes.SchreibeZeile(z);
    adr.Abschliessen();
    bes.Abschliessen();
    geschrieben_ = true;
}

}  // namespace kolma
