#include "setup/ui/TShopNeuDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ui/QtText.h"
#include "setup/SetupRegeln.h"

namespace kolma {

TShopNeuDlg::TShopNeuDlg(Rueckfrage& person, QWidget* parent) : QDialog(parent), person_(person) {
    setObjectName("ShopNeuDlg");
    setWindowTitle(QText("Neuen Webshop anlegen"));
    auto* layout = new QVBoxLayout(this);
    auto* beschriftung = new QLabel(QText("Name des Webshops :"), this);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    beschriftung->setBuddy(NameEdit);
    layout->addWidget(beschriftung);
    layout->addWidget(NameEdit);
    auto* knoepfe = new QHBoxLayout;
    OkBtn = new QPushButton(QText("&OK"), this);
    AbbrechenBtn = new QPushButton(QText("&Abbrechen"), this);
    OkBtn->setDefault(true);
    AbbrechenBtn->setAutoDefault(false);
    knoepfe->addStretch();
    knoepfe->addWidget(OkBtn);
    knoepfe->addWidget(AbbrechenBtn);
    layout->addLayout(knoepfe);
    connect(OkBtn, &QPushButton::clicked, this, &TShopNeuDlg::accept);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    adjustSize();
    // centred on the screen
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        move(bildschirm->availableGeometry().center() - rect().center());
    }
}

std::string TShopNeuDlg::Name() const {
    return Cp1252(NameEdit->text());
}

void TShopNeuDlg::accept() {
    // Characters cp1252 cannot hold would become "?" in the name.
    const QString text = NameEdit->text();
    if (QText(Cp1252(text)) != text) {
        person_.Meldung(Meldungsart::Warnung,
                        "Der Name des Webshops enthält Zeichen, die der Zeichensatz der Einstellungsdateien "
                        "nicht kennt.");
        NameEdit->setFocus();
        return;
    }
    if (const auto grund = PruefeShopname(Name())) {
        person_.Meldung(Meldungsart::Warnung, *grund);
        NameEdit->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace kolma
