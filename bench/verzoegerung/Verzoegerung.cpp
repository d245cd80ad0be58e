// A forwarding proxy on 127.0.0.1 that delays every byte by a fixed time in
// each direction, for benchmarks over a "far away" shop server.
//
// bench_verzoegerung <ms one way> <port file> <seconds at most> <name>=<port>[:ftp] ...
//
// For every <name>=<port> it listens on a free port of 127.0.0.1 and forwards
// each connection to 127.0.0.1:<port>. Bytes are delivered <ms> after they
// arrived, in both directions; nothing else limits them (each chunk carries its
// own due time, so a long transfer flows at full speed, only later).
//
// The TCP handshake itself cannot be delayed here (the kernel completes it at
// once, so a client's connect() returns at once); its cost is put on the first
// bytes instead, as over a link where the server's accept() returns when the
// client's ACK arrives: the upstream connection is made 3 * <ms> after the
// accept, so a greeting the server sends on accepting (MySQL, FTP) arrives
// after two round trips, and the client's first bytes go no earlier than that
// either. What stays cheaper than over a real link: a client that opens a
// connection and then speaks on another one (an FTP data connection in passive
// mode) saves the round trip of its connect().
//
// ":ftp" marks an FTP control connection: replies 227/229 (passive mode) and
// the commands PORT/EPRT (active mode) are rewritten to ports of this proxy,
// so data connections take the delayed way too.
//
// When listening, it writes "<name> <port>" lines to the port file (through a
// temporary file and a rename). It ends by itself after <seconds at most>, on
// SIGTERM/SIGINT, and when its parent process ends.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
using Zeit = Uhr::time_point;

volatile sig_atomic_t gStop = 0;
void Stoppe(int) {
    gStop = 1;
}

constexpr std::size_t kHoechstGepuffert = 32u << 20;  // per direction; reading pauses above it

int Nichtblockierend(int fd) {
    const int f = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, f | O_NONBLOCK);
    return fd;
}

