/*
 * Asks for the name of a new webshop in one line edit. The dialog ends with OK only once the name
 * survives a round trip through cp1252 unchanged and PruefeShopname returns no reason against it.
 * Either refusal is reported through the Rueckfrage given to the constructor, and the dialog stays
 * open with the focus back in the edit. The Rueckfrage is held by reference, so it must outlive
 * the dialog.
 */
#include "setup/ui/TShopNeuDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ui/QtText.h"
#include "setup/SetupRegeln.h"
#include "setup/ui/Dialoghilfen.h"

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
    const OkAbbrechenKnoepfe knoepfe = OkAbbrechen(this, layout);
    OkBtn = knoepfe.ok;
    AbbrechenBtn = knoepfe.abbrechen;
    setMinimumWidth(360);
    // adjustSize must come first so that rect() already has its final size when the window is
    // centred below.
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
