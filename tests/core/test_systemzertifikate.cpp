#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <ctime>
#include <memory>

#include "core/plattform/Systemzertifikate.h"

namespace kolma {
namespace {

struct FreiStore {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct FreiKontext {
    void operator()(X509_STORE_CTX* k) const { X509_STORE_CTX_free(k); }
};
struct FreiName {
    void operator()(X509_NAME* n) const { X509_NAME_free(n); }
};
struct FreiObjekt {
    void operator()(X509_OBJECT* o) const { X509_OBJECT_free(o); }
};

std::unique_ptr<X509_NAME, FreiName> Name(const char* land, const char* organisation, const char* name) {
    std::unique_ptr<X509_NAME, FreiName> n(X509_NAME_new());
    const auto fuege = [&](const char* feld, const char* wert) {
        X509_NAME_add_entry_by_txt(n.get(), feld, MBSTRING_ASC, reinterpret_cast<const unsigned char*>(wert),
                                   -1, -1, 0);
    };
    fuege("C", land);
    fuege("O", organisation);
    fuege("CN", name);
    return n;
}

// A root every system here trusts: Debian's ca-certificates hold it, and wine
// fills Windows' "ROOT" store from the host's certificates. The store finds
// it by its subject as a chain check does, and it stands as the trust anchor
// of a verification (at a time inside its validity, 2015 to 2035).
TEST(Systemzertifikate, LaedtDieWurzelnDesSystemsAlsVertrauensanker) {
    ERR_clear_error();
    std::unique_ptr<X509_STORE, FreiStore> store(X509_STORE_new());
    ASSERT_TRUE(LadeSystemzertifikate(store.get()));
    // nothing left on OpenSSL's error queue for the next TLS call to find
    EXPECT_EQ(ERR_peek_error(), 0UL);

    std::unique_ptr<X509_STORE_CTX, FreiKontext> suche(X509_STORE_CTX_new());
    ASSERT_EQ(X509_STORE_CTX_init(suche.get(), store.get(), nullptr, nullptr), 1);
    const auto isrg = Name("US", "Internet Security Research Group", "ISRG Root X1");
    std::unique_ptr<X509_OBJECT, FreiObjekt> gefunden(
        X509_STORE_CTX_get_obj_by_subject(suche.get(), X509_LU_X509, isrg.get()));
    ASSERT_NE(gefunden, nullptr) << "ISRG Root X1 fehlt unter den Zertifikaten des Systems";
    X509* wurzel = X509_OBJECT_get0_X509(gefunden.get());
    ASSERT_NE(wurzel, nullptr);

    std::unique_ptr<X509_STORE_CTX, FreiKontext> pruefung(X509_STORE_CTX_new());
    ASSERT_EQ(X509_STORE_CTX_init(pruefung.get(), store.get(), wurzel, nullptr), 1);
    X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(pruefung.get()),
                               static_cast<time_t>(1735689600));  // 2025-01-01
    EXPECT_EQ(X509_verify_cert(pruefung.get()), 1)
        << X509_verify_cert_error_string(X509_STORE_CTX_get_error(pruefung.get()));
}

}  // namespace
}  // namespace kolma
