/*
 * Implements the socket interface with BSD sockets on POSIX systems. Addresses are kept as raw
 * sockaddr bytes in SocketAdresse and read through casts chosen by the family field; a Socket is
 * the file descriptor widened to intptr_t. Errors are left in errno, which LetzterSocketfehler
 * reads, so it must be asked right after the failed call. The timed connect switches the socket to
 * non-blocking, waits with poll, and restores the earlier flags before it returns.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "core/plattform/Sockets.h"

namespace kolma {

namespace {

// Views the raw bytes as a generic sockaddr; roh's alignas(8) keeps the cast aligned.
const sockaddr* Sa(const SocketAdresse& a) {
    return reinterpret_cast<const sockaddr*>(a.roh.data());
}
sockaddr* Sa(SocketAdresse& a) {
    return reinterpret_cast<sockaddr*>(a.roh.data());
}
// sa_family sits at the same place in every sockaddr kind, so it tells whether the IPv4 or the
// IPv6 cast applies.
int Familie(const SocketAdresse& a) {
    return Sa(a)->sa_family;
}
int Fd(Socket s) {
    return static_cast<int>(s);
}

// roh must hold any address the system can write, so getsockname and getpeername can fill a full
// sockaddr_storage.
static_assert(sizeof(sockaddr_storage) <= sizeof(SocketAdresse::roh));

}  // namespace

bool SocketAdresse::IstIpv4() const {
    return Familie(*this) == AF_INET;
}
bool SocketAdresse::IstIpv6() const {
    return Familie(*this) == AF_INET6;
}

// An address of neither family, such as a default SocketAdresse with family 0, gives an empty text
// because text starts zeroed.
std::string SocketAdresse::Ip() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (IstIpv4()) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(roh.data())->sin_addr, text, sizeof text);
    } else if (IstIpv6()) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(roh.data())->sin6_addr, text, sizeof text);
    }
    return text;
}

// Ports are stored in network byte order; ntohs turns the bytes 0x1F 0x90 into 8080.
unsigned SocketAdresse::Port() const {
    if (IstIpv4()) return ntohs(reinterpret_cast<const sockaddr_in*>(roh.data())->sin_port);
    if (IstIpv6()) return ntohs(reinterpret_cast<const sockaddr_in6*>(roh.data())->sin6_port);
    return 0;
}

// Returns a copy with the port replaced. An address of another family comes back unchanged, and a
// port above 65535 keeps only its low 16 bits.
SocketAdresse SocketAdresse::MitPort(unsigned port) const {
    SocketAdresse a = *this;
    if (IstIpv4())
        reinterpret_cast<sockaddr_in*>(a.roh.data())->sin_port = htons(static_cast<uint16_t>(port));
    if (IstIpv6())
        reinterpret_cast<sockaddr_in6*>(a.roh.data())->sin6_port = htons(static_cast<uint16_t>(port));
    return a;
}

int LetzterSocketfehler() {
    return errno;
}

std::string SocketfehlerText(int fehler) {
    return std::strerror(fehler);
}

Verbindungsursache UrsacheDesSocketfehlers(int fehler) {
    switch (fehler) {
        case ECONNREFUSED:
            return Verbindungsursache::Abgelehnt;
        case ETIMEDOUT:
            return Verbindungsursache::Zeitueberschreitung;
        case ECONNRESET:
        case ECONNABORTED:
        case EPIPE:
            return Verbindungsursache::Verbindungsabbruch;
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
        case ENETDOWN:
            return Verbindungsursache::NichtErreichbar;
        default:
            return Verbindungsursache::Sonstige;
    }
}

bool IstUnterbrechung(int fehler) {
    return fehler == EINTR;
}

// EAGAIN and EWOULDBLOCK may be the same value, and both are tested. A blocking call that passed
// SO_RCVTIMEO or SO_SNDTIMEO also fails with one of them.
bool IstWartefehler(int fehler) {
    return fehler == EAGAIN || fehler == EWOULDBLOCK;
}

std::vector<SocketAdresse> LoeseAuf(const std::string& host, unsigned port, std::string& fehler) {
    addrinfo hinweis{};
    // AF_UNSPEC asks for IPv4 and IPv6 results alike, and they are returned in the resolver's
    // order.
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    const std::string portText = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), portText.c_str(), &hinweis, &liste);
    if (rc != 0) {
        // getaddrinfo reports through its return code, not errno, so gai_strerror gives the text.
        fehler = gai_strerror(rc);
        return {};
    }
    // Frees the resolver's list once the copies are made.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> halter(liste, &freeaddrinfo);
    std::vector<SocketAdresse> adressen;
    for (const addrinfo* a = liste; a; a = a->ai_next) {
        // An address longer than roh is skipped rather than cut.
        if (a->ai_addrlen > sizeof(SocketAdresse::roh)) continue;
        SocketAdresse s;
        std::memcpy(s.roh.data(), a->ai_addr, a->ai_addrlen);
        s.laenge = static_cast<unsigned>(a->ai_addrlen);
        adressen.push_back(s);
    }
    return adressen;
}

Socket NeuerTcpSocket(const SocketAdresse& fuer) {
    // SOCK_CLOEXEC sets close-on-exec together with the socket's creation.
    const int fd = ::socket(Familie(fuer), SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? kKeinSocket : fd;
}

bool VerbindeSocket(Socket s, const SocketAdresse& ziel) {
    return ::connect(Fd(s), Sa(ziel), static_cast<socklen_t>(ziel.laenge)) == 0;
}

bool VerbindeSocket(Socket s, const SocketAdresse& ziel, std::chrono::milliseconds grenze) {
    const int fd = Fd(s);
    const int flags = ::fcntl(fd, F_GETFL);
    // The original flags are kept so they can be restored at the end; if they cannot be read or
    // set, no connect is tried.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    int fehler = ::connect(fd, Sa(ziel), static_cast<socklen_t>(ziel.laenge)) == 0 ? 0 : errno;
    // A non-blocking connect normally reports EINPROGRESS, and an interrupted connect also goes on
    // in the background, so both cases wait for the result.
    if (fehler == EINPROGRESS || fehler == EINTR) {
        const auto ende = std::chrono::steady_clock::now() + grenze;
        for (;;) {
            const auto rest =
                std::chrono::ceil<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            // poll waits in slices of at most 60 s to keep its int timeout in range. For grenze
            // 150 s the slices are 60, 60 and 30 s, and the last empty slice gives ETIMEDOUT.
            const int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(rest.count(), 0, 60'000)));
            // A signal starts the wait again with the time that is left.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                fehler = errno;
            } else if (n == 0) {
                if (rest.count() > 60'000) continue;
                fehler = ETIMEDOUT;
            } else {
                // Writable means the attempt is over; SO_ERROR is 0 on success or holds the
                // failure, such as ECONNREFUSED.
                socklen_t laenge = sizeof fehler;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &fehler, &laenge) < 0) fehler = errno;
            }
            break;
        }
    }
    ::fcntl(fd, F_SETFL, flags);
    // errno is set after the fcntl that restores the flags, so LetzterSocketfehler returns the
    // connect result and not fcntl's.
    errno = fehler;
    return fehler == 0;
}

void SchliesseSocket(Socket s) {
    // kKeinSocket is ignored, so the result of a failed NeuerTcpSocket can be passed here without
    // a check.
    if (s != kKeinSocket) ::close(Fd(s));
}

void SetzeStillstandsgrenze(Socket s, std::chrono::milliseconds grenze) {
    timeval t{};
    t.tv_sec = static_cast<time_t>(grenze.count() / 1000);
    // The limit is split into seconds and microseconds: 2500 ms gives 2 s and 500000 µs. A zero
    // value means no limit for these options.
    t.tv_usec = static_cast<suseconds_t>((grenze.count() % 1000) * 1000);
    ::setsockopt(Fd(s), SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    ::setsockopt(Fd(s), SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

long long SendeAufSocket(Socket s, const char* daten, std::size_t laenge, bool ohneWarten) {
    // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of SIGPIPE; MSG_DONTWAIT makes
    // only this one call non-blocking.
    return ::send(Fd(s), daten, laenge, MSG_NOSIGNAL | (ohneWarten ? MSG_DONTWAIT : 0));
}

long long EmpfangeVonSocket(Socket s, char* ziel, std::size_t laenge) {
    return ::recv(Fd(s), ziel, laenge, 0);
}

bool LokaleAdresse(Socket s, SocketAdresse& a) {
    // laenge goes in as the buffer size and comes back as the address's real length, which is
    // stored even when the call fails.
    socklen_t laenge = sizeof a.roh;
    const bool ok = ::getsockname(Fd(s), Sa(a), &laenge) == 0;
    a.laenge = laenge;
    return ok;
}

bool GegenAdresse(Socket s, SocketAdresse& a) {
    socklen_t laenge = sizeof a.roh;
    const bool ok = ::getpeername(Fd(s), Sa(a), &laenge) == 0;
    a.laenge = laenge;
    return ok;
}

bool LauscheAuf(Socket s, const SocketAdresse& lokal, int warteschlange) {
    return ::bind(Fd(s), Sa(lokal), static_cast<socklen_t>(lokal.laenge)) == 0 &&
           ::listen(Fd(s), warteschlange) == 0;
}

Socket NimmVerbindungAn(Socket lauscher) {
    // accept4 sets close-on-exec on the new socket in the same call; the peer's address is not
    // asked for here.
    const int fd = ::accept4(Fd(lauscher), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? kKeinSocket : fd;
}

bool IstAbgebrocheneVerbindung(int fehler) {
    return fehler == ECONNABORTED;
}

int WarteAufSockets(std::span<SocketWarten> sockets, std::chrono::milliseconds dauer) {
    // One pollfd per entry, in the same order, so p[i] answers for sockets[i].
    std::vector<pollfd> p;
    for (const auto& s : sockets)
        p.push_back(
            {Fd(s.socket), static_cast<short>((s.lesen ? POLLIN : 0) | (s.schreiben ? POLLOUT : 0)), 0});
    const int rc =
        ::poll(p.data(), p.size(), static_cast<int>(std::clamp<long long>(dauer.count(), 0, 1 << 30)));
    // bereit is set on every entry, so all of them are false after a timeout or a failure. Any
    // revents counts, including POLLERR, POLLHUP and POLLNVAL.
    for (std::size_t i = 0; i < sockets.size(); ++i) sockets[i].bereit = rc > 0 && p[i].revents != 0;
    return rc;
}

}  // namespace kolma
