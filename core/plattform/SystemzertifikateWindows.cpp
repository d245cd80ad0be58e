#include <windows.h>
// after windows.h, before OpenSSL's headers, which take back its names (X509_NAME and others)
#include <wincrypt.h>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <string_view>
#include <vector>

#include "core/plattform/Systemzertifikate.h"

namespace kolma {

namespace {

struct SchliesseSpeicher {
    void operator()(void* speicher) const { CertCloseStore(speicher, 0); }
};
using Zertifikatspeicher = std::unique_ptr<void, SchliesseSpeicher>;

// Whether Windows lets the certificate vouch for a TLS server: a root that an
// administrator or Windows Update restricted to other uses (code signing,
// mail) or put into the store of distrusted certificates does not.
bool FuerServerErlaubt(PCCERT_CONTEXT zertifikat, HCERTSTORE misstraut) {
    if (misstraut) {
        PCCERT_CONTEXT gefunden = CertFindCertificateInStore(
            misstraut, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_EXISTING, zertifikat, nullptr);
        if (gefunden) {
            CertFreeCertificateContext(gefunden);
            return false;
        }
    }
    DWORD groesse = 0;
    if (!CertGetEnhancedKeyUsage(zertifikat, 0, nullptr, &groesse)) {
        // no restriction of its uses at all
        return GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    }
    std::vector<unsigned char> puffer(groesse);
    auto* verwendungen = reinterpret_cast<CERT_ENHKEY_USAGE*>(puffer.data());
    if (!CertGetEnhancedKeyUsage(zertifikat, 0, verwendungen, &groesse)) return false;
    if (verwendungen->cUsageIdentifier == 0) {
        // "good for all uses" or "for none", told apart by the last error
        return GetLastError() == static_cast<DWORD>(CRYPT_E_NOT_FOUND);
    }
    for (DWORD i = 0; i < verwendungen->cUsageIdentifier; ++i) {
        if (std::string_view(verwendungen->rgpszUsageIdentifier[i]) == szOID_PKIX_KP_SERVER_AUTH) return true;
    }
    return false;
}

}  // namespace

bool LadeSystemzertifikate(x509_store_st* store) {
    const Zertifikatspeicher wurzeln(CertOpenSystemStoreW(0, L"ROOT"));
    if (!wurzeln) return false;
    const Zertifikatspeicher misstraut(CertOpenSystemStoreW(0, L"Disallowed"));
    // A certificate OpenSSL cannot read is left out; its errors must not stay
    // behind for the caller's next TLS call to find.
    ERR_set_mark();
    int geladen = 0;
    PCCERT_CONTEXT zertifikat = nullptr;
    while ((zertifikat = CertEnumCertificatesInStore(wurzeln.get(), zertifikat)) != nullptr) {
        if ((zertifikat->dwCertEncodingType & X509_ASN_ENCODING) == 0) continue;
        if (!FuerServerErlaubt(zertifikat, misstraut.get())) continue;
        const unsigned char* daten = zertifikat->pbCertEncoded;
        X509* x509 = d2i_X509(nullptr, &daten, static_cast<long>(zertifikat->cbCertEncoded));
        if (!x509) continue;
        // a certificate already in the store counts as added
        if (X509_STORE_add_cert(store, x509) == 1) ++geladen;
        X509_free(x509);
    }
    ERR_pop_to_mark();
    return geladen > 0;
}

}  // namespace kolma
