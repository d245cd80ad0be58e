#pragma once
// What both programs set up right after their QApplication: the fonts that come
// with them (the labels and the log viewer must look the same on every machine)
// and Qt's German translation of its own buttons and dialogs, whatever the locale.

#include <QFont>
#include <string>
#include <vector>

#include "core/Dateien.h"

namespace kolma {

// The folder of the fonts that come with the programs: <program folder>/Schriften,
// else the one of the build.
fs::path SchriftenOrdner(const fs::path& programmOrdner);
// Loads every *.ttf of `ordner` into the application; the number of faces loaded.
int LadeSchriften(const fs::path& ordner);
// Qt's German translation ("qtbase_de.qm") from <program folder>/Uebersetzungen,
// else from Qt's own folder; false when neither has it.
bool LadeDeutscheUebersetzung(const fs::path& programmOrdner);
// One line (cp1252) for each of the folders that come with the programs
// ("Schriften", "Uebersetzungen") missing from the program folder, naming it.
std::vector<std::string> FehlendeBeigaben(const fs::path& programmOrdner);
// Fonts and translation; a missing folder of either is a warning line on standard error.
void RichteOberflaecheEin(const fs::path& programmOrdner);

// The family of the fixed-pitch font that comes with the programs.
inline constexpr const char* kFesteSchrift = "DejaVu Sans Mono";
// The system's fixed-pitch font for columns of text (system information, SQL);
// the one that comes with the programs where the system's is not fixed-pitch
// (a Windows without "Courier New", such as wine: columns would not line up).
QFont FesteSystemschrift();
// A font the labels print in: the names of the common Windows fonts map to the
// faces that come with the programs, so a label looks the same on every machine;
// any other name is taken as it is.
QFont EtikettenSchrift(const std::string& cp1252Name);

}  // namespace kolma
