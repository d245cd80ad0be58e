/*
 * Builds the shop interface's small windows with Qt layouts, which own their widgets through
 * parent pointers. The selection and login dialogs end through accept or reject on their buttons.
 * The caller then reads the result with GewaehlterShop or Daten, which turn the edited UTF-16
 * texts back into cp1252. The wait window only shows an endless progress bar and a notice, and its
 * owner closes it.
 */
#include "core/ui/Dialoge.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QProgressBar>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/ui/QtText.h"

namespace kolma {

QMessageBox::StandardButton ZeigeMeldungsbox(QWidget* eltern, QMessageBox::Icon art, const QString& titel,
                                             const QString& text, QMessageBox::StandardButtons knoepfe,
                                             QMessageBox::StandardButton vorgabe) {
    QMessageBox box(art, titel, text, knoepfe, eltern);
    // With NoButton the box keeps whatever default QMessageBox chooses itself.
    if (vorgabe != QMessageBox::NoButton) box.setDefaultButton(vorgabe);
    // the caption with the window's icon and its three buttons (about 180 pixels at any scale)
    const int breite = box.fontMetrics().horizontalAdvance(titel) * 5 / 4 + 180;
    // The spacer spans the whole last row, so its width becomes the least width of the grid; with
    // any other layout the box keeps its usual width. A title 200 pixels wide gives 200*5/4+180 =
    // 430 pixels.
    if (auto* gitter = qobject_cast<QGridLayout*>(box.layout())) {
        gitter->addItem(new QSpacerItem(breite, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        gitter->rowCount(), 0, 1, gitter->columnCount());
    }
    // exec blocks until the box closes and yields the chosen standard button.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

TShopauswahl::TShopauswahl(const std::vector<std::string>& shops, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QText("Shopauswahl"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QText("Bitte wählen Sie Ihren Webshop :"), this));
    ShopCombo = new QComboBox(this);
    ShopCombo->setEditable(false);
    // The names arrive as cp1252 and are shown through QText.
    for (const auto& s : shops) ShopCombo->addItem(QText(s));
    ShopCombo->setCurrentIndex(0);
    layout->addWidget(ShopCombo);
    auto* knoepfe = new QHBoxLayout;
    OkBtn = new QPushButton(QText("&OK"), this);
    AbbrechenBtn = new QPushButton(QText("&Abbrechen"), this);
    OkBtn->setDefault(true);
    knoepfe->addStretch();
    knoepfe->addWidget(OkBtn);
    knoepfe->addWidget(AbbrechenBtn);
    layout->addLayout(knoepfe);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

std::string TShopauswahl::GewaehlterShop() const {
    // Converted back to cp1252, the form the shop names came in.
    return Cp1252(ShopCombo->currentText());
}

MyConDlg::MyConDlg(const Anmeldedaten& daten, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QText("Anmeldung"));
    auto* form = new QFormLayout;
    ServerEdit = new QLineEdit(QText(daten.server), this);
    BenutzerEdit = new QLineEdit(QText(daten.benutzer), this);
    // The password is never prefilled from daten; it has to be typed each time, which is why the
    // focus goes to it below.
    PasswortEdit = new QLineEdit(this);
    PasswortEdit->setEchoMode(QLineEdit::Password);
    DatenbankEdit = new QLineEdit(QText(daten.datenbank), this);
    PortEdit = new QLineEdit(QString::number(daten.port), this);
    // The validator belongs to the edit and rejects numbers outside 1 to 65535; an empty field can
    // still be left.
    PortEdit->setValidator(new QIntValidator(1, 65535, PortEdit));
    form->addRow(QText("Server"), ServerEdit);
    form->addRow(QText("Benutzername"), BenutzerEdit);
    form->addRow(QText("Passwort"), PasswortEdit);
    form->addRow(QText("Datenbank"), DatenbankEdit);
    form->addRow(QText("Port"), PortEdit);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = new QPushButton(QText("Ok"), this);
    auto* abbrechen = new QPushButton(QText("Abbrechen"), this);
    ok->setDefault(true);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    PasswortEdit->setFocus();
}

Anmeldedaten MyConDlg::Daten() const {
    Anmeldedaten d;
    d.server = Cp1252(ServerEdit->text());
    d.benutzer = Cp1252(BenutzerEdit->text());
    d.passwort = Cp1252(PasswortEdit->text());
    d.datenbank = Cp1252(DatenbankEdit->text());
    // toUInt gives 0 for empty or unparsable text, so a cleared field falls back to 3306.
    d.port = PortEdit->text().toUInt();
    if (d.port == 0) d.port = 3306;
    return d;
}

TSQLWait::TSQLWait(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setWindowTitle(QText("SQL - Ausführung"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    auto* kreis = new QProgressBar(this);
    kreis->setRange(0, 0);  // runs without an end, like a spinning circle
    kreis->setFixedWidth(60);
    layout->addWidget(kreis);
    HinweisLabel = new QLabel(this);
    // Rich text, so the FONT, B and BR tags of the notice are rendered.
    HinweisLabel->setTextFormat(Qt::RichText);
    HinweisLabel->setText(QText(
        "<FONT size=\"10\"><B>Hinweis</B></FONT><BR>Die Daten werden nun an den SQL-Server übermittelt.<BR>"
        "Dieser Vorgang kann einige Zeit in Anspruch nehmen.<BR>Brechen Sie das Programm nicht ab und "
        "schalten Sie"
        "<BR>den Rechner nicht aus solange dieser Hinweis sichtbar ist."));
    layout->addWidget(HinweisLabel);
    // Without a primary screen the window stays where Qt places it.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen())
        move(bildschirm->availableGeometry().topLeft());
}

}  // namespace kolma
