#pragma once
// Pieces the windows of setup build alike: buttons that Enter never presses
// and the "&OK" / "&Abbrechen" bar of a dialog.

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace kolma {

// A button that Enter never presses (autoDefault off).
QPushButton* Knopf(const char* text, QWidget* eltern, const char* name);

struct OkAbbrechenKnoepfe {
    QPushButton* ok = nullptr;
    QPushButton* abbrechen = nullptr;
};

// "&OK" (the default button, Enter presses it) and "&Abbrechen" on the right
// below `layout`, connected to accept() and reject() of `dialog`.
OkAbbrechenKnoepfe OkAbbrechen(QDialog* dialog, QBoxLayout* layout);

}  // namespace kolma
