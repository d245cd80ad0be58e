#pragma once
// The preview of a label printing: Qt's print preview (print, page setup, zoom,
// pages) with an export of the labels into a PDF file.

#include <QAction>
#include <QPrintPreviewDialog>
#include <vector>

#include "orders/AbwAdrTable.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

class TEtikettenVorschau : public QPrintPreviewDialog {
    Q_OBJECT
  public:
    TEtikettenVorschau(EtikettenVorlage vorlage, std::vector<AbwAdresse> zeilen, QWidget* parent = nullptr);

    // Writes the labels into `datei`; an error box when it cannot.
    bool ExportierePdf(const QString& datei);

    QAction* PdfAction = nullptr;  // "PDF exportieren" in the tool bar

    // Opens at the width of the page, in most of the screen: the whole page at
    // once is too small to read.
    void setVisible(bool sichtbar) override;

  private:
    void FrageUndExportiere();

    bool gezeigt_ = false;
    EtikettenVorlage vorlage_;
    std::vector<AbwAdresse> zeilen_;
};

}  // namespace kolma
