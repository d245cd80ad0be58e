#pragma once
// TCP sockets as the operating system offers them (BSD sockets, Winsock).
// Every function returns its failure as a system error number that
// SocketfehlerText turns into text; socket handles are never file descriptors
// the caller may close itself.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Verbindungsfehler.h"

namespace kolma {

// A socket handle; wide enough for a Windows SOCKET, which must not be cut to int.
using Socket = std::intptr_t;
inline constexpr Socket kKeinSocket = -1;

// An IPv4 or IPv6 address with port, in the system's own form.
struct SocketAdresse {
    alignas(8) std::array<unsigned char, 128> roh{};
    unsigned laenge = 0;

    bool IstIpv4() const;
    bool IstIpv6() const;
    std::string Ip() const;
    unsigned Port() const;
    SocketAdresse MitPort(unsigned port) const;
};

// The error of the last failed socket call of this thread.
int LetzterSocketfehler();
std::string SocketfehlerText(int fehler);
// Which of the common connection failures the error is (Sonstige for any other).
Verbindungsursache UrsacheDesSocketfehlers(int fehler);
// A call cut short by a signal: try again.
bool IstUnterbrechung(int fehler);
// A call that would have blocked, or a wait that passed the socket's stall limit.
bool IstWartefehler(int fehler);

// Resolves a host name or address: every address for TCP with `port`. Empty
// with the resolver's text in `fehler` when the name is unknown.
std::vector<SocketAdresse> LoeseAuf(const std::string& host, unsigned port, std::string& fehler);

// A new TCP socket of the address family of `fuer`, not inherited by child processes.
Socket NeuerTcpSocket(const SocketAdresse& fuer);
bool VerbindeSocket(Socket s, const SocketAdresse& ziel);
// The same, giving up after `grenze` with a waiting error (a host that drops
// the connection request would otherwise keep the caller for the system's
// own limit, minutes on Linux).
bool VerbindeSocket(Socket s, const SocketAdresse& ziel, std::chrono::milliseconds grenze);
void SchliesseSocket(Socket s);
// Blocking sends and receives on `s` end after `grenze` with a waiting error.
void SetzeStillstandsgrenze(Socket s, std::chrono::milliseconds grenze);
// Sends what fits; `ohneWarten`: never blocks (a full buffer is a waiting
// error). A closed peer never ends the process. -1 on failure.
long long SendeAufSocket(Socket s, const char* daten, std::size_t laenge, bool ohneWarten);
// Receives up to `laenge` bytes; 0 at the end of the stream, -1 on failure.
long long EmpfangeVonSocket(Socket s, char* ziel, std::size_t laenge);
bool LokaleAdresse(Socket s, SocketAdresse& a);
bool GegenAdresse(Socket s, SocketAdresse& a);
// Binds to `lokal` and listens (`warteschlange` connections may wait).
bool LauscheAuf(Socket s, const SocketAdresse& lokal, int warteschlange = 1);
// Accepts a waiting connection; kKeinSocket on failure.
Socket NimmVerbindungAn(Socket lauscher);
// A connection that went away before NimmVerbindungAn took it: wait for the next.
bool IstAbgebrocheneVerbindung(int fehler);

// What a wait looks for on a socket, and what it found.
struct SocketWarten {
    Socket socket = kKeinSocket;
    bool lesen = false;      // data, the end of the stream, or a connection to accept
    bool schreiben = false;  // room to send
    bool bereit = false;     // set by WarteAufSockets
};
// Waits up to `dauer` until one of the sockets is ready. The number of ready
// sockets, 0 after `dauer`, -1 on failure (LetzterSocketfehler).
int WarteAufSockets(std::span<SocketWarten> sockets, std::chrono::milliseconds dauer);

}  // namespace kolma
