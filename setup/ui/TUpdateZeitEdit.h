#pragma once
// The dialog of one upload time of page "Auto": in use, and the time of day.

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>

#include "setup/SetupWerte.h"

namespace kolma {

class TUpdateZeitEdit : public QDialog {
    Q_OBJECT
  public:
    explicit TUpdateZeitEdit(const AutoInfo& eintrag, QWidget* parent = nullptr);

    // The entry as the fields show it.
    AutoInfo Eintrag() const;

    QCheckBox* AktivCheck = nullptr;
    QTimeEdit* ZeitEdit = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;

  private:
    AutoInfo eintrag_;
};

}  // namespace kolma
