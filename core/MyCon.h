#pragma once
// The shop database connection on MariaDB Connector/C: one connection, its
// statements and queries, the connection events and the handling of a lost
// connection with the retry modes raise / reconnect-then-raise / reconnect-and-repeat.
// The connection owns its retry rule (by the cause of the loss); the hooks only
// watch, and a piece of work that needs another rule sets it for its own scope
// with a Wiederholregel.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/DbZertifikat.h"
#include "core/Transportschutz.h"

struct st_mysql;
struct st_mysql_res;

namespace kolma {

class SshTunnel;

enum class Verlustursache {
    Unbekannt,
    Execute,
    Open,
    Refresh,
    Apply,
    ServiceQuery,
    TransStart,
    ConnectionApply,
    Connect
};
enum class Wiederholmodus { Ausloesen = 0, VerbindenDannAusloesen = 1, VerbindenUndWiederholen = 2 };
enum class Verbindungsereignis { VorVerbinden, NachVerbinden, VorTrennen, NachTrennen };

// The retry mode of a connection for a loss of this cause when no scoped rule
// says otherwise: queries are opened again, a statement that may have run is
// not sent a second time.
Wiederholmodus StandardWiederholmodus(Verlustursache ursache);

class DatenbankFehler : public std::runtime_error {
  public:
    DatenbankFehler(const std::string& meldung, unsigned code, bool verloren)
        : std::runtime_error(meldung), code_(code), verloren_(verloren) {}
    unsigned Code() const { return code_; }
    bool VerbindungVerloren() const { return verloren_; }

  private:
    unsigned code_;
    bool verloren_;
};

struct Verbindungsdaten {
    std::string server;
    std::string benutzer;
    std::string passwort;
    std::string datenbank;
    unsigned port = 3306;
    unsigned timeoutSekunden = 90;
    // Waiting for the server's answer, or for the server to take a statement,
    // longer than this counts as a lost connection (0: no limit).
    unsigned zeitlimitSekunden = 600;
    // New connections after lost ones for the life of the connection object
    // (a run): a link on which every connection goes silent would otherwise
    // keep a run reconnecting, one time limit after the other, without end.
    unsigned neuverbindungen = 5;
    // TLS to the server, and what its certificate is checked against.
    DbVerschluesselung verschluesselung = DbVerschluesselung::Aus;
    TlsVorgaben tls;
    // With ssh.aktiv the connection goes through an SSH tunnel; `server` and
    // `port` are then the database as seen from the SSH server.
    SshEinstellungen ssh;
};

// A complete result: column names and rows; a NULL field is an empty optional.
class Ergebnis {
  public:
    std::vector<std::string> spalten;
    std::vector<std::vector<std::optional<std::string>>> zeilen;

    std::size_t Anzahl() const { return zeilen.size(); }
    bool Leer() const { return zeilen.empty(); }
    // Column index by name without regard to case; -1 when there is none.
    int Spalte(std::string_view name) const;
    bool HatSpalte(std::string_view name) const { return Spalte(name) >= 0; }
    const std::optional<std::string>& Feld(std::size_t zeile, std::size_t spalte) const {
        return zeilen[zeile][spalte];
    }
    const std::optional<std::string>& Feld(std::size_t zeile, std::string_view spalte) const;
    // NULL reads as "" and 0.
    std::string Text(std::size_t zeile, std::string_view spalte) const;
    long long Zahl(std::size_t zeile, std::string_view spalte) const;
};

// What one statement of a batch left: the identifier an INSERT generated and,
// for a query, its rows.
struct Stapelergebnis {
    unsigned long long id = 0;
    unsigned long long betroffen = 0;  // rows changed by a statement without result rows
    std::optional<Ergebnis> zeilen;
    // The rows; none for a statement without rows.
    const Ergebnis& Zeilen() const;
};

// One row as handed to a row-by-row reader.
struct Zeilenansicht {
    const std::vector<std::string>* spalten;
    std::vector<std::optional<std::string_view>> felder;
};

class MyCon {
  public:
    MyCon();
    ~MyCon();
    MyCon(const MyCon&) = delete;
    MyCon& operator=(const MyCon&) = delete;

