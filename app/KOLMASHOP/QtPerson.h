#pragma once
// The person in front of the screen: real message boxes and dialogs. It
// composes the windows of every subsystem: the core's (login, shop choice,
// progress, waiting), the upload's inactive-article list and the orders'
// address labels.

#include <QPointer>

#include "core/Rueckfrage.h"
#include "core/ui/Dialoge.h"
#include "orders/AdrDruckRueckfrage.h"
#include "orders/ui/TAdrDruckDlg.h"
#include "upload/ArtikelListeRueckfrage.h"

namespace kolma {

class QtPerson : public Rueckfrage, public ArtikelListeRueckfrage, public AdrDruckRueckfrage {
  public:
    explicit QtPerson(QWidget* fenster = nullptr) : fenster_(fenster) {}
    void SetzeFenster(QWidget* fenster) { fenster_ = fenster; }

    bool IstInteraktiv() const override { return true; }
    void Meldung(Meldungsart art, std::string_view text) override;
    bool FrageJaNein(std::string_view text, bool sichereAntwort) override;
    bool FrageJaNeinVorgabeJa(std::string_view text, bool sichereAntwort) override;
    Antwort FrageJaNeinAbbrechen(std::string_view text) override;
    bool Anmeldung(Anmeldedaten& daten) override;
    std::optional<std::string> WaehleShop(const std::vector<std::string>& shops) override;
    std::unique_ptr<FortschrittAnzeige> ErzeugeFortschrittAnzeige() override;
    void ZeigeSqlWarten(bool sichtbar) override;
    void SetzeWarteCursor(bool an) override;
    void Signalton() override;
    void Arbeite() override;
    bool ZeigeArtikelListe(ArtikelListe& liste) override;
    bool ZeigeAdrDruck(AdrDruck& druck) override;

    // The window a message box belongs over: an open dialog (the label dialog,
    // the designer), else the active window, else the progress window while it
    // shows, else the result window. A box never pulls the result window over them.
    QWidget* FensterVorn() const;

  private:
    QPointer<QWidget> fenster_;
    QPointer<QWidget> fortschritt_;
    std::unique_ptr<TSQLWait> warten_;
    bool cursor_ = false;
    std::unique_ptr<TAdrDruckDlg> adrDruck_;  // made once; keeps "Beginnen bei Etikett :" between showings
};

}  // namespace kolma
