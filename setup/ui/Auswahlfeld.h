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

namespace auswahl {

inline void EntferneUnbekannte(QComboBox* liste) {
    for (int i = liste->count() - 1; i >= 0; --i) {
        if (liste->itemData(i, kUnbekannterWert).toBool()) liste->removeItem(i);
    }
}

// Selects entry `index`, or, when it is -1, adds an entry of its own for `wert`.
inline void ZeigeEintrag(QComboBox* liste, int index, const std::string& wert) {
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

}  // namespace auswahl

// Selects the entry of `wert` (a number as text); an unknown value gets an entry of its own.
inline void ZeigeAuswahl(QComboBox* liste, const std::string& wert) {
    auswahl::EntferneUnbekannte(liste);
    const auto zahl = LeseGanzzahl(wert);
    const int index = zahl ? liste->findData(QString::number(*zahl)) : -1;
    auswahl::ZeigeEintrag(liste, index, wert);
}

// The same for entries that stand for a word ("FTP", "SFTP"), found without regard to case.
inline void ZeigeAuswahlText(QComboBox* liste, const std::string& wert) {
    auswahl::EntferneUnbekannte(liste);
    const int index = liste->findData(QText(Trimme(wert)), Qt::UserRole, Qt::MatchFixedString);
    auswahl::ZeigeEintrag(liste, index, wert);
}

// The value to save: that of the chosen entry, or the stored value kept.
inline std::string LeseAuswahl(const QComboBox* liste, const std::string& geladen) {
    if (liste->currentIndex() < 0) return geladen;
    return Cp1252(liste->currentData().toString());
}

}  // namespace kolma
