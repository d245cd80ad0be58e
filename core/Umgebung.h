#pragma once
// What every action of a transfer run needs: folders, the current shop's
// settings file, the run's log, the person, the database connection, the
// progress display and the lookup lists. Owned by the program's data module
// (TDMod); actions receive it by reference.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/Fortschritt.h"
#include "core/MyCon.h"
#include "core/Rueckfrage.h"
#include "core/Shopprofil.h"
#include "core/Spaltenkunde.h"
#include "core/TransferLog.h"

namespace kolma {

// A lookup list: pairs name -> identifier, searched by name without regard to case.
struct NameId {
    std::string name;
    long long id = 0;
};
using Liste = std::vector<NameId>;
std::optional<long long> SucheInListe(const Liste& liste, std::string_view name);

// A run that lost its shop lock (its lock connection ended) stops the step it
// is in before writing anything more: another run may be working on the shop.
class SperreVerloren : public std::runtime_error {
  public:
    SperreVerloren();
};

// How a step of a run ended; the run driver shows it in the step's progress row.
enum class Schrittausgang { Fertig, Fehler };

// Thrown at a safe point of a run when a stop was asked for from outside (the
// program ends: SIGTERM, Ctrl+C, the console closed). Not a std::exception on
// purpose: the guards of single articles, pictures or orders must not take it
// for their own failure; what a step has to put right on the way out it does
// in its catch (...), and the run driver ends the run.
struct LaufAbbruch {};

struct Umgebung {
    Umgebung(fs::path programmOrdner, TransferLog& log, Rueckfrage& person, MyCon& db)
        : programmOrdner(std::move(programmOrdner)), log(log), person(person), db(db) {}

    fs::path programmOrdner;  // folder of the program files, Webshops/, Log/, KOLMASHOP.SQL
    fs::path kolmaOrdner;     // KOLMA's folder (artikel.dbf, WEBEXP, WEBIMP, WEBBILD, HTML)
    fs::path exportOrdner;    // KOLMA folder + WEBEXP
    fs::path importOrdner;    // KOLMA folder + WEBIMP
    std::string programmVersion = "2.2.1.0";
    std::vector<std::string> argumente;  // the command line as given (cp1252)
    bool still = false;                  // mode letter S
    Shopprofil shop;                     // the chosen shop, read once when it is chosen

    TransferLog& log;
    Rueckfrage& person;
    MyCon& db;
    std::unique_ptr<Fortschritt> fortschritt;  // the progress window of a run; may be absent

    // Set by the upload when the inactive-article step must neither delete nor
    // deactivate in this run (the upload did not complete, its input is in
    // doubt): the reason that step logs.
    std::optional<std::string> inaktiveSperre;
    // The shop's articles (products_id) that this run's transfer file delivers,
    // filled by the upload: the inactive-article step never deletes one of them.
    std::unordered_set<long long> gelieferteArtikel;

    // Whether the run still holds the shop lock of the step now running; set
    // by the run driver for the step (empty: the step works under no lock).
    std::function<bool()> haeltSperre;
    // Before a step writes files, moves orders or deletes: throws
    // SperreVerloren when the run no longer holds its shop lock.
    void PruefeSperre() const {
        if (haeltSperre && !haeltSperre()) throw SperreVerloren();
    }

    // Set by the run driver with haeltSperre: tells the shop locks the run
    // holds that it makes progress (which keeps them alive) and whether the
    // step's lock is still held, as far as known without asking the server
    // (it is asked after a long silence only).
    std::function<bool()> lebenszeichen;
    // The run makes progress; the answer is for PruefeAbbruch.
    bool MeldeLeben() const { return !lebenszeichen || lebenszeichen(); }

    // Whether a stop was asked for from outside; the program sets it, tests
    // may. Empty: nobody can ask.
    std::function<bool()> abbruchAbfrage;
    bool AbbruchGewuenscht() const { return abbruchAbfrage && abbruchAbfrage(); }
    // A safe point: throws SperreVerloren when the run is known to have lost
    // the step's shop lock (no round trip to the server), LaufAbbruch when a
    // stop was asked for.
    void PruefeAbbruch() const {
        if (!MeldeLeben()) throw SperreVerloren();
        if (AbbruchGewuenscht()) throw LaufAbbruch{};
    }

    Liste sprachen;             // languages: name -> languages_id, ascending id
    Liste vpe;                  // packaging units: name -> products_vpe_id
    Spaltenkunde spaltenkunde;  // what the shop's columns take, asked once per connection

    IniDatei Einstellungen() const { return shop.Einstellungen(); }
    bool IstXtc() const { return shop.IstXtc(); }
    // Every table name goes through here: prefix + name.
    std::string Tabelle(std::string_view name) const { return shop.prefix + std::string(name); }

    // Progress operations that do nothing when there is no progress window;
    // each is a sign of the run's progress.
    void SetzeZeile(Schritt s, Zeilenstatus z) {
        MeldeLeben();
        if (fortschritt) fortschritt->SetzeZeile(s, z);
    }
    void StarteZaehlung(long long n) {
        MeldeLeben();
        if (fortschritt) fortschritt->StarteZaehlung(n);
    }
    void ZaehleEins(std::string_view text) {
        MeldeLeben();
        if (fortschritt) fortschritt->ZaehleEins(text);
    }
    void ZaehlungFertig(std::string_view text) {
        MeldeLeben();
        if (fortschritt) fortschritt->ZaehlungFertig(text);
    }
};

}  // namespace kolma
