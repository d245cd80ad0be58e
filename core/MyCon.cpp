/*
 * Implements the MariaDB connection: connecting (directly or through an SSH tunnel, with a
 * certificate probe before TLS is pinned), sending statements, and reading results whole, row by
 * row or as batches. Every statement goes through SendeAnfrage, which puts the session settings in
 * front of the first statement after each connect and reads max_allowed_packet from them. Calls
 * that may be repeated run inside MitWiederholung: a DatenbankFehler marked as a loss goes to
 * BehandleVerlust, which asks the scoped rule installed by Wiederholregel, or
 * StandardWiederholmodus, whether to reconnect and run again. Each path reads every pending result
 * before returning, so the handle can take the next statement.
 */
#include "core/MyCon.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "core/Ssh.h"
#include "core/Text.h"
#include "core/Verbindungsfehler.h"

namespace kolma {

// A non-empty TLS version reported by the connector comes first; otherwise an open SSH tunnel
// counts as the protection, and anything else is reported as unencrypted.
std::string MyCon::Schutz() const {
    if (!mysql_) return {};
    const char* version = nullptr;
    if (mariadb_get_infov(mysql_, MARIADB_CONNECTION_TLS_VERSION, &version) == 0 && version && *version)
        return SchutztextTls(version);
    if (tunnel_) return std::string(kSchutzSsh);
    return std::string(kUnverschluesselt);
}

namespace {
// The library's or the server's text; the common connection failures with a German sentence before it.
std::string Fehlertext(unsigned code, const std::string& text) {
    return ErklaereVerbindungsfehler(UrsacheDesDatenbankfehlers(code, text), text);
}
}  // namespace

// Linear scan that ignores case; with duplicate names the first one wins, so columns "ID","id"
// give 0 for "id".
int Ergebnis::Spalte(std::string_view name) const {
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        if (GleichOhneGross(spalten[i], name)) return static_cast<int>(i);
    }
    return -1;
}

const std::optional<std::string>& Ergebnis::Feld(std::size_t zeile, std::string_view spalte) const {
    const int i = Spalte(spalte);
    // An unknown column is reported with code 0 and not marked as a loss.
    if (i < 0) throw DatenbankFehler("Feld '" + std::string(spalte) + "' nicht gefunden", 0, false);
    return zeilen[zeile][static_cast<std::size_t>(i)];
}

std::string Ergebnis::Text(std::size_t zeile, std::string_view spalte) const {
    const auto& f = Feld(zeile, spalte);
    return f ? *f : std::string();
}

// NULL and "" both give 0; an integer text such as "42" is parsed directly; a decimal text is
// converted with static_cast; any other text throws.
long long Ergebnis::Zahl(std::size_t zeile, std::string_view spalte) const {
    const auto& f = Feld(zeile, spalte);
    if (!f || f->empty()) return 0;
    const auto v = LeseGanzzahl(*f);
    if (v) return *v;
    const auto d = LeseDezimal(*f);
    if (d) return static_cast<long long>(*d);
    throw DatenbankFehler("'" + *f + "' ist kein gültiger Integerwert", 0, false);
}

// Copies byte by byte, replacing each special byte with its backslash form, so O'Brien becomes
// O\'Brien; the reserve is only headroom and the string grows as needed.
std::string EscapeSql(std::string_view text) {
    std::string r;
    r.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '\0':
                r += "\\0";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '\'':
                r += "\\'";
                break;
            case '"':
                r += "\\\"";
                break;
            case '\x1a':
                r += "\\Z";
                break;
            default:
                r.push_back(c);
        }
    }
    return r;
}

// A loss during Execute or Connect reconnects but still raises, since the statement may already
// have run; query-like causes reconnect and repeat; Unbekannt and any other value fall through to
// Ausloesen.
Wiederholmodus StandardWiederholmodus(Verlustursache ursache) {
    using U = Verlustursache;
    using W = Wiederholmodus;
    switch (ursache) {
        case U::Execute:
        case U::Connect:
            return W::VerbindenDannAusloesen;
        case U::Open:
        case U::Refresh:
        case U::Apply:
        case U::ServiceQuery:
        case U::TransStart:
        case U::ConnectionApply:
            return W::VerbindenUndWiederholen;
        case U::Unbekannt:
            break;
    }
    return W::Ausloesen;
}

