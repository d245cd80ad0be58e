#pragma once
// The articles of an upload, prepared in groups so that a far-away shop server
// costs a few round trips per group instead of one per new article.
//
// A group goes through the steps of an article one step at a time: its
// manufacturer, its values and packaging unit, its own row, its category, its
// texts and prices. Within a step, every article of the group that needs a new
// row (a manufacturer, an article, a category; in MySQL 4 mode the count
// queries) puts its statement into one batch (Sofortstapel), in article order,
// so every table receives its rows in the order of the articles and the
// identifiers come out as they would one article at a time. The batch runs,
// each statement with its own outcome; an article whose statement failed fails
// exactly as it would alone (error lines, its status put back, next article),
// and the articles behind it whose statements did not run are planned again
// with what is now known. An article that needs a row another article of the
// batch is creating waits for that outcome (a category below a new one refers
// to it through a session variable instead).
//
// Log lines, upload script lines and price blocks of each article are kept
// until the article is complete and every article before it is written; then
// they are written, so the log and the script read as if the articles had been
// handled one after the other, and a killed run loses only the lines of the
// articles still in flight. An article is complete once its category is known
// (texts and prices need no server then; in MySQL 4 mode after its count queries).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Umgebung.h"
#include "core/Zeit.h"
#include "upload/Artikelsuche.h"
#include "upload/Beschreibung.h"
#include "upload/HerstellerVpe.h"
#include "upload/Preise.h"
#include "upload/Preisspalte.h"
#include "upload/Shopstand.h"
#include "upload/Sofortstapel.h"
#include "upload/Spaltenlayout.h"
#include "upload/Transferdatei.h"
#include "upload/UploadEinstellungen.h"
#include "upload/UploadScript.h"
#include "upload/Warengruppen.h"

namespace kolma {

// What the articles of one upload share.
struct Artikelkontext {
    Umgebung& umg;
    const UploadEinstellungen& e;
    Uhr uhr;
    std::string zeit;  // modification time of the run
    bool abziehen = false;
    int spalten = 0;
    bool mitStueckpreis = false;
    std::size_t modelllaenge = 12;
    bool mysql4 = false;
    Spalte preisspalte = Spalte::Netto;
    Artikelsuche& suche;
    Warengruppen& warengruppen;
    HerstellerListe& hersteller;
    Namensindex& vpe;
    const Preisvorgaben& preise;
    Preisbloecke& preisbloecke;
    UploadScript& script;
    // products_status of the shop's articles before the upload, where it was not 3
    const std::unordered_map<long long, long long>& vorherigerStatus;
    // the shop's products_price column; empty: prices are not checked against it
    std::optional<Dezimalspalte> preisdefinition = std::nullopt;
    // "Nur Änderungen": the shop's articles as they are; only what differs is
    // written. Empty: every statement is written.
    Shopstand* stand = nullptr;
};

class Artikelgruppe {
  public:
    explicit Artikelgruppe(Artikelkontext& k, std::size_t groesse = 1000);
    ~Artikelgruppe();
    Artikelgruppe(const Artikelgruppe&) = delete;
    Artikelgruppe& operator=(const Artikelgruppe&) = delete;

    // Takes the next article of the file; a full group is handled at once.
    void Nimm(Artikelsatz satz);
    // Handles the articles taken and not yet handled.
    void Ende();

    // Round trips of the batches so far.
    std::size_t Rundreisen() const { return stapel_.Rundreisen(); }
    // Articles that needed no statement (only with a Shopstand); their lines are not logged.
    std::size_t Unveraendert() const { return unveraendert_; }

  private:
    struct Artikel;
    using Plan = bool (Artikelgruppe::*)(Artikel&);

    void Bearbeite();
    void Schritt(Plan plane, Plan loese);
    bool Versuche(Artikel& a, Plan schritt);
    void Scheitere(Artikel& a, const std::string& meldung);
    void Gescheitert(Artikel& a);
    void Schreibe(Artikel& a);
    void SchreibeEntschiedene();
    bool Vollende(Artikel& a);

    bool PlaneHersteller(Artikel& a);
    bool LoeseHersteller(Artikel& a);
    bool NimmHersteller(Artikel& a, const std::string& roh);
    bool Werte(Artikel& a);
    bool PlaneArtikel(Artikel& a);
    bool LoeseArtikel(Artikel& a);
    bool PlaneWarengruppe(Artikel& a);
    bool LoeseWarengruppe(Artikel& a);
    bool PlaneTexte(Artikel& a);
    bool LoeseTexte(Artikel& a);
    const Shopartikel* FindeArtikel(const Artikel& a) const;
    void Aktualisiere(Artikel& a, const Shopartikel& gefunden);
    void Zuordnung(Artikel& a);
    void Preise(Artikel& a);
    void PruefePreise(const Artikel& a) const;

    Artikelkontext& k_;
    std::size_t groesse_;
    std::vector<std::unique_ptr<Artikel>> artikel_;
    std::size_t geschrieben_ = 0;  // articles at the front whose lines are written
    Sofortstapel stapel_;
    std::vector<Logeintrag> verbindung_;  // the connection's lines while a batch ran
    // rows the current batch is creating: name, number or path (lower case
    // where the lookup ignores case) -> number of the creating statement
    std::unordered_map<std::string, std::size_t> neueHersteller_;
    std::unordered_map<std::string, std::size_t> neueArtikel_;
    std::unordered_map<std::string, std::size_t> neueWarengruppen_;
    std::unordered_set<std::string> herstellerGewarnt_;  // lower case
    std::size_t unveraendert_ = 0;
    std::optional<HtmlOrdner> html_;  // with "HTML-Langtexte"
};

}  // namespace kolma
