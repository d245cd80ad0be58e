#include "images/TlsVerbindung.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <memory>

#include "core/Dateien.h"
#include "core/Text.h"
#include "core/plattform/Systemzertifikate.h"

namespace kolma {

TlsZustand::~TlsZustand() {
    SSL_free(ssl);
}

namespace {

constexpr std::size_t kTlsBlock = 16 * 1024;
// How long the end of a TLS stream waits for the peer's close_notify.
constexpr std::chrono::seconds kTlsNachfrist{5};

// The texts of OpenSSL's error queue, emptied.
std::string OpenSslFehler() {
    std::string text;
    while (const unsigned long e = ERR_get_error()) {
        char zeile[256];
        ERR_error_string_n(e, zeile, sizeof zeile);
        const char* grund = ERR_reason_error_string(e);
        if (!text.empty()) text += "; ";
        text += grund ? grund : zeile;
    }
    return text;
}

std::string OhneKlammern(const std::string& host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

bool IstIpAdresse(const std::string& host) {
    ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
    ERR_clear_error();
    if (!ip) return false;
    ASN1_OCTET_STRING_free(ip);
    return true;
}

// Why no CA vouched for a certificate, in the person's words where we have them.
std::string Pruefgrund(long ergebnis) {
    switch (ergebnis) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            return "selbst signiert";
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
            return "von keiner bekannten Zertifizierungsstelle ausgestellt";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "abgelaufen";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "noch nicht gültig";
        default:
            return X509_verify_cert_error_string(ergebnis);
    }
}

}  // namespace

TlsKontext::TlsKontext(const TlsVorgaben& vorgaben) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    if (!ctx) throw FtpFehler("TLS kann nicht vorbereitet werden : " + OpenSslFehler());
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    // The certificate is judged after the handshake (PruefeServerzertifikat),
    // so a refusal can name the certificate's fingerprint.
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_NONE, nullptr);
    if (Trimme(vorgaben.fingerabdruck).empty()) {
        X509_STORE* store = SSL_CTX_get_cert_store(ctx.get());
        if (!vorgaben.zertifikat.empty()) {
            const auto inhalt = LeseDatei(PfadAus(vorgaben.zertifikat));
            if (!inhalt)
                throw FtpFehler("Die Zertifikatsdatei " + vorgaben.zertifikat + " kann nicht gelesen werden");
            std::unique_ptr<BIO, decltype(&BIO_free)> bio(
                BIO_new_mem_buf(inhalt->data(), static_cast<int>(inhalt->size())), &BIO_free);
            int anzahl = 0;
            while (X509* zertifikat = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
                X509_STORE_add_cert(store, zertifikat);
                X509_free(zertifikat);
                ++anzahl;
            }
            ERR_clear_error();
            if (anzahl == 0)
                throw FtpFehler("Die Zertifikatsdatei " + vorgaben.zertifikat +
                                " enthält kein Zertifikat im PEM-Format");
        } else {
            // none loaded: nothing vouches, the person can still confirm the fingerprint
            LadeSystemzertifikate(store);
            ERR_clear_error();
        }
    }
    ctx_ = ctx.release();
}

TlsKontext::~TlsKontext() {
    SSL_CTX_free(ctx_);
}

