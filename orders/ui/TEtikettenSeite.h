#pragma once
// The label templates as the setup dialog's page "Druck" shows them: the list
// of templates, a preview of the chosen one over the demonstration addresses
// with its zoom, and the buttons new, edit and delete.

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <string>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "orders/ui/Etikettenaktionen.h"
#include "orders/ui/TEtikettenAnsicht.h"

namespace kolma {

class TEtikettenSeite : public QWidget {
    Q_OBJECT
  public:
    // `designer` opens the designer (StandardDesigner when empty).
    TEtikettenSeite(fs::path programmOrdner, Rueckfrage& person, DesignerOeffner designer = {},
                    QWidget* parent = nullptr);

    // Each time the page is shown: the list again, keeping the position chosen;
    // the first template is chosen and shown when none was.
    void Gezeigt();
    // The chosen template in the preview; an empty page when there is none.
    void ZeigeVorlage();
    std::string GewaehlteVorlage() const;

    QListWidget* VorlagenListe = nullptr;
    TEtikettenAnsicht* Ansicht = nullptr;
    QSpinBox* ZoomSpin = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;

  private:
    void FuelleListe();
    void Neu();
    void Bearbeiten();
    void Loeschen();

    fs::path programmOrdner_;
    Rueckfrage& person_;
    DesignerOeffner designer_;
};

}  // namespace kolma
