/*
 * Implements the socket interface with Winsock. Winsock is started once, when it is first needed,
 * by the functions that create sockets or resolve names. Addresses are handled as in the BSD code,
 * by reading the raw sockaddr bytes according to their family. Failures stay in the thread's WSA
 * error; functions that make further Winsock calls save it and put it back with WSASetLastError.
 * Non-blocking behaviour is switched for the whole socket with FIONBIO, both for the timed connect
 * and for a send that must not wait.
 */
#include <winsock2.h>
// after winsock2.h
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "core/plattform/Sockets.h"
#include "core/plattform/WindowsText.h"

// Winsock differs from BSD sockets where it still compiles: a SOCKET is an
// unsigned pointer-sized number (never cut to int), it is closed with
// closesocket (close would take it for a C runtime file), and its errors come
// from WSAGetLastError, not errno.

namespace kolma {

namespace {

// Asks for Winsock 2.2 once per process; call_once makes callers that arrive at the same time wait
// for that one start.
void StarteWinsock() {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        WSADATA daten;
        WSAStartup(MAKEWORD(2, 2), &daten);
    });
}

// A Socket holds the SOCKET value unchanged; the static_assert below makes sure it fits.
SOCKET S(Socket s) {
    return static_cast<SOCKET>(s);
}
const sockaddr* Sa(const SocketAdresse& a) {
    return reinterpret_cast<const sockaddr*>(a.roh.data());
}
sockaddr* Sa(SocketAdresse& a) {
    return reinterpret_cast<sockaddr*>(a.roh.data());
}
int Familie(const SocketAdresse& a) {
    return Sa(a)->sa_family;
}
// Maps INVALID_SOCKET to kKeinSocket, so callers test for one value on both systems.
Socket Nummer(SOCKET s) {
    return s == INVALID_SOCKET ? kKeinSocket : static_cast<Socket>(s);
}
// Sockets are not inherited by started programs.
void NichtVererben(SOCKET s) {
    // The SOCKET is treated as a handle, and clearing HANDLE_FLAG_INHERIT keeps it out of child
    // processes; a failed socket is skipped.
    if (s != INVALID_SOCKET) SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
}

static_assert(sizeof(sockaddr_storage) <= sizeof(SocketAdresse::roh));
// Guards the casts in S and Nummer, so a pointer-sized SOCKET is never cut.
static_assert(sizeof(SOCKET) <= sizeof(Socket));

}  // namespace

bool SocketAdresse::IstIpv4() const {
    return Familie(*this) == AF_INET;
}
bool SocketAdresse::IstIpv6() const {
    return Familie(*this) == AF_INET6;
}

// Any other family gives an empty text, as text starts zeroed.
std::string SocketAdresse::Ip() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (IstIpv4()) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(roh.data())->sin_addr, text, sizeof text);
    } else if (IstIpv6()) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(roh.data())->sin6_addr, text, sizeof text);
    }
    return text;
}

unsigned SocketAdresse::Port() const {
    if (IstIpv4()) return ntohs(reinterpret_cast<const sockaddr_in*>(roh.data())->sin_port);
    if (IstIpv6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(roh.data())->sin6_port);
    return 0;
}

SocketAdresse SocketAdresse::MitPort(unsigned port) const {
    SocketAdresse a = *this;
    // htons takes a u_short, so a port above 65535 keeps only its low 16 bits.
    if (IstIpv4()) reinterpret_cast<sockaddr_in*>(a.roh.data())->sin_port = htons(static_cast<u_short>(port));
    if (IstIpv6())
        reinterpret_cast<sockaddr_in6*>(a.roh.data())->sin6_port = htons(static_cast<u_short>(port));
    return a;
}

int LetzterSocketfehler() {
    return WSAGetLastError();
}

std::string SocketfehlerText(int fehler) {
    return WindowsFehlertext(static_cast<unsigned long>(fehler));
}

// WSAESHUTDOWN counts as a broken connection here, where the POSIX code lists EPIPE instead.
Verbindungsursache UrsacheDesSocketfehlers(int fehler) {
    switch (fehler) {
        case WSAECONNREFUSED:
            return Verbindungsursache::Abgelehnt;
        case WSAETIMEDOUT:
            return Verbindungsursache::Zeitueberschreitung;
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAESHUTDOWN:
            return Verbindungsursache::Verbindungsabbruch;
        case WSAEHOSTUNREACH:
        case WSAENETUNREACH:
        case WSAEHOSTDOWN:
        case WSAENETDOWN:
            return Verbindungsursache::NichtErreichbar;
        default:
            return Verbindungsursache::Sonstige;
    }
}

