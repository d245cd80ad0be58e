/*
 * Probes a MySQL server's TLS certificate without logging in, under a single deadline fixed at the
 * start. A Leitung opens the TCP connection and makes every send and receive give up once that
 * deadline passes. PruefeDbZertifikat reads the first packet and checks it with GrussBietetTls,
 * then sends an SSLRequest. It then drives an OpenSSL handshake over memory BIOs, with Leitung
 * carrying the bytes, and finally reads the fingerprints and the verify verdict. Every failure
 * leaves through Wirf as a DatenbankFehler with a code and a cause.
 */
#include "core/DbZertifikat.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <memory>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/plattform/Sockets.h"
#include "core/plattform/Systemzertifikate.h"

namespace kolma {

namespace {

using Uhr = std::chrono::steady_clock;

// A greeting is some hundred bytes; a longer first packet is no MySQL server.
constexpr std::size_t kGrussGrenze = 16 * 1024;
// Capability bit tested in the greeting and set again in the SSLRequest.
constexpr unsigned kClientSsl = 0x800;
constexpr unsigned kCodeVerbindung = 2003;  // CR_CONN_HOST_ERROR
constexpr unsigned kCodeVerloren = 2013;    // CR_SERVER_LOST
constexpr unsigned kCodeTls = 2026;         // CR_SSL_CONNECTION_ERROR
constexpr unsigned kCodeHost = 2005;        // CR_UNKNOWN_HOST

std::string Ort(const Verbindungsziel& z) {
    return z.host + ":" + std::to_string(z.port);
}

// Every failure in this file goes through here, so callers see one exception type with an
// explained text.
[[noreturn]] void Wirf(unsigned code, Verbindungsursache ursache, const std::string& original) {
    throw DatenbankFehler(ErklaereVerbindungsfehler(ursache, original), code, false);
}

struct SocketZu {
    void operator()(Socket* s) const {
        SchliesseSocket(*s);
        delete s;
    }
};

// One TCP connection whose every send and receive ends by the common deadline.
class Leitung {
  public:
    // Tries the resolved addresses in order, and the first that connects wins. Rest() throws once
    // the deadline has passed, so a late attempt ends with the timeout text.
    Leitung(const Verbindungsziel& ziel, Uhr::time_point ende) : ziel_(ziel), ende_(ende) {
        std::string fehler;
        const auto adressen = LoeseAuf(ziel.host, ziel.port, fehler);
        if (adressen.empty()) {
            Wirf(kCodeHost, Verbindungsursache::HostUnbekannt,
                 "Unknown server host '" + ziel.host + "' (" + fehler + ")");
        }
        // Holds the last socket error for the cause and the message. Each failed attempt sets it.
        int letzter = 0;
        for (const SocketAdresse& a : adressen) {
            const Socket s = NeuerTcpSocket(a);
            if (s == kKeinSocket) {
                letzter = LetzterSocketfehler();
                continue;
            }
            if (VerbindeSocket(s, a, Rest())) {
                socket_ = s;
                return;
            }
            letzter = LetzterSocketfehler();
            SchliesseSocket(s);
            // Stops trying further addresses after the deadline, so the error of the last attempt
            // is reported instead of Rest's timeout.
            if (Uhr::now() >= ende_) break;
        }
        // A wait error counts as a timeout. A cause mapped to Sonstige is reported as
        // NichtErreichbar.
        const Verbindungsursache u = IstWartefehler(letzter) ? Verbindungsursache::Zeitueberschreitung
                                                             : UrsacheDesSocketfehlers(letzter);
        Wirf(kCodeVerbindung, u == Verbindungsursache::Sonstige ? Verbindungsursache::NichtErreichbar : u,
             "Can't connect to server on '" + Ort(ziel) + "' (" + std::to_string(letzter) + ")");
    }
    // socket_ is set only after a successful connect, and sockets of failed attempts are closed in
    // the loop.
    ~Leitung() {
        if (socket_ != kKeinSocket) SchliesseSocket(socket_);
    }
    Leitung(const Leitung&) = delete;
    Leitung& operator=(const Leitung&) = delete;

