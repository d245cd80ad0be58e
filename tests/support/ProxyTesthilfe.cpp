#include "tests/support/ProxyTesthilfe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace kolma::test {

namespace {

int VerbindeZiel(const std::string& host, unsigned port) {
    addrinfo hinweis{};
    hinweis.ai_family = AF_INET;
    hinweis.ai_socktype = SOCK_STREAM;
    addrinfo* adressen = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hinweis, &adressen) != 0) return -1;
    int s = -1;
    for (addrinfo* a = adressen; a && s < 0; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s >= 0 && connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(adressen);
    return s;
}

bool SchreibeAlles(int s, const char* daten, std::size_t n) {
    while (n > 0) {
        const ssize_t w = send(s, daten, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        daten += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

TestProxy::TestProxy(std::string zielHost, unsigned zielPort)
    : zielHost_(std::move(zielHost)), zielPort_(zielPort) {
    hoerer_ = socket(AF_INET, SOCK_STREAM, 0);
    const int ja = 1;
    setsockopt(hoerer_, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresse.sin_port = 0;
    socklen_t laenge = sizeof adresse;
    if (hoerer_ < 0 || bind(hoerer_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        listen(hoerer_, 16) != 0 ||
        getsockname(hoerer_, reinterpret_cast<sockaddr*>(&adresse), &laenge) != 0 || pipe(wecker_) != 0) {
        throw std::runtime_error(std::string("TestProxy: ") + std::strerror(errno));
    }
    port_ = ntohs(adresse.sin_port);
    faden_ = std::thread([this] { Lauf(); });
}

TestProxy::~TestProxy() {
    ende_ = true;
    Wecke();
    faden_.join();
    for (Paar& p : paare_) Schliesse(p);
    close(hoerer_);
    close(wecker_[0]);
    close(wecker_[1]);
}

void TestProxy::TrenneBei(std::string muster) {
    std::lock_guard<std::mutex> sperre(mutex_);
    muster_ = std::move(muster);
    musterVerstummt_ = false;
    musterBleibt_ = false;
}

void TestProxy::VerstummeNach(std::string muster) {
    std::lock_guard<std::mutex> sperre(mutex_);
    muster_ = std::move(muster);
    musterVerstummt_ = true;
    musterBleibt_ = false;
}

void TestProxy::VerstummeJedeNach(std::string muster) {
    std::lock_guard<std::mutex> sperre(mutex_);
    muster_ = std::move(muster);
    musterVerstummt_ = true;
    musterBleibt_ = true;
}

void TestProxy::VerstummeOffene() {
    Beauftrage(verstummen_);
}

void TestProxy::TrenneAlle() {
    Beauftrage(trennen_);
}

void TestProxy::Wecke() {
    const char c = 0;
    (void)!write(wecker_[1], &c, 1);
}

void TestProxy::Beauftrage(bool& auftrag) {
    {
        std::lock_guard<std::mutex> sperre(mutex_);
        auftrag = true;
    }
    Wecke();
    while (true) {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            if (!auftrag) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestProxy::Schliesse(Paar& p) {
    if (p.client >= 0) close(p.client);
    if (p.server >= 0) close(p.server);
    p.client = p.server = -1;
}

void TestProxy::Lauf() {
    std::vector<char> puffer(64 * 1024);
    while (!ende_) {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            if (verstummen_) {
                for (Paar& p : paare_) p.stumm = true;
                verstummen_ = false;
            }
            if (trennen_) {
                for (Paar& p : paare_) Schliesse(p);
                trennen_ = false;
            }
            std::erase_if(paare_, [](const Paar& p) { return p.client < 0; });
        }
        std::vector<pollfd> fds = {{hoerer_, POLLIN, 0}, {wecker_[0], POLLIN, 0}};
        for (const Paar& p : paare_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 200) <= 0) continue;
        if (fds[1].revents) {
            char c[16];
            (void)!read(wecker_[0], c, sizeof c);
        }
        if (fds[0].revents & POLLIN) {
            const int client = accept(hoerer_, nullptr, nullptr);
            if (client >= 0) {
                const int server = VerbindeZiel(zielHost_, zielPort_);
                if (server < 0) {
                    close(client);
                } else {
                    ++angenommen_;
                    paare_.push_back({client, server, false, {}});
                }
            }
        }
        const std::size_t paare = (fds.size() - 2) / 2;
        for (std::size_t i = 0; i < paare && i < paare_.size(); ++i) {
            Paar& p = paare_[i];
            for (const bool vomClient : {true, false}) {
                const pollfd& f = fds[2 + 2 * i + (vomClient ? 0 : 1)];
                if (p.client < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = recv(f.fd, puffer.data(), puffer.size(), 0);
                if (n <= 0) {
                    Schliesse(p);
                    continue;
                }
                if (p.stumm) continue;  // swallowed: the link is silent
                if (vomClient) {
                    std::lock_guard<std::mutex> sperre(mutex_);
                    if (!muster_.empty()) {
                        const std::string blick =
                            p.rest + std::string(puffer.data(), static_cast<std::size_t>(n));
                        if (blick.find(muster_) != std::string::npos) {
                            if (!musterBleibt_) muster_.clear();
                            if (!musterVerstummt_) {
                                Schliesse(p);
                                continue;
                            }
                            p.stumm = true;
                            verstummt_ = true;
                            if (!SchreibeAlles(p.server, puffer.data(), static_cast<std::size_t>(n)))
                                Schliesse(p);
                            continue;
                        }
                        p.rest = blick.substr(blick.size() - std::min(blick.size(), muster_.size()));
                    }
                }
                if (!SchreibeAlles(vomClient ? p.server : p.client, puffer.data(),
                                   static_cast<std::size_t>(n)))
                    Schliesse(p);
            }
        }
    }
}

}  // namespace kolma::test