bool IstUnterbrechung(int fehler) {
    return fehler == WSAEINTR;
}

bool IstWartefehler(int fehler) {
    // WSAETIMEDOUT: a blocking call passed SO_RCVTIMEO or SO_SNDTIMEO
    return fehler == WSAEWOULDBLOCK || fehler == WSAETIMEDOUT;
}

// A reset is treated like an abort, so either one lets an accepting loop go on to the next
// connection.
bool IstAbgebrocheneVerbindung(int fehler) {
    return fehler == WSAECONNRESET || fehler == WSAECONNABORTED;
}

std::vector<SocketAdresse> LoeseAuf(const std::string& host, unsigned port, std::string& fehler) {
    // Winsock must be started before getaddrinfo is called.
    StarteWinsock();
    addrinfo hinweis{};
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    const std::string portText = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), portText.c_str(), &hinweis, &liste);
    if (rc != 0) {
        // On Windows the return code of getaddrinfo is a Winsock error number, so the system's
        // message text serves for it.
        fehler = WindowsFehlertext(static_cast<unsigned long>(rc));
        return {};
    }
    std::vector<SocketAdresse> adressen;
    for (const addrinfo* a = liste; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(SocketAdresse::roh)) continue;
        SocketAdresse s;
        std::memcpy(s.roh.data(), a->ai_addr, a->ai_addrlen);
        s.laenge = static_cast<unsigned>(a->ai_addrlen);
        adressen.push_back(s);
    }
    // The list is freed only after every entry has been copied.
    freeaddrinfo(liste);
    return adressen;
}

Socket NeuerTcpSocket(const SocketAdresse& fuer) {
    StarteWinsock();
    // The socket is created with the overlapped flag, and inheritance is cleared afterwards by
    // NichtVererben.
    const SOCKET s = WSASocketW(Familie(fuer), SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED);
    NichtVererben(s);
    return Nummer(s);
}

bool VerbindeSocket(Socket s, const SocketAdresse& ziel) {
    return ::connect(S(s), Sa(ziel), static_cast<int>(ziel.laenge)) == 0;
}

