#pragma once
// Access data of the shop's FTP space, read afresh from the shop settings file
// on every connect (sections "FTP" and "Proxy").

#include <chrono>
#include <optional>
#include <string>

#include "core/Einstellungen.h"
#include "core/Transportschutz.h"

namespace kolma {

// "Proxy"/"Proxytyp": the entries of the setup dialog's list, in this order.
enum class Proxytyp {
    Keiner = 0,       // direct connection
    UserSite = 1,     // USER user@host at the proxy
    Site = 2,         // SITE host, then USER user
    Offen = 3,        // OPEN host, then USER user
    UserPass = 4,     // USER user@proxyuser@host, PASS pass@proxypass
    Transparent = 5,  // proxy login, then USER user; the proxy knows the destination
    HttpProxy = 6     // "HTTP Proxy mit FTP": control and data connections tunnelled with CONNECT
};

struct FtpProxyEinstellungen {
    bool aktiv = false;
    std::string server;
    unsigned port = 0;
    std::string benutzer;
    std::string passwort;
    int typ = 0;  // 0 to 6, see Proxytyp
};

struct FtpEinstellungen {
    std::string server;
    unsigned port = 21;
    std::string benutzer;
    std::string passwort;
    std::string startverzeichnis = "/";
    // "FTP"/"Passiv": start in passive mode (default: active mode, which falls
    // back to passive by itself when the server cannot reach the client).
    bool passiv = false;
    FtpProxyEinstellungen proxy;
    // "FTP"/"Protokoll"; an unknown entry refuses to connect (`protokollFehler`)
    // rather than falling back to plain FTP.
    FtpProtokoll protokoll = FtpProtokoll::Ftp;
    std::optional<std::string> protokollFehler;
    // FTPS: the CA file and the accepted certificate; SFTP: `tls.fingerabdruck`
    // is the accepted host key ("SHA256:...").
    TlsVorgaben tls;
    // A port of the file or of the fields that is no port: connecting refuses
    // with this text instead of trying another port.
    std::optional<std::string> portFehler;
    // The wait for the connection and the server's greeting; empty: the stall limit of the run.
    // The setup dialog's test waits only a few seconds.
    std::optional<std::chrono::milliseconds> grussfrist;
};

// The proxy keys are read only when "Proxy"/"Aktiv" is true.
FtpEinstellungen LeseFtpEinstellungen(const IniDatei& ini);

}  // namespace kolma