// The member initialiser saves the rule in force before the body replaces it, so with rule A in
// force and B installed, B's destructor puts A back.
Wiederholregel::Wiederholregel(MyCon& con, Regel regel) : con_(con), vorher_(std::move(con.regel_)) {
    con_.regel_ = std::move(regel);
}

Wiederholregel::Wiederholregel(MyCon& con, Wiederholmodus modus)
    : Wiederholregel(con, [modus](Verlustursache) { return modus; }) {}

Wiederholregel::~Wiederholregel() {
    con_.regel_ = std::move(vorher_);
}

MyCon::MyCon() = default;

// Only the handle is closed here; the tunnel goes with its unique_ptr afterwards.
MyCon::~MyCon() {
    if (mysql_) mysql_close(mysql_);
}

// These codes mark a DatenbankFehler as a lost connection, which is what lets MitWiederholung and
// BehandleVerlust act on it.
bool MyCon::IstVerlust(unsigned code) const {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SERVER_LOST_EXTENDED ||
           code == ER_CONNECTION_KILLED || code == CR_CONNECTION_ERROR || code == 4031 /* client timeout */ ||
           // on an open connection: the TLS layer found the stream cut ("unexpected eof")
           code == CR_SSL_CONNECTION_ERROR;
}

void MyCon::WirfFehler(const std::string& praefix) {
    // Without a handle (after BehandleVerlust dropped it) the failure is reported as "server
    // gone", a code IstVerlust counts as a loss.
    const unsigned code = mysql_ ? mysql_errno(mysql_) : CR_SERVER_GONE_ERROR;
    const std::string text = mysql_ ? mysql_error(mysql_) : "MySQL server has gone away";
    throw DatenbankFehler(praefix + Fehlertext(code, text), code, IstVerlust(code));
}

std::chrono::milliseconds MyCon::Probezeit() const {
    // The connect timeout, or 90 seconds when it is 0: timeoutSekunden 15 gives 15 s, 0 gives 90
    // s.
    return std::chrono::seconds(daten_.timeoutSekunden > 0 ? daten_.timeoutSekunden : 90);
}

// Called only when encryption is not Aus. With Bevorzugt and no stored fingerprint nothing is
// probed; otherwise the probe must show TLS, and then either the stored SHA-256 must match, or,
// without one, the certificate must be trusted. The SHA-1 returned is what SetzeTls pins.
std::string MyCon::PruefeZertifikatVorher(const Verbindungsziel& ziel) const {
    const std::string gespeichert = Trimme(daten_.tls.fingerabdruck);
    const bool pflicht = daten_.verschluesselung == DbVerschluesselung::Pflicht;
    if (gespeichert.empty() && !pflicht) return {};
    const DbZertifikat z = PruefeDbZertifikat(ziel, daten_.tls, Probezeit());
    // A confirmed certificate or "required": a plain connection now would send
    // the login to whoever answers in the server's place.
    if (!z.tlsAngeboten) {
        throw DatenbankFehler(KeinTlsText(daten_.server, !gespeichert.empty()), CR_SSL_CONNECTION_ERROR,
                              false);
    }
    if (!gespeichert.empty()) {
        if (!GleicherFingerabdruck(gespeichert, z.sha256)) {
            throw UnbekannterSchluessel(Schluesselart::Zertifikat, "Verbindung", daten_.server, gespeichert,
                                        z.sha256);
        }
    } else if (!z.vertraut) {
        // Checked here, with the same TLS library on every system: the client
        // library's own check is SChannel's on Windows, which takes neither a
        // CA file nor the name of a server behind the SSH tunnel the same way.
        throw UnbekannterSchluessel(Schluesselart::Zertifikat, "Verbindung", daten_.server, "", z.sha256,
                                    z.grund);
    }
    // An empty SHA-1 would leave the connection unpinned, so it is refused here.
    if (z.sha1.empty()) {
        throw DatenbankFehler("Der Fingerabdruck des Zertifikats konnte nicht bestimmt werden.",
                              CR_SSL_CONNECTION_ERROR, false);
    }
    return z.sha1;
}