void TcpVerbindung::StarteTls(const TlsKontext& kontext, const std::string& hostAngabe,
                              const TcpVerbindung* sitzungVon, Zeitpunkt bis) {
    if (fd_ == kKeinSocket) throw FtpFehler("Verbindung ist geschlossen");
    // Bytes that came before the handshake are not protected: a man in the
    // middle could have put them there to be taken as the server's reply.
    if (!puffer_.empty())
        throw FtpFehler(
            "Der Server hat vor der TLS-Aushandlung weitere Daten gesendet; die Verbindung wird getrennt");
    ERR_clear_error();
    auto z = std::make_unique<TlsZustand>();
    z->ssl = SSL_new(kontext.Roh());
    z->rein = BIO_new(BIO_s_mem());
    z->raus = BIO_new(BIO_s_mem());
    if (!z->ssl || !z->rein || !z->raus) {
        BIO_free(z->rein);
        BIO_free(z->raus);
        throw FtpFehler("TLS kann nicht begonnen werden : " + OpenSslFehler());
    }
    // an empty buffer means "wait for more", not the end of the stream
    BIO_set_mem_eof_return(z->rein, -1);
    BIO_set_mem_eof_return(z->raus, -1);
    SSL_set_bio(z->ssl, z->rein, z->raus);
    SSL_set_connect_state(z->ssl);
    const std::string host = OhneKlammern(hostAngabe);
    if (!host.empty() && !IstIpAdresse(host)) SSL_set_tlsext_host_name(z->ssl, host.c_str());
    if (sitzungVon && sitzungVon->tls_) {
        // With TLS 1.3 the session is there once the server's ticket was read
        // on the control connection, which every reply after the handshake does.
        if (SSL_SESSION* sitzung = SSL_get1_session(sitzungVon->tls_->ssl)) {
            if (SSL_SESSION_is_resumable(sitzung)) SSL_set_session(z->ssl, sitzung);
            SSL_SESSION_free(sitzung);
        }
    }
    tls_ = std::move(z);
    try {
        SSL* ssl = tls_->ssl;
        const int rc = PumpeTls([ssl] { return SSL_do_handshake(ssl); }, bis,
                                "Die TLS-Aushandlung mit dem Server ist nicht in der erwarteten Zeit beendet",
                                "TLS-Aushandlung fehlgeschlagen");
        if (rc <= 0) throw FtpFehler("Der Server hat die Verbindung während der TLS-Aushandlung geschlossen");
    } catch (...) {
        tls_.reset();
        throw;
    }
}

int TcpVerbindung::PumpeTls(const std::function<int()>& schritt, std::optional<Zeitpunkt> bis,
                            const char* zeitText, const char* wasText) {
    for (;;) {
        ERR_clear_error();
        const int rc = schritt();
        const int fehler = rc > 0 ? SSL_ERROR_NONE : SSL_get_error(tls_->ssl, rc);
        const std::string grund = rc > 0 ? std::string() : OpenSslFehler();
        // an alert or the next flight of the handshake goes out in any case
        SchreibeTlsAus(bis);
        if (rc > 0) return rc;
        if (fehler == SSL_ERROR_WANT_READ) {
            char block[kTlsBlock];
            const std::size_t n = RohLese(block, sizeof block, bis, zeitText);
            if (n == 0) return -1;
            BIO_write(tls_->rein, block, static_cast<int>(n));
            continue;
        }
        if (fehler == SSL_ERROR_ZERO_RETURN) return 0;
        throw FtpFehler(std::string(wasText) + " : " +
                        (grund.empty() ? "TLS-Fehler " + std::to_string(fehler) : grund));
    }
}

void TcpVerbindung::SchreibeTlsAus(std::optional<Zeitpunkt> bis) {
    char block[kTlsBlock];
    for (;;) {
        const int n = BIO_read(tls_->raus, block, sizeof block);
        if (n <= 0) return;
        RohSende(std::string_view(block, static_cast<std::size_t>(n)), bis);
    }
}

bool TcpVerbindung::FuelleTls(std::optional<Zeitpunkt> bis, const char* zeitText) {
    if (tls_->ende) return false;
    SSL* ssl = tls_->ssl;
    char block[kTlsBlock];
    const int rc = PumpeTls([ssl, &block] { return SSL_read(ssl, block, sizeof block); }, bis, zeitText,
                            "Lesen über TLS fehlgeschlagen");
    // the peer's close_notify, or the socket closed without one: the end of the stream
    if (rc <= 0) {
        tls_->ende = true;
        return false;
    }
    puffer_.append(block, static_cast<std::size_t>(rc));
    // what has arrived already, without waiting
    while (SSL_pending(ssl) > 0 || BIO_ctrl_pending(tls_->rein) > 0) {
        ERR_clear_error();
        const int n = SSL_read(ssl, block, sizeof block);
        const int fehler = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
        const std::string grund = n > 0 ? std::string() : OpenSslFehler();
        SchreibeTlsAus(bis);
        if (n > 0) {
            puffer_.append(block, static_cast<std::size_t>(n));
            continue;
        }
        if (fehler == SSL_ERROR_WANT_READ) break;
        if (fehler == SSL_ERROR_ZERO_RETURN) {
            tls_->ende = true;
            break;
        }
        throw FtpFehler("Lesen über TLS fehlgeschlagen : " + grund);
    }
    return true;
}

