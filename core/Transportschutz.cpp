/*
 * Turns the protocol setting into an enum and back, builds the protection texts, computes
 * certificate and host key fingerprints with OpenSSL, and compares stored fingerprints with
 * current ones. UnbekannterSchluessel carries both fingerprints and composes its message once, in
 * its constructor, through SchluesselText. AlsUnbestaetigt copies it into a connection test's
 * report, leaving out the CA reason.
 */
#include "core/Transportschutz.h"

#include <openssl/evp.h>

#include "core/Text.h"

namespace kolma {

namespace {

// Two messages: with nothing stored, the key is unconfirmed, with the CA reason in brackets when
// given and the current fingerprint to confirm in the setup; with a stored one, the key has
// changed, and both fingerprints are named.
std::string SchluesselText(Schluesselart art, const std::string& server, const std::string& gespeichert,
                           const std::string& aktuell, const std::string& grund) {
    const bool zertifikat = art == Schluesselart::Zertifikat;
    const std::string was = zertifikat ? "Das Zertifikat" : "Der SSH-Hostschlüssel";
    if (gespeichert.empty()) {
        std::string t = was + " von " + server + " ist nicht bestätigt";
        if (!grund.empty()) t += " (" + grund + ")";
        return t + ". Fingerabdruck: " + aktuell +
               ". Im Setup mit \"Verbindung prüfen\" ansehen und bestätigen.";
    }
    return was + " von " + server + " hat sich geändert: bestätigt ist " + gespeichert +
           ", der Server zeigt " + aktuell + ". Die Verbindung wurde nicht aufgebaut.";
}

}  // namespace

// Blanks around the text are ignored, e.g. " sftp " gives Sftp.
std::optional<FtpProtokoll> LeseFtpProtokoll(std::string_view text) {
    const std::string t = Trimme(text);
    if (GleichOhneGross(t, "FTP")) return FtpProtokoll::Ftp;
    if (GleichOhneGross(t, "FTPS")) return FtpProtokoll::Ftps;
    if (GleichOhneGross(t, "SFTP")) return FtpProtokoll::Sftp;
    return std::nullopt;
}

// Ftp, and any value outside the enum, fall through to "FTP".
std::string_view FtpProtokollText(FtpProtokoll p) {
    switch (p) {
        case FtpProtokoll::Ftps:
            return "FTPS";
        case FtpProtokoll::Sftp:
            return "SFTP";
        case FtpProtokoll::Ftp:
            break;
    }
    return "FTP";
}

UnbekannterSchluessel::UnbekannterSchluessel(Schluesselart art, std::string sektion, std::string server,
                                             std::string gespeichert, std::string aktuell, std::string grund)
    : std::runtime_error(SchluesselText(art, server, gespeichert, aktuell, grund)),
      art_(art),
      sektion_(std::move(sektion)),
      server_(std::move(server)),
      gespeichert_(std::move(gespeichert)),
      aktuell_(std::move(aktuell)),
      grund_(std::move(grund)) {}

Verbindungsbericht::Unbestaetigt AlsUnbestaetigt(const UnbekannterSchluessel& e) {
    return {e.Art(), e.Sektion(), e.Server(), e.Gespeichert(), e.Aktuell()};
}

std::string SchutztextTls(std::string_view version) {
    std::string v(version);
    // Only a "TLSv" prefix is rewritten, e.g. "TLSv1.2" becomes "TLS 1.2"; any other text is shown
    // unchanged.
    if (BeginntMit(v, "TLSv")) v = "TLS " + v.substr(4);
    return "verschlüsselt (" + v + ")";
}

std::string FingerabdruckSha256(const unsigned char* der, std::size_t laenge) {
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // A failed digest gives an empty string, which GleicherFingerabdruck never takes as a match.
    if (EVP_Digest(der, laenge, hash, &n, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string t;
    // For SHA-256, n is 32, giving 32 pairs and 31 colons, 95 characters in all.
    for (unsigned int i = 0; i < n; ++i) {
        if (i) t += ':';
        t += kHex[hash[i] >> 4];
        t += kHex[hash[i] & 15];
    }
    return t;
}

std::string SshFingerabdruck(const unsigned char* sha256) {
    unsigned char b64[64] = {};
    // 32 bytes encode to 44 base64 characters with one trailing '=', well within the 64-byte
    // buffer; the padding is dropped below, leaving 43.
    const int n = EVP_EncodeBlock(b64, sha256, 32);
    std::string t(reinterpret_cast<const char*>(b64), n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!t.empty() && t.back() == '=') t.pop_back();
    return "SHA256:" + t;
}

// Both sides must carry the "SHA256:" prefix or neither, so an SSH fingerprint never equals a hex
// one. Example: "sha256:AbC" equals "SHA256:AbC", but "SHA256:abc" does not equal "SHA256:ABC".
bool GleicherFingerabdruck(std::string_view a, std::string_view b) {
    const std::string x = Trimme(a);
    const std::string y = Trimme(b);
    // An empty value on either side never matches, so two missing fingerprints are not the same.
    if (x.empty() || y.empty()) return false;
    // base64 distinguishes case; only its "SHA256:" prefix does not
    constexpr std::string_view kSsh = "SHA256:";
    const bool sshX =
        x.size() >= kSsh.size() && GleichOhneGross(std::string_view(x).substr(0, kSsh.size()), kSsh);
    const bool sshY =
        y.size() >= kSsh.size() && GleichOhneGross(std::string_view(y).substr(0, kSsh.size()), kSsh);
    if (sshX || sshY) return sshX && sshY && x.substr(kSsh.size()) == y.substr(kSsh.size());
    return GleichOhneGross(x, y);
}

}  // namespace kolma
