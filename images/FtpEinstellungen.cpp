#include "images/FtpEinstellungen.h"

namespace kolma {

namespace {
// A port that is not a number reads as the default; one outside 0..65535 as well.
unsigned LesePort(const IniDatei& ini, std::string_view sektion, unsigned vorgabe) {
    const long long p = ini.LeseInt(sektion, "Port", vorgabe);
    return p >= 0 && p <= 65535 ? static_cast<unsigned>(p) : vorgabe;
}
}  // namespace

FtpEinstellungen LeseFtpEinstellungen(const IniDatei& ini) {
    FtpEinstellungen e;
    e.server = ini.LeseText("FTP", "Server", "");
    e.port = LesePort(ini, "FTP", 21);
    e.benutzer = ini.LeseText("FTP", "User", "");
    e.passwort = ini.LeseText("FTP", "Passwort", "");
    e.startverzeichnis = ini.LeseText("FTP", "Startverzeichnis", "/");
    e.passiv = ini.LeseBool("FTP", "Passiv", false);
    e.proxy.aktiv = ini.LeseBool("Proxy", "Aktiv", false);
    if (e.proxy.aktiv) {
        e.proxy.server = ini.LeseText("Proxy", "Server", "");
        e.proxy.port = LesePort(ini, "Proxy", 0);
        e.proxy.benutzer = ini.LeseText("Proxy", "User", "");
        e.proxy.passwort = ini.LeseText("Proxy", "Passwort", "");
        e.proxy.typ = static_cast<int>(ini.LeseInt("Proxy", "Proxytyp", 0));
    }
    return e;
}

}  // namespace kolma
