#pragma once
// "Neuen Webshop anlegen": the name of a new shop. A name that cannot be a
// shop's file name is refused with the reason before the dialog ends.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "core/Rueckfrage.h"

namespace kolma {

class TShopNeuDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TShopNeuDlg(Rueckfrage& person, QWidget* parent = nullptr);

    std::string Name() const;
    // "&OK": ends with OK when the name can be a shop's name, otherwise says why.
    void accept() override;

    QLineEdit* NameEdit = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;

  private:
    Rueckfrage& person_;
};

}  // namespace kolma
