/*
 * Builds the German texts of the connection tests, with CR LF line breaks. SchutzZeilen gives the
 * lines that follow a success message, and SchluesselFrage picks between the question for a key
 * that was never trusted and the warning for a changed one, according to whether a fingerprint is
 * stored.
 */
#include "setup/Verbindungstexte.h"

namespace kolma {

std::string SchutzZeilen(std::string_view schutz, std::string_view sshServer) {
    // With no protection named, the result is empty and the success message stays unchanged. The
    // tunnel line is only added when an SSH server is given.
    if (schutz.empty()) return {};
    std::string t = "\r\n\r\nVerbindung: " + std::string(schutz);
    if (!sshServer.empty()) {
        t += "\r\nSSH-Tunnel: " + std::string(kSchutzSsh) + ", über " + std::string(sshServer);
    }
    return t;
}

std::string SchluesselFrage(const Verbindungsbericht::Unbestaetigt& u) {
    const bool zertifikat = u.art == Schluesselart::Zertifikat;
    const std::string art = zertifikat ? "Zertifikat" : "SSH-Hostschlüssel";
    const std::string angaben = "Server : " + u.server + "\r\nArt : " + art + "\r\n";
    // An empty stored fingerprint means the key was never confirmed, so only the current
    // fingerprint is shown. Otherwise the key differs from the stored one, and both fingerprints
    // stand one after the other.
    if (u.gespeichert.empty()) {
        return std::string(zertifikat ? "Dem Zertifikat" : "Dem SSH-Hostschlüssel") +
               " dieses Servers wird noch nicht vertraut.\r\n\r\n" + angaben +
               "Fingerabdruck (SHA-256) :\r\n" + u.aktuell +
               "\r\n\r\nVergleichen Sie den Fingerabdruck mit dem, den Ihr Hoster nennt. Nur wenn er "
               "übereinstimmt:\r\nSoll dieser Fingerabdruck gespeichert und dem Server künftig vertraut "
               "werden ?";
    }
    return std::string("ACHTUNG: Der Server zeigt ") +
           (zertifikat ? "ein anderes Zertifikat" : "einen anderen SSH-Hostschlüssel") +
           " als bisher !\r\n\r\n" + angaben + "Bisher bestätigt :\r\n" + u.gespeichert +
           "\r\nJetzt gezeigt :\r\n" + u.aktuell +
           "\r\n\r\nDas kann ein Angriff sein: jemand gibt sich als Ihr Server aus, um Passwörter und "
           "Daten mitzulesen. Hat Ihr Hoster den Schlüssel nicht nachweislich gewechselt, antworten Sie "
           "mit Nein und fragen Sie bei ihm nach.\r\n\r\nSoll der neue Fingerabdruck gespeichert und "
           "dem Server künftig vertraut werden ?";
}

}  // namespace kolma