sockaddr_in Lokal(unsigned port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A listening socket on 127.0.0.1 with a free port; -1 on failure.
int Lausche(unsigned& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int eins = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &eins, sizeof eins);
    sockaddr_in a = Lokal(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    socklen_t l = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    port = ntohs(a.sin_port);
    return Nichtblockierend(fd);
}

// Bytes that arrive within this time of a piece's first byte join that piece
// (and wait for its last byte's time): a reply of many small packets costs a
// few wake-ups of the proxy instead of one each, and no byte comes early.
constexpr std::chrono::microseconds kZusammen{500};

struct Stueck {
    Zeit faellig;
    std::string daten;  // empty: end of stream
    Zeit erstes;        // when its first byte was due
};

class Proxy;

// One direction of a connection: what arrived from `von`, waiting for its time to go to `nach`.
struct Richtung {
    std::deque<Stueck> warteschlange;
    std::size_t gesendet = 0;  // of the front piece
    std::size_t gepuffert = 0;
    bool endeGelesen = false;
    bool endeGesendet = false;
    std::string zeile;  // FTP: an incomplete line that is still being read
};

enum class Art { Normal, FtpSteuerung };

struct Verbindung {
    int client = -1;
    int server = -1;
    bool serverVerbunden = false;
    Zeit angenommen;
    unsigned zielPort = 0;
    Art art = Art::Normal;
    Richtung hin;    // client -> server
    Richtung rueck;  // server -> client
    bool tot = false;
    uint32_t maskeClient = 0;  // what epoll watches, to leave it alone when nothing changes
    uint32_t maskeServer = 0;
};

// A listener: the configured ones live as long as the proxy; a data port of
// an FTP session takes one connection and goes.
struct Lauscher {
    int fd = -1;
    unsigned zielPort = 0;
    Art art = Art::Normal;
    bool einmal = false;
    Zeit verfall = Zeit::max();
};

class Proxy {
  public:
    Proxy(std::chrono::microseconds verzoegerung) : d_(verzoegerung) {
        ep_ = epoll_create1(EPOLL_CLOEXEC);
        tfd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = kTimer;
        epoll_ctl(ep_, EPOLL_CTL_ADD, tfd_, &e);
    }

    unsigned NeuerLauscher(unsigned zielPort, Art art, bool einmal) {
        Lauscher l;
        unsigned port = 0;
        l.fd = Lausche(port);
        if (l.fd < 0) return 0;
        l.zielPort = zielPort;
        l.art = art;
        l.einmal = einmal;
        if (einmal) l.verfall = Uhr::now() + std::chrono::seconds(120);
        const auto id = naechsteId_++;
        lauscher_[id] = l;
        Beobachte(l.fd, EPOLLIN, (id << 2) | kLauscherBit);
        return port;
    }

    void Lauf(Zeit ende) {
        std::vector<epoll_event> ereignisse(256);
        while (!gStop && Uhr::now() < ende && getppid() != 1) {
            StelleWecker(ende);
            const int n = epoll_wait(ep_, ereignisse.data(), static_cast<int>(ereignisse.size()), 1000);
            if (n < 0 && errno != EINTR) break;
            for (int i = 0; i < n; ++i) Ereignis(ereignisse[i]);
            Faellige();
            Aufraeumen();
        }
    }

  private:
    static constexpr uint64_t kTimer = 1;
    static constexpr uint64_t kLauscherBit =
        2;  // (id << 2) | 2: listener; (id << 2) | 0/1: client/server side

    // A socket with nothing to wait for leaves the set: a closed peer would
    // otherwise report itself again and again.
    void Beobachte(int fd, uint32_t ereignisse, uint64_t kennung) {
        if (ereignisse == 0) {
            epoll_ctl(ep_, EPOLL_CTL_DEL, fd, nullptr);
            return;
        }
        epoll_event e{};
        e.events = ereignisse;
        e.data.u64 = kennung;
        if (epoll_ctl(ep_, EPOLL_CTL_MOD, fd, &e) != 0) epoll_ctl(ep_, EPOLL_CTL_ADD, fd, &e);
    }

    void StelleWecker(Zeit ende) {
        Zeit naechste = ende;
        for (const auto& [id, v] : verbindungen_) {
            if (!v->serverVerbunden && v->server < 0) naechste = std::min(naechste, v->angenommen + 3 * d_);
            for (const Richtung* r : {&v->hin, &v->rueck}) {
                if (!r->warteschlange.empty())
                    naechste = std::min(naechste, r->warteschlange.front().faellig);
            }
        }
        const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(naechste - Uhr::now()).count();
        itimerspec t{};
        const long long ns = std::max<long long>(rest, 1000);
        t.it_value.tv_sec = ns / 1000000000;
        t.it_value.tv_nsec = ns % 1000000000;
        timerfd_settime(tfd_, 0, &t, nullptr);
    }

    void Ereignis(const epoll_event& e) {
        const uint64_t k = e.data.u64;
        if (k == kTimer) {
            uint64_t x;
            while (read(tfd_, &x, sizeof x) > 0) {
            }
            return;
        }
        const uint64_t id = k >> 2;
        if (k & kLauscherBit) {
            Nimm(id);
            return;
        }
        const auto it = verbindungen_.find(id);
        if (it == verbindungen_.end()) return;
        Verbindung& v = *it->second;
        const bool serverSeite = k & 1;
        if (serverSeite && !v.serverVerbunden && (e.events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
            int fehler = 0;
            socklen_t l = sizeof fehler;
            getsockopt(v.server, SOL_SOCKET, SO_ERROR, &fehler, &l);
            if (fehler != 0) {
                v.tot = true;
                return;
            }
            v.serverVerbunden = true;
        }
        if (e.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) Lies(id, v, serverSeite);
        Sende(id, v);
    }

    void Nimm(uint64_t lid) {
        auto it = lauscher_.find(lid);
        if (it == lauscher_.end()) return;
        Lauscher& l = it->second;
        for (;;) {
            const int fd = accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) break;
            const int eins = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
            auto v = std::make_unique<Verbindung>();
            v->client = fd;
            v->angenommen = Uhr::now();
            v->zielPort = l.zielPort;
            v->art = l.art;
            const auto id = naechsteId_++;
            Beobachte(fd, EPOLLIN, id << 2);
            v->maskeClient = EPOLLIN;
            verbindungen_[id] = std::move(v);
            if (l.einmal) break;
        }
        if (l.einmal) {
            close(l.fd);
            lauscher_.erase(it);
        }
    }

    void VerbindeServer(uint64_t id, Verbindung& v) {
        v.server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int eins = 1;
        setsockopt(v.server, IPPROTO_TCP, TCP_NODELAY, &eins, sizeof eins);
        sockaddr_in a = Lokal(v.zielPort);
        const int rc = connect(v.server, reinterpret_cast<sockaddr*>(&a), sizeof a);
        if (rc != 0 && errno != EINPROGRESS) {
            v.tot = true;
            return;
        }
        if (rc == 0) v.serverVerbunden = true;
        Beobachte(v.server, EPOLLIN | EPOLLOUT, (id << 2) | 1);
        v.maskeServer = EPOLLIN | EPOLLOUT;
    }

    void Lies(uint64_t id, Verbindung& v, bool serverSeite) {
        Richtung& r = serverSeite ? v.rueck : v.hin;
        const int fd = serverSeite ? v.server : v.client;
        if (fd < 0 || r.endeGelesen) return;
        char puffer[256 * 1024];
        while (r.gepuffert < kHoechstGepuffert) {
            const ssize_t n = read(fd, puffer, sizeof puffer);
            if (n > 0) {
                Zeit faellig = Uhr::now() + d_;
                // The client's first bytes could not arrive before the handshake's end.
                if (!serverSeite) faellig = std::max(faellig, v.angenommen + 3 * d_);
                std::string daten(puffer, static_cast<std::size_t>(n));
                if (v.art == Art::FtpSteuerung) daten = Zeilenweise(r, std::move(daten), serverSeite);
                if (!daten.empty()) {
                    r.gepuffert += daten.size();
                    Stueck* letztes = r.warteschlange.empty() ? nullptr : &r.warteschlange.back();
                    if (letztes && !letztes->daten.empty() && faellig - letztes->erstes <= kZusammen) {
                        letztes->daten += daten;
                        letztes->faellig = faellig;
                    } else {
                        r.warteschlange.push_back({faellig, std::move(daten), faellig});
                    }
                }
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                r.endeGelesen = true;
                const Zeit faellig = Uhr::now() + d_;
                if (!r.zeile.empty()) r.warteschlange.push_back({faellig, std::move(r.zeile), faellig});
                r.warteschlange.push_back({faellig, {}, faellig});
                break;
            }
            if (errno == EAGAIN) break;
        }
        AktualisiereBeobachtung(id, v);
    }

    void AktualisiereBeobachtung(uint64_t id, Verbindung& v) {
        const auto maske = [](const Richtung& lesen, const Richtung& schreiben) {
            uint32_t m = 0;
            if (!lesen.endeGelesen && lesen.gepuffert < kHoechstGepuffert) m |= EPOLLIN;
            if (!schreiben.warteschlange.empty() && schreiben.warteschlange.front().faellig <= Uhr::now())
                m |= EPOLLOUT;
            return m;
        };
        if (v.client >= 0) {
            const uint32_t m = maske(v.hin, v.rueck);
            if (m != v.maskeClient) Beobachte(v.client, m, id << 2);
            v.maskeClient = m;
        }
        if (v.server >= 0) {
            uint32_t m = maske(v.rueck, v.hin);
            if (!v.serverVerbunden) m |= EPOLLOUT;
            if (m != v.maskeServer) Beobachte(v.server, m, (id << 2) | 1);
            v.maskeServer = m;
        }
    }

    // Writes what is due as far as the socket takes it; false when the peer is gone.
    bool SendeRichtung(Richtung& r, int fd) {
        const Zeit jetzt = Uhr::now();
        while (!r.warteschlange.empty() && r.warteschlange.front().faellig <= jetzt) {
            Stueck& s = r.warteschlange.front();
            if (s.daten.empty()) {
                shutdown(fd, SHUT_WR);
                r.endeGesendet = true;
                r.warteschlange.pop_front();
                continue;
            }
            const ssize_t n =
                send(fd, s.daten.data() + r.gesendet, s.daten.size() - r.gesendet, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) return true;
                return false;  // the peer is gone
            }
            r.gesendet += static_cast<std::size_t>(n);
            if (r.gesendet == s.daten.size()) {
                r.gepuffert -= s.daten.size();
                r.gesendet = 0;
                r.warteschlange.pop_front();
            }
        }
        return true;
    }

    void Sende(uint64_t id, Verbindung& v) {
        if (v.serverVerbunden && !SendeRichtung(v.hin, v.server)) v.tot = true;
        if (!SendeRichtung(v.rueck, v.client)) v.tot = true;
        if (v.tot) return;
        AktualisiereBeobachtung(id, v);
    }

    void Faellige() {
        const Zeit jetzt = Uhr::now();
        for (auto& [id, v] : verbindungen_) {
            if (v->server < 0 && jetzt >= v->angenommen + 3 * d_) VerbindeServer(id, *v);
            if (!v->tot) Sende(id, *v);
        }
        for (auto it = lauscher_.begin(); it != lauscher_.end();) {
            if (it->second.verfall <= jetzt) {
                close(it->second.fd);
                it = lauscher_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Aufraeumen() {
        for (auto it = verbindungen_.begin(); it != verbindungen_.end();) {
            Verbindung& v = *it->second;
            const bool fertig = (v.hin.endeGesendet && v.rueck.endeGesendet) ||
                                (v.hin.endeGelesen && v.rueck.endeGelesen && v.hin.warteschlange.empty() &&
                                 v.rueck.warteschlange.empty());
            if (v.tot || fertig) {
                if (v.client >= 0) close(v.client);
                if (v.server >= 0) close(v.server);
                it = verbindungen_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // FTP control: whole lines only, with the ports of passive replies and
    // active commands replaced by ports of this proxy.
    std::string Zeilenweise(Richtung& r, std::string daten, bool vomServer) {
        r.zeile += daten;
        std::string fertig;
        std::size_t anfang = 0;
        for (;;) {
            const std::size_t ende = r.zeile.find('\n', anfang);
            if (ende == std::string::npos) break;
            fertig += Umschreiben(r.zeile.substr(anfang, ende + 1 - anfang), vomServer);
            anfang = ende + 1;
        }
        r.zeile.erase(0, anfang);
        return fertig;
    }

    std::string Umschreiben(const std::string& zeile, bool vomServer) {
        if (vomServer && zeile.rfind("227 ", 0) == 0) {
            const auto auf = zeile.find('(');
            const auto zu = zeile.find(')', auf);
            unsigned h[6];
            if (auf != std::string::npos && zu != std::string::npos &&
                std::sscanf(zeile.c_str() + auf + 1, "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &h[4],
                            &h[5]) == 6) {
                const unsigned p = NeuerLauscher(h[4] * 256 + h[5], Art::Normal, true);
                return zeile.substr(0, auf) + "(127,0,0,1," + std::to_string(p / 256) + "," +
                       std::to_string(p % 256) + zeile.substr(zu);
            }
        }
        if (vomServer && zeile.rfind("229 ", 0) == 0) {
            const auto auf = zeile.find("(|||");
            const auto zu = zeile.find("|)", auf);
            if (auf != std::string::npos && zu != std::string::npos) {
                const unsigned p = NeuerLauscher(static_cast<unsigned>(std::atoi(zeile.c_str() + auf + 4)),
                                                 Art::Normal, true);
                return zeile.substr(0, auf + 4) + std::to_string(p) + zeile.substr(zu);
            }
        }
        // Active mode: the server connects to this proxy, which connects on to the client.
        if (!vomServer && (zeile.rfind("PORT ", 0) == 0 || zeile.rfind("port ", 0) == 0)) {
            unsigned h[6];
            if (std::sscanf(zeile.c_str() + 5, "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &h[4],
                            &h[5]) == 6) {
                const unsigned p = NeuerLauscher(h[4] * 256 + h[5], Art::Normal, true);
                return "PORT 127,0,0,1," + std::to_string(p / 256) + "," + std::to_string(p % 256) + "\r\n";
            }
        }
        if (!vomServer && (zeile.rfind("EPRT ", 0) == 0 || zeile.rfind("eprt ", 0) == 0)) {
            const auto letzter = zeile.rfind('|');
            const auto vorletzter = letzter == std::string::npos || letzter == 0
                                        ? std::string::npos
                                        : zeile.rfind('|', letzter - 1);
            if (vorletzter != std::string::npos) {
                const unsigned p = NeuerLauscher(
                    static_cast<unsigned>(std::atoi(zeile.c_str() + vorletzter + 1)), Art::Normal, true);
                return "EPRT |1|127.0.0.1|" + std::to_string(p) + "|\r\n";
            }
        }
        return zeile;
    }

    std::chrono::microseconds d_;
    int ep_ = -1;
    int tfd_ = -1;
    uint64_t naechsteId_ = 1;
    std::map<uint64_t, Lauscher> lauscher_;
    std::map<uint64_t, std::unique_ptr<Verbindung>> verbindungen_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <ms one way> <port file> <seconds at most> <name>=<port>[:ftp] ...\n",
                     argv[0]);
        return 2;
    }
    const double ms = std::atof(argv[1]);
    const std::string portdatei = argv[2];
    const int sekunden = std::atoi(argv[3]);
    if (ms < 0 || sekunden <= 0) return 2;

    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, Stoppe);
    signal(SIGINT, Stoppe);
    signal(SIGPIPE, SIG_IGN);

    Proxy proxy(std::chrono::microseconds(static_cast<long long>(ms * 1000)));
    std::string ports;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const auto gleich = a.find('=');
        if (gleich == std::string::npos) return 2;
        const bool ftp = a.size() > 4 && a.substr(a.size() - 4) == ":ftp";
        const unsigned ziel = static_cast<unsigned>(std::atoi(a.c_str() + gleich + 1));
        const unsigned port = proxy.NeuerLauscher(ziel, ftp ? Art::FtpSteuerung : Art::Normal, false);
        if (port == 0 || ziel == 0) {
            std::fprintf(stderr, "cannot listen for %s\n", a.c_str());
            return 1;
        }
        ports += a.substr(0, gleich) + " " + std::to_string(port) + "\n";
    }
    {
        std::ofstream aus(portdatei + ".tmp");
        aus << ports;
    }
    std::rename((portdatei + ".tmp").c_str(), portdatei.c_str());
    proxy.Lauf(Uhr::now() + std::chrono::seconds(sekunden));
    return 0;
}
