#pragma once
// A preview of a label template inside a window (the designer, the setup
// dialog's "Druck" page): the pages of the template over given rows, with zoom.

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>
#include <memory>
#include <vector>

#include "orders/AbwAdrTable.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

class TEtikettenAnsicht : public QWidget {
    Q_OBJECT
  public:
    explicit TEtikettenAnsicht(QWidget* parent = nullptr);
    ~TEtikettenAnsicht() override;

    // Shows `vorlage` over `zeilen`; `rahmen` outlines the labels.
    void Zeige(const EtikettenVorlage& vorlage, std::vector<AbwAdresse> zeilen, bool rahmen = true);
    // An empty page (no template).
    void Leere();

    // Zoom as a factor (1 = 100 %); setting it leaves "fit to width".
    double Zoom() const;
    void SetzeZoom(double faktor);
    int Seiten() const;

    QPrintPreviewWidget* Vorschau = nullptr;

  private:
    std::unique_ptr<QPrinter> drucker_;  // outlives Vorschau, which paints on it
    EtikettenVorlage vorlage_;
    std::vector<AbwAdresse> zeilen_;
    bool rahmen_ = true;
    bool leer_ = true;
};

}  // namespace kolma