    void Sende(const char* daten, std::size_t laenge) {
        while (laenge > 0) {
            // The stall limit is reset to the remaining time before each send, so no partial send
            // can outlast the deadline.
            SetzeStillstandsgrenze(socket_, Rest());
            const long long n = SendeAufSocket(socket_, daten, laenge, false);
            if (n < 0) {
                const int f = LetzterSocketfehler();
                // An interrupted call is retried. Any other error throws through Verloren, so n is
                // never negative below.
                if (IstUnterbrechung(f)) continue;
                Verloren(f);
            }
            daten += n;
            laenge -= static_cast<std::size_t>(n);
        }
    }
    // At least one byte, up to `laenge`.
    std::size_t Empfange(char* ziel, std::size_t laenge) {
        while (true) {
            SetzeStillstandsgrenze(socket_, Rest());
            const long long n = EmpfangeVonSocket(socket_, ziel, laenge);
            if (n > 0) return static_cast<std::size_t>(n);
            // Zero bytes means the peer closed the connection.
            if (n == 0) {
                Wirf(kCodeVerloren, Verbindungsursache::Verbindungsabbruch,
                     "Lost connection to server at '" + Ort(ziel_) +
                         "' while reading the greeting or handshake");
            }
            const int f = LetzterSocketfehler();
            if (IstUnterbrechung(f)) continue;
            Verloren(f);
        }
    }
    // Loops over Empfange until exactly `laenge` bytes have arrived. It either fills the buffer or
    // throws.
    void LeseGenau(char* ziel, std::size_t laenge) {
        while (laenge > 0) {
            const std::size_t n = Empfange(ziel, laenge);
            ziel += n;
            laenge -= n;
        }
    }

  private:
    // The cast truncates, so with 0.9 ms left it yields 0 and throws. Each wait therefore checks
    // the deadline first.
    std::chrono::milliseconds Rest() const {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende_ - Uhr::now());
        if (rest.count() <= 0) {
            Wirf(kCodeVerloren, Verbindungsursache::Zeitueberschreitung,
                 "No answer from server at '" + Ort(ziel_) + "' within the connect timeout");
        }
        return rest;
    }
    // A wait error maps to Zeitueberschreitung, and any other error to Verbindungsabbruch.
    [[noreturn]] void Verloren(int fehler) const {
        const Verbindungsursache u = IstWartefehler(fehler) ? Verbindungsursache::Zeitueberschreitung
                                                            : Verbindungsursache::Verbindungsabbruch;
        Wirf(kCodeVerloren, u,
             "Lost connection to server at '" + Ort(ziel_) + "': " + SocketfehlerText(fehler) + " (" +
                 std::to_string(fehler) + ")");
    }

    Verbindungsziel ziel_;
    Uhr::time_point ende_;
    Socket socket_ = kKeinSocket;
};

// Drains OpenSSL's error queue and joins the entries with "; ". The queue is cleared before each
// OpenSSL step, so only that step's errors appear.
std::string TlsFehlertext() {
    std::string t;
    while (const unsigned long e = ERR_get_error()) {
        std::array<char, 256> puffer{};
        ERR_error_string_n(e, puffer.data(), puffer.size());
        if (!t.empty()) t += "; ";
        t += puffer.data();
    }
    return t.empty() ? std::string("TLS handshake failed") : t;
}

// High nibble first, bytes joined by ':'. For example, {0xAB, 0x0C} gives "AB:0C".
std::string Hexpaare(const unsigned char* d, unsigned n) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string t;
    for (unsigned i = 0; i < n; ++i) {
        if (i) t += ':';
        t += kHex[d[i] >> 4];
        t += kHex[d[i] & 15];
    }
    return t;
}

// The CA file's certificates into `store`; the reason when none could be read.
std::string LadeCaDatei(X509_STORE* store, const std::string& datei) {
    // An empty return means at least one certificate was added. `inhalt` is declared before the
    // BIO that views it, so it outlives that BIO.
    const auto inhalt = LeseDatei(PfadAus(datei));
    if (!inhalt) return "Zertifikatsdatei " + datei + " nicht lesbar";
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(inhalt->data(), static_cast<int>(inhalt->size())), &BIO_free);
    int anzahl = 0;
    // Reads PEM certificates until none is left. The store takes its own reference, so each one
    // read here is freed.
    while (X509* c = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, c) == 1) ++anzahl;
        X509_free(c);
    }
    ERR_clear_error();  // the end of the file reads as an error
    return anzahl > 0 ? std::string() : "Zertifikatsdatei " + datei + " enthält kein Zertifikat";
}

}  // namespace

