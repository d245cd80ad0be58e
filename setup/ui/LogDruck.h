#pragma once
// Prints text as plain lines: no line numbers, no page numbers, no margins of
// our own (the printer's printable area is the page).

#include <QFont>
#include <QStringList>

class QPrinter;

namespace kolma {

// Returns false when the printer could not be started.
bool DruckeZeilen(QPrinter& drucker, const QStringList& zeilen, const QFont& schrift);

}  // namespace kolma
