#pragma once
// The certificate of a MySQL server, fetched by a connection of our own: the
// client library pins only SHA-1 fingerprints and does not hand out the
// certificate it saw, while the settings keep the SHA-256 fingerprint the
// person confirmed. The probe reads the server's greeting, asks for TLS as a
// client does (SSLRequest), completes the handshake without trusting anything
// and reports the certificate with what vouches for it. It sends no login.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/Transportschutz.h"

namespace kolma {

// Where a connection to the database goes: the server of the settings, or the
// local end of a tunnel that leads there. `name` is the host the certificate
// must name.
struct Verbindungsziel {
    std::string host;
    unsigned port = 3306;
    std::string name;
};

struct DbZertifikat {
    bool tlsAngeboten = false;  // the greeting offers TLS; without it nothing else is set
    std::string sha256;         // "AB:CD:..." as FingerabdruckSha256 writes it
    std::string sha1;           // the same form, for the client library's pinning
    bool vertraut = false;      // a CA (the file or the system's) and the host name vouch for it
    std::string grund;          // why not (the TLS library's text)
    std::string version;        // "TLSv1.3"
};

// Whether a server greeting (the payload of the first packet) offers TLS.
// Empty with `fehler` set for anything that is not a greeting; an error packet
// of the server gives its text.
std::optional<bool> GrussBietetTls(std::string_view nutzlast, std::string& fehler);

// Probes the server at `ziel`; every wait ends within `grenze` in all. With
// `nurGruss` only the greeting is read (does the server offer TLS at all).
// Throws DatenbankFehler when the server cannot be reached, does not answer
// in time, or answers what is no MySQL greeting or TLS handshake.
DbZertifikat PruefeDbZertifikat(const Verbindungsziel& ziel, const TlsVorgaben& tls,
                                std::chrono::milliseconds grenze, bool nurGruss = false);

}  // namespace kolma
