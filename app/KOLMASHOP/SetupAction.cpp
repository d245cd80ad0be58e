#include "app/KOLMASHOP/SetupAction.h"

#include <algorithm>

#include "core/Text.h"
#include "images/FTPConnectAction.h"
#include "orders/ui/TEtikettenSeite.h"
#include "setup/ui/TSetup.h"
#include "upload/ArtikelLoeschen.h"

namespace kolma {

FtpEinstellungen FtpEinstellungenAus(const SetupWerte& w) {
    FtpEinstellungen e;
    e.server = Trimme(w.ftpServer);
    // a field that holds no port makes the test fail with its name instead of trying another port
    try {
        e.port = PortAusText(w.ftpPort, 21, kFtpPortFeld);
        if (w.proxy) e.proxy.port = PortAusText(w.proxyPort, 0, kProxyPortFeld);
    } catch (const std::runtime_error& f) {
        e.portFehler = f.what();
    }
    e.benutzer = w.ftpUser;
    e.passwort = w.ftpPasswort;
    // as a run reads the file: an empty entry is FTP, an unknown one refuses to connect
    const std::string protokoll = Trimme(w.ftpProtokoll);
    if (const auto p = LeseFtpProtokoll(protokoll.empty() ? "FTP" : protokoll)) {
        e.protokoll = *p;
    } else {
        e.protokollFehler = "Unbekanntes Protokoll für die Bildübertragung: " + w.ftpProtokoll;
    }
    e.tls.zertifikat = Trimme(w.ftpZertifikat);
    e.tls.fingerabdruck = Trimme(w.ftpFingerabdruck);
    e.proxy.aktiv = w.proxy;
    if (w.proxy) {
        e.proxy.server = Trimme(w.proxyServer);
        e.proxy.benutzer = w.proxyUser;
        e.proxy.passwort = w.proxyPasswort;
        // handed on as the run hands it: the client refuses a type it does not know
        e.proxy.typ = static_cast<int>(std::clamp<long long>(LeseGanzzahl(w.proxytyp).value_or(0), -1, 1000));
    }
    return e;
}

SetupDienste StandardSetupDienste(Rueckfrage& person, TransferLog& log, const fs::path& programmOrdner) {
    SetupDienste d;
    d.pruefeFtp = [](const SetupWerte& w) { return PruefeFtpVerbindung(FtpEinstellungenAus(w)); };
    d.resetDatenbank = [&person, &log](MyCon& con, Shoptyp typ, std::string_view prefix) {
        ResetDatenbank(con, typ, prefix, log, person);
    };
    d.loescheArtikel = [&person, &log](MyCon& con, Shoptyp typ, std::string_view prefix) {
        LoescheAlleArtikel(con, typ, prefix, log, person);
    };
    d.druckseite = [&person, programmOrdner](QWidget* eltern) {
        auto* seite = new TEtikettenSeite(programmOrdner, person, {}, eltern);
        return Druckseite{seite, [seite] { seite->Gezeigt(); }};
    };
    return d;
}

void SetupAction(TDMod& dmod, QWidget* eltern) {
    Umgebung& umg = dmod.umg;
    TSetup setup(umg.programmOrdner, umg.kolmaOrdner, umg.programmVersion, umg.person,
                 StandardSetupDienste(umg.person, dmod.log, umg.programmOrdner), eltern);
    setup.Oeffne();
    setup.exec();
}

}  // namespace kolma
