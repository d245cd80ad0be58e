#pragma once
// SSH to the hoster on libssh2: a session (handshake, the host key checked
// against the confirmed fingerprint before anything else is sent, then the
// login by key file or password), shared by every user of the same login in
// the process, and the tunnel that carries the database connection through a
// direct-tcpip channel.
//
// Every call on a session is non-blocking and ends at a deadline; a session
// may be used from several threads (a tunnel's forwarding thread and the
// run's SFTP calls): each libssh2 call holds the session's lock, the waits for
// the socket do not.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "core/Transportschutz.h"
#include "core/plattform/Sockets.h"

struct _LIBSSH2_SESSION;

namespace kolma {

// A failure of an SSH session: not reachable, a refused login, a broken or
// silent connection. `verloren`: the session is of no further use.
class SshFehler : public std::runtime_error {
  public:
    SshFehler(const std::string& text, bool verloren, bool zeitueberschritten = false)
        : std::runtime_error(text), verloren_(verloren), zeit_(zeitueberschritten) {}
    bool Verloren() const { return verloren_; }
    bool Zeitueberschritten() const { return zeit_; }

  private:
    bool verloren_;
    bool zeit_;
};

// "5 Sekunden", "1 Sekunde", "300 Millisekunden".
std::string SshDauertext(std::chrono::milliseconds dauer);

class SshSitzung {
  public:
    using Zeitpunkt = std::chrono::steady_clock::time_point;

    // Connects, checks the host key against `e.fingerabdruck` (UnbekannterSchluessel
    // naming `sektion` when it is empty or another one; nothing else is sent
    // then) and logs in. Every step within `grenze`. Throws SshFehler.
    SshSitzung(const SshEinstellungen& e, std::string sektion, std::chrono::milliseconds grenze);
    ~SshSitzung();
    SshSitzung(const SshSitzung&) = delete;
    SshSitzung& operator=(const SshSitzung&) = delete;

    _LIBSSH2_SESSION* Roh() const { return s_; }
    const std::string& Server() const { return server_; }
    // "SHA256:..." of the server's host key.
    const std::string& Fingerabdruck() const { return fingerabdruck_; }
    const SshEinstellungen& Einstellungen() const { return einstellungen_; }
    std::chrono::milliseconds Grenze() const { return grenze_; }

    // Calls `aufruf` under the session's lock until it returns anything but
    // LIBSSH2_ERROR_EAGAIN, waiting for the socket between the tries without
    // the lock. A negative result: `fehler` gets the session's error text,
    // and a failure of the connection itself marks the session broken.
    // Past `bis`: SshFehler (zeitueberschritten), the session is broken.
    long long Rufe(const std::function<long long()>& aufruf, Zeitpunkt bis, std::string_view was,
                   std::string* fehler = nullptr);
    // The socket is gone or out of step: no new user gets this session.
    bool Kaputt() const { return kaputt_; }
    void MarkiereKaputt() { kaputt_ = true; }
    // The session's socket, for a thread that waits on it beside others.
    Socket Fd() const { return socket_; }
    // Whether the session waits to read or to send (LIBSSH2_SESSION_BLOCK_*).
    int Richtungen();
    // The password for keyboard-interactive prompts (UTF-8).
    const std::string& PasswortUtf8() const { return passwortUtf8_; }

    // For tests: sessions that passed their handshake, and logins begun (the user
    // name sent), in this process.
    static std::size_t Handschlaege() { return handschlaege_; }
    static std::size_t Anmeldeversuche() { return anmeldeversuche_; }

  private:
    void Handschlag(Zeitpunkt bis);
    void PruefeHostschluessel(const std::string& sektion);
    void MeldeAn(std::chrono::milliseconds grenze);
    void Schliesse();

    SshEinstellungen einstellungen_;
    std::string server_;
    std::chrono::milliseconds grenze_;
    Socket socket_ = kKeinSocket;
    _LIBSSH2_SESSION* s_ = nullptr;
    std::string fingerabdruck_;
    std::string passwortUtf8_;
    std::mutex sperre_;
    std::atomic<bool> kaputt_{false};

    static inline std::atomic<std::size_t> handschlaege_{0};
    static inline std::atomic<std::size_t> anmeldeversuche_{0};
};

// The live session of this login (server, port, user and the same
// credentials) or a new one. A session in use elsewhere is handed out only
// when its host key is also the one confirmed in `sektion`.
std::shared_ptr<SshSitzung> HoleSshSitzung(const SshEinstellungen& e, const std::string& sektion,
                                           std::chrono::milliseconds grenze);

// A local port on 127.0.0.1 whose connections go on through the SSH session
// to `ziel`:`zielPort` as the SSH server sees it. One thread moves the bytes
// of every connection both ways; it ends with the object.
class SshTunnel {
  public:
    SshTunnel(std::shared_ptr<SshSitzung> sitzung, std::string ziel, unsigned zielPort);
    ~SshTunnel();
    SshTunnel(const SshTunnel&) = delete;
    SshTunnel& operator=(const SshTunnel&) = delete;

    unsigned Port() const { return port_; }
    const std::string& Ziel() const { return ziel_; }
    unsigned ZielPort() const { return zielPort_; }
    // The session broke: new connections through this tunnel fail.
    bool Kaputt() const { return sitzung_->Kaputt(); }
    // Why a connection could not be forwarded since the last call; empty if none failed.
    std::string NimmFehler();
    const std::shared_ptr<SshSitzung>& Sitzung() const { return sitzung_; }

  private:
    struct Weiterleitung;
    void Arbeite();

    std::shared_ptr<SshSitzung> sitzung_;
    std::string ziel_;
    unsigned zielPort_;
    Socket lauscher_ = kKeinSocket;
    unsigned port_ = 0;
    std::atomic<bool> ende_{false};
    mutable std::mutex fehlerSperre_;
    std::string letzterFehler_;
    std::thread faden_;
};

}  // namespace kolma
