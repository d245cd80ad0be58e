#pragma once
// The manual backup and the restore of the setup dialog, on a connection of
// the dialog's own: the file names, the question before a restore (which file
// goes into which database, and what the file's head says about it), and
// playing a backup back through the script runner.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/MyScript.h"
#include "core/TransferLog.h"
#include "core/Zeit.h"

namespace kolma {

// "Standard Webshop - 2011-03-02 16-30.SQL"
std::string ManuelleSicherungsDateiname(std::string_view shop, const Zeitpunkt& zeit);

// Dumps every table of the connected database into
// <programmOrdner>/Sicherungen/<shop> - <time>.SQL (the folder is created;
// the file is readable by its owner only). Returns the file; throws on failure.
fs::path ErstelleManuelleSicherung(MyCon& con, const fs::path& programmOrdner, std::string_view shop,
                                   const Zeitpunkt& zeit);

// What the head of a backup file tells (its first 64 KB).
struct Sicherungskopf {
    enum class Herkunft { Kolmashop, MariadbDump, Unbekannt };
    Herkunft herkunft = Herkunft::Unbekannt;
    // The database the head names as the one dumped, when it names one.
    std::optional<std::string> datenbank;
    // The database a USE statement before the first table switches to: the
    // file's tables then land there, whatever the connection's database is.
    std::optional<std::string> wechselZu;
    // The number of tables a backup of KOLMASHOP says it holds.
    std::optional<long long> tabellen;
};
// Throws std::runtime_error when the file cannot be read.
Sicherungskopf LeseSicherungskopf(const fs::path& datei);

// Why the file is no SQL script, judged by its first 64 KB; empty when it is
// one. A script is text (no NUL byte, no UTF-16 or UTF-32 byte-order mark,
// less than a tenth control characters other than tab, line ends, form feed
// and Ctrl-Z) with at least one statement that begins with an SQL command
// word. A dump writes NUL as \0, so binary columns do not make a backup
// binary. Throws std::runtime_error when the file cannot be read.
std::string PruefeSqlScript(const fs::path& datei);

// Why a backup is not whole (cut off while it was written or copied); empty
// when it is. A backup of KOLMASHOP holds as many tables as its head says and
// ends with its closing lines; one of mariadb-dump ends with "-- Dump
// completed". A file of another origin tells nothing about its end. Throws
// std::runtime_error when the file cannot be read.
std::string PruefeSicherungVollstaendig(const fs::path& datei, const Sicherungskopf& kopf);

// The Yes/No question before a restore into `datenbank` on `server`.
std::string WiederherstellenFrage(const fs::path& datei, std::string_view server, std::string_view datenbank,
                                  const Sicherungskopf& kopf);

// Plays the backup into the connected database through the script runner:
// every failing statement is logged as "Script-Fehler" and the next one runs;
// the start and the end go into the log as well. `fortschritt` gets the bytes
// read and the size of the file and lets the window system run. A connection
// that is lost for good throws DatenbankFehler; an unreadable or incomplete
// file or one that is no SQL script (refused before any statement runs), a restore in which no statement
// succeeded or none of the tables' statements (DROP TABLE, CREATE TABLE,
// INSERT, REPLACE), and one in which a table could not be created throw
// std::runtime_error; the statements after a failing one have run.
MyScript::Ergebnis SpieleSicherungEin(MyCon& con, TransferLog& log, const fs::path& datei,
                                      std::function<void(std::uint64_t, std::uint64_t)> fortschritt = {});

}  // namespace kolma