// Handles error packets (first byte 0xFF) and protocol version 10 greetings. All other input
// yields nullopt with `fehler` set.
std::optional<bool> GrussBietetTls(std::string_view p, std::string& fehler) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    if (p.empty()) {
        fehler = "leere Begrüßung";
        return std::nullopt;
    }
    if (byte(0) == 0xFF) {  // the server refuses: too many connections, host blocked...
        // Error packet: bytes 1–2 are a little-endian code, and the text starts at byte 3. Bytes
        // 0x10 0x04 give 0x0410 = 1040.
        std::string text = p.size() > 3 ? std::string(p.substr(3)) : std::string();
        // A text starting with '#' loses the '#' and the five characters after it.
        if (text.size() > 6 && text[0] == '#') text.erase(0, 6);
        fehler = text.empty() ? std::string("Fehler des Servers") : text;
        if (p.size() >= 3) fehler += " (" + std::to_string(byte(1) | (byte(2) << 8)) + ")";
        return std::nullopt;
    }
    if (byte(0) != 10) {
        fehler = "unbekanntes Protokoll " + std::to_string(byte(0));
        return std::nullopt;
    }
    // The version text runs from byte 1 to the first NUL. With "8.0.36", the NUL is at 7, f =
    // 7+1+4+8+1 = 21, and at least 23 bytes are needed. Only the low 16 capability bits are read.
    const std::size_t nul = p.find('\0', 1);
    // version, NUL, thread id (4), first part of the scramble (8), filler (1), capabilities (2)
    if (nul == std::string_view::npos || p.size() < nul + 1 + 4 + 8 + 1 + 2) {
        fehler = "unvollständige Begrüßung";
        return std::nullopt;
    }
    const std::size_t f = nul + 1 + 4 + 8 + 1;
    const unsigned faehigkeiten = byte(f) | (byte(f + 1) << 8);
    return (faehigkeiten & kClientSsl) != 0;
}

