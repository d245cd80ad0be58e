#pragma once
// "Abweichende Adressen drucken": the label dialog of DruckeAdrAction. Created
// once and shown modally again and again; "Beginnen bei Etikett :" keeps its
// value between showings. The rules behind it are the engine's (orders/AdrDruck.h).

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <string>

#include "orders/AdrDruck.h"
#include "orders/ui/Etikettenaktionen.h"
#include "orders/ui/TEtikettenVorschau.h"

namespace kolma {

class TAdrDruckDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TAdrDruckDlg(QWidget* parent = nullptr);

    // Shows the dialog over `druck`; true when it was closed with "Drucken".
    bool Zeige(AdrDruck& druck);

    // The template name shown (empty when none) and the first label to print.
    std::string GezeigteVorlage() const;
    int BeginnenBei() const { return StartEdit->value(); }

    // The designer for "&Neu" and "Bearbeiten"; empty: the real one.
    DesignerOeffner designer;

    QLabel* InfoLabel = nullptr;
    QComboBox* VorlagenBox = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QSpinBox* StartEdit = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* SchliessenBtn = nullptr;

  public slots:
    // Every way of closing remembers the template shown.
    void done(int ergebnis) override;

  private:
    // Refills the list; keeps `behalte` selected when it is still there, else the first entry.
    void FuelleListe(const std::string& behalte);
    void AktualisiereKnoepfe();
    DesignerOeffner Designer();

    AdrDruck* druck_ = nullptr;  // while shown
};

// DruckeAdrAction with windows: the dialog, and on "Drucken" the blank labels
// and the preview of the chosen template (shown by `zeige`, normally modally).
bool DruckeAdressen(TAdrDruckDlg& dialog, AdrDruck& druck, QWidget* eltern,
                    const std::function<void(TEtikettenVorschau&)>& zeige = {});

}  // namespace kolma
