#pragma once
// The setup dialog's reads and writes on the shop database. Every access
// opens a connection of its own with the values typed into the dialog (never
// the transfer connection) and closes it again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/MyCon.h"
#include "setup/SetupWerte.h"

namespace kolma {

// The typed server, user, password, port and database, the TLS and the SSH
// tunnel as typed (no login prompt; a short connect timeout, as a person waits
// for it). Throws std::runtime_error naming a port field that holds no port.
Verbindungsdaten SetupVerbindungsdaten(const SetupWerte& w);

// A connection for one access: opened by the constructor (throws
// DatenbankFehler with the client's message), closed by the destructor.
class SetupVerbindung {
  public:
    explicit SetupVerbindung(const Verbindungsdaten& daten);
    ~SetupVerbindung();
    SetupVerbindung(const SetupVerbindung&) = delete;
    SetupVerbindung& operator=(const SetupVerbindung&) = delete;
    MyCon& Con() { return con_; }

  private:
    MyCon con_;
};

// "Verbindung prüfen": connects and disconnects. The protection on success;
// otherwise the message and, for a certificate or host key not trusted yet or
// changed, what the person may accept.
Verbindungsbericht PruefeDatenbankVerbindung(const Verbindungsdaten& daten);

struct IdName {
    long long id = 0;
    std::string name;
};

// Queries throw DatenbankFehler; a table prefix that must not go into SQL
// throws std::runtime_error before anything is sent.
std::vector<IdName> LeseSprachen(MyCon& con, std::string_view prefix);          // by languages_id
std::vector<IdName> LeseSprachenSortiert(MyCon& con, std::string_view prefix);  // by sort_order
std::vector<IdName> LeseSteuerklassen(MyCon& con, std::string_view prefix);
std::vector<IdName> LeseKundengruppen(MyCon& con, std::string_view prefix, long long sprache);
// Every table of the connected database, in the order the server lists them.
std::vector<std::string> LeseTabellen(MyCon& con);
// The databases on the server (connected without a database).
std::vector<std::string> LeseDatenbanken(MyCon& con);
// What a page of the dialog shows from the shop database, read on one
// connection of its own (a worker of the dialog reads it while the window goes on).
struct Seitenbedarf {
    std::string prefix;
    bool sprachenUndSteuern = false;
    // The languages by sort_order for the customer groups' list, and the one
    // chosen: `kdSprache` when the list holds it, otherwise the first.
    bool kdSprachen = false;
    bool kundengruppen = false;  // of the chosen language (or `kdSprache`, else 1)
    std::optional<long long> kdSprache;
    bool tabellen = false;
};
struct Seitendaten {
    std::string version;
    // Each list with a flag: read whole (a failed query leaves the list shown as it is).
    std::vector<IdName> sprachen;
    std::vector<IdName> steuerklassen;
    bool sprachenGelesen = false;
    std::vector<IdName> kdSprachen;
    bool kdSprachenGelesen = false;
    long long kdSprache = 1;
    std::vector<IdName> kundengruppen;
    bool kundengruppenGelesen = false;
    std::vector<std::string> tabellen;
    bool tabellenGelesen = false;
    // A query that failed after connecting; what was read before it is kept.
    std::optional<std::string> fehler;
};
// Throws DatenbankFehler when the connection cannot be made.
Seitendaten LeseSeitendaten(const Verbindungsdaten& daten, const Seitenbedarf& bedarf);

// "Staffelpreise löschen": empties the staggered price table of every customer group.
void LoescheStaffelpreise(MyCon& con, std::string_view prefix);

}  // namespace kolma
