#include "images/TcpVerbindung.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace kolma {

namespace {

std::string Fehlertext(int fehler) {
    return std::strerror(fehler);
}

std::string HostUndPort(const std::string& host, unsigned port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

std::string Dauertext(std::chrono::milliseconds dauer) {
    const long long ms = dauer.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " Millisekunden";
    return std::to_string(ms / 1000) + (ms == 1000 ? " Sekunde" : " Sekunden");
}

std::string SocketAdresse::Ip() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (Familie() == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&roh)->sin_addr, text, sizeof text);
    } else if (Familie() == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&roh)->sin6_addr, text, sizeof text);
    }
    return text;
}

unsigned SocketAdresse::Port() const {
    if (Familie() == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&roh)->sin_port);
    if (Familie() == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&roh)->sin6_port);
    return 0;
}

SocketAdresse SocketAdresse::MitPort(unsigned port) const {
    SocketAdresse a = *this;
    if (Familie() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&a.roh)->sin_port = htons(static_cast<uint16_t>(port));
    if (Familie() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&a.roh)->sin6_port = htons(static_cast<uint16_t>(port));
    return a;
}

TcpVerbindung::TcpVerbindung(TcpVerbindung&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), puffer_(std::move(o.puffer_)) {}

TcpVerbindung& TcpVerbindung::operator=(TcpVerbindung&& o) noexcept {
    if (this != &o) {
        Schliesse();
        fd_ = std::exchange(o.fd_, -1);
        puffer_ = std::move(o.puffer_);
    }
    return *this;
}

TcpVerbindung TcpVerbindung::Verbinde(const std::string& hostAngabe, unsigned port) {
    std::string host = hostAngabe;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) throw FtpFehler("Kein Host angegeben");
    if (port == 0 || port > 65535)
        throw FtpFehler("Ungültiger Port " + std::to_string(port) + " für " + host);

    addrinfo hinweis{};
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    const std::string portText = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), portText.c_str(), &hinweis, &liste);
    if (rc != 0) throw FtpFehler("Host " + host + " nicht gefunden : " + gai_strerror(rc));
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> halter(liste, &freeaddrinfo);

    int letzterFehler = 0;
    for (const addrinfo* a = liste; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            letzterFehler = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) return TcpVerbindung(fd);
        letzterFehler = errno;
        ::close(fd);
    }
    throw FtpFehler("Keine Verbindung zu " + HostUndPort(host, port) +
                    " möglich : " + Fehlertext(letzterFehler));
}

TcpVerbindung TcpVerbindung::Verbinde(const SocketAdresse& adresse) {
    const int fd = ::socket(adresse.Familie(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw FtpFehler("Socket kann nicht angelegt werden : " + Fehlertext(errno));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&adresse.roh), adresse.laenge) != 0) {
        const int fehler = errno;
        ::close(fd);
        throw FtpFehler("Keine Datenverbindung zu " + HostUndPort(adresse.Ip(), adresse.Port()) +
                        " möglich : " + Fehlertext(fehler));
    }
    return TcpVerbindung(fd);
}

TcpVerbindung::TcpVerbindung(int fd) : fd_(fd) {
    timeval grenze{};
    grenze.tv_sec = static_cast<time_t>(stillstandsgrenze.count() / 1000);
    grenze.tv_usec = static_cast<suseconds_t>((stillstandsgrenze.count() % 1000) * 1000);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &grenze, sizeof grenze);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &grenze, sizeof grenze);
}

namespace {
[[noreturn]] void WirfStillstand() {
    throw FtpZeitueberschreitung("Keine Antwort des Servers seit " +
                                 Dauertext(TcpVerbindung::stillstandsgrenze));
}
}  // namespace

void TcpVerbindung::Sende(std::string_view daten, std::optional<Zeitpunkt> bis) {
    if (fd_ < 0) throw FtpFehler("Verbindung ist geschlossen");
    while (!daten.empty()) {
        // with a time limit, never block in send(): a server that takes a byte
        // now and then would keep one call going for ever
        if (bis && !Warte(POLLOUT, bis))
            throw FtpZeitueberschreitung("Senden nicht in der erwarteten Zeit beendet");
        const ssize_t n = ::send(fd_, daten.data(), daten.size(), MSG_NOSIGNAL | (bis ? MSG_DONTWAIT : 0));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (bis) continue;
                WirfStillstand();
            }
            throw FtpFehler("Senden fehlgeschlagen : " + Fehlertext(errno));
        }
        daten.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool TcpVerbindung::Warte(short ereignis, std::optional<Zeitpunkt> bis) {
    if (!bis) return true;
    for (;;) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(*bis - std::chrono::steady_clock::now());
        if (rest.count() <= 0) return false;
        pollfd p{fd_, ereignis, 0};
        // one millisecond more, so the wait never ends just before `bis`
        const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(rest.count() + 1, 1 << 30)));
        if (rc > 0) return true;
        if (rc < 0 && errno != EINTR)
            throw FtpFehler("Warten auf Daten fehlgeschlagen : " + Fehlertext(errno));
    }
}

