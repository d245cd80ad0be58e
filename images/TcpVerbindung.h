#pragma once
// TCP sockets for the FTP client: the control connection, data connections
// in both directions, and the listening socket of active mode. A connection
// may carry TLS (FTPS); reading and sending then work the same, with the same
// time limits (images/TlsVerbindung.h).

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/plattform/Sockets.h"
#include "images/FtpAntwort.h"

namespace kolma {

// A wait that passed its limit: a silent server, a reply or a transfer that
// did not end within its time, or an active data connection that never came.
class FtpZeitueberschreitung : public FtpFehler {
  public:
    using FtpFehler::FtpFehler;
};

// "120 Sekunden", "1 Sekunde", "300 Millisekunden" for the messages of the limits.
std::string Dauertext(std::chrono::milliseconds dauer);

class TlsKontext;
struct TlsZustand;

class TcpVerbindung {
  public:
    TcpVerbindung() = default;
    using Zeitpunkt = std::chrono::steady_clock::time_point;

    // Takes a connected socket. A server that stops answering for
    // `stillstandsgrenze` ends the wait with FtpZeitueberschreitung instead of
    // hanging the run (and with it the autouploader). The FTP client also gives
    // each whole reply and each whole listing this time, so a server that sends
    // a little now and then cannot keep the run waiting either. Tests lower it.
    explicit TcpVerbindung(Socket s);
    static inline std::chrono::milliseconds stillstandsgrenze{std::chrono::seconds(120)};
    // The longest line LeseZeile takes.
    static constexpr std::size_t kMaxZeile = 1 << 20;
    ~TcpVerbindung();
    TcpVerbindung(TcpVerbindung&& o) noexcept;
    TcpVerbindung& operator=(TcpVerbindung&& o) noexcept;
    TcpVerbindung(const TcpVerbindung&) = delete;
    TcpVerbindung& operator=(const TcpVerbindung&) = delete;

    // Resolves the host (names, IPv4 and IPv6 addresses) and connects to the
    // first address that answers, each request within `grenze` (default: the stall limit).
    static TcpVerbindung Verbinde(const std::string& host, unsigned port,
                                  std::optional<std::chrono::milliseconds> grenze = std::nullopt);
    static TcpVerbindung Verbinde(const SocketAdresse& adresse);

    bool Offen() const { return fd_ != kKeinSocket; }
    Socket Fd() const { return fd_; }
    // A whole line is already buffered (LeseZeile returns without waiting).
    bool ZeileGepuffert() const { return puffer_.find('\n') != std::string::npos; }
    // With `bis`, every wait ends at that time at the latest with FtpZeitueberschreitung.
    void Sende(std::string_view daten, std::optional<Zeitpunkt> bis = std::nullopt);
    // One line up to LF, without CR LF; empty at the end of the stream. A line
    // longer than `maxLaenge` throws FtpGrenzfehler.
    std::optional<std::string> LeseZeile(std::optional<Zeitpunkt> bis = std::nullopt,
                                         std::size_t maxLaenge = kMaxZeile);
    // Raw bytes, the buffered ones first; 0 at the end of the stream.
    std::size_t Lese(char* ziel, std::size_t max, std::optional<Zeitpunkt> bis = std::nullopt);
    void Schliesse();

    SocketAdresse Lokal() const;
    SocketAdresse Gegenstelle() const;

    // TLS as client on this connection (images/TlsVerbindung.cpp): the
    // handshake with SNI for `host`, at the latest until `bis`. `sitzungVon`:
    // resume the TLS session of that connection (the data connections of FTPS
    // resume the control connection's session, as servers demand). The
    // certificate is not judged here: PruefeServerzertifikat does that.
    void StarteTls(const TlsKontext& kontext, const std::string& host, const TcpVerbindung* sitzungVon,
                   Zeitpunkt bis);
    // Sends close_notify (the peer learns that nothing was cut off) and waits
    // until the peer ends its side too; the socket stays open until Schliesse.
    void BeendeTls(Zeitpunkt bis);
    bool Verschluesselt() const { return tls_ != nullptr; }
    // "TLSv1.3"; empty without TLS.
    std::string TlsVersion() const;
    // The SHA-256 fingerprint of the server's certificate; empty without one.
    std::string ZertifikatFingerabdruck() const;
    // The session was resumed rather than negotiated afresh.
    bool TlsWiederaufgenommen() const;
    TlsZustand* Tls() const { return tls_.get(); }

  private:
    // false when `bis` passed first
    bool Warte(bool schreiben, std::optional<Zeitpunkt> bis);
    // The socket itself, below TLS.
    void RohSende(std::string_view daten, std::optional<Zeitpunkt> bis);
    std::size_t RohLese(char* ziel, std::size_t max, std::optional<Zeitpunkt> bis, const char* zeitText);
    // Appends what arrives to puffer_ (decrypted under TLS); false at the end of the stream.
    bool FuellePuffer(std::optional<Zeitpunkt> bis, const char* zeitText);
    bool FuelleTls(std::optional<Zeitpunkt> bis, const char* zeitText);
    void SendeTls(std::string_view daten, std::optional<Zeitpunkt> bis);
    // Runs one TLS step until it is done, moving the bytes it wants to send
    // or needs to read: its result (> 0), 0 after the peer's close_notify, -1
    // when the peer closed the socket without one. `wasText` leads the message of a TLS failure.
    int PumpeTls(const std::function<int()>& schritt, std::optional<Zeitpunkt> bis, const char* zeitText,
                 const char* wasText);
    // Sends what TLS has written for the socket.
    void SchreibeTlsAus(std::optional<Zeitpunkt> bis);

    Socket fd_ = kKeinSocket;
    std::string puffer_;
    std::unique_ptr<TlsZustand> tls_;
};

// The listening socket of an active data connection.
class TcpLauscher {
  public:
    // Listens on the given local address with a free port.
    explicit TcpLauscher(const SocketAdresse& lokal);
    ~TcpLauscher();
    TcpLauscher(const TcpLauscher&) = delete;
    TcpLauscher& operator=(const TcpLauscher&) = delete;

    SocketAdresse Adresse() const;
    Socket Fd() const { return fd_; }
    // The server's connection; FtpZeitueberschreitung when none comes in time.
    TcpVerbindung Annehme(std::chrono::milliseconds frist);

  private:
    Socket fd_ = kKeinSocket;
};

}  // namespace kolma
