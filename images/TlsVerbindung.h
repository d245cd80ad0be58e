#pragma once
// TLS for the FTP client (FTPS, explicit: AUTH TLS on the control connection,
// PROT P for the data connections), with OpenSSL over our own sockets.
//
// OpenSSL never touches the socket: it reads from and writes into memory
// buffers, and TcpVerbindung moves the bytes with its own waits, so every
// handshake, read, write and shutdown ends at the caller's time limit like any
// other wait of the FTP client.

#include <string>

#include "core/Transportschutz.h"
#include "images/TcpVerbindung.h"

struct ssl_ctx_st;
struct ssl_st;
struct bio_st;

namespace kolma {

// OpenSSL's state of one connection; the two memory buffers belong to `ssl`.
struct TlsZustand {
    ssl_st* ssl = nullptr;
    bio_st* rein = nullptr;  // what came from the socket, for OpenSSL to read
    bio_st* raus = nullptr;  // what OpenSSL wrote, for the socket
    bool ende = false;       // the peer ended the stream
    TlsZustand() = default;
    ~TlsZustand();
    TlsZustand(const TlsZustand&) = delete;
    TlsZustand& operator=(const TlsZustand&) = delete;
};

// What a session's connections share: TLS 1.2 at least, and the CAs that
// vouch for a certificate ("FTP"/"Zertifikat", else the system's). A stored
// fingerprint pins the certificate instead, so the CAs are not loaded then.
class TlsKontext {
  public:
    // Throws FtpFehler when the CA file cannot be read or holds no certificate.
    explicit TlsKontext(const TlsVorgaben& vorgaben);
    ~TlsKontext();
    TlsKontext(const TlsKontext&) = delete;
    TlsKontext& operator=(const TlsKontext&) = delete;
    ssl_ctx_st* Roh() const { return ctx_; }

  private:
    ssl_ctx_st* ctx_ = nullptr;
};

// Judges the certificate of a connection after StarteTls, before anything
// secret is sent: with a stored fingerprint it must be exactly that one;
// without, a CA of the context must vouch for it and it must name `host`
// (a name or an IP address). Otherwise UnbekannterSchluessel for section
// `sektion` with the stored and the current fingerprint.
void PruefeServerzertifikat(const TcpVerbindung& verbindung, const std::string& host,
                            const TlsVorgaben& vorgaben, const std::string& sektion);

}  // namespace kolma
