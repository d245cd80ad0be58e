#pragma once
// Helpers of the FTP tests: processes running beside a test (scripted FTP
// servers and proxies, tinyproxy), folders in the test FTP server's home, and
// reading the transfer log back.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/TransferLog.h"
#include "core/Umgebung.h"
#include "images/FtpEinstellungen.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/TestUmgebung.h"

namespace kolma::test {

// A Linux program started for one test and ended with the object (also from
// a Windows build under wine).
class Hintergrundprozess {
  public:
    explicit Hintergrundprozess(const std::vector<std::string>& argumente);
    ~Hintergrundprozess();
    Hintergrundprozess(const Hintergrundprozess&) = delete;
    Hintergrundprozess& operator=(const Hintergrundprozess&) = delete;
    int Pid() const { return pid_; }

  private:
    int pid_ = -1;
    fs::path stopdatei_;  // Windows: the file that ends the program
};

// A path as a Linux program sees it (under wine: the Unix path wine maps it to).
std::string UnixPfad(const fs::path& pfad);

// The port a script wrote into `datei` once it listens.
unsigned WarteAufPortdatei(const fs::path& datei);
// A port that was free a moment ago (for programs that want one given).
unsigned FreierPort();
void WarteAufPort(unsigned port);

// A fresh folder in the test FTP server's home (or in `wurzel`, another
// server's root; `entfernt` is how that server names `wurzel`: empty for a
// server whose root it is, the path itself for SFTP), removed with the object.
class FtpOrdner {
  public:
    FtpOrdner();
    explicit FtpOrdner(const fs::path& wurzel, const std::string& entfernt = {});
    // What the test put into the folder becomes writable for the server's own
    // user (vsftpd writes as a system user of its own, not as the test).
    void Freigeben() const;
    ~FtpOrdner();
    FtpOrdner(const FtpOrdner&) = delete;
    FtpOrdner& operator=(const FtpOrdner&) = delete;
    // Path on disk and path as the FTP server shows it ("/kt_ftp_...").
    const fs::path& Platte() const { return platte_; }
    const std::string& Ftp() const { return ftp_; }

  private:
    fs::path platte_;
    std::string ftp_;
};

// Whether `ordner` holds an entry of exactly this name (in this letter case,
// also where the file system ignores case, as under wine).
bool HatEintrag(const fs::path& ordner, const std::string& name);

// Settings for the test FTP server (KOLMA_TEST_FTP_*).
FtpEinstellungen TestFtpEinstellungen(bool passiv);

// A server the picture synchronisation runs against, one for each transport.
struct Bildserver {
    std::string name;  // "ftp", "ftps"
    FtpProtokoll protokoll = FtpProtokoll::Ftp;
    std::string host;
    unsigned port = 0;
    std::string benutzer;
    std::string passwort;
    fs::path wurzel;              // the server's root folder on this disk
    std::string entfernteWurzel;  // how the server names it: empty for "/", SFTP the path itself
    TlsVorgaben tls;              // what the client trusts: a CA file or a fingerprint
    FtpEinstellungen Einstellungen(bool passiv) const;
};
// The names of the transports in the table, whether their servers run or not.
std::vector<std::string> Bildservernamen();
// The server of a transport, from its KOLMA_TEST_<...>_* variables; empty when
// the service does not run here.
std::optional<Bildserver> TestBildserver(const std::string& name);

// A scripted server of tests/images/ftp_testserver.py with its options, serving `wurzel`.
class SkriptServer {
  public:
    SkriptServer(const fs::path& wurzel, const std::vector<std::string>& optionen,
                 const std::string& host = "127.0.0.1");
    unsigned Port() const { return port_; }
    FtpEinstellungen Einstellungen(bool passiv) const;

  private:
    TempOrdner ordner_;
    std::string host_;
    std::optional<Hintergrundprozess> prozess_;
    unsigned port_ = 0;
};

// The log lines of a run with marker and message, the time left out: ":) Verbunden mit FTP-Server".
std::vector<std::string> LogZeilen(const TransferLog& log);

// A transfer run on a temporary KOLMA folder: KOLMA/WEBBILD, KOLMA/OSC with the
// shop settings file Webshops/Test.INI, the run's log, a scripted person and a
// progress model with the rows of mode "A".
class TestLauf {
  public:
    explicit TestLauf(int shoptyp = 1);
    TempOrdner ordner;
    TransferLog log;
    GeskriptetePerson person;
    MyCon db;
    Umgebung env;

    IniDatei Ini() const { return env.Einstellungen(); }
    fs::path Webbild() const { return env.kolmaOrdner / "WEBBILD"; }
    // The keys of sections "FTP" (with "Protokoll", "Zertifikat", "Fingerabdruck") and "Proxy".
    void SchreibeFtp(const FtpEinstellungen& e) const;
    std::vector<std::string> Log() const { return LogZeilen(log); }
    const FortschrittStand& Fortschritt() const { return env.fortschritt->Stand(); }
};

// Writes a file of `groesse` bytes (content depends on `saat`).
void SchreibeDatei(const fs::path& pfad, std::size_t groesse, char saat = 'a');

}  // namespace kolma::test