    // Observers: connecting and disconnecting, and a lost connection with its
    // cause (told before the connection acts on its retry rule). They decide nothing.
    std::function<void(Verbindungsereignis)> beiEreignis;
    std::function<void(Verlustursache)> beiVerlust;

    // The retry mode for a loss of this cause: the innermost Wiederholregel in
    // force, otherwise StandardWiederholmodus.
    Wiederholmodus ModusFuer(Verlustursache ursache) const;

    void SetzeDaten(Verbindungsdaten daten) { daten_ = std::move(daten); }
    const Verbindungsdaten& Daten() const { return daten_; }

    // Connects with the data set before; throws DatenbankFehler with the client's message,
    // and UnbekannterSchluessel (unchanged) when the server's certificate is not
    // trusted: another one than the stored fingerprint, or none that a CA vouches for.
    void Verbinde();
    // Where the connection goes: the server of the settings; with an SSH
    // tunnel its local end (opened here, and again when its session broke or
    // the settings changed). The certificate probe and the client library both
    // take it from here; the certificate's name is checked against the server.
    Verbindungsziel Ziel();
    void Trenne();
    bool Verbunden() const { return mysql_ != nullptr; }
    // How the open connection is protected: "verschlüsselt (TLS 1.3)",
    // "unverschlüsselt"; empty while not connected.
    std::string Schutz() const;
    // Counts the connections made so far: what was learnt of the server on one
    // connection is asked again on the next (it may lead to another database).
    std::size_t Verbindungsnummer() const { return verbindungen_; }

    // One statement (several when separated by ";" are allowed and all results are consumed).
    void Ausfuehren(std::string_view sql, Verlustursache ursache = Verlustursache::Execute);
    // Identifier generated by the last INSERT, and rows affected by the last statement.
    unsigned long long LetzteId() const { return letzteId_; }
    unsigned long long BetroffeneZeilen() const { return betroffen_; }

    Ergebnis Abfrage(std::string_view sql, Verlustursache ursache = Verlustursache::Open);
    // Streams the rows of a large result without holding them; the callback
    // returns false to stop. The connection must not be used inside the callback.
    void AbfrageZeilenweise(std::string_view sql, const std::function<bool(const Zeilenansicht&)>& zeile);
    // Several queries separated by ";" in one round trip, their rows streamed
    // in order with the number of the query (from 0); false stops the rows of
    // that query. A failing query throws; rows of the queries before it have
    // been handed out. As above, a loss after the first row is not repeated,
    // unless the caller can start over: then `vonVorn` forgets the rows had
    // so far and the queries are sent again (by the rule for Open).
    void AbfragenZeilenweise(std::string_view sql,
                             const std::function<bool(std::size_t, const Zeilenansicht&)>& zeile,
                             const std::function<void()>& vonVorn = {});

    // A batch of statements in one round trip. Returns the number of statements
    // that ran before the first failing one; `fehler` receives that failure (if any).
    std::size_t AusfuehrenStapel(std::string_view sql, std::optional<DatenbankFehler>& fehler);
    // The same, with what every statement that ran left, in order (one entry
    // per successful statement).
    std::size_t AusfuehrenStapel(std::string_view sql, std::optional<DatenbankFehler>& fehler,
                                 std::vector<Stapelergebnis>& ergebnisse);

    // Several statements in one round trip, what each left in order. For
    // statements that may run twice (queries, and writes that find their own
    // work): after a lost connection the whole batch is sent again when the
    // rule for `ursache` says so. A failing statement throws; the answers of
    // those before it are lost with it. Without a throw: one entry per statement.
    std::vector<Stapelergebnis> Sammelabfrage(const std::vector<std::string>& anweisungen,
                                              Verlustursache ursache = Verlustursache::Open);

