/*
 * Edits one AutoInfo entry, its active flag and its time of day, in a modal dialog that stays on
 * top. The constructor keeps a copy of the entry. Eintrag() returns that copy with only the flag
 * and the hour, minute and second replaced from the widgets, so every other field passes through
 * unchanged.
 */
#include "setup/ui/TUpdateZeitEdit.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "core/ui/QtText.h"
#include "setup/ui/Dialoghilfen.h"

namespace kolma {

TUpdateZeitEdit::TUpdateZeitEdit(const AutoInfo& eintrag, QWidget* parent)
    : QDialog(parent), eintrag_(eintrag) {
    setObjectName("UpdateZeitEdit");
    setWindowTitle(QText("UpdateZeitEdit"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    AktivCheck = new QCheckBox(QText("Aktiv"), this);
    AktivCheck->setObjectName("AktivCheck");
    AktivCheck->setChecked(eintrag.aktiv);
    layout->addWidget(AktivCheck);
    auto* formular = new QFormLayout;
    ZeitEdit = new QTimeEdit(this);
    ZeitEdit->setObjectName("ZeitEdit");
    // Seconds are shown because the entry stores them and Eintrag() reads them back.
    ZeitEdit->setDisplayFormat("HH:mm:ss");
    ZeitEdit->setTime(QTime(eintrag.zeit.stunde, eintrag.zeit.minute, eintrag.zeit.sekunde));
    formular->addRow(QText("Upload-Zeit :"), ZeitEdit);
    layout->addLayout(formular);
    const OkAbbrechenKnoepfe knoepfe = OkAbbrechen(this, layout);
    OkBtn = knoepfe.ok;
    AbbrechenBtn = knoepfe.abbrechen;
}

AutoInfo TUpdateZeitEdit::Eintrag() const {
    AutoInfo e = eintrag_;
    e.aktiv = AktivCheck->isChecked();
    const QTime t = ZeitEdit->time();
    e.zeit.stunde = t.hour();
    e.zeit.minute = t.minute();
    e.zeit.sekunde = t.second();
    return e;
}

}  // namespace kolma
