/*
 * Opens a TCP connection through an HTTP proxy with CONNECT. It sends the request (with Basic
 * authentication when a user is set), reads the status line and the header lines within a shared
 * time and size budget, and returns the connection positioned at the first byte of the tunnel.
 * Base64 encodes the user:password pair for the Proxy-Authorization header.
 */
#include "images/HttpTunnel.h"

#include "core/Text.h"

namespace kolma {

// Standard Base64 with '=' padding; empty input gives an empty string. Example: 7 bytes make two
// full groups (8 characters) plus one leftover byte (2 characters and "=="), 12 characters in all.
std::string Base64(std::string_view daten) {
    static constexpr char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    std::size_t i = 0;
    while (i + 2 < daten.size()) {
        const unsigned v = (static_cast<unsigned char>(daten[i]) << 16) |
                           (static_cast<unsigned char>(daten[i + 1]) << 8) |
                           static_cast<unsigned char>(daten[i + 2]);
        r += kZeichen[(v >> 18) & 63];
        r += kZeichen[(v >> 12) & 63];
        r += kZeichen[(v >> 6) & 63];
        r += kZeichen[v & 63];
        i += 3;
    }
    if (i + 1 == daten.size()) {
        const unsigned v = static_cast<unsigned char>(daten[i]) << 16;
        r += kZeichen[(v >> 18) & 63];
        r += kZeichen[(v >> 12) & 63];
        r += "==";
    } else if (i + 2 == daten.size()) {
        const unsigned v =
            (static_cast<unsigned char>(daten[i]) << 16) | (static_cast<unsigned char>(daten[i + 1]) << 8);
        r += kZeichen[(v >> 18) & 63];
        r += kZeichen[(v >> 12) & 63];
        r += kZeichen[(v >> 6) & 63];
        r += '=';
    }
    return r;
}

TcpVerbindung TunnelDurchHttpProxy(const HttpProxy& proxy, const std::string& zielHost, unsigned zielPort) {
    // Control characters are refused before any connection is made, because a CR or LF in the host
    // or the credentials would end the request line or add header lines.
    for (const char c : zielHost + proxy.benutzer + proxy.passwort) {
        if (static_cast<unsigned char>(c) < 0x20) throw FtpFehler("Ungültige Zeichen in den Proxydaten");
    }
    TcpVerbindung v = TcpVerbindung::Verbinde(proxy.host, proxy.port);
    // IPv6 literals go in brackets so the port stays separable: host "::1" with port 21 gives
    // "[::1]:21".
    const std::string ziel = (zielHost.find(':') != std::string::npos ? "[" + zielHost + "]" : zielHost) +
                             ":" + std::to_string(zielPort);
    std::string anfrage = "CONNECT " + ziel + " HTTP/1.1\r\nHost: " + ziel + "\r\n";
    if (!proxy.benutzer.empty()) {
        anfrage += "Proxy-Authorization: Basic " + Base64(proxy.benutzer + ":" + proxy.passwort) + "\r\n";
    }
    anfrage += "\r\n";
    v.Sende(anfrage);

    // The proxy's whole answer within the stall limit and the size of an FTP reply.
    const auto bis = std::chrono::steady_clock::now() + TcpVerbindung::stillstandsgrenze;
    // rest is one byte budget shared by the status line and all header lines. Each line is charged
    // its length plus 2 for CRLF, and std::min keeps the subtraction from wrapping below zero.
    std::size_t rest = AntwortSammler::kMaxAntwort;
    const auto lies = [&] {
        std::optional<std::string> z;
        try {
            z = v.LeseZeile(bis, rest);
        } catch (const FtpZeitueberschreitung&) {
            throw FtpZeitueberschreitung("Keine vollständige Antwort des HTTP-Proxys nach " +
                                         Dauertext(TcpVerbindung::stillstandsgrenze));
        } catch (const FtpGrenzfehler&) {
            throw FtpGrenzfehler("Die Antwort des HTTP-Proxys ist größer als " +
                                 std::to_string(AntwortSammler::kMaxAntwort) + " Bytes");
        }
        if (z) rest -= std::min(rest, z->size() + 2);
        return z;
    };
    const auto status = lies();
    if (!status) throw FtpFehler("HTTP-Proxy hat die Verbindung ohne Antwort geschlossen");
    // "HTTP/1.1 200 Connection established"
    const auto teile = Teile(*status, ' ');
    // Only status 200 opens the tunnel; any other code, including other 2xx codes, counts as a
    // refusal.
    const bool ok = teile.size() >= 2 && BeginntMit(teile[0], "HTTP/") && teile[1] == "200";
    // The header lines up to the empty line belong to the proxy; what follows is the tunnel.
    for (;;) {
        const auto kopf = lies();
        if (!kopf || kopf->empty()) break;
    }
    if (!ok) throw FtpFehler("HTTP-Proxy verweigert die Verbindung zu " + ziel + " : " + *status);
    return v;
}

}  // namespace kolma
