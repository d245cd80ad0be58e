#pragma once
// TCP sockets for the FTP client: the control connection, data connections
// in both directions, and the listening socket of active mode.

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "images/FtpAntwort.h"

namespace kolma {

// A wait that passed its limit (only the active data connection waits with a limit).
class FtpZeitueberschreitung : public FtpFehler {
  public:
    using FtpFehler::FtpFehler;
};

struct SocketAdresse {
    sockaddr_storage roh{};
    socklen_t laenge = 0;

    int Familie() const { return roh.ss_family; }
    std::string Ip() const;
    unsigned Port() const;
    SocketAdresse MitPort(unsigned port) const;
};

class TcpVerbindung {
  public:
    TcpVerbindung() = default;
    // Takes a connected socket. A server that stops answering for
    // `stillstandsgrenze` ends the wait with FtpZeitueberschreitung instead of
    // hanging the run (and with it the autouploader). Tests lower the limit.
    explicit TcpVerbindung(int fd);
    static inline std::chrono::milliseconds stillstandsgrenze{std::chrono::seconds(120)};
    ~TcpVerbindung() { Schliesse(); }
    TcpVerbindung(TcpVerbindung&& o) noexcept;
    TcpVerbindung& operator=(TcpVerbindung&& o) noexcept;
    TcpVerbindung(const TcpVerbindung&) = delete;
    TcpVerbindung& operator=(const TcpVerbindung&) = delete;

    // Resolves the host (names, IPv4 and IPv6 addresses) and connects to the first address that answers.
    static TcpVerbindung Verbinde(const std::string& host, unsigned port);
    static TcpVerbindung Verbinde(const SocketAdresse& adresse);

    bool Offen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // A whole line is already buffered (LeseZeile returns without waiting).
    bool ZeileGepuffert() const { return puffer_.find('\n') != std::string::npos; }
    void Sende(std::string_view daten);
    // One line up to LF, without CR LF; empty at the end of the stream. With a
    // limit, a wait longer than that throws FtpZeitueberschreitung.
    std::optional<std::string> LeseZeile(std::optional<std::chrono::milliseconds> frist = std::nullopt);
    // Raw bytes, the buffered ones first; 0 at the end of the stream.
    std::size_t Lese(char* ziel, std::size_t max);
    void Schliesse();

    SocketAdresse Lokal() const;
    SocketAdresse Gegenstelle() const;

  private:
    bool WarteAufDaten(std::optional<std::chrono::milliseconds> frist);

    int fd_ = -1;
    std::string puffer_;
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
    int Fd() const { return fd_; }
    // The server's connection; FtpZeitueberschreitung when none comes in time.
    TcpVerbindung Annehme(std::chrono::milliseconds frist);

  private:
    int fd_ = -1;
};

}  // namespace kolma
