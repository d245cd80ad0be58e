// The login dialogues of FTPCon, one for each proxy type.

#include "images/FTPCon.h"

namespace kolma {

void FTPCon::MeldeAn() {
    const FtpEinstellungen& e = einstellungen_;
    const FtpProxyEinstellungen& p = e.proxy;
    const Proxytyp typ = p.aktiv ? static_cast<Proxytyp>(p.typ) : Proxytyp::Keiner;
    // The destination as the proxy needs it; the port only where it is not the usual one.
    const std::string ziel = e.server + (e.port != 21 ? ":" + std::to_string(e.port) : "");

    const auto anmelden = [this](const std::string& benutzer, const std::string& passwort) {
        FtpAntwort a = Befehl("USER", benutzer);
        if (a.code == 331) a = Befehl("PASS", passwort);
        if (a.code != 230 && a.code != 202 && a.code != 232) {
            throw FtpFehler("Anmeldung fehlgeschlagen : " + a.Text(), a.code);
        }
    };
    // Firewalls that want a login of their own before the destination is named.
    const auto amProxyAnmelden = [&] {
        if (p.benutzer.empty()) return;
        FtpAntwort a = Befehl("USER", p.benutzer);
        if (a.code == 331) a = Befehl("PASS", p.passwort);
        if (a.code != 230 && a.code != 202 && a.code != 232) {
            throw FtpFehler("Anmeldung am Proxy fehlgeschlagen : " + a.Text(), a.code);
        }
    };

    switch (typ) {
        case Proxytyp::Keiner:
        case Proxytyp::HttpProxy:
            anmelden(e.benutzer, e.passwort);
            break;
        case Proxytyp::UserSite:
            amProxyAnmelden();
            anmelden(e.benutzer + "@" + ziel, e.passwort);
            break;
        case Proxytyp::Site:
            amProxyAnmelden();
            Erwarte("SITE", ziel);
            anmelden(e.benutzer, e.passwort);
            break;
        case Proxytyp::Offen:
            amProxyAnmelden();
            Erwarte("OPEN", ziel);
            anmelden(e.benutzer, e.passwort);
            break;
        case Proxytyp::UserPass:
            anmelden(e.benutzer + "@" + p.benutzer + "@" + ziel,
                     p.passwort.empty() ? e.passwort : e.passwort + "@" + p.passwort);
            break;
        case Proxytyp::Transparent:
            amProxyAnmelden();
            anmelden(e.benutzer, e.passwort);
            break;
    }
}

}  // namespace kolma
