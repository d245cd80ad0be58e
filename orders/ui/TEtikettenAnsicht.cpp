/*
 * Shows a label template over given rows in a QPrintPreviewWidget that paints on its own
 * PDF-format printer. Zeige and Leere store the template, rows and frame flag, set the printer up
 * for the template, and ask for a repaint. The paintRequested handler then draws with
 * DruckeEtiketten from the stored members. Zoom and page count are passed through to the preview
 * widget.
 */
#include "orders/ui/TEtikettenAnsicht.h"

#include <QVBoxLayout>

#include "orders/ui/EtikettenDruck.h"

namespace kolma {

TEtikettenAnsicht::TEtikettenAnsicht(QWidget* parent)
    : QWidget(parent), drucker_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The preview never reaches a real printer.
    drucker_->setOutputFormat(QPrinter::PdfFormat);
    // The printer gets the default template's page setup before the widget is built on it.
    RichteDruckerEin(*drucker_, vorlage_);
    Vorschau = new QPrintPreviewWidget(drucker_.get(), this);
    Vorschau->setZoomMode(QPrintPreviewWidget::FitToWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Vorschau);
    connect(Vorschau, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* drucker) {
        const std::vector<AbwAdresse> keine;
        // An empty view still draws with its template, but over no rows.
        DruckeEtiketten(*drucker, vorlage_, leer_ ? keine : zeilen_, rahmen_);
    });
}

TEtikettenAnsicht::~TEtikettenAnsicht() {
    // QWidget would delete its children only in its own destructor, after the drucker_ member has
    // already been destroyed.
    delete Vorschau;  // before the printer it paints on
    Vorschau = nullptr;
}

void TEtikettenAnsicht::Zeige(const EtikettenVorlage& vorlage, std::vector<AbwAdresse> zeilen, bool rahmen) {
    vorlage_ = vorlage;
    zeilen_ = std::move(zeilen);
    rahmen_ = rahmen;
    leer_ = false;
    // The printer is set up again before the repaint, so pages take the new template's paper and
    // orientation.
    RichteDruckerEin(*drucker_, vorlage_);
    Vorschau->updatePreview();
}

void TEtikettenAnsicht::Leere() {
    leer_ = true;
    // Frame off as well, so the empty page shows no label outlines.
    rahmen_ = false;
    vorlage_ = EtikettenVorlage{};
    RichteDruckerEin(*drucker_, vorlage_);
    Vorschau->updatePreview();
}

double TEtikettenAnsicht::Zoom() const {
    return Vorschau->zoomFactor();
}

void TEtikettenAnsicht::SetzeZoom(double faktor) {
    // The mode leaves FitToWidth first, so the factor stays put when the widget is resized.
    Vorschau->setZoomMode(QPrintPreviewWidget::CustomZoom);
    Vorschau->setZoomFactor(faktor);
}

int TEtikettenAnsicht::Seiten() const {
    return Vorschau->pageCount();
}

}  // namespace kolma
