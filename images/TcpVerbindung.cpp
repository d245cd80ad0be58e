/*
 * Opens, reads and writes the TCP sockets of the FTP client, and listens for active data
 * connections. A connection is made by host name or by one resolved address, and every socket it
 * wraps gets the stall limit. Sende and the readers pass to the TLS routines when `tls_` is set,
 * and to the raw socket otherwise. `puffer_` keeps received bytes that have not been handed out:
 * LeseZeile splits lines from it, and Lese empties it before it reads the socket again. Failures
 * throw FtpFehler, and passed limits throw FtpZeitueberschreitung.
 */
#include "images/TcpVerbindung.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "images/TlsVerbindung.h"

namespace kolma {

namespace {

// The system's text; the common connection failures with a German sentence before it.
std::string Fehlertext(int fehler) {
    return ErklaereVerbindungsfehler(UrsacheDesSocketfehlers(fehler), SocketfehlerText(fehler));
}

std::string HostUndPort(const std::string& host, unsigned port) {
    // IPv6 literals contain ':' and so are bracketed: ("::1", 21) gives "[::1]:21", and
    // ("ftp.host", 21) gives "ftp.host:21".
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

std::string Dauertext(std::chrono::milliseconds dauer) {
    const long long ms = dauer.count();
    // Whole seconds read as seconds and anything else as milliseconds: 120000 gives "120
    // Sekunden", 1000 gives "1 Sekunde", and 1500 gives "1500 Millisekunden".
    if (ms % 1000 != 0) return std::to_string(ms) + " Millisekunden";
    return std::to_string(ms / 1000) + (ms == 1000 ? " Sekunde" : " Sekunden");
}

// The source is left with kKeinSocket, so only the new object owns the socket and its TLS state.
TcpVerbindung::TcpVerbindung(TcpVerbindung&& o) noexcept
    : fd_(std::exchange(o.fd_, kKeinSocket)), puffer_(std::move(o.puffer_)), tls_(std::move(o.tls_)) {}

TcpVerbindung& TcpVerbindung::operator=(TcpVerbindung&& o) noexcept {
    if (this != &o) {
        // The socket held so far is closed first, or it would be lost when the moved one replaces
        // it.
        Schliesse();
        fd_ = std::exchange(o.fd_, kKeinSocket);
        puffer_ = std::move(o.puffer_);
        tls_ = std::move(o.tls_);
    }
    return *this;
}

TcpVerbindung::~TcpVerbindung() {
    Schliesse();
}

TcpVerbindung TcpVerbindung::Verbinde(const std::string& hostAngabe, unsigned port,
                                      std::optional<std::chrono::milliseconds> grenze) {
    std::string host = hostAngabe;
    // "[::1]" becomes "::1" for resolving. The size check keeps "[]" as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) throw FtpFehler("Kein Host angegeben");
    if (port == 0 || port > 65535)
        throw FtpFehler("Ungültiger Port " + std::to_string(port) + " für " + host);

    std::string aufloesefehler;
    const std::vector<SocketAdresse> adressen = LoeseAuf(host, port, aufloesefehler);
    if (adressen.empty())
        throw FtpFehler("Keine Verbindung zu " + HostUndPort(host, port) + " möglich : " +
                        ErklaereVerbindungsfehler(Verbindungsursache::HostUnbekannt, aufloesefehler));

    // Resolved addresses are tried in order, and the first that connects wins. If all fail, only
    // the last address's error is reported.
    int letzterFehler = 0;
    for (const SocketAdresse& a : adressen) {
        const Socket s = NeuerTcpSocket(a);
        if (s == kKeinSocket) {
            letzterFehler = LetzterSocketfehler();
            continue;
        }
        if (VerbindeSocket(s, a, grenze.value_or(stillstandsgrenze))) return TcpVerbindung(s);
        letzterFehler = LetzterSocketfehler();
        SchliesseSocket(s);
    }
    throw FtpFehler("Keine Verbindung zu " + HostUndPort(host, port) +
                    " möglich : " + Fehlertext(letzterFehler));
}

TcpVerbindung TcpVerbindung::Verbinde(const SocketAdresse& adresse) {
    const Socket s = NeuerTcpSocket(adresse);
    if (s == kKeinSocket)
        throw FtpFehler("Socket kann nicht angelegt werden : " + Fehlertext(LetzterSocketfehler()));
    if (!VerbindeSocket(s, adresse, stillstandsgrenze)) {
        const int fehler = LetzterSocketfehler();
        SchliesseSocket(s);
        throw FtpFehler("Keine Datenverbindung zu " + HostUndPort(adresse.Ip(), adresse.Port()) +
                        " möglich : " + Fehlertext(fehler));
    }
    return TcpVerbindung(s);
}

TcpVerbindung::TcpVerbindung(Socket s) : fd_(s) {
    // With this limit a blocking call that has no `bis` fails with a wait error, which RohSende
    // and RohLese turn into FtpZeitueberschreitung.
    SetzeStillstandsgrenze(fd_, stillstandsgrenze);
}

namespace {
[[noreturn]] void WirfStillstand() {
    throw FtpZeitueberschreitung("Keine Antwort des Servers seit " +
                                 Dauertext(TcpVerbindung::stillstandsgrenze));
}
}  // namespace

void TcpVerbindung::Sende(std::string_view daten, std::optional<Zeitpunkt> bis) {
    if (fd_ == kKeinSocket) throw FtpFehler("Verbindung ist geschlossen");
    if (tls_) {
        SendeTls(daten, bis);
    } else {
        RohSende(daten, bis);
    }
}

void TcpVerbindung::RohSende(std::string_view daten, std::optional<Zeitpunkt> bis) {
    while (!daten.empty()) {
        // with a time limit, never block in send(): a server that takes a byte
        // now and then would keep one call going for ever
        if (bis && !Warte(true, bis))
            throw FtpZeitueberschreitung("Senden nicht in der erwarteten Zeit beendet");
        // The last argument tells the call whether a deadline is in force, in line with the rule
        // above.
        const long long n = SendeAufSocket(fd_, daten.data(), daten.size(), bis.has_value());
        if (n < 0) {
            const int fehler = LetzterSocketfehler();
            // An interrupted call is simply repeated. With a deadline, a wait error goes back to
            // Warte until `bis`. Without one, it means the socket's stall limit has passed.
            if (IstUnterbrechung(fehler)) continue;
            if (IstWartefehler(fehler)) {
                if (bis) continue;
                WirfStillstand();
            }
            throw FtpFehler("Senden fehlgeschlagen : " + Fehlertext(fehler));
        }
        // send may take only part of the data, so the loop goes on with the rest.
        daten.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool TcpVerbindung::Warte(bool schreiben, std::optional<Zeitpunkt> bis) {
    // Without a deadline nothing is polled, and the socket's own stall limit is left to end a
    // blocking call.
    if (!bis) return true;
    for (;;) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(*bis - std::chrono::steady_clock::now());
        if (rest.count() <= 0) return false;
        SocketWarten w[1] = {{fd_, !schreiben, schreiben}};
        // one millisecond more, so the wait never ends just before `bis`
        const int rc = WarteAufSockets(w, rest + std::chrono::milliseconds(1));
        // rc 0 means this wait ran out. The loop then recomputes `rest`, which is at or below zero
        // by then, so false is returned.
        if (rc > 0) return true;
        if (rc < 0 && !IstUnterbrechung(LetzterSocketfehler()))
            throw FtpFehler("Warten auf Daten fehlgeschlagen : " + Fehlertext(LetzterSocketfehler()));
    }
}

std::optional<std::string> TcpVerbindung::LeseZeile(std::optional<Zeitpunkt> bis, std::size_t maxLaenge) {
    if (fd_ == kKeinSocket) throw FtpFehler("Verbindung ist geschlossen");
    for (;;) {
        const auto lf = puffer_.find('\n');
        const std::size_t laenge = lf == std::string::npos ? puffer_.size() : lf;
        // The length is checked before a line feed is found as well, so a server that never sends
        // LF fails here once the buffer passes `maxLaenge`, instead of the buffer growing without
        // end.
        if (laenge > maxLaenge)
            throw FtpGrenzfehler("Zeile des Servers länger als " + std::to_string(maxLaenge) + " Bytes");
        if (lf != std::string::npos) {
            std::string zeile = puffer_.substr(0, lf);
            puffer_.erase(0, lf + 1);
            // "220 bereit\r\n" becomes "220 bereit", and a line ended by a bare LF stays as it is.
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            return zeile;
        }
        // At the end of the stream, bytes without a final LF are handed back as the last line.
        // Only an empty buffer gives nullopt.
        if (!FuellePuffer(bis, "Keine Antwort des Servers in der erwarteten Zeit")) {
            if (puffer_.empty()) return std::nullopt;
            std::string zeile = std::move(puffer_);
            puffer_.clear();
            return zeile;
        }
    }
}

bool TcpVerbindung::FuellePuffer(std::optional<Zeitpunkt> bis, const char* zeitText) {
    if (tls_) return FuelleTls(bis, zeitText);
    char block[4096];
    const std::size_t n = RohLese(block, sizeof block, bis, zeitText);
    puffer_.append(block, n);
    // A read of 0 bytes is the peer's end of the stream.
    return n > 0;
}

std::size_t TcpVerbindung::Lese(char* ziel, std::size_t max, std::optional<Zeitpunkt> bis) {
    if (fd_ == kKeinSocket) throw FtpFehler("Verbindung ist geschlossen");
    // With a plain socket and nothing buffered, the bytes go straight into `ziel`. Under TLS they
    // always go through `puffer_`, since decryption fills it.
    if (puffer_.empty()) {
        if (!tls_) return RohLese(ziel, max, bis, "Keine Daten des Servers in der erwarteten Zeit");
        if (!FuelleTls(bis, "Keine Daten des Servers in der erwarteten Zeit")) return 0;
    }
    // Example: with 10 buffered bytes and `max` 4, four are copied and six stay for the next call.
    const std::size_t n = std::min(max, puffer_.size());
    std::memcpy(ziel, puffer_.data(), n);
    puffer_.erase(0, n);
    return n;
}

std::size_t TcpVerbindung::RohLese(char* ziel, std::size_t max, std::optional<Zeitpunkt> bis,
                                   const char* zeitText) {
    for (;;) {
        // Warte returns true at once without `bis`, so recv then blocks under the socket's stall
        // limit.
        if (!Warte(false, bis)) throw FtpZeitueberschreitung(zeitText);
        const long long n = EmpfangeVonSocket(fd_, ziel, max);
        if (n >= 0) return static_cast<std::size_t>(n);
        const int fehler = LetzterSocketfehler();
        if (IstUnterbrechung(fehler)) continue;
        if (IstWartefehler(fehler)) WirfStillstand();
        throw FtpFehler("Lesen fehlgeschlagen : " + Fehlertext(fehler));
    }
}

void TcpVerbindung::Schliesse() {
    // The TLS state goes before the socket closes. Clearing the buffer keeps old bytes from
    // reaching a later read.
    tls_.reset();
    SchliesseSocket(fd_);
    fd_ = kKeinSocket;
    puffer_.clear();
}

SocketAdresse TcpVerbindung::Lokal() const {
    SocketAdresse a;
    if (!LokaleAdresse(fd_, a))
        throw FtpFehler("Lokale Adresse unbekannt : " + Fehlertext(LetzterSocketfehler()));
    return a;
}

SocketAdresse TcpVerbindung::Gegenstelle() const {
    SocketAdresse a;
    if (!GegenAdresse(fd_, a))
        throw FtpFehler("Adresse der Gegenstelle unbekannt : " + Fehlertext(LetzterSocketfehler()));
    return a;
}

TcpLauscher::TcpLauscher(const SocketAdresse& lokal) {
    fd_ = NeuerTcpSocket(lokal);
    if (fd_ == kKeinSocket)
        throw FtpFehler("Socket kann nicht angelegt werden : " + Fehlertext(LetzterSocketfehler()));
    // Port 0 lets the system choose a free port, which Adresse then reports.
    if (!LauscheAuf(fd_, lokal.MitPort(0))) {
        const int fehler = LetzterSocketfehler();
        // The socket is closed here, because a constructor that throws does not run the
        // destructor.
        SchliesseSocket(fd_);
        fd_ = kKeinSocket;
        throw FtpFehler("Datenverbindung kann nicht vorbereitet werden : " + Fehlertext(fehler));
    }
}

TcpLauscher::~TcpLauscher() {
    SchliesseSocket(fd_);
}

SocketAdresse TcpLauscher::Adresse() const {
    SocketAdresse a;
    LokaleAdresse(fd_, a);
    return a;
}

TcpVerbindung TcpLauscher::Annehme(std::chrono::milliseconds frist) {
    // The deadline is fixed once, so repeated wakeups do not lengthen the total wait.
    const auto ende = std::chrono::steady_clock::now() + frist;
    for (;;) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0)
            throw FtpZeitueberschreitung("Der Server hat die Datenverbindung nicht aufgebaut");
        SocketWarten w[1] = {{fd_, true, false}};
        const int rc = WarteAufSockets(w, rest);
        if (rc < 0 && !IstUnterbrechung(LetzterSocketfehler()))
            throw FtpFehler("Warten auf Datenverbindung fehlgeschlagen : " +
                            Fehlertext(LetzterSocketfehler()));
        // On rc 0, or an interrupted wait, the loop goes round and checks `rest` again.
        if (rc <= 0) continue;
        const Socket s = NimmVerbindungAn(fd_);
        if (s != kKeinSocket) return TcpVerbindung(s);
        const int fehler = LetzterSocketfehler();
        // An interruption, or a connection that was aborted before it was accepted, only leads to
        // waiting again within the same deadline.
        if (!IstUnterbrechung(fehler) && !IstAbgebrocheneVerbindung(fehler)) {
            throw FtpFehler("Datenverbindung nicht angenommen : " + Fehlertext(fehler));
        }
    }
}

}  // namespace kolma
