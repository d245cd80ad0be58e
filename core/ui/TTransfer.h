#pragma once
// The progress window of a transfer run: step list with row states, the
// current item, the bar and the counter. It only shows; it takes no input.

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QWidget>

#include "core/Fortschritt.h"

namespace kolma {

class Drehkreis;

class TTransfer : public QWidget, public FortschrittAnzeige {
    Q_OBJECT
  public:
    explicit TTransfer(QWidget* parent = nullptr);

    void Zeige(const FortschrittStand& stand) override;
    void ZeileGeaendert(const FortschrittStand& stand, Schritt s) override;
    void ZaehlerGeaendert(const FortschrittStand& stand) override;

    // For tests: what a person sees.
    QLabel* TitelRLabel = nullptr;
    QLabel* MySQL4Label = nullptr;
    QListWidget* PosLB = nullptr;
    QLabel* PosLabel = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* ProzentLabel = nullptr;
    // Row state as shown (the image of the row).
    Zeilenstatus ZeilenZustand(int zeile) const;

  private:
    Drehkreis* drehkreis_ = nullptr;
};

}  // namespace kolma
