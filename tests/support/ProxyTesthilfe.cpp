/*
 * Runs a TCP relay on a background thread. The constructor binds a loopback listener and a
 * self-connected waking pair, then starts Lauf, which polls the listener, the waking socket and
 * both ends of every client/server pair, relaying bytes until destruction. Each accepted client
 * gets its own fresh connection to the target, and a client whose target connection fails is
 * closed. Calls from the test thread set the pattern or an order under mutex_, Beauftrage blocks
 * until the loop has carried the order out, and Wecke cuts the poll's 200 ms wait short.
 */
#include "tests/support/ProxyTesthilfe.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace kolma::test {

namespace {

// Through the platform's sockets (core/plattform/Sockets.h): the proxy runs on Windows too.
Socket VerbindeZiel(const std::string& host, unsigned port) {
    // Tries the resolved addresses in order, IPv4 only, and returns the first socket that
    // connects, or kKeinSocket if none does.
    std::string fehler;
    for (const SocketAdresse& a : LoeseAuf(host, port, fehler)) {
        if (!a.IstIpv4()) continue;
        const Socket s = NeuerTcpSocket(a);
        if (s == kKeinSocket) continue;
        if (VerbindeSocket(s, a)) return s;
        SchliesseSocket(s);
    }
    return kKeinSocket;
}

bool SchreibeAlles(Socket s, const char* daten, std::size_t n) {
    while (n > 0) {
        const long long w = SendeAufSocket(s, daten, n, false);
        // An interrupted send is retried, while any other error or a zero-byte send fails the
        // whole write.
        if (w < 0 && IstUnterbrechung(LetzterSocketfehler())) continue;
        if (w <= 0) return false;
        // Partial sends advance the pointer: of 100 bytes, a send of 60 leaves 40 for the next
        // round.
        daten += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

SocketAdresse Loopback() {
    std::string fehler;
    // Port 0 lets the listener get a free port from the system, which is read back through
    // LokaleAdresse.
    const auto adressen = LoeseAuf("127.0.0.1", 0, fehler);
    if (adressen.empty()) throw std::runtime_error("TestProxy: " + fehler);
    return adressen.front();
}

}  // namespace

TestProxy::TestProxy(std::string zielHost, unsigned zielPort)
    : zielHost_(std::move(zielHost)), zielPort_(zielPort) {
    const SocketAdresse lokal = Loopback();
    hoerer_ = NeuerTcpSocket(lokal);
    SocketAdresse adresse;
    if (hoerer_ == kKeinSocket || !LauscheAuf(hoerer_, lokal, 16) || !LokaleAdresse(hoerer_, adresse))
        throw std::runtime_error("TestProxy: " + SocketfehlerText(LetzterSocketfehler()));
    port_ = adresse.Port();
    // the waking pair: a second listener, connected to itself
    const Socket wecker = NeuerTcpSocket(lokal);
    SocketAdresse weckadresse;
    if (wecker == kKeinSocket || !LauscheAuf(wecker, lokal) || !LokaleAdresse(wecker, weckadresse))
        throw std::runtime_error("TestProxy: " + SocketfehlerText(LetzterSocketfehler()));
    // wecker_[1] connects to the temporary listener and wecker_[0] is the accepted end; the
    // listener is closed once the pair exists, as nothing else needs it.
    wecker_[1] = NeuerTcpSocket(lokal);
    if (!VerbindeSocket(wecker_[1], weckadresse)) throw std::runtime_error("TestProxy: wecker");
    wecker_[0] = NimmVerbindungAn(wecker);
    SchliesseSocket(wecker);
    if (wecker_[0] == kKeinSocket) throw std::runtime_error("TestProxy: wecker");
    // The thread starts last, when every socket it polls already exists.
    faden_ = std::thread([this] { Lauf(); });
}

TestProxy::~TestProxy() {
    // ende_ is set before waking, so the loop sees it after its poll and leaves; the pairs'
    // sockets are closed only after the join, so the loop never uses a closed socket.
    ende_ = true;
    Wecke();
    faden_.join();
    for (Paar& p : paare_) Schliesse(p);
    SchliesseSocket(hoerer_);
    SchliesseSocket(wecker_[0]);
    SchliesseSocket(wecker_[1]);
}

void TestProxy::TrenneBei(std::string muster) {
    std::lock_guard<std::mutex> sperre(mutex_);
    muster_ = std::move(muster);
    // Clearing both flags makes this a one-time cut, and any pattern set before is replaced.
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
    // One byte on the writing end makes wecker_[0] readable, which ends the loop's poll at once;
    // the loop then drains it.
    SendeAufSocket(wecker_[1], &c, 1, true);
}

void TestProxy::Beauftrage(bool& auftrag) {
    {
        std::lock_guard<std::mutex> sperre(mutex_);
        auftrag = true;
    }
    Wecke();
    // Checks under the lock every millisecond until the loop has cleared the flag, so on return
    // the order has been applied to every pair the loop held.
    while (true) {
        {
            std::lock_guard<std::mutex> sperre(mutex_);
            if (!auftrag) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TestProxy::Schliesse(Paar& p) {
    SchliesseSocket(p.client);
    SchliesseSocket(p.server);
    // Marking the client end kKeinSocket is what makes the loop drop the pair on its next round.
    p.client = p.server = kKeinSocket;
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
            // Pairs closed in the last round or by trennen_ are removed before the poll list is
            // built, so fds and paare_ line up by index.
            std::erase_if(paare_, [](const Paar& p) { return p.client == kKeinSocket; });
        }
        // Index 0 is the listener and 1 the waking socket; the client and server of pair i follow
        // at 2+2i and 3+2i.
        std::vector<SocketWarten> fds = {{hoerer_, true, false}, {wecker_[0], true, false}};
        for (const Paar& p : paare_) {
            fds.push_back({p.client, true, false});
            fds.push_back({p.server, true, false});
        }
        // A timeout or poll error just starts a new round, so orders and ende_ are still checked
        // at least every 200 ms.
        if (WarteAufSockets(fds, std::chrono::milliseconds(200)) <= 0) continue;
        if (fds[1].bereit) {
            // Up to 16 wake bytes are drained per round; any more leave the socket readable and
            // end the next poll early too.
            char c[16];
            EmpfangeVonSocket(wecker_[0], c, sizeof c);
        }
        if (fds[0].bereit) {
            const Socket client = NimmVerbindungAn(hoerer_);
            if (client != kKeinSocket) {
                const Socket server = VerbindeZiel(zielHost_, zielPort_);
                if (server == kKeinSocket) {
                    SchliesseSocket(client);
                } else {
                    ++angenommen_;
                    paare_.push_back({client, server, false, {}});
                }
            }
        }
        // A pair accepted in this round sits after the polled ones, so only the first entries have
        // matching fds.
        const std::size_t paare = (fds.size() - 2) / 2;
        for (std::size_t i = 0; i < paare && i < paare_.size(); ++i) {
            Paar& p = paare_[i];
            for (const bool vomClient : {true, false}) {
                const SocketWarten& f = fds[2 + 2 * i + (vomClient ? 0 : 1)];
                if (p.client == kKeinSocket || !f.bereit) continue;
                const long long n = EmpfangeVonSocket(f.socket, puffer.data(), puffer.size());
                // End of stream or a read error on either side closes both sides of the pair.
                if (n <= 0) {
                    Schliesse(p);
                    continue;
                }
                if (p.stumm) continue;  // swallowed: the link is silent
                if (vomClient) {
                    std::lock_guard<std::mutex> sperre(mutex_);
                    if (!muster_.empty()) {
                        // The match runs on the kept tail plus the new bytes, so a pattern split
                        // across reads is still found: with "COMMIT", a read ending "COM" and the
                        // next starting "MIT" combine.
                        const std::string blick =
                            p.rest + std::string(puffer.data(), static_cast<std::size_t>(n));
                        if (blick.find(muster_) != std::string::npos) {
                            // A one-time pattern is cleared on its first hit, so later connections
                            // pass through unchanged.
                            if (!musterBleibt_) muster_.clear();
                            if (!musterVerstummt_) {
                                Schliesse(p);
                                continue;
                            }
                            // The bytes holding the pattern still reach the server; only after
                            // them does the pair go silent.
                            p.stumm = true;
                            verstummt_ = true;
                            if (!SchreibeAlles(p.server, puffer.data(), static_cast<std::size_t>(n)))
                                Schliesse(p);
                            continue;
                        }
                        // Keeps at most the pattern's length of trailing bytes for this pair's
                        // next read, or fewer if less has arrived so far.
                        p.rest = blick.substr(blick.size() - std::min(blick.size(), muster_.size()));
                    }
                }
                // Otherwise the bytes go to the other end in full, and a failed write closes the
                // pair.
                if (!SchreibeAlles(vomClient ? p.server : p.client, puffer.data(),
                                   static_cast<std::size_t>(n)))
                    Schliesse(p);
            }
        }
    }
}

}  // namespace kolma::test
