#pragma once
// The find dialog: searches downwards only, with the choice of matching case.
// It stays open; each press of "Weitersuchen" asks its owner for the next match.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kolma {

class SuchDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SuchDialog(QWidget* parent);

    QLineEdit* Suchfeld() const { return suchfeld_; }
    QCheckBox* GrossKlein() const { return grossKlein_; }
    QPushButton* WeiterKnopf() const { return weiter_; }

  signals:
    void Weitersuchen(const QString& gesucht, bool grossKlein);

  private:
    QLineEdit* suchfeld_;
    QCheckBox* grossKlein_;
    QPushButton* weiter_;
};

}  // namespace kolma