bool VerbindeSocket(Socket s, const SocketAdresse& ziel, std::chrono::milliseconds grenze) {
    u_long ohneWarten = 1;
    // FIONBIO makes the socket non-blocking. The earlier mode is not saved, so at the end the
    // socket is set back to blocking, whatever it was before.
    if (ioctlsocket(S(s), FIONBIO, &ohneWarten) != 0) return false;
    int fehler = ::connect(S(s), Sa(ziel), static_cast<int>(ziel.laenge)) == 0 ? 0 : WSAGetLastError();
    // A non-blocking connect that is still going reports WSAEWOULDBLOCK.
    if (fehler == WSAEWOULDBLOCK) {
        // select, not WSAPoll: WSAPoll misses a refused connection on older systems
        const auto ende = std::chrono::steady_clock::now() + grenze;
        for (;;) {
            const auto rest =
                std::chrono::ceil<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
            // Waits in slices of at most 60 s, as the POSIX code does: for grenze 90 s it waits 60
            // s, then about 30 s, and then gives WSAETIMEDOUT.
            const long long ms = std::clamp<long long>(rest.count(), 0, 60'000);
            fd_set schreiben, fehlgeschlagen;
            FD_ZERO(&schreiben);
            FD_ZERO(&fehlgeschlagen);
            FD_SET(S(s), &schreiben);
            // A failed connect shows up in the exception set rather than as writable, so both sets
            // are watched.
            FD_SET(S(s), &fehlgeschlagen);
            timeval t{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
            // Winsock ignores the first argument of select.
            const int n = select(0, nullptr, &schreiben, &fehlgeschlagen, &t);
            if (n == SOCKET_ERROR) {
                fehler = WSAGetLastError();
            } else if (n == 0) {
                if (rest.count() > 60'000) continue;
                fehler = WSAETIMEDOUT;
            } else {
                int wert = 0;
                int laenge = sizeof wert;
                // SO_ERROR holds 0 after a success, or the failure such as WSAECONNREFUSED,
                // whichever set fired.
                fehler = getsockopt(S(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&wert), &laenge) == 0
                             ? wert
                             : WSAGetLastError();
            }
            break;
        }
    }
    ohneWarten = 0;
    ioctlsocket(S(s), FIONBIO, &ohneWarten);
    // The error is stored after ioctlsocket, so LetzterSocketfehler returns the connect result.
    WSASetLastError(fehler);
    return fehler == 0;
}

void SchliesseSocket(Socket s) {
    if (s != kKeinSocket) closesocket(S(s));
}

void SetzeStillstandsgrenze(Socket s, std::chrono::milliseconds grenze) {
    // Winsock takes the limit as a DWORD of milliseconds, where 0 would mean no limit. The value
    // is clamped to at least 1 ms and at most 0x7FFFFFFF, so a grenze of 0 becomes 1 ms.
    const DWORD ms = static_cast<DWORD>(std::clamp<long long>(grenze.count(), 1, 0x7FFFFFFF));
    setsockopt(S(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    setsockopt(S(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

long long SendeAufSocket(Socket s, const char* daten, std::size_t laenge, bool ohneWarten) {
    // Winsock has no per-call "don't wait": the socket is switched for the call.
    // A send to a closed peer fails with an error; Windows knows no SIGPIPE.
    const int stueck = static_cast<int>(std::min<std::size_t>(laenge, 1 << 30));
    // A blocking send leaves the socket's mode alone; send takes an int length, so at most 1 GiB
    // is offered per call.
    if (!ohneWarten) return ::send(S(s), daten, stueck, 0);
    u_long an = 1;
    ioctlsocket(S(s), FIONBIO, &an);
    const int n = ::send(S(s), daten, stueck, 0);
    // The send's error is saved before ioctlsocket can overwrite it, and it is put back
    // afterwards.
    const int fehler = WSAGetLastError();
    u_long aus = 0;
    // The socket is switched back to blocking, whatever mode it had before.
    ioctlsocket(S(s), FIONBIO, &aus);
    WSASetLastError(fehler);
    return n;
}

long long EmpfangeVonSocket(Socket s, char* ziel, std::size_t laenge) {
    // The same 1 GiB cap applies to recv's int length, and a result below laenge is normal.
    return ::recv(S(s), ziel, static_cast<int>(std::min<std::size_t>(laenge, 1 << 30)), 0);
}

bool LokaleAdresse(Socket s, SocketAdresse& a) {
    // laenge goes in as the buffer size and comes back as the address's length, which is stored
    // even when the call fails.
    int laenge = static_cast<int>(sizeof a.roh);
    const bool ok = ::getsockname(S(s), Sa(a), &laenge) == 0;
    a.laenge = static_cast<unsigned>(laenge);
    return ok;
}

bool GegenAdresse(Socket s, SocketAdresse& a) {
    int laenge = static_cast<int>(sizeof a.roh);
    const bool ok = ::getpeername(S(s), Sa(a), &laenge) == 0;
    a.laenge = static_cast<unsigned>(laenge);
    return ok;
}

bool LauscheAuf(Socket s, const SocketAdresse& lokal, int warteschlange) {
    return ::bind(S(s), Sa(lokal), static_cast<int>(lokal.laenge)) == 0 && ::listen(S(s), warteschlange) == 0;
}

Socket NimmVerbindungAn(Socket lauscher) {
    // accept has no inheritance flag, so NichtVererben clears it afterwards.
    const SOCKET s = ::accept(S(lauscher), nullptr, nullptr);
    NichtVererben(s);
    return Nummer(s);
}

int WarteAufSockets(std::span<SocketWarten> sockets, std::chrono::milliseconds dauer) {
    // One WSAPOLLFD per entry, in the same order, so p[i] answers for sockets[i].
    std::vector<WSAPOLLFD> p;
    for (const auto& s : sockets) {
        WSAPOLLFD e{};
        e.fd = S(s.socket);
        e.events = static_cast<short>((s.lesen ? POLLRDNORM : 0) | (s.schreiben ? POLLWRNORM : 0));
        p.push_back(e);
    }
    const int rc = WSAPoll(p.data(), static_cast<ULONG>(p.size()),
                           static_cast<INT>(std::clamp<long long>(dauer.count(), 0, 1 << 30)));
    // Only what was asked for (and the end or an error) counts: with one socket
    // listed twice, once for reading and once for sending, wine reports the
    // events of both entries on each, and a "readable" socket that is only
    // writable would block the reader.
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // The end and error flags are added to what was asked for. For example, an entry asked
        // only for lesen that shows only POLLWRNORM stays not ready.
        const short gefragt = static_cast<short>(p[i].events | POLLERR | POLLHUP | POLLNVAL);
        sockets[i].bereit = rc > 0 && (p[i].revents & gefragt) != 0;
    }
    // A failure gives -1, as on POSIX, and its code is left for LetzterSocketfehler.
    return rc == SOCKET_ERROR ? -1 : rc;
}

}  // namespace kolma
