#pragma once
// Backups of the shop database: SQL scripts in the folder Sicherungen beside
// the program. A backup recreates the dumped tables with their rows when it is
// run as a script (through our script runner or the mariadb client).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/Umgebung.h"
#include "core/Zeit.h"

namespace kolma {

// <programmOrdner>/Sicherungen
fs::path SicherungsOrdner(const fs::path& programmOrdner);
// "AExp_2011-03-02_16-30.SQL" for the name "AExp".
std::string SicherungsDateiname(std::string_view name, const Zeitpunkt& zeit);

// The tables of a backup. `liste` holds table names separated by ","; only names
// that are tables of the connected database are taken (in the order of the
// list, each once), the others land in `unbekannt`. An empty list takes every
// table of the database.
struct Tabellenauswahl {
    std::vector<std::string> tabellen;
    std::vector<std::string> unbekannt;
};
Tabellenauswahl WaehleTabellen(MyCon& con, std::string_view liste);

// Writes the dump of `tabellen` (names as WaehleTabellen returns them) into
// `datei`: temporary file, renamed into place when complete. Tables of other
// engines come first, each read under its own read lock; then the InnoDB
// tables (and other transactional ones), read in one consistent snapshot
// without locks, so the shop goes on writing meanwhile. Throws DatenbankFehler
// or std::runtime_error; a failed dump leaves no file behind.
// `jeTabelle` is called before each table is read.
void SchreibeDump(MyCon& con, const std::vector<std::string>& tabellen, const fs::path& datei,
                  const std::function<void()>& jeTabelle = {});

// The automatic backup before a transfer, on the run's open connection: the
// progress row "Datenbank sichern", the folder, "Beginne DB Sicherung...", the
// dump into Sicherungen/<name>_<yyyy-mm-dd_hh-nn>.SQL, "DB-Sicherung
// abgeschlossen". Names of the list that are no table of the database are
// logged as warnings and left out. A failing dump throws (the caller's step
// ends: nothing is transferred without its backup). Returns the file.
fs::path SichereDatenbank(Umgebung& umg, std::string_view name, std::string_view tabellenListe,
                          const Uhr& uhr = JetztLokal);

}  // namespace kolma
