#pragma once
// Protection of the connections to the hoster: TLS for the shop database and
// for FTPS, SSH for SFTP and for the database tunnel, and the trust in a
// server's certificate or host key that the person confirmed on first use.
//
// Trust rules, the same for every transport:
// - A stored fingerprint pins the certificate or host key: another one stops
//   the connection (UnbekannterSchluessel with both fingerprints).
// - A certificate without a stored fingerprint must be vouched for by a CA
//   (the configured file or the system's) and name the host; an SSH host key
//   without a stored fingerprint is never accepted. Either way the connection
//   stops with UnbekannterSchluessel carrying the current fingerprint, which
//   the setup offers the person; an unattended run only reports it.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kolma {

// "Verbindung"/"Verschlüsselung".
enum class DbVerschluesselung { Aus = 0, Bevorzugt = 1, Pflicht = 2 };

// "FTP"/"Protokoll".
enum class FtpProtokoll { Ftp, Ftps, Sftp };
// "FTP", "FTPS", "SFTP" without regard to case; anything else is empty.
std::optional<FtpProtokoll> LeseFtpProtokoll(std::string_view text);
std::string_view FtpProtokollText(FtpProtokoll p);

// What a TLS connection checks the server's certificate against.
struct TlsVorgaben {
    std::string zertifikat;     // CA file (PEM); empty: the system's CAs
    std::string fingerabdruck;  // SHA-256 of an accepted certificate ("AB:CD:..."); empty: none
};

// An SSH login: section "SSH" for the database tunnel; the FTP fields for SFTP.
struct SshEinstellungen {
    bool aktiv = false;
    std::string server;
    unsigned port = 22;
    std::string benutzer;
    std::string passwort;       // with a key file: the key's passphrase
    std::string schluessel;     // private key file; empty: password login
    std::string fingerabdruck;  // "SHA256:..." of the accepted host key
};

enum class Schluesselart { Zertifikat, Hostschluessel };

// A server showed a certificate or host key that is not trusted: none is
// stored and nothing vouches for it (gespeichert empty), or another one than
// the stored one. `sektion` names the settings section whose "Fingerabdruck"
// holds the trust ("Verbindung", "FTP" or "SSH").
class UnbekannterSchluessel : public std::runtime_error {
  public:
    UnbekannterSchluessel(Schluesselart art, std::string sektion, std::string server, std::string gespeichert,
                          std::string aktuell, std::string grund = {});
    Schluesselart Art() const { return art_; }
    const std::string& Sektion() const { return sektion_; }
    const std::string& Server() const { return server_; }
    const std::string& Gespeichert() const { return gespeichert_; }
    const std::string& Aktuell() const { return aktuell_; }
    // Why no CA vouched for a certificate (the TLS library's text); may be empty.
    const std::string& Grund() const { return grund_; }

  private:
    Schluesselart art_;
    std::string sektion_;
    std::string server_;
    std::string gespeichert_;
    std::string aktuell_;
    std::string grund_;
};

// What a connection test of the setup reports: an error text (never holding a
// password), how the connection is protected, or a key the person may accept.
struct Verbindungsbericht {
    std::optional<std::string> fehler;
    std::string schutz;  // kUnverschluesselt, SchutztextTls(...), kSchutzSsh
    struct Unbestaetigt {
        Schluesselart art;
        std::string sektion;
        std::string server;
        std::string gespeichert;
        std::string aktuell;
    };
    std::optional<Unbestaetigt> unbestaetigt;
};
Verbindungsbericht::Unbestaetigt AlsUnbestaetigt(const UnbekannterSchluessel& e);

// cp1252 texts of the protection.
inline constexpr std::string_view kUnverschluesselt = "unverschlüsselt";
inline constexpr std::string_view kSchutzSsh = "verschlüsselt (SSH)";
// "TLSv1.3" (as OpenSSL and Connector/C name it) -> "verschlüsselt (TLS 1.3)".
std::string SchutztextTls(std::string_view version);

// The SHA-256 fingerprint of a DER certificate as `openssl x509 -fingerprint
// -sha256` prints it: upper-case hex pairs joined by ':'.
std::string FingerabdruckSha256(const unsigned char* der, std::size_t laenge);
// A 32-byte SHA-256 host key hash as `ssh-keygen -l` prints it: "SHA256:" and
// base64 without padding.
std::string SshFingerabdruck(const unsigned char* sha256);
// Two fingerprints are the same regardless of case (hex) and surrounding blanks.
bool GleicherFingerabdruck(std::string_view a, std::string_view b);

}  // namespace kolma
