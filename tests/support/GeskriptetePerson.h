#pragma once
// A person for tests: answers come from queues, everything asked is recorded.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Rueckfrage.h"
#include "orders/AdrDruckRueckfrage.h"
#include "upload/ArtikelListeRueckfrage.h"

namespace kolma::test {

struct Aufzeichnung {
    std::string
        art;  // "Information", "Warnung", "Fehler", "Frage", "Anmeldung", "Shopauswahl", "SqlWarten", ...
    std::string text;
};

class GeskriptetePerson : public Rueckfrage, public ArtikelListeRueckfrage, public AdrDruckRueckfrage {
  public:
    bool IstInteraktiv() const override { return interaktiv; }
    void Meldung(Meldungsart art, std::string_view text) override;
    bool FrageJaNein(std::string_view text, bool sichereAntwort) override;
    // Recorded as "Frage"; answered from `dreiwege`, else as a Yes/No question.
    Antwort FrageJaNeinAbbrechen(std::string_view text) override;
    bool Anmeldung(Anmeldedaten& daten) override;
    std::optional<std::string> WaehleShop(const std::vector<std::string>& shops) override;
    std::unique_ptr<FortschrittAnzeige> ErzeugeFortschrittAnzeige() override;
    void ZeigeSqlWarten(bool sichtbar) override;
    void SetzeWarteCursor(bool) override {}
    void Signalton() override { ++signaltoene; }
    void Arbeite() override { ++arbeitet; }
    // Recorded as "ArtikelListe"; runs `artikelListe` when set (the test's use of the dialog).
    bool ZeigeArtikelListe(ArtikelListe& liste) override;
    // Recorded as "AdrDruck"; runs `adrDruck` when set, else closed with "Schließen".
    bool ZeigeAdrDruck(AdrDruck& druck) override;

    // Texts of the recorded entries of one kind.
    std::vector<std::string> Texte(const std::string& art) const;

    bool interaktiv = true;
    std::deque<bool> antworten;                           // for FrageJaNein; empty: the safe answer
    std::deque<Antwort> dreiwege;                         // for FrageJaNeinAbbrechen
    std::deque<std::optional<Anmeldedaten>> anmeldungen;  // empty: cancelled
    std::deque<std::optional<std::string>> shopwahl;      // empty: cancelled
    std::vector<Aufzeichnung> protokoll;
    std::vector<FortschrittStand> fortschritt;  // every state the display was shown
    int signaltoene = 0;
    int arbeitet = 0;
    std::function<bool(ArtikelListe&)> artikelListe;  // empty: closed without action
    std::function<bool(AdrDruck&)> adrDruck;          // empty: closed with "Schließen"
};

}  // namespace kolma::test
