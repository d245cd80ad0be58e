/*
 * Previews the labels of one template over the given addresses in Qt's print preview. The printer
 * is set up from the template, and each time the dialog asks for pages, the labels are printed
 * onto its printer. A tool bar action writes the same labels into a PDF file that the person
 * chooses.
 */
#include "orders/ui/TEtikettenVorschau.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>

#include "core/ui/QtText.h"
#include "orders/ui/EtikettenDruck.h"

namespace kolma {

TEtikettenVorschau::TEtikettenVorschau(EtikettenVorlage vorlage, std::vector<AbwAdresse> zeilen,
                                       QWidget* parent)
    : QPrintPreviewDialog(parent), vorlage_(std::move(vorlage)), zeilen_(std::move(zeilen)) {
    setWindowTitle(QText("Vorschau"));
    RichteDruckerEin(*printer(), vorlage_);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* drucker) { DruckeEtiketten(*drucker, vorlage_, zeilen_); });
    PdfAction = new QAction(QText("PDF exportieren"), this);
    PdfAction->setToolTip(QText("Die Etiketten als PDF-Datei speichern"));
    connect(PdfAction, &QAction::triggered, this, &TEtikettenVorschau::FrageUndExportiere);
    // The tool bar is found as a child; without one, the action exists but is shown nowhere.
    if (auto* leiste = findChild<QToolBar*>()) {
        leiste->addSeparator();
        leiste->addAction(PdfAction);
    }
}

void TEtikettenVorschau::setVisible(bool sichtbar) {
    // Only the first show sizes the window, so later shows keep the size the person gave it.
    const bool erstesMal = sichtbar && !gezeigt_;
    if (erstesMal) {
        gezeigt_ = true;
        if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
            const QRect frei = bildschirm->availableGeometry();
            // A free screen area of 1920 by 1040 gives a window of 1440 by 936.
            resize(frei.width() * 3 / 4, frei.height() * 9 / 10);
        }
    }
    QPrintPreviewDialog::setVisible(sichtbar);
    if (erstesMal) {
        if (auto* vorschau = findChild<QPrintPreviewWidget*>()) vorschau->fitToWidth();
    }
}

bool TEtikettenVorschau::ExportierePdf(const QString& datei) {
    if (SchreibeEtikettenPdf(datei, vorlage_, zeilen_)) return true;
    QMessageBox::critical(this, windowTitle(),
                          QText("Die PDF-Datei ") + datei + QText(" kann nicht geschrieben werden."));
    return false;
}

void TEtikettenVorschau::FrageUndExportiere() {
    const QString datei = QFileDialog::getSaveFileName(
        this, QText("PDF exportieren"), QText("Adressetiketten.pdf"), QText("PDF-Dateien (*.pdf)"));
    // Cancelling the file dialog yields an empty name, and then nothing is written.
    if (!datei.isEmpty()) ExportierePdf(datei);
}

}  // namespace kolma
