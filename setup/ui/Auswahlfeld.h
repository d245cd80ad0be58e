#pragma once
// Lists whose entries stand for numbers in the settings file ("Proxytyp",
// "Standardpreisstufe", price groups, ...). The number of an entry is its item
// data. A stored value that no entry stands for is shown as an extra entry with
// a warning mark and saved unchanged until the user picks another entry.

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <string>

#include "core/Text.h"
#include "core/ui/QtText.h"

namespace kolma {

inline constexpr int kUnbekannterWert = Qt::UserRole + 1;

// Selects the entry of `wert` (a number as text); an unknown value gets an entry of its own.
inline void ZeigeAuswahl(QComboBox* liste, const std::string& wert) {
    for (int i = liste->count() - 1; i >= 0; --i) {
        if (liste->itemData(i, kUnbekannterWert).toBool()) liste->removeItem(i);
    }
    const auto zahl = LeseGanzzahl(wert);
    const int index = zahl ? liste->findData(QString::number(*zahl)) : -1;
    if (index >= 0) {
        liste->setCurrentIndex(index);
        return;
    }
    liste->addItem(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), QText(wert),
                   QText(wert));
    const int neu = liste->count() - 1;
    liste->setItemData(neu, true, kUnbekannterWert);
    liste->setItemData(
        neu,
        QText("Gespeicherter Wert ohne passenden Eintrag; er bleibt unverändert, bis Sie einen "
              "Eintrag wählen."),
        Qt::ToolTipRole);
    liste->setCurrentIndex(neu);
}

// The value to save: the number of the chosen entry, or the stored value kept.
inline std::string LeseAuswahl(const QComboBox* liste, const std::string& geladen) {
    if (liste->currentIndex() < 0) return geladen;
    return Cp1252(liste->currentData().toString());
}

}  // namespace kolma
