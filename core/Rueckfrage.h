#pragma once
// The seam between a run and the person in front of it. The engine never shows
// anything itself: every message box, question, dialog and the progress display
// go through this interface. Implementations: the Qt windows, the headless
// writer on standard error (safe defaults, no waiting), and a scripted person in tests.
// Dialogs that belong to one subsystem (the inactive articles, the address
// labels) are that subsystem's own interfaces beside this one
// (upload/ArtikelListeRueckfrage.h, orders/AdrDruckRueckfrage.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Fortschritt.h"

namespace kolma {

enum class Meldungsart { Information, Warnung, Fehler };
enum class Antwort { Ja, Nein, Abbrechen };

// Login data of the database login dialog ("Anmeldung").
struct Anmeldedaten {
    std::string server;
    std::string benutzer;
    std::string passwort;
    std::string datenbank;
    unsigned port = 3306;
};

class Rueckfrage {
  public:
    virtual ~Rueckfrage() = default;

    // Whether a person answers (false: headless, answers are the safe defaults).
    virtual bool IstInteraktiv() const = 0;

    // Message box with the button OK. Texts are cp1252 and may hold "\r\n".
    virtual void Meldung(Meldungsart art, std::string_view text) = 0;
    // Yes/No question; `sichereAntwort` is what is taken without a person
    // (No for anything destructive). Returns true for Yes.
    virtual bool FrageJaNein(std::string_view text, bool sichereAntwort) = 0;
    // The same, but Enter presses Yes (a question whose usual answer is Yes);
    // without a person the answer is still `sichereAntwort`.
    virtual bool FrageJaNeinVorgabeJa(std::string_view text, bool sichereAntwort) {
        return FrageJaNein(text, sichereAntwort);
    }
    // Yes, No or Cancel, with Yes under Enter (save the changes before closing?).
    // Where a person cannot answer it is a Yes/No question with No as the safe answer.
    virtual Antwort FrageJaNeinAbbrechen(std::string_view text) {
        return FrageJaNein(text, false) ? Antwort::Ja : Antwort::Nein;
    }
    // The database login dialog; false when cancelled.
    virtual bool Anmeldung(Anmeldedaten& daten) = 0;
    // The shop selection dialog; empty when cancelled.
    virtual std::optional<std::string> WaehleShop(const std::vector<std::string>& shops) = 0;

    // The display of the progress window.
    virtual std::unique_ptr<FortschrittAnzeige> ErzeugeFortschrittAnzeige() = 0;
    // The wait window while the upload script runs.
    virtual void ZeigeSqlWarten(bool sichtbar) = 0;
    // The hourglass cursor.
    virtual void SetzeWarteCursor(bool an) = 0;
    // The system beep.
    virtual void Signalton() = 0;
    // Let the window system run once.
    virtual void Arbeite() = 0;
};

}  // namespace kolma
