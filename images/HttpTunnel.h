#pragma once
// A TCP connection through an HTTP proxy (CONNECT), for the FTP proxy type
// "HTTP Proxy mit FTP": the control connection and every data connection are
// tunnelled this way.

#include <string>

#include "images/TcpVerbindung.h"

namespace kolma {

struct HttpProxy {
    std::string host;
    unsigned port = 0;
    std::string benutzer;  // empty: no authentication
    std::string passwort;
};

// Connects to the proxy and asks it for a tunnel to ziel:port; throws FtpFehler
// with the proxy's status line when it refuses.
TcpVerbindung TunnelDurchHttpProxy(const HttpProxy& proxy, const std::string& zielHost, unsigned zielPort);

std::string Base64(std::string_view daten);

}  // namespace kolma
