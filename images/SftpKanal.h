#pragma once
// The shop's picture folder over SFTP: the operations of the FTP client on
// an SSH session ("FTP"/"Protokoll" = SFTP). The FTP fields are the SSH
// login, "FTP"/"Fingerabdruck" the confirmed host key; a session of the same
// login (the database tunnel's) is shared.
//
// Uploads go to a temporary name in the folder and are renamed over the
// target when complete, so a broken upload never leaves half a picture under
// its real name. The current folder is remembered by the client (SFTP has
// none); a lost session logs in again at the next operation and returns there.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "images/FtpEinstellungen.h"
#include "images/FtpListe.h"

struct _LIBSSH2_SFTP;

namespace kolma {

class FTPCon;
class SshSitzung;

class SftpKanal {
  public:
    // Events, clock, keep-alive interval and limits are those of `ftp`.
    explicit SftpKanal(FTPCon& ftp);
    ~SftpKanal();
    SftpKanal(const SftpKanal&) = delete;
    SftpKanal& operator=(const SftpKanal&) = delete;

    // Connects, checks the host key, logs in and starts in the folder the server gives.
    // Throws FtpFehler, or UnbekannterSchluessel (section "FTP") for an unconfirmed host key.
    void Verbinde(const FtpEinstellungen& einstellungen);
    void Trenne();
    bool Verbunden() const { return angemeldet_; }
    std::string Schutz() const;

    void Cwd(std::string_view ordner);
    std::string Pwd();
    FtpListe Liste();
    std::vector<std::string> Namen();
    void Mkd(std::string_view ordner);
    void Stor(const fs::path& lokal, std::string_view name);
    void Noop();
    bool Leerlauf();

  private:
    class Beschaeftigt;

    void VerbindeIntern();
    void Sichere();
    void Loese();  // the SFTP channel and the session go; the next operation logs in again
    // A path relative to the current folder, made absolute and without "." and "..".
    std::string Absolut(std::string_view pfad) const;
    // Runs a call on the SFTP channel within `bis`; a negative result throws
    // FtpFehler "<was> : <reason>".
    long long Rufe(const std::function<long long()>& aufruf, std::chrono::steady_clock::time_point bis,
                   const std::string& was);
    [[noreturn]] void Wirf(long long rc, const std::string& was, const std::string& sshFehler);
    std::string Draht(std::string_view text) const;

    FTPCon& ftp_;
    FtpEinstellungen einstellungen_;
    std::shared_ptr<SshSitzung> sitzung_;
    _LIBSSH2_SFTP* sftp_ = nullptr;
    bool angemeldet_ = false;
    bool verloren_ = false;
    bool beschaeftigt_ = false;
    std::string ordner_ = "/";
    std::chrono::steady_clock::time_point letzterBefehl_{};
    unsigned long sftpFehler_ = 0;  // the SFTP status of the last failed call
};

}  // namespace kolma