// Aus adds nothing; Bevorzugt without a pin allows TLS unverified. Bevorzugt with a pin, and
// Pflicht (whose pin is never empty, since PruefeZertifikatVorher throws otherwise), enforce TLS
// and accept only the probed certificate.
void MyCon::SetzeTls(st_mysql* m, const std::string& fingerabdruckSha1) const {
    const my_bool ja = 1;
    switch (daten_.verschluesselung) {
        case DbVerschluesselung::Aus:
            return;
        case DbVerschluesselung::Bevorzugt:
            if (fingerabdruckSha1.empty()) {
                // TLS when the server offers it, a plain connection otherwise; nothing verified
                mysql_ssl_set(m, nullptr, nullptr, nullptr, nullptr, nullptr);
                return;
            }
            break;
        case DbVerschluesselung::Pflicht:
            break;
    }
    mysql_optionsv(m, MYSQL_OPT_SSL_ENFORCE, &ja);
    // The certificate checked just now (against the stored fingerprint, or a CA
    // and the server's name), and no other: a swap after the look fails.
    mysql_optionsv(m, MARIADB_OPT_TLS_PEER_FP, fingerabdruckSha1.c_str());
}

// Always throws, never marked as a loss, so no retry follows a failed connect. For a TLS failure a
// second probe tells apart: no TLS offered, an untrusted certificate under Pflicht without a pin,
// or a pinned certificate that changed. A probe that itself fails leaves the library's own
// message.
void MyCon::WirfVerbindungsfehler(const Verbindungsziel& ziel, unsigned code, const std::string& original,
                                  bool gepinnt) const {
    const DbVerschluesselung modus = daten_.verschluesselung;
    if (code == CR_SSL_CONNECTION_ERROR && modus != DbVerschluesselung::Aus) {
        // Which it was: no TLS, or a certificate nothing vouches for. The probe tells.
        std::optional<DbZertifikat> z;
        try {
            z = PruefeDbZertifikat(ziel, daten_.tls, Probezeit());
        } catch (const DatenbankFehler&) {
            // the library's own message below
        }
        if (z && !z->tlsAngeboten) throw DatenbankFehler(KeinTlsText(daten_.server, gepinnt), code, false);
        if (z && !gepinnt && modus == DbVerschluesselung::Pflicht && !z->vertraut) {
            throw UnbekannterSchluessel(Schluesselart::Zertifikat, "Verbindung", daten_.server, "", z->sha256,
                                        z->grund);
        }
        if (z && gepinnt && !GleicherFingerabdruck(daten_.tls.fingerabdruck, z->sha256)) {
            // exchanged between the look and the connection
            throw UnbekannterSchluessel(Schluesselart::Zertifikat, "Verbindung", daten_.server,
                                        Trimme(daten_.tls.fingerabdruck), z->sha256);
        }
    }
    std::string text = Fehlertext(code, original);
    // With encryption off, a rejection may come from a server that accepts only TLS;
    // kNurVerschluesselt says so directly, other codes are settled by a probe whose failure is
    // ignored.
    if (modus == DbVerschluesselung::Aus && IstUnverschluesseltAbgewiesen(code)) {
        // MariaDB answers a plain login under require_secure_transport as a wrong
        // password; a server that offers TLS may be the reason.
        bool bietetTls = code == kNurVerschluesselt;
        if (!bietetTls) {
            try {
                bietetTls = PruefeDbZertifikat(ziel, daten_.tls, Probezeit(), true).tlsAngeboten;
            } catch (const DatenbankFehler&) {
            }
        }
        if (bietetTls) text = NurVerschluesseltText(text);
    }
    throw DatenbankFehler(text, code, false);
}

// Without SSH any old tunnel is dropped and the server's name doubles as the name checked against
// the certificate. With SSH an empty server means "localhost" as seen from the SSH host.
Verbindungsziel MyCon::Ziel() {
    if (!daten_.ssh.aktiv) {
        tunnel_.reset();
        return {daten_.server, daten_.port, daten_.server};
    }
    const std::string ziel = daten_.server.empty() ? std::string("localhost") : daten_.server;
    // A tunnel of other settings (SetzeDaten since) or of a broken session is replaced.
    const auto passt = [&] {
        const SshEinstellungen& s = tunnel_->Sitzung()->Einstellungen();
        const SshEinstellungen& d = daten_.ssh;
        // A tunnel is kept only if unbroken, aimed at the same target and opened with identical
        // SSH settings; because a stored host-key fingerprint is also required, a tunnel without
        // one is rebuilt on every call.
        return !tunnel_->Kaputt() && tunnel_->Ziel() == ziel && tunnel_->ZielPort() == daten_.port &&
               s.server == d.server && s.port == d.port && s.benutzer == d.benutzer &&
               s.passwort == d.passwort && s.schluessel == d.schluessel &&
               GleicherFingerabdruck(s.fingerabdruck, d.fingerabdruck) && !d.fingerabdruck.empty();
    };
    if (!tunnel_ || !passt()) {
        tunnel_.reset();
        // An unconfirmed host key (UnbekannterSchluessel) goes to the caller as it is.
        try {
            // The SSH session gets at least one second: timeoutSekunden 0 gives 1 s.
            tunnel_ = std::make_unique<SshTunnel>(
                HoleSshSitzung(daten_.ssh, "SSH", std::chrono::seconds(std::max(daten_.timeoutSekunden, 1u))),
                ziel, daten_.port);
        } catch (const SshFehler& f) {
            // SSH failures become a non-loss DatenbankFehler with a host error code.
            throw DatenbankFehler("SSH-Tunnel zum Datenbankserver : " + std::string(f.what()),
                                  CR_CONN_HOST_ERROR, false);
        }
    }
    // The client connects to the tunnel's local end, while `ziel` stays the name the certificate
    // is checked against.
    return {"127.0.0.1", tunnel_->Port(), ziel};
}

