#include "images/FtpEinstellungen.h"

namespace kolma {

namespace {
// A port that is not a number reads as the default; one outside 0..65535 as well.
unsigned LesePort(const IniDatei& ini, const IntSchluessel& port) {
    const long long p = ini.Lese(port);
    return p >= 0 && p <= 65535 ? static_cast<unsigned>(p) : static_cast<unsigned>(port.vorgabe);
}
}  // namespace

FtpEinstellungen LeseFtpEinstellungen(const IniDatei& ini) {
    FtpEinstellungen e;
    namespace F = Schluessel::Ftp;
    namespace P = Schluessel::Proxy;
    e.server = ini.Lese(F::kServer);
    e.port = LesePort(ini, F::kPort);
    e.benutzer = ini.Lese(F::kUser);
    e.passwort = ini.Lese(F::kPasswort);
    e.startverzeichnis = ini.Lese(F::kStartverzeichnis);
    e.passiv = ini.Lese(F::kPassiv);
    e.proxy.aktiv = ini.Lese(P::kAktiv);
    if (e.proxy.aktiv) {
        e.proxy.server = ini.Lese(P::kServer);
        e.proxy.port = LesePort(ini, P::kPort);
        e.proxy.benutzer = ini.Lese(P::kUser);
        e.proxy.passwort = ini.Lese(P::kPasswort);
        e.proxy.typ = static_cast<int>(ini.Lese(P::kProxytyp));
    }
    return e;
}

}  // namespace kolma
