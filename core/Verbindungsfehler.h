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
};

// The cause of an error of the database server or its client library, from
// its number and text.
Verbindungsursache UrsacheDesDatenbankfehlers(unsigned code, std::string_view text);

// The German sentence for the cause followed by the original in parentheses;
// the original unchanged for Verbindungsursache::Sonstige.
std::string ErklaereVerbindungsfehler(Verbindungsursache ursache, std::string_view original);

}  // namespace kolma
