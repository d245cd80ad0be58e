#include "orders/ui/TEtikettenVorschau.h"

#include <QFileDialog>
#include <QMessageBox>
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
    if (auto* leiste = findChild<QToolBar*>()) {
        leiste->addSeparator();
        leiste->addAction(PdfAction);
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
    if (!datei.isEmpty()) ExportierePdf(datei);
}

}  // namespace kolma
