#include "setup/ui/Dialoghilfen.h"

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

}  // namespace kolma