void MyCon::VerbindeIntern() {
    // The client library sets itself up on first use, which is not safe when two
    // threads (the setup dialog's workers) connect for the first time at once.
    static std::once_flag bibliothek;
    std::call_once(bibliothek, [] { mysql_library_init(0, nullptr, nullptr); });
    // The target comes first because the certificate probe and the connector both use it.
    const Verbindungsziel ziel = Ziel();
    // A stored fingerprint: the certificate is looked at first, and the
    // connection then pinned to that very certificate.
    const std::string fingerabdruckSha1 =
        daten_.verschluesselung == DbVerschluesselung::Aus ? std::string() : PruefeZertifikatVorher(ziel);
    MYSQL* m = mysql_init(nullptr);
    if (!m) throw DatenbankFehler("Out of memory", CR_OUT_OF_MEMORY, false);
    const unsigned timeout = daten_.timeoutSekunden;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // A link that goes silent without closing would keep a read waiting for ever.
    const unsigned zeitlimit = daten_.zeitlimitSekunden;
    if (zeitlimit > 0) {
        mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &zeitlimit);
        mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &zeitlimit);
    }
    // latin1 is MySQL's name for cp1252: the server converts to each table's own set.
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "latin1");
    const my_bool nein = 0;
    // Reconnecting stays in this class, where BehandleVerlust applies the retry rule and
    // sitzungOffen_ resends the session settings.
    mysql_optionsv(m, MYSQL_OPT_RECONNECT, &nein);
    SetzeTls(m, fingerabdruckSha1);
    // Multiple statements are needed for the session prefix and for batches; FOUND_ROWS makes
    // affected rows count matched rows rather than changed ones.
    const unsigned long flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS;
    if (!mysql_real_connect(m, ziel.host.c_str(), daten_.benutzer.c_str(), daten_.passwort.c_str(),
                            daten_.datenbank.empty() ? nullptr : daten_.datenbank.c_str(), ziel.port, nullptr,
                            flags)) {
        const unsigned code = mysql_errno(m);
        std::string original = mysql_error(m);
        // The tunnel's own failure is appended, as "<library text> (SSH-Tunnel : <reason>)".
        if (tunnel_) {
            const std::string grund = tunnel_->NimmFehler();
            if (!grund.empty()) original += " (SSH-Tunnel : " + grund + ")";
        }
        // The failed handle is closed before the throw; mysql_ is not touched on failure.
        mysql_close(m);
        WirfVerbindungsfehler(ziel, code, original, !fingerabdruckSha1.empty());
    }
    // The session's settings go along with the first statement (SendeAnfrage):
    // connecting costs no round trip of its own.
    paketgrenze_ = 0;
    sitzungOffen_ = true;
    aufgegeben_.clear();
    ++verbindungen_;
    mysql_ = m;
}

namespace {
// The shop schemas are older than today's strict defaults: NOT NULL columns
// without defaults that INSERTs leave out, and loosely grouped queries. And the
// largest statement batch the server takes.
constexpr std::string_view kSitzung =
    "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION';SELECT @@max_allowed_packet;";
}  // namespace

