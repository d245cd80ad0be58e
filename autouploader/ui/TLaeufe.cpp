/*
 * Shows a list of runs, newest first, together with the next due upload. Zeige stores the runs in
 * reverse order in laeufe_, so row r of the table is laeufe_[r]; OeffneLog relies on this to find
 * the log of the selected row. The file opener can be injected, and by default the desktop opens
 * the file.
 */
#include "autouploader/ui/TLaeufe.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QUrl>
#include <QVBoxLayout>

#include "core/ui/QtText.h"

namespace kolma::au {

TLaeufe::TLaeufe(fs::path schnittstellenOrdner, std::function<void(const fs::path&)> oeffne, QWidget* parent)
    : QDialog(parent), ordner_(std::move(schnittstellenOrdner)), oeffne_(std::move(oeffne)) {
    setWindowTitle(QText("KOLMASHOP Autoupload - Letzte Läufe"));
    // Without an injected opener, files are handed to the desktop as local file URLs.
    if (!oeffne_) {
        oeffne_ = [](const fs::path& datei) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QtPfad(datei)));
        };
    }
    NaechsterLabel = new QLabel(this);
    LaufTabelle = new QTableWidget(0, 3, this);
    LaufTabelle->setHorizontalHeaderLabels({QText("Start"), QText("Shop"), QText("Ergebnis")});
    LaufTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LaufTabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    LaufTabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves between the widgets rather than between the table's cells.
    LaufTabelle->setTabKeyNavigation(false);
    LaufTabelle->verticalHeader()->setVisible(false);
    LaufTabelle->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    LaufTabelle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    LaufTabelle->horizontalHeader()->setStretchLastSection(true);

    LogBtn = new QPushButton(QText("&Log des Laufs öffnen"), this);
    AuLogBtn = new QPushButton(QText("&Autouploader-Log öffnen"), this);
    SchliessenBtn = new QPushButton(QText("&Schließen"), this);
    // Only Schließen is the default button, so Enter closes the window instead of opening a log.
    LogBtn->setAutoDefault(false);
    AuLogBtn->setAutoDefault(false);
    SchliessenBtn->setDefault(true);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(LogBtn);
    knoepfe->addWidget(AuLogBtn);
    knoepfe->addStretch(1);
    knoepfe->addWidget(SchliessenBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NaechsterLabel);
    layout->addWidget(LaufTabelle, 1);
    layout->addLayout(knoepfe);

    connect(LogBtn, &QPushButton::clicked, this, &TLaeufe::OeffneLog);
    // The double-click's row and column are dropped. OeffneLog reads the current row, which the
    // click has already set.
    connect(LaufTabelle, &QTableWidget::cellDoubleClicked, this, &TLaeufe::OeffneLog);
    connect(LaufTabelle, &QTableWidget::currentCellChanged, this,
            [this](int zeile) { LogBtn->setEnabled(zeile >= 0); });
    connect(AuLogBtn, &QPushButton::clicked, this,
            [this] { oeffne_(FindeOhneGross(FindeOhneGross(ordner_, "Log"), "KOLMASHOPAU.LOG")); });
    connect(SchliessenBtn, &QPushButton::clicked, this, &QDialog::accept);
    const int zeichen = fontMetrics().averageCharWidth();
    // The size follows the font: 90 average character widths by 22 line heights.
    resize(90 * zeichen, 22 * fontMetrics().height());
}

void TLaeufe::Zeige(const std::vector<AuLauf>& laeufe, const std::optional<NaechsterShop>& naechster) {
    NaechsterLabel->setText(QText(NaechsterText(naechster)));
    // laeufe_ is a reversed copy of the input. It has to stay in step with the table rows for
    // OeffneLog.
    laeufe_.assign(laeufe.rbegin(), laeufe.rend());
    // setRowCount also drops the rows left over from a longer earlier list.
    LaufTabelle->setRowCount(static_cast<int>(laeufe_.size()));
    for (std::size_t i = 0; i < laeufe_.size(); ++i) {
        const AuLauf& l = laeufe_[i];
        const int r = static_cast<int>(i);
        LaufTabelle->setItem(r, 0, new QTableWidgetItem(QText(DatumZeitDeutsch(l.start))));
        LaufTabelle->setItem(r, 1, new QTableWidgetItem(QText(l.shop)));
        auto* ergebnis = new QTableWidgetItem(QText(ErgebnisText(l)));
        // A run that did not start, or that ended with a non-zero exit code, is shown in dark red.
        if (!l.gestartet || l.exitcode != 0) ergebnis->setForeground(QColor(0x8b, 0, 0));
        LaufTabelle->setItem(r, 2, ergebnis);
    }
    // Selecting the newest row lets the log button work at once.
    if (!laeufe_.empty()) LaufTabelle->setCurrentCell(0, 0);
    LogBtn->setEnabled(!laeufe_.empty());
}

void TLaeufe::OeffneLog() {
    const int zeile = LaufTabelle->currentRow();
    // Returns quietly when no row is current or the row is outside laeufe_.
    if (zeile < 0 || zeile >= static_cast<int>(laeufe_.size())) return;
    oeffne_(LogDatei(ordner_, laeufe_[static_cast<std::size_t>(zeile)]));
}

}  // namespace kolma::au
