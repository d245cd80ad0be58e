/*
 * Builds the non-modal find dialog. A label with its search field, the "Weitersuchen" button and a
 * case checkbox sit in a grid. Each button press emits Weitersuchen with the text and the checkbox
 * state, and the owning view does the searching. Abbrechen only rejects, that is, hides the
 * dialog.
 */
#include "setup/ui/SuchDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ui/QtText.h"

namespace kolma {

SuchDialog::SuchDialog(QWidget* parent)
    : QDialog(parent),
      suchfeld_(new QLineEdit(this)),
      grossKlein_(new QCheckBox(QText("&Groß-/Kleinschreibung"), this)),
      weiter_(new QPushButton(QText("&Weitersuchen"), this)) {
    setWindowTitle(QText("Suchen"));
    setModal(false);
    auto* abbrechen = new QPushButton(QText("Abbrechen"), this);
    auto* beschriftung = new QLabel(QText("Su&chen nach:"), this);
    beschriftung->setBuddy(suchfeld_);

    auto* raster = new QGridLayout(this);
    raster->addWidget(beschriftung, 0, 0);
    raster->addWidget(suchfeld_, 0, 1);
    raster->addWidget(weiter_, 0, 2);
    raster->addWidget(grossKlein_, 1, 0, 1, 2);
    raster->addWidget(abbrechen, 1, 2);

    weiter_->setDefault(true);
    // The button is disabled until text is typed, so neither a click nor Enter on the default
    // button can emit an empty search.
    weiter_->setEnabled(false);
    connect(suchfeld_, &QLineEdit::textChanged, this,
            [this](const QString& t) { weiter_->setEnabled(!t.isEmpty()); });
    connect(weiter_, &QPushButton::clicked, this,
            [this] { emit Weitersuchen(suchfeld_->text(), grossKlein_->isChecked()); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace kolma
