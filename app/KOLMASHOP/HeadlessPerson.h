#pragma once
// The person when nobody is there (no display, or KOLMASHOP_HEADLESS=1): every
// message and question goes to standard error as one line "<Art>: <text>" in
// UTF-8 (line breaks shown as \r\n), every question takes its safe default, and
// the progress appears at most once per percent. A run never waits.

#include <cstdio>

#include "app/KOLMASHOP/Lauf.h"
#include "core/Rueckfrage.h"
#include "orders/AdrDruckRueckfrage.h"

namespace kolma {

class HeadlessPerson : public Rueckfrage, public AdrDruckRueckfrage {
  public:
    explicit HeadlessPerson(std::FILE* aus = stderr) : aus_(aus) {}

    bool IstInteraktiv() const override { return false; }
    void Meldung(Meldungsart art, std::string_view text) override;
    bool FrageJaNein(std::string_view text, bool sichereAntwort) override;
    bool Anmeldung(Anmeldedaten& daten) override;
    std::optional<std::string> WaehleShop(const std::vector<std::string>& shops) override;
    std::unique_ptr<FortschrittAnzeige> ErzeugeFortschrittAnzeige() override;
    void ZeigeSqlWarten(bool) override {}
    void SetzeWarteCursor(bool) override {}
    void Signalton() override {}
    void Arbeite() override {}
    // The label dialog is answered with "Schließen"; one line tells how many addresses wait.
    bool ZeigeAdrDruck(AdrDruck& druck) override;

    // One line "<Art>: <text>" (text cp1252, written as UTF-8).
    void Zeile(std::string_view art, std::string_view text);

  private:
    std::FILE* aus_;
};

// The end of a run without a person: every step that failed or logged errors
// with its cause, then the result; after an argument error the usage text.
void MeldeSchluss(HeadlessPerson& person, const LaufErgebnis& r);

}  // namespace kolma
