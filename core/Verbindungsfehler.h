#pragma once
// The common reasons why a connection to the shop's database server or FTP
// server fails, told in German. The libraries and the system tell them in
// English ("Can't connect to server on ...", "Connection reset by peer"): the
// German sentence comes first and the original text stays in parentheses, so
// a person understands it and a supporter still finds the exact wording.

#include <string>
#include <string_view>

namespace kolma {

enum class Verbindungsursache {
    Sonstige,             // none of the common ones: the original text alone
    HostUnbekannt,        // the name does not resolve
    Abgelehnt,            // nothing listens there, or a firewall refuses
    NichtErreichbar,      // no route, or refused and silent cannot be told apart
    Zeitueberschreitung,  // no answer within the limit
    ZugriffVerweigert,    // user, password or rights
    Verbindungsabbruch,   // lost or reset while it was open
    Tls,                  // the encrypted connection failed
    NurVerschluesselt,    // the server takes encrypted connections only
};

// MySQL refuses a plain connection under require_secure_transport with this
// number; MariaDB answers it as a wrong password (1045).
inline constexpr unsigned kNurVerschluesselt = 3159;
bool IstUnverschluesseltAbgewiesen(unsigned code);
// A login refused on a plain connection by a server that offers TLS: the
// refusal and what to set in the setup.
std::string NurVerschluesseltText(std::string_view fehlertext);
// TLS is required (by "Verschlüsselung" or a confirmed certificate) and the server offers none.
std::string KeinTlsText(std::string_view server, bool zertifikatBestaetigt);

// The cause of an error of the database server or its client library, from
// its number and text.
Verbindungsursache UrsacheDesDatenbankfehlers(unsigned code, std::string_view text);

// The German sentence for the cause followed by the original in parentheses;
// the original unchanged for Verbindungsursache::Sonstige.
std::string ErklaereVerbindungsfehler(Verbindungsursache ursache, std::string_view original);

}  // namespace kolma
