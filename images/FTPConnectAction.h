#pragma once
// Connecting the shop's FTP client for a run, and the log lines of its events.

#include <chrono>
#include <optional>
#include <string>

#include "core/Umgebung.h"
#include "images/FTPCon.h"

namespace kolma {

// The client's events as log lines: "Verbunden mit FTP-Server" after the login,
// "Verbunden mit FTP-Server getrennt" after disconnecting, "Sende \"noop\" an
// FTP-Server" before each keep-alive, and a warning when the keep-alive fails or
// active mode gives way to passive mode.
void VerbindeFtpMitLog(FTPCon& ftp, TransferLog& log);

// Connects with the settings of the current shop, logs in and changes to
// "FTP"/"Startverzeichnis". A failure is logged ("Fehler beim Verbinden zum
// FTP-Server" and the client's message); the caller asks ftp.Verbunden().
// A missing start folder leaves the client connected.
void FTPConnectAction(Umgebung& env, FTPCon& ftp);

// The setup dialog's connection test with the values typed in: connect, log in,
// disconnect. On success the protection of the connection, otherwise the
// client's message, and a certificate or host key the person may accept. A person waits
// for it: a server that does not greet within kTestGrussfrist (unless the
// settings say otherwise) fails the test.
inline constexpr std::chrono::milliseconds kTestGrussfrist{std::chrono::seconds(5)};
Verbindungsbericht PruefeFtpVerbindung(FtpEinstellungen einstellungen);

}  // namespace kolma
