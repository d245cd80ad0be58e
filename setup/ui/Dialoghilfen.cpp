/*
 * Builders and adjusters shared by setup's windows: buttons that Enter skips, the OK/cancel bar,
 * tab visibility, the read-only look, window sizing and the file-open dialog. Dateiwahl builds on
 * PasseDateidialogAn, which builds on PasseInBildschirm to bound a wished size by the screen.
 */
#include "setup/ui/Dialoghilfen.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QWindow>

#include "core/ui/QtText.h"

namespace kolma {

QPushButton* Knopf(const char* text, QWidget* eltern, const char* name) {
    auto* b = new QPushButton(QText(text), eltern);
    b->setObjectName(name);
    // Enter presses "&OK" only, never a button that changes the shop.
    b->setAutoDefault(false);
    return b;
}

OkAbbrechenKnoepfe OkAbbrechen(QDialog* dialog, QBoxLayout* layout) {
    auto* knoepfe = new QHBoxLayout;
    OkAbbrechenKnoepfe k;
    k.ok = new QPushButton(QText("&OK"), dialog);
    k.ok->setObjectName("OkBtn");
    // Every other button comes from Knopf with autoDefault off, so Enter can only reach this one.
    k.ok->setDefault(true);
    k.abbrechen = Knopf("&Abbrechen", dialog, "AbbrechenBtn");
    knoepfe->addStretch();
    knoepfe->addWidget(k.ok);
    knoepfe->addWidget(k.abbrechen);
    layout->addLayout(knoepfe);
    QObject::connect(k.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(k.abbrechen, &QPushButton::clicked, dialog, &QDialog::reject);
    return k;
}

void ZeigeReiter(QTabBar* reiter, int index, bool sichtbar) {
    // An unchanged state returns early, so no relayout or repaint happens.
    if (reiter->isTabVisible(index) == sichtbar) return;
    reiter->setTabVisible(index, sichtbar);
    // setting a tab's text lays out the whole row and repaints it
    reiter->setTabText(index, reiter->tabText(index));
}

void SetzeNurLesbar(QLineEdit* feld, bool nurLesbar) {
    feld->setReadOnly(nurLesbar);
    QPalette farben = feld->palette();
    // Taking colours from the parent makes a read-only field blend into its parent's background;
    // without a parent, the default palette is used.
    const QPalette normal = feld->parentWidget() ? feld->parentWidget()->palette() : QPalette();
    farben.setColor(QPalette::Base,
                    nurLesbar ? normal.color(QPalette::Window) : normal.color(QPalette::Base));
    feld->setPalette(farben);
}

void PasseInBildschirm(QWidget* fenster, QSize wunsch) {
    const QScreen* bildschirm = fenster->screen();
    if (!bildschirm) return;
    // The frame is known only once the window is on the screen; until then room
    // for a title bar and borders at any scale.
    QMargins rahmen(10, 40, 10, 10);
    // Once the native window reports real margins, they replace the fixed guess.
    if (const QWindow* w = fenster->windowHandle(); w && !w->frameMargins().isNull())
        rahmen = w->frameMargins();
    const QSize frei = bildschirm->availableGeometry().marginsRemoved(rahmen).size();
    // The minimum wins over the screen: wanting 900x560 with 800x600 free gives 800x560, unless
    // the size hint is larger.
    fenster->resize(wunsch.boundedTo(frei).expandedTo(fenster->minimumSizeHint()));
}

void PasseDateidialogAn(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    // Column 0 holds the names in the detail view; stretching it gives long names the spare width.
    if (auto* liste = dialog.findChild<QTreeView*>())
        liste->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    PasseInBildschirm(&dialog, QSize(900, 560));
}

std::optional<fs::path> Dateiwahl(QWidget* eltern, const char* titel, const fs::path& start,
                                  const char* filter, const char* endung) {
    QFileDialog dlg(eltern, QText(titel), QtPfad(start), QText(filter));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (endung) dlg.setDefaultSuffix(endung);
    PasseDateidialogAn(dlg);
    // Cancel and an empty selection both give nullopt.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return PfadAusQt(dlg.selectedFiles().first());
}

}  // namespace kolma
