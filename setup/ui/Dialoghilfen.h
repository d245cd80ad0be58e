#pragma once
// Pieces the windows of setup build alike: buttons that Enter never presses,
// the "&OK" / "&Abbrechen" bar of a dialog and the choice of an existing file.

#include <QBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <optional>

#include "core/Dateien.h"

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

// Shows or hides tab `index` of `reiter` and lays the row out again at once:
// the tab bar alone keeps the old places until it is resized (a tab shown
// without room, a gap where one was hidden).
void ZeigeReiter(QTabBar* reiter, int index, bool sichtbar);

// Makes `feld` read-only or editable; read-only it has the window's
// background, as a field that cannot be typed into looks.
void SetzeNurLesbar(QLineEdit* feld, bool nurLesbar);

// Gives the window `wunsch` as its size, smaller where its screen's free area
// (less a title bar and borders) has less room, never below its minimum size.
void PasseInBildschirm(QWidget* fenster, QSize wunsch);

// A file dialog large enough to show whole file names (a backup's name with
// the shop and the time), at most as large as the screen; names in a list
// with their size and date.
void PasseDateidialogAn(QFileDialog& dialog);

// The open dialog for one existing file below `start`; `endung` is added to a
// name typed without one. Empty when the person cancels.
std::optional<fs::path> Dateiwahl(QWidget* eltern, const char* titel, const fs::path& start,
                                  const char* filter, const char* endung = nullptr);

}  // namespace kolma
