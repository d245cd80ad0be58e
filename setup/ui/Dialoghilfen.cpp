#include "setup/ui/Dialoghilfen.h"

#include <QFileDialog>
#include <QHBoxLayout>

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

std::optional<fs::path> Dateiwahl(QWidget* eltern, const char* titel, const fs::path& start,
                                  const char* filter, const char* endung) {
    QFileDialog dlg(eltern, QText(titel), QString::fromStdString(start.string()), QText(filter));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (endung) dlg.setDefaultSuffix(endung);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return fs::path(dlg.selectedFiles().first().toStdString());
}

}  // namespace kolma
