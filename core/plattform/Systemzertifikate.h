#pragma once
// The certificates of the CAs the system trusts, for our own TLS connections
// (FTPS, the certificate probe of the database server): on Linux the
// distribution's CA folder, on Windows the "ROOT" store of the system.

struct x509_store_st;

namespace kolma {

// Adds the system's trusted CA certificates to `store`; false when none could be loaded.
bool LadeSystemzertifikate(x509_store_st* store);

}  // namespace kolma
