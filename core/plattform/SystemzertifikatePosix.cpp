/*
 * Points the store at OpenSSL's default CA file and folder.
 */
#include <openssl/x509_vfy.h>

#include "core/plattform/Systemzertifikate.h"

namespace kolma {

bool LadeSystemzertifikate(x509_store_st* store) {
    return X509_STORE_set_default_paths(store) == 1;
}

}  // namespace kolma
