/*
 * Maps a database client's error number and text to a Verbindungsursache, and turns a cause into a
 * German sentence with the original text kept in parentheses. For connection errors and lost
 * connections, the system error number is read from the end of the text so that timeouts and
 * refusals can be told apart. Numbers the switch does not know fall back to recognising TLS
 * wording by its prefix, and otherwise to Sonstige. Three further helpers build the texts for a
 * plain login refused by a server offering TLS and for a server without TLS.
 */
#include "core/Verbindungsfehler.h"

#include <cstdlib>

namespace kolma {

namespace {

// The system error in "... (111)" at the end of a text, or after "system error: ".
int Systemfehler(std::string_view text) {
    // std::atoi reads digits up to the first non-digit, so "111)" gives 111; text with no leading
    // digits gives 0.
    const auto nach = [&](std::size_t pos) { return std::atoi(std::string(text.substr(pos)).c_str()); };
    // The last "system error: " wins, and the number starts right after those 14 characters.
    if (const auto p = text.rfind("system error: "); p != std::string_view::npos) return nach(p + 14);
    // Without the marker, a trailing "(...)" is tried, so "... (111)" yields 111.
    if (!text.empty() && text.back() == ')') {
        const auto auf = text.rfind('(');
        if (auf != std::string_view::npos) return nach(auf + 1);
    }
    // 0 matches no code below, so a connection error whose text carries no number becomes
    // NichtErreichbar.
    return 0;
}

bool IstZeitfehler(int fehler) {
    return fehler == 110 /* ETIMEDOUT */ || fehler == 10060 /* WSAETIMEDOUT */;
}

}  // namespace

Verbindungsursache UrsacheDesDatenbankfehlers(unsigned code, std::string_view text) {
    using U = Verbindungsursache;
    switch (code) {
        case 2005:  // CR_UNKNOWN_HOST
            return U::HostUnbekannt;
        case 2002:    // CR_CONNECTION_ERROR
        case 2003: {  // CR_CONN_HOST_ERROR
            // Only the number in the text tells a timeout from a refusal here, because both codes
            // stand for either.
            const int fehler = Systemfehler(text);
            if (IstZeitfehler(fehler)) return U::Zeitueberschreitung;
            if (fehler == 111 || fehler == 10061) return U::Abgelehnt;  // ECONNREFUSED
            // The library's non-blocking connect often reports only "in progress" (115).
            return U::NichtErreichbar;
        }
        case 1044:  // ER_DBACCESS_DENIED_ERROR
        case 1045:  // ER_ACCESS_DENIED_ERROR
        case 1698:  // ER_ACCESS_DENIED_NO_PASSWORD_ERROR
            return U::ZugriffVerweigert;
        // The search is case-sensitive, so an "unexpected eof" in other casing stays Tls.
        case 2026:  // CR_SSL_CONNECTION_ERROR
            // an open TLS connection cut by the server or the network
            if (text.find("unexpected eof") != std::string_view::npos) return U::Verbindungsabbruch;
            return U::Tls;
        case kNurVerschluesselt:
            return U::NurVerschluesselt;
        case 2013:  // CR_SERVER_LOST
        case 2055:  // CR_SERVER_LOST_EXTENDED
            // A lost connection caused by a timeout is reported as a timeout rather than as a
            // break.
            if (IstZeitfehler(Systemfehler(text))) return U::Zeitueberschreitung;
            return U::Verbindungsabbruch;
        case 2006:  // CR_SERVER_GONE_ERROR
        case 1927:  // ER_CONNECTION_KILLED
        case 4031:  // the server ended an idle session
            return U::Verbindungsabbruch;
        default:
            break;
    }
    // Reached only for codes the switch does not name; the prefixes are compared case-sensitively
    // at the start of the text.
    if (text.starts_with("TLS/SSL error") || text.starts_with("SSL connection error")) return U::Tls;
    return U::Sonstige;
}

// For every cause except Sonstige the result is sentence + " (" + original + ")", e.g.
// HostUnbekannt with "Unknown host" ends in "prüfen (Unknown host)".
std::string ErklaereVerbindungsfehler(Verbindungsursache ursache, std::string_view original) {
    std::string_view satz;
    switch (ursache) {
        case Verbindungsursache::Sonstige:
            return std::string(original);
        case Verbindungsursache::HostUnbekannt:
            satz = "Der Name des Servers ist unbekannt; bitte Schreibweise und Internetverbindung prüfen";
            break;
        case Verbindungsursache::Abgelehnt:
            satz =
                "Der Server nimmt keine Verbindung an; unter dieser Adresse und diesem Port läuft kein "
                "Dienst, oder eine Firewall weist die Verbindung ab";
            break;
        case Verbindungsursache::NichtErreichbar:
            satz = "Der Server ist nicht erreichbar; bitte Adresse, Port und Firewall prüfen";
            break;
        case Verbindungsursache::Zeitueberschreitung:
            satz =
                "Der Server antwortet nicht in der erwarteten Zeit; bitte Adresse, Port und Firewall prüfen";
            break;
        case Verbindungsursache::ZugriffVerweigert:
            satz =
                "Der Server verweigert den Zugriff; bitte Benutzername, Passwort und die Rechte des "
                "Benutzers prüfen";
            break;
        case Verbindungsursache::Verbindungsabbruch:
            satz = "Die Verbindung zum Server ist abgebrochen";
            break;
        case Verbindungsursache::Tls:
            satz =
                "Die verschlüsselte Verbindung (TLS) kam nicht zustande; Zertifikat oder "
                "TLS-Einstellungen passen nicht zusammen";
            break;
        case Verbindungsursache::NurVerschluesselt:
            satz =
                "Der Server nimmt nur verschlüsselte Verbindungen an; bitte im Setup die \"Verschlüsselung\" "
                "einschalten";
            break;
    }
    return std::string(satz) + " (" + std::string(original) + ")";
}

// Because 1045 is included, every wrong password on a plain connection also answers true.
bool IstUnverschluesseltAbgewiesen(unsigned code) {
    return code == kNurVerschluesselt || code == 1045;
}

// The appended sentence stays conditional ("nimmt er nur ...") because a 1045 may still be an
// ordinary wrong password.
std::string NurVerschluesseltText(std::string_view fehlertext) {
    return std::string(fehlertext) +
           ". Der Server bietet eine verschlüsselte Verbindung an; nimmt er nur verschlüsselte Verbindungen "
           "an, bitte im Setup die \"Verschlüsselung\" einschalten.";
}

// Only the reason clause changes with zertifikatBestaetigt; the server name is inserted as given.
std::string KeinTlsText(std::string_view server, bool zertifikatBestaetigt) {
    const std::string warum = zertifikatBestaetigt
                                  ? "sein Zertifikat ist bestätigt (\"Fingerabdruck\") und wird verlangt"
                                  : "die Einstellung \"Verschlüsselung\" verlangt sie";
    return "Der Server " + std::string(server) + " bietet keine verschlüsselte Verbindung (TLS) an; " +
           warum + ". Die Verbindung wurde nicht aufgebaut.";
}

}  // namespace kolma
