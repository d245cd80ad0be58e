#pragma once
// The script runner on the shop connection: splits a script into statements
// (SqlZerleger) and sends them in batches, several hundred statements per
// round trip. Two ways to meet a failing statement: stop there (hook scripts)
// or report it through beiFehler and go on right after it (the upload script).
//
// A lost connection leaves the statements of the batch from the failing one
// on in doubt: the server may have carried them out. After the connection is
// back, those that can be sent again safely (SqlWiederholung) are sent again;
// the others are reported as failed with the loss and counted in `verloren`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"

namespace kolma {

struct ScriptFehler {
    std::string_view statement;  // the failing statement (valid during the call)
    std::string meldung;         // the database's message
    unsigned code = 0;
    // In doubt after a lost connection and not sent again: it may have run or not.
    bool nichtWiederholt = false;
};

class MyScript {
  public:
    enum class Modus { Abbrechen, Weiter };

    struct Ergebnis {
        std::size_t ausgefuehrt = 0;     // statements that ran without error
        std::size_t fehlgeschlagen = 0;  // statements reported as failed
        bool abgebrochen = false;        // stopped at a failing statement
        std::string ersteMeldung;        // message of the first failure
        std::size_t wiederholt = 0;      // sent again after a lost connection
        std::size_t verloren = 0;        // in doubt after a lost connection and not sent again
    };

    explicit MyScript(MyCon& con) : con_(con) {}

    // Called for every failing statement, in both modes.
    std::function<void(const ScriptFehler&)> beiFehler;
    // Called for every statement that ran without error (the view is valid during the call).
    std::function<void(std::string_view statement)> beiErfolg;
    // Called after every round trip (lets the window system run).
    std::function<void()> zwischendurch;
    // FuehreDateiAus: called with the bytes of the file read so far, after each piece.
    std::function<void(std::uint64_t gelesen)> gelesen;

    std::size_t stapelStatements = 500;
    std::size_t stapelBytes = 256 * 1024;
    // After a failing statement the rest of a batch is sent in pieces of this
    // size, doubling with every piece that runs through.
    std::size_t nachFehlerBytes = 64 * 1024;

    // Runs the statements of a text or a file (the file is read in pieces).
    // A connection that is gone and cannot be had again ends a run in mode
    // Weiter with a DatenbankFehler (after the failing statement was reported);
    // in mode Abbrechen it is one more failure that stops the run. In mode
    // Abbrechen a statement in doubt that is not sent again stops the run.
    // FuehreDateiAus throws std::runtime_error when the file cannot be read.
    Ergebnis FuehreAus(std::string_view sql, Modus modus);
    Ergebnis FuehreDateiAus(const fs::path& datei, Modus modus);

  private:
    class Lauf;
    MyCon& con_;
};

}  // namespace kolma