// Every call counts as one round trip. After a connect the batch is "SET …;SELECT
// @@max_allowed_packet;<sql>": the SET leaves no rows, the first next_result moves to the SELECT,
// whose value is stored, and the second moves to the caller's first result. If any step fails,
// sitzungOffen_ stays true, so the settings go with the next statement.
bool MyCon::SendeAnfrage(std::string_view sql) {
    ++rundreisen_;
    if (!sitzungOffen_) return mysql_real_query(mysql_, sql.data(), sql.size()) == 0;
    std::string alles(kSitzung);
    alles.append(sql);
    if (mysql_real_query(mysql_, alles.data(), alles.size()) != 0) return false;
    if (mysql_next_result(mysql_) != 0) return false;
    if (MYSQL_RES* r = mysql_store_result(mysql_)) {
        MYSQL_ROW row = mysql_fetch_row(r);
        // Base-10 text from the server, e.g. "67108864" gives 67108864.
        if (row && row[0]) paketgrenze_ = std::strtoull(row[0], nullptr, 10);
        mysql_free_result(r);
    }
    sitzungOffen_ = false;
    // on to the result of the caller's first statement
    return mysql_next_result(mysql_) == 0;
}

// If connecting throws, NachVerbinden is not fired.
void MyCon::Verbinde() {
    if (beiEreignis) beiEreignis(Verbindungsereignis::VorVerbinden);
    VerbindeIntern();
    if (beiEreignis) beiEreignis(Verbindungsereignis::NachVerbinden);
}

// Without a handle nothing happens and no events fire; the tunnel stays open.
void MyCon::Trenne() {
    if (!mysql_) return;
    if (beiEreignis) beiEreignis(Verbindungsereignis::VorTrennen);
    mysql_close(mysql_);
    mysql_ = nullptr;
    if (beiEreignis) beiEreignis(Verbindungsereignis::NachTrennen);
}

// A missing handle throws before the try, so it is never retried here. A loss leads to at most one
// repeat: a second loss inside the repeated `f` propagates. With VerbindenDannAusloesen the
// connection is made anew and the original error is rethrown.
template <class F>
auto MyCon::MitWiederholung(Verlustursache ursache, F&& f) -> decltype(f()) {
    if (!mysql_) throw KeineVerbindung();
    try {
        return f();
    } catch (const DatenbankFehler& e) {
        if (!e.VerbindungVerloren()) throw;
        if (BehandleVerlust(ursache) != Wiederholmodus::VerbindenUndWiederholen) throw;
        return f();
    }
}

// Marked as a loss; after the reconnect limit its text is the reason stored in aufgegeben_.
DatenbankFehler MyCon::KeineVerbindung() const {
    return DatenbankFehler(
        aufgegeben_.empty() ? std::string("Keine Verbindung zum MySQL-Server") : aufgegeben_,
        CR_SERVER_GONE_ERROR, true);
}

Wiederholmodus MyCon::ModusFuer(Verlustursache ursache) const {
    return regel_ ? regel_(ursache) : StandardWiederholmodus(ursache);
}

// Order: the observer hears of the loss before the mode is chosen, then the dead handle is closed.
// Ausloesen returns with no handle. The counter grows before connecting, so a failed connect still
// uses up an attempt; with neuverbindungen 5 the sixth loss throws.
Wiederholmodus MyCon::BehandleVerlust(Verlustursache ursache) {
    if (beiVerlust) beiVerlust(ursache);
    const Wiederholmodus modus = ModusFuer(ursache);
    // The dead handle goes without the disconnect events: the server is gone already.
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
    if (modus == Wiederholmodus::Ausloesen) return modus;
    if (neuverbindungen_ >= daten_.neuverbindungen) {
        aufgegeben_ = "Die Verbindung zum MySQL-Server wurde in diesem Lauf schon " +
                      std::to_string(neuverbindungen_) +
                      "-mal neu aufgebaut und ist wieder verloren gegangen. Sie wird nicht "
                      "noch einmal aufgebaut (Grenze \"Neuverbindungen\" im Abschnitt "
                      "[Verbindung] : " +
                      std::to_string(daten_.neuverbindungen) + ").";
        throw KeineVerbindung();
    }
    ++neuverbindungen_;
    try {
        Verbinde();
    } catch (const UnbekannterSchluessel& e) {
        // Final: the statement fails with it and nothing connects again by itself.
        aufgegeben_ = e.what();
        throw DatenbankFehler(e.what(), CR_SSL_CONNECTION_ERROR, false);
    }
    return modus;
}

