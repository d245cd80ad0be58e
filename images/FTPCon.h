#pragma once
// The FTP client of the shop interface: one control connection with login
// (directly or through one of the proxy types), the folder commands, detailed
// and name-only listings, uploads, and the keep-alive while the program is idle.
//
// Texts are cp1252 like everywhere in the engine; when the server announces
// UTF8 in its FEAT reply, names travel as UTF-8 on the wire.
//
// Data connections start in active mode (PORT, EPRT for IPv6) unless
// "FTP"/"Passiv" is set. When the server cannot open an active data connection
// (425, a refused PORT, or no connection within `aktivFrist`), the client
// switches to passive mode (PASV, EPSV for IPv6) for the rest of the session and
// reports it once (FtpEreignis::PassivWechsel). Passive mode connects to the
// address of the control connection's peer, whatever address the reply names.
// The HTTP proxy type always uses passive mode, each data connection being one
// more CONNECT tunnel.
//
// FTPS ("FTP"/"Protokoll" = FTPS, explicit TLS): after the greeting AUTH TLS,
// the handshake and the check of the certificate, then PBSZ 0 and PROT P; the
// login follows only on the protected connection. A server that refuses AUTH
// TLS ends the connection attempt, never a plain login. Every data connection
// (active and passive) is TLS as well, resuming the control connection's
// session and showing the same certificate. Of the proxy types only the HTTP
// tunnel keeps TLS between us and the server; the FTP proxies (1 to 5) would
// end it at the proxy and are refused with FTPS.
//
// Keep-alive: the program calls Leerlauf() from its idle timer (any interval up
// to a few seconds; the engine owns no timer). Once 15 seconds have passed since
// the last command, Leerlauf() reports FtpEreignis::SendeNoop and sends NOOP.
// A failing NOOP reports FtpEreignis::NoopFehler and marks the connection lost;
// the next operation then logs in again once (and returns to the folder it was in).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "images/FtpAntwort.h"
#include "images/FtpEinstellungen.h"
#include "images/FtpListe.h"
#include "images/TcpVerbindung.h"

namespace kolma {

class SftpKanal;

// What a server may send at most. Beyond a limit the operation fails with
// FtpGrenzfehler and the connection is closed (the next operation logs in
// again). Time limits come from TcpVerbindung::stillstandsgrenze: each whole
// reply and each whole listing gets that time; an upload gets it plus the time
// its size takes at `mindestrate`. Tests lower them.
struct FtpGrenzen {
    std::size_t antwortBytes = AntwortSammler::kMaxAntwort;  // one reply, all its lines
    std::size_t listeBytes = std::size_t{64} << 20;          // one listing (MLSD, LIST, NLST)
    std::size_t listeZeilen = 1'000'000;
    std::size_t mindestrate = 4096;  // bytes per second, a quarter of the slowest DSL upload
};

enum class FtpEreignis {
    NachLogin,     // logged in (also after an automatic new login)
    NachTrennen,   // disconnected
    SendeNoop,     // the keep-alive is about to send NOOP
    NoopFehler,    // NOOP failed; the text is the client's message
    PassivWechsel  // active mode failed, passive from now on; the text is the reason
};

class FTPCon {
  public:
    using Uhr = std::function<std::chrono::steady_clock::time_point()>;

    FTPCon();
    ~FTPCon();
    FTPCon(const FTPCon&) = delete;
    FTPCon& operator=(const FTPCon&) = delete;

    std::function<void(FtpEreignis, std::string_view)> beiEreignis;
    Uhr uhr = [] { return std::chrono::steady_clock::now(); };
    // How long active mode waits for the server's PORT reply and data connection.
    std::chrono::milliseconds aktivFrist{5000};
    std::chrono::seconds noopIntervall{15};
    // Detailed listings use MLSD when the server offers it; false forces LIST.
    bool mlsdErlaubt = true;
    FtpGrenzen grenzen;

    // Connects and logs in; throws FtpFehler, or UnbekannterSchluessel when the
    // FTPS server's certificate is not trusted (the client is then not connected).
    void Verbinde(const FtpEinstellungen& einstellungen);
    // QUIT and close; reports NachTrennen when the client was connected.
    void Trenne();
    bool Verbunden() const;
    // How the last login is protected: "verschlüsselt (TLS 1.3)", "verschlüsselt
    // (SSH)" or "unverschlüsselt"; empty before the first login.
    std::string Schutz() const;
    bool Passiv() const { return passiv_; }
    bool BietetMlsd() const { return mlsd_; }
    bool BietetUtf8() const { return utf8_; }

    // Every operation throws FtpFehler when the server refuses or the connection fails.
    void Cwd(std::string_view ordner);
    std::string Pwd();
    // Detailed listing of the current folder (MLSD or LIST).
    FtpListe Liste();
    // Names of the current folder (NLST).
    std::vector<std::string> Namen();
    void Mkd(std::string_view ordner);
    // Uploads a local file into the current folder, replacing a file of that name.
    void Stor(const fs::path& lokal, std::string_view name);
    void Noop();

    // To be called by the program while it is idle; true when a NOOP was sent.
    bool Leerlauf();

  private:
    class Beschaeftigt;
    struct AktivGescheitert;

    void VerbindeIntern();
    // AUTH TLS, handshake, certificate, PBSZ 0, PROT P.
    void SchuetzeSteuerung();
    // TLS on a data connection, resuming the control connection's session.
    void SchuetzeDaten(TcpVerbindung& daten);
    void MeldeAn();
    void NeuVerbinden();
    void Sichere();
    void Ereignis(FtpEreignis e, std::string_view text = {});
    // The control connection is out of step or gone: closed, and the next operation logs in again.
    void Verliere();

    void Sende(std::string_view befehl, std::string_view argument);
    FtpAntwort LeseAntwort(std::optional<std::chrono::milliseconds> frist = std::nullopt);
    FtpAntwort Befehl(std::string_view befehl, std::string_view argument = {});
    // A command that must be answered positively (2xx or 3xx).
    FtpAntwort Erwarte(std::string_view befehl, std::string_view argument = {}, bool geheim = false);
    [[noreturn]] void Wirf(std::string_view befehl, std::string_view argument, const FtpAntwort& a,
                           bool geheim = false);

    using Datenarbeit = std::function<void(TcpVerbindung&)>;
    void Datenbefehl(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit);
    void AktivTransfer(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit);
    void PassivTransfer(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit);
    void BeendeTransfer(std::string_view befehl, std::string_view argument, TcpVerbindung& daten,
                        const Datenarbeit& arbeit);
    std::vector<std::string> LeseTextDaten(std::string_view befehl);

    std::string Ausgehend(std::string_view text) const;
    std::string Eingehend(std::string_view text) const;
    void MerkeOrdner(std::string_view cwd);

    FtpEinstellungen einstellungen_;
    TcpVerbindung steuerung_;
    std::shared_ptr<TlsKontext> tlsKontext_;  // FTPS only
    std::string schutz_;
    bool angemeldet_ = false;
    bool verloren_ = false;
    bool passiv_ = false;
    bool mlsd_ = false;
    bool utf8_ = false;
    bool beschaeftigt_ = false;
    std::optional<std::string> ordner_;  // current folder as far as known, for a new login
    std::chrono::steady_clock::time_point letzterBefehl_{};
    std::vector<char> puffer_;
    // "FTP"/"Protokoll" = SFTP: every operation goes to it.
    std::unique_ptr<SftpKanal> sftp_;
};

}  // namespace kolma