    // The handling of a lost connection for callers that found the loss
    // themselves (the script runner's batches): tells the observer, drops the
    // dead handle and, unless the rule's mode for the cause is "raise",
    // connects again (a failing connect throws). Returns the mode. When the
    // connection has been made anew after a loss `neuverbindungen` times
    // already, it throws a DatenbankFehler (lost) that says so instead.
    Wiederholmodus BehandleVerlust(Verlustursache ursache);
    // New connections made so far after a lost connection.
    unsigned Neuverbindungen() const { return neuverbindungen_; }
    // The failure of a statement asked for without a connection; after the
    // limit of new connections it says so.
    DatenbankFehler KeineVerbindung() const;

    // The server's max_allowed_packet, read along with the first statement; 0 before.
    // A statement batch must stay below it.
    unsigned long long Paketgrenze() const { return paketgrenze_; }
    // Statements or statement batches sent so far: the round trips a slow link charges for.
    std::size_t Rundreisen() const { return rundreisen_; }

  private:
    friend class Wiederholregel;

    void VerbindeIntern();
    // Looks at the certificate when a fingerprint is stored or TLS is required:
    // its SHA-1 to pin the connection to; empty otherwise (nothing to check).
    std::string PruefeZertifikatVorher(const Verbindungsziel& ziel) const;
    void SetzeTls(st_mysql* m, const std::string& fingerabdruckSha1) const;
    [[noreturn]] void WirfVerbindungsfehler(const Verbindungsziel& ziel, unsigned code,
                                            const std::string& original, bool gepinnt) const;
    std::chrono::milliseconds Probezeit() const;
    // Sends a statement or batch (with the session's settings after a new
    // connection); false when its first statement failed.
    bool SendeAnfrage(std::string_view sql);
    [[noreturn]] void WirfFehler(const std::string& praefix = "");
    bool IstVerlust(unsigned code) const;
    template <class F>
    auto MitWiederholung(Verlustursache ursache, F&& f) -> decltype(f());
    void Leere();  // consumes pending results of a multi-statement query
    // What the current statement of a batch left; false when its rows could not be read.
    bool NimmErgebnis(Stapelergebnis& e);
    // Hands the rows of a result read with mysql_use_result to `zeile` and frees it.
    void Stroeme(st_mysql_res* res, std::size_t nummer,
                 const std::function<bool(std::size_t, const Zeilenansicht&)>& zeile, bool& geliefert);

    st_mysql* mysql_ = nullptr;
    Verbindungsdaten daten_;
    unsigned long long letzteId_ = 0;
    unsigned long long betroffen_ = 0;
    unsigned long long paketgrenze_ = 0;
    std::size_t rundreisen_ = 0;
    std::size_t verbindungen_ = 0;
    unsigned neuverbindungen_ = 0;
    std::string aufgegeben_;     // why the connection was not made anew after its last loss
    bool sitzungOffen_ = false;  // the session's settings are still to be sent
    std::function<Wiederholmodus(Verlustursache)> regel_;  // empty: the standard modes
    std::unique_ptr<SshTunnel> tunnel_;                    // with ssh.aktiv, for the life of the connection
};

// A retry rule of the connection for the life of this object; the rule in
// force before comes back when it ends. Scopes nest (innermost wins) and end
// in reverse order.
class Wiederholregel {
  public:
    using Regel = std::function<Wiederholmodus(Verlustursache)>;
    Wiederholregel(MyCon& con, Regel regel);
    // The same mode for every cause.
    Wiederholregel(MyCon& con, Wiederholmodus modus);
    ~Wiederholregel();
    Wiederholregel(const Wiederholregel&) = delete;
    Wiederholregel& operator=(const Wiederholregel&) = delete;

  private:
    MyCon& con_;
    Regel vorher_;
};

// MySQL escaping of a text for a literal in single or double quotes (backslash,
// both quotes, NUL, CR, LF and Ctrl-Z); the connection's character set is
// latin1, a single-byte set, so no multi-byte rules apply.
std::string EscapeSql(std::string_view text);

}  // namespace kolma
