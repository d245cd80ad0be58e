#pragma once
// Small dialogs of the shop interface: the shop selection, the database login
// and the wait window while the upload script runs.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "core/Rueckfrage.h"

namespace kolma {

// A message box as QMessageBox shows it, but at least as wide as its title
// needs beside the window buttons: a short text no longer cuts the caption.
QMessageBox::StandardButton ZeigeMeldungsbox(QWidget* eltern, QMessageBox::Icon art, const QString& titel,
                                             const QString& text, QMessageBox::StandardButtons knoepfe,
                                             QMessageBox::StandardButton vorgabe = QMessageBox::NoButton);

class TShopauswahl : public QDialog {
    Q_OBJECT
  public:
    TShopauswahl(const std::vector<std::string>& shops, QWidget* parent = nullptr);
    std::string GewaehlterShop() const;

    QComboBox* ShopCombo = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;
};

// The login dialog of the connection ("Anmeldung").
class MyConDlg : public QDialog {
    Q_OBJECT
  public:
    explicit MyConDlg(const Anmeldedaten& daten, QWidget* parent = nullptr);
    Anmeldedaten Daten() const;

    QLineEdit* ServerEdit = nullptr;
    QLineEdit* BenutzerEdit = nullptr;
    QLineEdit* PasswortEdit = nullptr;
    QLineEdit* DatenbankEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
};

// "SQL - Ausführung": borderless, always on top, top left corner of the screen.
class TSQLWait : public QWidget {
    Q_OBJECT
  public:
    explicit TSQLWait(QWidget* parent = nullptr);
    QLabel* HinweisLabel = nullptr;
};

}  // namespace kolma