// Stores and frees every pending result; a positive next_result means a later statement failed and
// throws, a negative one means no more results.
void MyCon::Leere() {
    while (true) {
        MYSQL_RES* r = mysql_store_result(mysql_);
        if (r) mysql_free_result(r);
        const int naechstes = mysql_next_result(mysql_);
        if (naechstes > 0) WirfFehler();
        if (naechstes < 0) break;
    }
}

void MyCon::Ausfuehren(std::string_view sql, Verlustursache ursache) {
    MitWiederholung(ursache, [&] {
        if (!SendeAnfrage(sql)) WirfFehler();
        // Insert identifier and affected rows are read before Leere, so with several statements
        // they belong to the first.
        letzteId_ = mysql_insert_id(mysql_);
        betroffen_ = mysql_affected_rows(mysql_);
        // The connector returns (unsigned)-1 when there is no row count; it is stored as 0.
        if (betroffen_ == static_cast<unsigned long long>(-1)) betroffen_ = 0;
        Leere();
    });
}

namespace {
// Names and fields are copied with their explicit lengths so embedded NUL bytes survive; a null
// field pointer becomes an empty optional.
Ergebnis ErgebnisAus(MYSQL_RES* res) {
    Ergebnis e;
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* felder = mysql_fetch_fields(res);
    e.spalten.reserve(n);
    for (unsigned i = 0; i < n; ++i) e.spalten.emplace_back(felder[i].name, felder[i].name_length);
    e.zeilen.reserve(mysql_num_rows(res));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* laengen = mysql_fetch_lengths(res);
        auto& z = e.zeilen.emplace_back();
        z.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            if (row[i]) {
                z.emplace_back(std::string(row[i], laengen[i]));
            } else {
                z.emplace_back(std::nullopt);
            }
        }
    }
    return e;
}
}  // namespace

Ergebnis MyCon::Abfrage(std::string_view sql, Verlustursache ursache) {
    return MitWiederholung(ursache, [&] {
        if (!SendeAnfrage(sql)) WirfFehler();
        MYSQL_RES* res = mysql_store_result(mysql_);
        // No result set with field count 0 is a statement without rows, giving an empty Ergebnis;
        // a nonzero count means rows were expected but could not be read.
        if (!res) {
            if (mysql_field_count(mysql_) != 0) WirfFehler();
            Leere();
            return Ergebnis{};
        }
        Ergebnis e = ErgebnisAus(res);
        mysql_free_result(res);
        Leere();
        return e;
    });
}

// The field views point into the connector's row buffer and are valid only until the next fetch.
// geliefert is set before the callback runs.
void MyCon::Stroeme(MYSQL_RES* res, std::size_t nummer,
                    const std::function<bool(std::size_t, const Zeilenansicht&)>& zeile, bool& geliefert) {
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* felder = mysql_fetch_fields(res);
    std::vector<std::string> spalten;
    for (unsigned i = 0; i < n; ++i) spalten.emplace_back(felder[i].name, felder[i].name_length);
    Zeilenansicht ansicht{&spalten, {}};
    bool weiter = true;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        if (!weiter) continue;  // the rest must still be read off the connection
        const unsigned long* laengen = mysql_fetch_lengths(res);
        ansicht.felder.clear();
        for (unsigned i = 0; i < n; ++i) {
            if (row[i]) {
                ansicht.felder.emplace_back(std::string_view(row[i], laengen[i]));
            } else {
                ansicht.felder.emplace_back(std::nullopt);
            }
        }
        geliefert = true;
        weiter = zeile(nummer, ansicht);
    }
    // fetch_row returns null both at the end and on a read error; the error code tells them apart.
    const unsigned code = mysql_errno(mysql_);
    mysql_free_result(res);
    if (code != 0) WirfFehler();
}

void MyCon::AbfrageZeilenweise(std::string_view sql, const std::function<bool(const Zeilenansicht&)>& zeile) {
    // Without vonVorn, a loss after the first row fails instead of repeating.
    AbfragenZeilenweise(sql, [&zeile](std::size_t, const Zeilenansicht& z) { return zeile(z); });
}

