/*
 * Turns the "FTP" and "Proxy" sections of the settings file into an FtpEinstellungen. An unknown
 * protocol or a bad port does not throw here; it is stored as text in the result, and connecting
 * later refuses with that text.
 */
#include "images/FtpEinstellungen.h"

namespace kolma {

namespace {
// A port that is no port is named in `portFehler` (the first one found).
unsigned LesePort(const IniDatei& ini, const IntSchluessel& port, FtpEinstellungen& e) {
    const Porteintrag p = LesePortSchluessel(ini, port);
    // Only the first bad port is kept. When both ports are wrong, the FTP port's message wins
    // because it is read first.
    if (p.fehler && !e.portFehler) e.portFehler = p.fehler;
    return p.port;
}
}  // namespace

FtpEinstellungen LeseFtpEinstellungen(const IniDatei& ini) {
    FtpEinstellungen e;
    namespace F = Schluessel::Ftp;
    namespace P = Schluessel::Proxy;
    e.server = ini.Lese(F::kServer);
    e.port = LesePort(ini, F::kPort, e);
    e.benutzer = ini.Lese(F::kUser);
    e.passwort = ini.Lese(F::kPasswort);
    e.startverzeichnis = ini.Lese(F::kStartverzeichnis);
    e.passiv = ini.Lese(F::kPassiv);
    const std::string protokoll = ini.Lese(F::kProtokoll);
    // An empty entry falls back to the key's default. A non-empty unknown entry sets
    // protokollFehler and leaves protokoll at Ftp.
    if (const auto p = LeseFtpProtokoll(protokoll.empty() ? F::kProtokoll.vorgabe : protokoll)) {
        e.protokoll = *p;
    } else {
        e.protokollFehler = "Unbekanntes Protokoll für die Bildübertragung: " + protokoll;
    }
    e.tls.zertifikat = ini.Lese(F::kZertifikat);
    e.tls.fingerabdruck = ini.Lese(F::kFingerabdruck);
    e.proxy.aktiv = ini.Lese(P::kAktiv);
    if (e.proxy.aktiv) {
        e.proxy.server = ini.Lese(P::kServer);
        e.proxy.port = LesePort(ini, P::kPort, e);
        e.proxy.benutzer = ini.Lese(P::kUser);
        e.proxy.passwort = ini.Lese(P::kPasswort);
        e.proxy.typ = static_cast<int>(ini.Lese(P::kProxytyp));
    }
    return e;
}

}  // namespace kolma