void TcpVerbindung::SendeTls(std::string_view daten, std::optional<Zeitpunkt> bis) {
    SSL* ssl = tls_->ssl;
    while (!daten.empty()) {
        const int stueck = static_cast<int>(std::min(daten.size(), kTlsBlock));
        const char* anfang = daten.data();
        const int rc =
            PumpeTls([ssl, anfang, stueck] { return SSL_write(ssl, anfang, stueck); }, bis,
                     "Senden nicht in der erwarteten Zeit beendet", "Senden über TLS fehlgeschlagen");
        if (rc <= 0) throw FtpFehler("Der Server hat die Verbindung geschlossen");
        daten.remove_prefix(static_cast<std::size_t>(rc));
    }
}

void TcpVerbindung::BeendeTls(Zeitpunkt bis) {
    if (!tls_ || fd_ == kKeinSocket) return;
    ERR_clear_error();
    SSL* ssl = tls_->ssl;
    const int rc = SSL_shutdown(ssl);
    ERR_clear_error();
    SchreibeTlsAus(bis);
    // Then wait for the peer's close_notify or the end of the stream: closing
    // a socket that still holds unread bytes (a session ticket, say) resets
    // the connection, and the peer may lose what it had not read yet. A
    // server that leaves its side open until we close ours costs no more than
    // the grace; the reply on the control connection tells whether it got everything.
    if (rc == 1 || tls_->ende) return;
    const Zeitpunkt nachfrist = std::min(bis, std::chrono::steady_clock::now() + kTlsNachfrist);
    char block[kTlsBlock];
    try {
        while (PumpeTls([ssl, &block] { return SSL_read(ssl, block, sizeof block); }, nachfrist,
                        "Der Server hat das Ende der verschlüsselten Übertragung nicht bestätigt",
                        "TLS-Abschluss fehlgeschlagen") > 0) {
        }
    } catch (const FtpZeitueberschreitung&) {
    }
    tls_->ende = true;
}

std::string TcpVerbindung::TlsVersion() const {
    return tls_ ? std::string(SSL_get_version(tls_->ssl)) : std::string();
}

bool TcpVerbindung::TlsWiederaufgenommen() const {
    return tls_ && SSL_session_reused(tls_->ssl) == 1;
}

std::string TcpVerbindung::ZertifikatFingerabdruck() const {
    if (!tls_) return {};
    std::unique_ptr<X509, decltype(&X509_free)> zertifikat(SSL_get1_peer_certificate(tls_->ssl), &X509_free);
    if (!zertifikat) return {};
    unsigned char* der = nullptr;
    const int laenge = i2d_X509(zertifikat.get(), &der);
    if (laenge <= 0) return {};
    std::string abdruck = FingerabdruckSha256(der, static_cast<std::size_t>(laenge));
    OPENSSL_free(der);
    return abdruck;
}

void PruefeServerzertifikat(const TcpVerbindung& verbindung, const std::string& hostAngabe,
                            const TlsVorgaben& vorgaben, const std::string& sektion) {
    const TlsZustand* tls = verbindung.Tls();
    if (!tls) throw FtpFehler("Die Verbindung ist nicht verschlüsselt");
    const std::string host = OhneKlammern(hostAngabe);
    const std::string aktuell = verbindung.ZertifikatFingerabdruck();
    if (aktuell.empty()) throw FtpFehler("Der Server " + host + " zeigt kein Zertifikat");
    const std::string gespeichert = Trimme(vorgaben.fingerabdruck);
    if (!gespeichert.empty()) {
        if (GleicherFingerabdruck(gespeichert, aktuell)) return;
        throw UnbekannterSchluessel(Schluesselart::Zertifikat, sektion, host, gespeichert, aktuell);
    }
    const long ergebnis = SSL_get_verify_result(tls->ssl);
    if (ergebnis != X509_V_OK)
        throw UnbekannterSchluessel(Schluesselart::Zertifikat, sektion, host, "", aktuell,
                                    Pruefgrund(ergebnis));
    std::unique_ptr<X509, decltype(&X509_free)> zertifikat(SSL_get1_peer_certificate(tls->ssl), &X509_free);
    const bool passt = IstIpAdresse(host)
                           ? X509_check_ip_asc(zertifikat.get(), host.c_str(), 0) == 1
                           : X509_check_host(zertifikat.get(), host.data(), host.size(), 0, nullptr) == 1;
    ERR_clear_error();
    if (!passt)
        throw UnbekannterSchluessel(Schluesselart::Zertifikat, sektion, host, "", aktuell,
                                    "ausgestellt für einen anderen Namen als " + host);
}

}  // namespace kolma