std::optional<std::string> TcpVerbindung::LeseZeile(std::optional<Zeitpunkt> bis, std::size_t maxLaenge) {
    if (fd_ < 0) throw FtpFehler("Verbindung ist geschlossen");
    for (;;) {
        const auto lf = puffer_.find('\n');
        const std::size_t laenge = lf == std::string::npos ? puffer_.size() : lf;
        if (laenge > maxLaenge)
            throw FtpGrenzfehler("Zeile des Servers länger als " + std::to_string(maxLaenge) + " Bytes");
        if (lf != std::string::npos) {
            std::string zeile = puffer_.substr(0, lf);
            puffer_.erase(0, lf + 1);
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            return zeile;
        }
        if (!Warte(POLLIN, bis))
            throw FtpZeitueberschreitung("Keine Antwort des Servers in der erwarteten Zeit");
        char block[4096];
        const ssize_t n = ::recv(fd_, block, sizeof block, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) WirfStillstand();
            throw FtpFehler("Lesen fehlgeschlagen : " + Fehlertext(errno));
        }
        if (n == 0) {
            if (puffer_.empty()) return std::nullopt;
            std::string zeile = std::move(puffer_);
            puffer_.clear();
            return zeile;
        }
        puffer_.append(block, static_cast<std::size_t>(n));
    }
}

std::size_t TcpVerbindung::Lese(char* ziel, std::size_t max, std::optional<Zeitpunkt> bis) {
    if (!puffer_.empty()) {
        const std::size_t n = std::min(max, puffer_.size());
        std::memcpy(ziel, puffer_.data(), n);
        puffer_.erase(0, n);
        return n;
    }
    for (;;) {
        if (!Warte(POLLIN, bis))
            throw FtpZeitueberschreitung("Keine Daten des Servers in der erwarteten Zeit");
        const ssize_t n = ::recv(fd_, ziel, max, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK) WirfStillstand();
        if (errno != EINTR) throw FtpFehler("Lesen fehlgeschlagen : " + Fehlertext(errno));
    }
}

void TcpVerbindung::Schliesse() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    puffer_.clear();
}

SocketAdresse TcpVerbindung::Lokal() const {
    SocketAdresse a;
    a.laenge = sizeof a.roh;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a.roh), &a.laenge) != 0) {
        throw FtpFehler("Lokale Adresse unbekannt : " + Fehlertext(errno));
    }
    return a;
}

SocketAdresse TcpVerbindung::Gegenstelle() const {
    SocketAdresse a;
    a.laenge = sizeof a.roh;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a.roh), &a.laenge) != 0) {
        throw FtpFehler("Adresse der Gegenstelle unbekannt : " + Fehlertext(errno));
    }
    return a;
}

TcpLauscher::TcpLauscher(const SocketAdresse& lokal) {
    fd_ = ::socket(lokal.Familie(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw FtpFehler("Socket kann nicht angelegt werden : " + Fehlertext(errno));
    const SocketAdresse frei = lokal.MitPort(0);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&frei.roh), frei.laenge) != 0 ||
        ::listen(fd_, 1) != 0) {
        const int fehler = errno;
        ::close(fd_);
        fd_ = -1;
        throw FtpFehler("Datenverbindung kann nicht vorbereitet werden : " + Fehlertext(fehler));
    }
}

TcpLauscher::~TcpLauscher() {
    if (fd_ >= 0) ::close(fd_);
}

SocketAdresse TcpLauscher::Adresse() const {
    SocketAdresse a;
    a.laenge = sizeof a.roh;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a.roh), &a.laenge);
    return a;
}

TcpVerbindung TcpLauscher::Annehme(std::chrono::milliseconds frist) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    for (;;) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0)
            throw FtpZeitueberschreitung("Der Server hat die Datenverbindung nicht aufgebaut");
        pollfd p{fd_, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(rest.count()));
        if (rc < 0 && errno != EINTR)
            throw FtpFehler("Warten auf Datenverbindung fehlgeschlagen : " + Fehlertext(errno));
        if (rc <= 0) continue;
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return TcpVerbindung(fd);
        if (errno != EINTR && errno != ECONNABORTED) {
            throw FtpFehler("Datenverbindung nicht angenommen : " + Fehlertext(errno));
        }
    }
}

}  // namespace kolma
