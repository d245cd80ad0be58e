#pragma once
// A TCP proxy between a test's connection and the test database server, for
// the faults of a network: a connection cut when the client sends a given
// text (the statement never reaches the server), and a link that goes silent
// without closing (a half-open connection). Listens on 127.0.0.1 at a free port.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/plattform/Sockets.h"

namespace kolma::test {

class TestProxy {
  public:
    TestProxy(std::string zielHost, unsigned zielPort);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    unsigned Port() const { return port_; }

    // The next connection whose client sends `muster` is closed on both sides
    // before those bytes are passed on; once.
    void TrenneBei(std::string muster);
    // The next connection whose client sends `muster` passes those bytes on
    // and then forwards nothing more (and stays open); once. Verstummt() tells
    // when it happened.
    void VerstummeNach(std::string muster);
    bool Verstummt() const { return verstummt_; }
    // The same for every connection whose client sends `muster`, until it is
    // called again (an empty text ends it).
    void VerstummeJedeNach(std::string muster);
    // The connections open now forward nothing more in either direction and
    // stay open; connections made later are forwarded as usual.
    void VerstummeOffene();
    // Closes every connection open now.
    void TrenneAlle();
    // Connections taken so far.
    std::size_t Verbindungen() const { return angenommen_; }

  private:
    struct Paar {
        Socket client = kKeinSocket;
        Socket server = kKeinSocket;
        bool stumm = false;
        std::string rest;  // the client's last bytes, for a text cut in two reads
    };
    void Lauf();
    void Schliesse(Paar& p);
    // Wakes the loop from its poll.
    void Wecke();
    // Sets an order for the loop (verstummen_ or trennen_), wakes it and waits
    // until the loop has carried the order out and cleared it.
    void Beauftrage(bool& auftrag);

    std::string zielHost_;
    unsigned zielPort_;
    Socket hoerer_ = kKeinSocket;
    Socket wecker_[2] = {kKeinSocket, kKeinSocket};  // a connected pair that wakes the loop
    unsigned port_ = 0;
    std::atomic<bool> ende_{false};
    std::atomic<std::size_t> angenommen_{0};
    std::mutex mutex_;
    std::vector<Paar> paare_;
    std::string muster_;
    bool musterVerstummt_ = false;  // the text silences instead of cutting
    bool musterBleibt_ = false;     // the text acts on every connection, not once
    std::atomic<bool> verstummt_{false};
    bool verstummen_ = false;
    bool trennen_ = false;
    std::thread faden_;
};

}  // namespace kolma::test