DbZertifikat PruefeDbZertifikat(const Verbindungsziel& ziel, const TlsVorgaben& tls,
                                std::chrono::milliseconds grenze, bool nurGruss) {
    // The deadline is computed once, and every later wait shares it through Leitung.
    const Uhr::time_point ende = Uhr::now() + grenze;
    Leitung leitung(ziel, ende);

    std::array<char, 4> kopf{};
    leitung.LeseGenau(kopf.data(), kopf.size());
    // 3-byte little-endian payload length, so bytes 4A 00 00 mean 74. The fourth header byte is
    // not used here.
    const std::size_t laenge = static_cast<unsigned char>(kopf[0]) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(kopf[1])) << 8) |
                               (static_cast<std::size_t>(static_cast<unsigned char>(kopf[2])) << 16);
    const std::string keinMysql = "Der Server an " + Ort(ziel) + " antwortet nicht wie ein MySQL-Server";
    // Rejects a zero or oversize length before allocating the buffer.
    if (laenge == 0 || laenge > kGrussGrenze) {
        Wirf(kCodeVerloren, Verbindungsursache::Sonstige,
             keinMysql + " (Paketlänge " + std::to_string(laenge) + ")");
    }
    std::string gruss(laenge, '\0');
    leitung.LeseGenau(gruss.data(), gruss.size());
    std::string fehler;
    const auto angeboten = GrussBietetTls(gruss, fehler);
    if (!angeboten) Wirf(kCodeVerloren, Verbindungsursache::Sonstige, keinMysql + " (" + fehler + ")");
    DbZertifikat z;
    z.tlsAngeboten = *angeboten;
    // Without TLS, or with nurGruss, only tlsAngeboten is filled in.
    if (!z.tlsAngeboten || nurGruss) return z;

    // SSLRequest: capabilities (long password, 4.1 protocol, TLS, secure
    // connection), the largest packet, latin1, 23 bytes of zeros.
    std::array<unsigned char, 36> anfrage{};
    // Payload length 32 is the 36 bytes minus the 4-byte header. Sequence number 1 follows the
    // greeting's packet.
    anfrage[0] = 32;
    anfrage[3] = 1;
    const unsigned caps = 0x1 | 0x200 | kClientSsl | 0x8000;
    // Capabilities are written little-endian into bytes 4–7. Bytes 13–35 stay zero from
    // value-initialisation.
    for (int i = 0; i < 4; ++i) anfrage[4 + i] = static_cast<unsigned char>(caps >> (8 * i));
    anfrage[8 + 3] = 1;  // 16 MB
    anfrage[12] = 8;
    leitung.Sende(reinterpret_cast<const char*>(anfrage.data()), anfrage.size());

    ERR_clear_error();
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!ctx) Wirf(kCodeTls, Verbindungsursache::Tls, TlsFehlertext());
    X509_STORE* store = SSL_CTX_get_cert_store(ctx.get());
    std::string caGrund;
    // The configured CA file is used if set, otherwise the system store. A CA problem does not
    // stop the probe: it is kept in caGrund and only withholds trust at the end.
    if (!tls.zertifikat.empty()) {
        caGrund = LadeCaDatei(store, tls.zertifikat);
    } else if (!LadeSystemzertifikate(store)) {
        caGrund = "keine Zertifikate des Systems";
    }
    ERR_clear_error();
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(ctx.get()), &SSL_free);
    if (!ssl) Wirf(kCodeTls, Verbindungsursache::Tls, TlsFehlertext());
    // Not trusted yet: the handshake completes, the verdict is read afterwards.
    SSL_set_verify(ssl.get(), SSL_VERIFY_NONE, nullptr);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl.get());
    // A name that parses as an IP address is checked as one. Otherwise it is checked as a host
    // name and also sent as SNI.
    if (X509_VERIFY_PARAM_set1_ip_asc(param, ziel.name.c_str()) != 1) {
        X509_VERIFY_PARAM_set1_host(param, ziel.name.c_str(), 0);
        SSL_set_tlsext_host_name(ssl.get(), ziel.name.c_str());
    }
    ERR_clear_error();
    // With memory BIOs OpenSSL never touches the socket. Every byte passes through Leitung and so
    // stays under the deadline.
    BIO* ein = BIO_new(BIO_s_mem());
    BIO* aus = BIO_new(BIO_s_mem());
    if (!ein || !aus) {
        BIO_free(ein);
        BIO_free(aus);
        Wirf(kCodeTls, Verbindungsursache::Tls, "out of memory");
    }
    SSL_set_bio(ssl.get(), ein, aus);  // owned by ssl from here
    SSL_set_connect_state(ssl.get());
    std::array<char, 16 * 1024> puffer{};
    while (true) {
        // Each round sends OpenSSL's output before looking at the result. Bytes produced by a call
        // that finishes or fails still go out. Only SSL_ERROR_WANT_READ waits for more input, and
        // any other error throws.
        const int r = SSL_do_handshake(ssl.get());
        // what OpenSSL wrote goes out before anything is awaited
        while (BIO_ctrl_pending(aus) > 0) {
            const int n = BIO_read(aus, puffer.data(), static_cast<int>(puffer.size()));
            if (n <= 0) break;
            leitung.Sende(puffer.data(), static_cast<std::size_t>(n));
        }
        if (r == 1) break;
        if (SSL_get_error(ssl.get(), r) != SSL_ERROR_WANT_READ) {
            Wirf(kCodeTls, Verbindungsursache::Tls, "TLS/SSL error: " + TlsFehlertext());
        }
        // Blocks for at least one byte within the deadline, then hands it to OpenSSL.
        const std::size_t n = leitung.Empfange(puffer.data(), puffer.size());
        BIO_write(ein, puffer.data(), static_cast<int>(n));
    }

    // A get0 pointer is borrowed from the SSL object and is not freed here.
    X509* zert = SSL_get0_peer_certificate(ssl.get());
    if (!zert) Wirf(kCodeTls, Verbindungsursache::Tls, "TLS/SSL error: the server sent no certificate");
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the DER buffer, which OPENSSL_free releases.
    const int derLaenge = i2d_X509(zert, &der);
    if (derLaenge <= 0) Wirf(kCodeTls, Verbindungsursache::Tls, "TLS/SSL error: " + TlsFehlertext());
    z.sha256 = FingerabdruckSha256(der, static_cast<std::size_t>(derLaenge));
    OPENSSL_free(der);
    std::array<unsigned char, EVP_MAX_MD_SIZE> sha1{};
    unsigned sha1Laenge = 0;
    // sha1 stays empty when the digest fails.
    if (X509_digest(zert, EVP_sha1(), sha1.data(), &sha1Laenge) == 1)
        z.sha1 = Hexpaare(sha1.data(), sha1Laenge);
    z.version = SSL_get_version(ssl.get());
    // SSL_VERIFY_NONE let the handshake finish, but the chain and name check still ran, and its
    // result is read here.
    const long urteil = SSL_get_verify_result(ssl.get());
    // Trust needs both a clean verdict and a CA source that loaded. An unreadable CA file alone is
    // enough to withhold it.
    z.vertraut = urteil == X509_V_OK && caGrund.empty();
    if (!z.vertraut) {
        z.grund = X509_verify_cert_error_string(urteil);
        // The CA reason comes first, e.g. "Zertifikatsdatei x nicht lesbar; " followed by the
        // library text.
        if (!caGrund.empty()) z.grund = caGrund + "; " + z.grund;
    }
    return z;
}

}  // namespace kolma
