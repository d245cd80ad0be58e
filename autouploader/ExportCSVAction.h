#pragma once
// The autouploader's timer action: check the schedule, export the article
// table when a shop is due, and start KOLMASHOP for every due shop in turn.

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "autouploader/ArtikelExport.h"
#include "autouploader/AuLog.h"
#include "autouploader/AuOrdner.h"
#include "autouploader/AuUebersicht.h"
#include "autouploader/Fehlversuche.h"
#include "autouploader/ProgrammStarter.h"
#include "core/Zeit.h"

namespace kolma {

// What the action shows: the tray program's icon, progress window and timer,
// or nothing at all without a desktop.
class AuAnzeige {
  public:
    virtual ~AuAnzeige() = default;
    virtual void SetzeTimer(bool an) = 0;
    // 0 idle, 1 checking and exporting, 2 KOLMASHOP running.
    virtual void SetzeTrayBild(int bild) = 0;
    // The menu choice "Dialog bei Übertragung".
    virtual bool DialogBeiUebertragung() const = 0;
    virtual void ZeigeFortschritt() = 0;
    virtual void VerbergeFortschritt() = 0;
    virtual void SetzeFortschritt(long long position, long long maximum, std::string_view text) = 0;
    // Let the message queue run.
    virtual void Arbeite() = 0;
    // The program's general error message.
    virtual void Fehlermeldung(std::string_view text) = 0;
};

// How a timer tick ended.
enum class Tickausgang {
    NichtsFaellig,    // no shop was due (or every due shop waits after a failure)
    Erfolg,           // exported, and every KOLMASHOP started ended with exit code 0
    KolmashopFehler,  // a KOLMASHOP ended with errors, ran too long or could not be started
    ZeitplanFehler,   // a shop's schedule could not be read: that shop was left out, the others ran
    ExportFehler      // the export failed: no KOLMASHOP was started
};

class ExportCSVAction {
  public:
    ExportCSVAction(AuOrdner ordner, ProgrammStarter& starter, AuAnzeige& anzeige, AuLog& log,
                    Uhr uhr = JetztLokal);

    // One timer tick. Never throws; whatever happens, the timer is switched on
    // again, the icon goes back to idle and the progress window is hidden.
    Tickausgang Ausfuehren();

    // An end request: no further KOLMASHOP is started; the running one is waited for.
    void FordereEndeAn() { endeAngefordert_ = true; }
    // An additional source of end requests (signals without a desktop).
    void SetzeEndeAbfrage(std::function<bool()> abfrage) { endeAbfrage_ = std::move(abfrage); }
    bool EndeAngefordert() const { return endeAngefordert_ || (endeAbfrage_ && endeAbfrage_()); }
    bool Laeuft() const { return laeuft_; }
    // Asked at the start of every check: a text says why nothing may be done
    // (another autouploader holds one of the folders); it is reported once.
    void SetzeVorpruefung(std::function<std::string()> pruefung) { vorpruefung_ = std::move(pruefung); }

    const AuOrdner& Ordner() const { return ordner_; }
    // The KOLMASHOP runs started since the program started, the newest last (at most 20).
    const std::vector<AuLauf>& LetzteLaeufe() const { return laeufe_; }

    // How the action waits before it reads an incomplete table again; by
    // default it sleeps and lets the message queue run.
    using Warten = std::function<void(std::chrono::milliseconds)>;
    void SetzeWarten(Warten warten) { warten_ = std::move(warten); }

  private:
    void Pruefe();
    // The export, read again while the table is not whole; empty when it was
    // refused (the error is in the log).
    std::optional<ExportErgebnis> Exportiere(const AuGrenzen& grenzen);
    // An error that would come again at every check: logged and shown once
    // until a check passes without it.
    void MeldeEinmal(std::string& zuletzt, const std::string& text);
    void StarteShops(const std::vector<std::string>& faellig, const std::string& exportname,
                     const AuGrenzen& grenzen);
    // The tick failed this way (a failed KOLMASHOP is kept as the outcome).
    void Misslungen(Tickausgang ausgang);
    // A shop whose KOLMASHOP failed: it waits, and the first failure of a row is an error in the log.
    void Fehlgeschlagen(const std::string& shop);

    AuOrdner ordner_;
    ProgrammStarter& starter_;
    AuAnzeige& anzeige_;
    AuLog& log_;
    Uhr uhr_;
    bool endeAngefordert_ = false;
    std::function<bool()> endeAbfrage_;
    bool laeuft_ = false;
    Tickausgang ausgang_ = Tickausgang::NichtsFaellig;
    Warten warten_;
    Fehlversuche fehlversuche_;
    std::set<std::string> gemeldeteZeitplanFehler_;
    std::function<std::string()> vorpruefung_;
    std::string letzterVorpruefungsFehler_;
    std::string letzterExportFehler_;
    std::set<std::string> gemeldeteWarnungen_;
    std::vector<AuLauf> laeufe_;
};

}  // namespace kolma