// geliefert outlives a repeat by MitWiederholung: with vonVorn the caller forgets its rows and the
// queries run again; without it a non-loss error is thrown.
void MyCon::AbfragenZeilenweise(std::string_view sql,
                                const std::function<bool(std::size_t, const Zeilenansicht&)>& zeile,
                                const std::function<void()>& vonVorn) {
    bool geliefert = false;
    MitWiederholung(Verlustursache::Open, [&] {
        if (geliefert && vonVorn) {
            vonVorn();
            geliefert = false;
        }
        // Rows already handed out must not come a second time: after a loss in
        // the middle of the result the query is not repeated but fails.
        if (geliefert) {
            throw DatenbankFehler("Die Verbindung wurde während des Lesens einer Abfrage getrennt.",
                                  CR_SERVER_LOST, false);
        }
        if (!SendeAnfrage(sql)) WirfFehler();
        for (std::size_t nummer = 0;; ++nummer) {
            // use_result streams rows off the connection; no result with a nonzero field count is
            // a failure.
            if (MYSQL_RES* res = mysql_use_result(mysql_)) {
                Stroeme(res, nummer, zeile, geliefert);
            } else if (mysql_field_count(mysql_) != 0) {
                WirfFehler();
            }
            const int naechstes = mysql_next_result(mysql_);
            if (naechstes > 0) WirfFehler();
            if (naechstes < 0) break;
        }
    });
}

bool MyCon::NimmErgebnis(Stapelergebnis& e) {
    // The identifier is taken before the result; for a row result betroffen stays 0.
    e.id = mysql_insert_id(mysql_);
    if (MYSQL_RES* r = mysql_store_result(mysql_)) {
        e.zeilen = ErgebnisAus(r);
        mysql_free_result(r);
        return true;
    }
    if (mysql_field_count(mysql_) != 0) return false;
    e.betroffen = mysql_affected_rows(mysql_);
    return true;
}

std::size_t MyCon::AusfuehrenStapel(std::string_view sql, std::optional<DatenbankFehler>& fehler) {
    std::vector<Stapelergebnis> ergebnisse;
    // The same batch with its per-statement results discarded.
    return AusfuehrenStapel(sql, fehler, ergebnisse);
}

// Never throws for statement errors and never retries: the failure goes into `fehler`, marked as a
// loss by IstVerlust, so the caller can pass it to BehandleVerlust. For "A;B;C" with B failing,
// A's entry stays and 1 is returned.
std::size_t MyCon::AusfuehrenStapel(std::string_view sql, std::optional<DatenbankFehler>& fehler,
                                    std::vector<Stapelergebnis>& ergebnisse) {
    fehler.reset();
    ergebnisse.clear();
    if (!mysql_) {
        fehler.emplace(KeineVerbindung());
        return 0;
    }
    auto merkeFehler = [&] {
        const unsigned code = mysql_errno(mysql_);
        fehler.emplace(Fehlertext(code, mysql_error(mysql_)), code, IstVerlust(code));
    };
    if (!SendeAnfrage(sql)) {
        merkeFehler();
        return 0;
    }
    while (true) {
        Stapelergebnis& e = ergebnisse.emplace_back();
        if (!NimmErgebnis(e)) {
            // a query whose rows could not be read: the connection is in doubt
            ergebnisse.pop_back();
            merkeFehler();
            break;
        }
        // Updated per statement, so it ends at the last statement that succeeded.
        letzteId_ = e.id;
        const int naechstes = mysql_next_result(mysql_);
        if (naechstes < 0) break;
        if (naechstes > 0) {
            merkeFehler();
            break;
        }
    }
    return ergebnisse.size();
}

const Ergebnis& Stapelergebnis::Zeilen() const {
    // One shared empty result for every statement without rows.
    static const Ergebnis keine;
    return zeilen ? *zeilen : keine;
}

std::vector<Stapelergebnis> MyCon::Sammelabfrage(const std::vector<std::string>& anweisungen,
                                                 Verlustursache ursache) {
    // Joined once outside the retry: {"SELECT 1","SELECT 2"} becomes "SELECT 1;SELECT 2".
    std::string sql;
    for (const std::string& a : anweisungen) {
        if (!sql.empty()) sql += ';';
        sql += a;
    }
    return MitWiederholung(ursache, [&] {
        // A fresh vector on each attempt, so a repeated batch starts from empty.
        std::vector<Stapelergebnis> ergebnisse;
        ergebnisse.reserve(anweisungen.size());
        if (!SendeAnfrage(sql)) WirfFehler();
        while (true) {
            if (!NimmErgebnis(ergebnisse.emplace_back())) WirfFehler();
            const int naechstes = mysql_next_result(mysql_);
            if (naechstes > 0) WirfFehler();
            if (naechstes < 0) break;
        }
        return ergebnisse;
    });
}

}  // namespace kolma
