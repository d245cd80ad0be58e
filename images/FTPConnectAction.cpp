/*
 * Ties the FTP client to a run's log and to the setup dialog's connection test. VerbindeFtpMitLog
 * installs an event handler that turns each FtpEreignis into log lines. FTPConnectAction installs
 * that handler, connects, changes to the start folder and logs any FtpFehler or
 * UnbekannterSchluessel instead of letting it escape. PruefeFtpVerbindung uses a client of its own
 * and returns the outcome as a Verbindungsbericht.
 */
#include "images/FTPConnectAction.h"

namespace kolma {

void VerbindeFtpMitLog(FTPCon& ftp, TransferLog& log) {
    // The handler captures the log by reference, so the log must outlive the client or the handler
    // must be replaced first.
    ftp.beiEreignis = [&log](FtpEreignis e, std::string_view text) {
        switch (e) {
            case FtpEreignis::NachLogin:
                log.Info("Verbunden mit FTP-Server");
                break;
            case FtpEreignis::NachTrennen:
                log.Info("Verbunden mit FTP-Server getrennt");
                break;
            case FtpEreignis::SendeNoop:
                log.Info("Sende \"noop\" an FTP-Server");
                break;
            case FtpEreignis::NoopFehler:
                log.Warnung(
                    "FTP-Server antwortet nicht auf \"noop\" - Verbindung wird beim nächsten Befehl neu "
                    "aufgebaut");
                log.Zeile("   Meldung : " + std::string(text));
                break;
            case FtpEreignis::PassivWechsel:
                log.Warnung("Aktiver FTP-Modus nicht möglich - wechsle in den passiven Modus");
                log.Zeile("   Meldung : " + std::string(text));
                break;
        }
    };
}

void FTPConnectAction(Umgebung& env, FTPCon& ftp) {
    VerbindeFtpMitLog(ftp, env.log);
    const FtpEinstellungen einstellungen = LeseFtpEinstellungen(env.Einstellungen());
    try {
        ftp.Verbinde(einstellungen);
        // This runs only after a successful login. A failing Cwd lands in the same catch and
        // leaves the client connected, so the caller has to ask Verbunden().
        ftp.Cwd(einstellungen.startverzeichnis);
    } catch (const FtpFehler& f) {
        env.log.Fehler("Fehler beim Verbinden zum FTP-Server");
        env.log.Zeile("   Meldung : " + std::string(f.what()));
    } catch (const UnbekannterSchluessel& u) {
        // a certificate nobody confirmed, or one that changed: an unattended run only reports it
        env.log.Fehler("Fehler beim Verbinden zum FTP-Server");
        env.log.Zeile("   Meldung : " + std::string(u.what()));
    }
}

Verbindungsbericht PruefeFtpVerbindung(FtpEinstellungen einstellungen) {
    // When the settings give no greeting limit, the test waits at most kTestGrussfrist (5 seconds)
    // for the server to greet.
    if (!einstellungen.grussfrist) einstellungen.grussfrist = kTestGrussfrist;
    Verbindungsbericht bericht;
    FTPCon ftp;
    try {
        ftp.Verbinde(einstellungen);
        // This is read before Trenne and is reached only when Verbinde succeeded, so a failed test
        // leaves schutz as it was.
        bericht.schutz = ftp.Schutz();
        ftp.Trenne();
    } catch (const UnbekannterSchluessel& u) {
        bericht.fehler = u.what();
        bericht.unbestaetigt = AlsUnbestaetigt(u);
    } catch (const FtpFehler& f) {
        bericht.fehler = f.what();
    }
    return bericht;
}

}  // namespace kolma
