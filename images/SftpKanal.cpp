/*
 * Provides the FTP operations of FTPCon over SFTP with libssh2, on an SSH session obtained from
 * HoleSshSitzung. Every libssh2 call goes through Rufe, which runs it until a deadline through the
 * session, records the SFTP status of refused requests, and turns failures into FtpFehler. A
 * server refusal becomes 550 or 552 and leaves the connection usable; a session fault sets
 * verloren_ and drops the channel, so that the next operation's Sichere logs in again and returns
 * to the saved folder. The current folder lives only in ordner_, and Absolut resolves paths
 * against it. Beschaeftigt marks an operation in progress so that Leerlauf's keepalive never runs
 * in the middle of one, and uploads go to a temporary name before being renamed into place.
 */
#include "images/SftpKanal.h"

#include <libssh2.h>
#include <libssh2_sftp.h>

#include <algorithm>
#include <atomic>

#include "core/Ssh.h"
#include "core/Text.h"
#include "core/plattform/Lesedatei.h"
#include "images/FTPCon.h"
#include "images/TcpVerbindung.h"

namespace kolma {

namespace {

using Zeit = std::chrono::steady_clock;

// Size of the upload buffer; each step reads this many bytes from the local file.
constexpr std::size_t kBlock = 256 * 1024;

// Maps an SFTP status code to the reason text that Wirf puts after the code; unknown statuses show
// their number.
std::string SftpGrund(unsigned long status) {
    switch (status) {
        case LIBSSH2_FX_NO_SUCH_FILE:
        case LIBSSH2_FX_NO_SUCH_PATH:
            return "nicht gefunden";
        case LIBSSH2_FX_PERMISSION_DENIED:
        case LIBSSH2_FX_WRITE_PROTECT:
            return "Zugriff verweigert";
        case LIBSSH2_FX_FILE_ALREADY_EXISTS:
            return "existiert bereits";
        case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
        case LIBSSH2_FX_QUOTA_EXCEEDED:
            return "kein Platz mehr auf dem Server";
        case LIBSSH2_FX_NOT_A_DIRECTORY:
            return "ist kein Ordner";
        case LIBSSH2_FX_DIR_NOT_EMPTY:
            return "Ordner ist nicht leer";
        case LIBSSH2_FX_FAILURE:
            return "vom Server abgelehnt";
        default:
            return "SFTP-Fehler " + std::to_string(status);
    }
}

// Names of uploads in progress: unique within the process and across runs.
std::string Zwischenname() {
    // The wall-clock tick count separates runs, and the process-wide atomic counter separates
    // uploads that start within the same tick.
    static std::atomic<unsigned> zaehler{0};
    const auto jetzt = std::chrono::system_clock::now().time_since_epoch().count();
    return ".kolma-" + std::to_string(jetzt) + "-" + std::to_string(++zaehler) + ".part";
}

// Examples: "/a/b.jpg" gives "/a"; "/b.jpg" and "b.jpg" both give "/".
std::string Ordnerteil(const std::string& pfad) {
    const auto schraeg = pfad.find_last_of('/');
    if (schraeg == std::string::npos || schraeg == 0) return "/";
    return pfad.substr(0, schraeg);
}

}  // namespace

// Sets beschaeftigt_ for its lifetime and restores the previous value afterwards. Nested
// operations, such as Cwd called from Sichere, therefore keep the flag set until the outermost one
// ends.
class SftpKanal::Beschaeftigt {
  public:
    explicit Beschaeftigt(SftpKanal& k) : k_(k), vorher_(k.beschaeftigt_) { k_.beschaeftigt_ = true; }
    ~Beschaeftigt() { k_.beschaeftigt_ = vorher_; }
    Beschaeftigt(const Beschaeftigt&) = delete;
    Beschaeftigt& operator=(const Beschaeftigt&) = delete;

  private:
    SftpKanal& k_;
    bool vorher_;
};

SftpKanal::SftpKanal(FTPCon& ftp) : ftp_(ftp) {}

SftpKanal::~SftpKanal() {
    Loese();
}

std::string SftpKanal::Schutz() const {
    return angemeldet_ ? std::string(kSchutzSsh) : std::string();
}

std::string SftpKanal::Draht(std::string_view text) const {
    // SFTP servers take names as UTF-8 (OpenSSH passes the bytes on; today's systems use UTF-8).
    return Cp1252NachUtf8(text);
}

// The SFTP shutdown is sent only when both the channel and a healthy session exist, and it waits
// at most 2 seconds, or the session's limit if that is shorter. An SshFehler is ignored because
// the channel is dropped anyway. Both pointers are cleared afterwards, so calling this again does
// nothing.
void SftpKanal::Loese() {
    if (sftp_ && sitzung_ && !sitzung_->Kaputt()) {
        try {
            const auto bis = Zeit::now() +
                             std::min<std::chrono::milliseconds>(sitzung_->Grenze(), std::chrono::seconds(2));
            sitzung_->Rufe([this] { return libssh2_sftp_shutdown(sftp_); }, bis, "SFTP beenden");
        } catch (const SshFehler&) {
        }
    }
    sftp_ = nullptr;
    sitzung_.reset();
}

// A protocol error means the server answered, so verloren_ stays unchanged. Example for a full
// disk: "STOR x : 552 kein Platz mehr auf dem Server", with code 552. Any other negative rc marks
// the connection lost.
[[noreturn]] void SftpKanal::Wirf(long long rc, const std::string& was, const std::string& sshFehler) {
    // The server refused the request: a permanent refusal as FTP's 550 (552 for
    // a full disk), which the callers treat alike for both protocols.
    if (rc == LIBSSH2_ERROR_SFTP_PROTOCOL) {
        const bool voll =
            sftpFehler_ == LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM || sftpFehler_ == LIBSSH2_FX_QUOTA_EXCEEDED;
        const int code = voll ? 552 : 550;
        // with the code in front, as an FTP server's reply reads in the log
        throw FtpFehler(was + " : " + std::to_string(code) + " " + SftpGrund(sftpFehler_), code);
    }
    // the session or the SFTP channel failed: log in again at the next operation
    verloren_ = true;
    Loese();
    throw FtpFehler(was + " : Verbindung zum SSH-Server gestört" +
                    (sshFehler.empty() ? "" : " : " + sshFehler));
}

// The wrapper reads libssh2_sftp_last_error right after a protocol error, before any later call
// can change it. Non-negative results, such as byte counts or lengths, are returned unchanged. An
// SshFehler from the session drops the channel and becomes FtpZeitueberschreitung when the
// deadline passed, and FtpFehler otherwise.
long long SftpKanal::Rufe(const std::function<long long()>& aufruf, Zeit::time_point bis,
                          const std::string& was) {
    if (!sitzung_) {
        verloren_ = true;
        throw FtpFehler(was + " : keine Verbindung zum SSH-Server");
    }
    std::string fehler;
    long long rc = 0;
    try {
        rc = sitzung_->Rufe(
            [&]() -> long long {
                const long long r = aufruf();
                if (r == LIBSSH2_ERROR_SFTP_PROTOCOL) sftpFehler_ = libssh2_sftp_last_error(sftp_);
                return r;
            },
            bis, was, &fehler);
    } catch (const SshFehler& f) {
        verloren_ = true;
        Loese();
        if (f.Zeitueberschritten())
            throw FtpZeitueberschreitung(was + " : keine Antwort des SSH-Servers nach " +
                                         Dauertext(TcpVerbindung::stillstandsgrenze) +
                                         "; die Verbindung wird getrennt");
        throw FtpFehler(was + " : " + f.what());
    }
    if (rc < 0) Wirf(rc, was, fehler);
    return rc;
}

// grenze, taken from grussfrist or the stall limit, bounds both the session setup and the SFTP
// start with the home-folder lookup. Loese runs before the new session is fetched so the old
// channel is shut down first.
void SftpKanal::VerbindeIntern() {
    const FtpEinstellungen& e = einstellungen_;
    // A proxy does not carry SSH: going around it would leave the network the person set up.
    if (e.proxy.aktiv)
        throw FtpFehler(
            "SFTP geht nicht über einen Proxy : \"Proxy\"/\"Aktiv\" abschalten oder FTP/FTPS wählen");
    if (e.server.empty()) throw FtpFehler("Kein FTP-Server angegeben");
    if (e.portFehler) throw FtpFehler(*e.portFehler);
    SshEinstellungen ssh;
    ssh.aktiv = true;
    ssh.server = e.server;
    ssh.port = e.port;
    ssh.benutzer = e.benutzer;
    ssh.passwort = e.passwort;
    ssh.fingerabdruck = e.tls.fingerabdruck;
    const auto grenze = e.grussfrist ? *e.grussfrist : TcpVerbindung::stillstandsgrenze;
    Loese();
    try {
        sitzung_ = HoleSshSitzung(ssh, "FTP", grenze);
    } catch (const SshFehler& f) {
        if (f.Zeitueberschritten()) throw FtpZeitueberschreitung(f.what());
        throw FtpFehler(f.what());
    }
    const auto bis = Zeit::now() + grenze;
    LIBSSH2_SESSION* s = sitzung_->Roh();
    Rufe(
        [&]() -> long long {
            // A null channel with EAGAIN is reported as EAGAIN. Any other null result returns the
            // session's error code, or -1 when that code is not negative, so it always counts as a
            // failure.
            sftp_ = libssh2_sftp_init(s);
            if (sftp_) return 0;
            const int rc = libssh2_session_last_errno(s);
            return rc == LIBSSH2_ERROR_EAGAIN ? LIBSSH2_ERROR_EAGAIN : (rc < 0 ? rc : -1);
        },
        bis, "SFTP starten");
    // Where the server lets us start (the home folder) is the current folder.
    char pfad[4096];
    // Resolves "." to an absolute path. One byte of pfad is left spare, and n is the length of the
    // result.
    const long long n = Rufe(
        [&] {
            return static_cast<long long>(
                libssh2_sftp_symlink_ex(sftp_, ".", 1, pfad, sizeof pfad - 1, LIBSSH2_SFTP_REALPATH));
        },
        bis, "PWD");
    // ordner_ is kept in the local code page; Draht converts it back to UTF-8 whenever it goes to
    // the server. A result of zero length or less falls back to "/".
    ordner_ = n > 0 ? Utf8NachCp1252(std::string_view(pfad, static_cast<std::size_t>(n))) : "/";
    verloren_ = false;
    letzterBefehl_ = ftp_.uhr();
}

void SftpKanal::Verbinde(const FtpEinstellungen& einstellungen) {
    // Connecting while logged in first disconnects, which fires NachTrennen.
    if (angemeldet_) Trenne();
    Beschaeftigt b(*this);
    einstellungen_ = einstellungen;
    VerbindeIntern();
    // angemeldet_ is set only after VerbindeIntern succeeds, so a failed connect leaves it false.
    angemeldet_ = true;
    if (ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::NachLogin, {});
}

void SftpKanal::Trenne() {
    Beschaeftigt b(*this);
    Loese();
    const bool war = angemeldet_;
    angemeldet_ = false;
    verloren_ = false;
    if (war && ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::NachTrennen, {});
}

// Requires a login. It logs in again only after a loss, whether found by Rufe or by another user
// of the shared session.
void SftpKanal::Sichere() {
    if (!angemeldet_) throw FtpFehler("Keine Verbindung zum FTP-Server");
    // the database tunnel on the same session may have found it broken
    if (sitzung_ && sitzung_->Kaputt()) verloren_ = true;
    if (!verloren_) return;
    // ordner_ is saved first because VerbindeIntern overwrites it with the home folder.
    const std::string ordner = ordner_;
    try {
        VerbindeIntern();
        if (ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::NachLogin, {});
        Cwd(ordner);
    } catch (const FtpFehler&) {
        // When logging in again fails, the whole login is dropped and NachTrennen fires, so later
        // calls throw "Keine Verbindung" until Verbinde is called again.
        Loese();
        angemeldet_ = false;
        verloren_ = false;
        if (ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::NachTrennen, {});
        throw;
    }
}

// Relative paths are joined to ordner_. Empty parts and "." are skipped, and ".." removes the
// previous part but never goes above the root. Example: with ordner_ "/home/k", "../bilder/./x"
// gives "/home/bilder/x".
std::string SftpKanal::Absolut(std::string_view pfad) const {
    const std::string ganz =
        !pfad.empty() && pfad.front() == '/' ? std::string(pfad) : ordner_ + "/" + std::string(pfad);
    std::vector<std::string> teile;
    for (const auto& t : Teile(ganz, '/')) {
        if (t.empty() || t == ".") continue;
        if (t == "..") {
            if (!teile.empty()) teile.pop_back();
            continue;
        }
        teile.push_back(t);
    }
    std::string ergebnis;
    for (const auto& t : teile) ergebnis += "/" + t;
    return ergebnis.empty() ? "/" : ergebnis;
}

void SftpKanal::Cwd(std::string_view ordner) {
    Beschaeftigt b(*this);
    Sichere();
    const std::string pfad = Absolut(ordner);
    const std::string draht = Draht(pfad);
    LIBSSH2_SFTP_ATTRIBUTES a{};
    const std::string was = "CWD " + std::string(ordner);
    Rufe(
        [&] {
            return static_cast<long long>(libssh2_sftp_stat_ex(
                sftp_, draht.data(), static_cast<unsigned>(draht.size()), LIBSSH2_SFTP_STAT, &a));
        },
        Zeit::now() + TcpVerbindung::stillstandsgrenze, was);
    // If the server sends no permissions, a successful stat is enough to accept the path. ordner_
    // changes only after this check passes.
    if ((a.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) && !LIBSSH2_SFTP_S_ISDIR(a.permissions))
        throw FtpFehler(was + " : ist kein Ordner", 550);
    ordner_ = pfad;
    letzterBefehl_ = ftp_.uhr();
}

std::string SftpKanal::Pwd() {
    Beschaeftigt b(*this);
    Sichere();
    return ordner_;
}

FtpListe SftpKanal::Liste() {
    Beschaeftigt b(*this);
    Sichere();
    const std::string draht = Draht(ordner_);
    // The whole listing within the stall limit, as with FTP.
    const auto bis = Zeit::now() + TcpVerbindung::stillstandsgrenze;
    // h is closed on every path through schliesse, which swallows close errors so that the
    // original failure is the one that propagates.
    LIBSSH2_SFTP_HANDLE* h = nullptr;
    LIBSSH2_SESSION* s = sitzung_->Roh();
    Rufe(
        [&]() -> long long {
            h = libssh2_sftp_open_ex(sftp_, draht.data(), static_cast<unsigned>(draht.size()), 0, 0,
                                     LIBSSH2_SFTP_OPENDIR);
            if (h) return 0;
            const int rc = libssh2_session_last_errno(s);
            return rc == LIBSSH2_ERROR_EAGAIN ? LIBSSH2_ERROR_EAGAIN : (rc < 0 ? rc : -1);
        },
        bis, "LIST " + ordner_);
    FtpListe liste;
    const auto schliesse = [&] {
        if (!h || !sftp_) return;
        try {
            Rufe([&] { return static_cast<long long>(libssh2_sftp_close_handle(h)); }, bis, "LIST");
        } catch (const FtpFehler&) {
        }
        h = nullptr;
    };
    try {
        std::vector<char> name(4096);
        std::vector<char> lang(8192);
        for (;;) {
            LIBSSH2_SFTP_ATTRIBUTES a{};
            const long long n = Rufe(
                [&] {
                    return static_cast<long long>(
                        libssh2_sftp_readdir_ex(h, name.data(), name.size(), lang.data(), lang.size(), &a));
                },
                bis, "LIST " + ordner_);
            // A result of 0 marks the end of the listing.
            if (n == 0) break;
            const std::string eintrag =
                Utf8NachCp1252(std::string_view(name.data(), static_cast<std::size_t>(n)));
            // The limit is checked before each push, so zeilen holds at most listeZeilen lines.
            if (liste.zeilen.size() >= ftp_.grenzen.listeZeilen)
                throw FtpGrenzfehler("Die Verzeichnisliste des SSH-Servers hat mehr als " +
                                     std::to_string(ftp_.grenzen.listeZeilen) + " Zeilen");
            // zeilen keeps the server's long form of every entry, "." and ".." included; eintraege
            // leaves those two out.
            liste.zeilen.push_back(Utf8NachCp1252(lang.data()));
            if (eintrag == "." || eintrag == "..") continue;
            FtpEintrag e;
            e.name = eintrag;
            if (a.flags & LIBSSH2_SFTP_ATTR_SIZE) e.groesse = a.filesize;
            e.ordner = (a.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS) && LIBSSH2_SFTP_S_ISDIR(a.permissions);
            liste.eintraege.push_back(std::move(e));
        }
    } catch (...) {
        schliesse();
        throw;
    }
    schliesse();
    // Here, unlike FTP, a folder counts as empty when no entry other than "." and ".." was read.
    liste.leer = liste.eintraege.empty();
    letzterBefehl_ = ftp_.uhr();
    return liste;
}

// The names include folders as well as files.
std::vector<std::string> SftpKanal::Namen() {
    std::vector<std::string> namen;
    for (auto& e : Liste().eintraege) namen.push_back(std::move(e.name));
    return namen;
}

void SftpKanal::Mkd(std::string_view ordner) {
    Beschaeftigt b(*this);
    Sichere();
    const std::string draht = Draht(Absolut(ordner));
    Rufe(
        [&] {
            return static_cast<long long>(
                libssh2_sftp_mkdir_ex(sftp_, draht.data(), static_cast<unsigned>(draht.size()), 0755));
        },
        Zeit::now() + TcpVerbindung::stillstandsgrenze, "MKD " + std::string(ordner));
    letzterBefehl_ = ftp_.uhr();
}

void SftpKanal::Stor(const fs::path& lokal, std::string_view name) {
    Beschaeftigt b(*this);
    Sichere();
    Lesedatei datei(lokal);
    if (!datei)
        throw FtpFehler("Datei " + TextAusPfad(lokal) + " kann nicht gelesen werden : " + datei.Fehler());
    const std::uint64_t groesse = datei.Groesse();
    // The deadline is the stall limit plus the time the file takes at mindestrate. Example:
    // 10,000,000 bytes at 100,000 bytes/s adds 100,000 ms. A rate of 0 is raised to 1 so the
    // division never fails.
    const auto frist =
        TcpVerbindung::stillstandsgrenze +
        std::chrono::milliseconds(groesse * 1000 / std::max<std::size_t>(ftp_.grenzen.mindestrate, 1));
    const auto bis = Zeit::now() + frist;
    const std::string ziel = Absolut(name);
    const std::string zielDraht = Draht(ziel);
    // The temporary file goes in the target's own folder, so the final rename stays within one
    // folder.
    const std::string zwischen = Draht(Ordnerteil(ziel) + "/" + Zwischenname());
    const std::string was = "STOR " + std::string(name);
    LIBSSH2_SESSION* s = sitzung_->Roh();
    LIBSSH2_SFTP_HANDLE* h = nullptr;
    Rufe(
        [&]() -> long long {
            h = libssh2_sftp_open_ex(sftp_, zwischen.data(), static_cast<unsigned>(zwischen.size()),
                                     LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644,
                                     LIBSSH2_SFTP_OPENFILE);
            if (h) return 0;
            const int rc = libssh2_session_last_errno(s);
            return rc == LIBSSH2_ERROR_EAGAIN ? LIBSSH2_ERROR_EAGAIN : (rc < 0 ? rc : -1);
        },
        bis, was);
    const auto entferneZwischen = [&] {
        if (!sftp_) return;
        try {
            Rufe(
                [&] {
                    return static_cast<long long>(libssh2_sftp_unlink_ex(
                        sftp_, zwischen.data(), static_cast<unsigned>(zwischen.size())));
                },
                Zeit::now() + TcpVerbindung::stillstandsgrenze, was);
        } catch (const FtpFehler&) {
        }
    };
    try {
        std::vector<char> puffer(kBlock);
        std::uint64_t versatz = 0;
        for (;;) {
            const std::size_t n = datei.LeseAn(puffer.data(), puffer.size(), versatz);
            // A return of 0 with no error text means end of file.
            if (n == 0) {
                if (!datei.Fehler().empty())
                    throw FtpFehler("Datei " + TextAusPfad(lokal) +
                                    " kann nicht gelesen werden : " + datei.Fehler());
                break;
            }
            std::size_t gesendet = 0;
            // libssh2_sftp_write may accept only part of the buffer, so the loop repeats until the
            // whole chunk is sent. Negative results have already thrown inside Rufe.
            while (gesendet < n) {
                const long long w = Rufe(
                    [&] {
                        return static_cast<long long>(
                            libssh2_sftp_write(h, puffer.data() + gesendet, n - gesendet));
                    },
                    bis, was);
                gesendet += static_cast<std::size_t>(w);
            }
            versatz += n;
        }
        // h is cleared before the close so that the catch block below does not close the same
        // handle a second time.
        auto* fertig = h;
        h = nullptr;
        Rufe([&] { return static_cast<long long>(libssh2_sftp_close_handle(fertig)); }, bis, was);
    } catch (const FtpZeitueberschreitung&) {
        // The message names the whole transfer budget rounded up to seconds. Rufe has already
        // dropped the channel on a timeout, so no cleanup is tried here.
        throw FtpZeitueberschreitung("Die Übertragung von " + std::string(name) + " ist nach " +
                                     Dauertext(std::chrono::ceil<std::chrono::seconds>(frist)) +
                                     " nicht beendet; die Verbindung wird getrennt");
    } catch (...) {
        // For any other failure, the open handle is closed if the channel survived and the
        // temporary file is removed. Errors during this cleanup are swallowed so the original
        // exception propagates.
        if (h && sftp_) {
            try {
                Rufe([&] { return static_cast<long long>(libssh2_sftp_close_handle(h)); }, bis, was);
            } catch (const FtpFehler&) {
            }
        }
        entferneZwischen();
        throw;
    }
    // Complete: into place. SFTP version 3 does not replace an existing file
    // on rename, so the old picture goes first when there is one.
    const auto benenneUm = [&]() -> long long {
        return libssh2_sftp_rename_ex(
            sftp_, zwischen.data(), static_cast<unsigned>(zwischen.size()), zielDraht.data(),
            static_cast<unsigned>(zielDraht.size()),
            LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC | LIBSSH2_SFTP_RENAME_NATIVE);
    };
    try {
        try {
            // The second attempt runs only when the channel is alive and the status is FAILURE or
            // FILE_ALREADY_EXISTS. It then deletes the target and renames again, so for a short
            // time no file exists under the target name.
            Rufe(benenneUm, bis, was);
        } catch (const FtpFehler&) {
            // only where the target's existence is the likely reason
            if (!sftp_ ||
                (sftpFehler_ != LIBSSH2_FX_FAILURE && sftpFehler_ != LIBSSH2_FX_FILE_ALREADY_EXISTS))
                throw;
            Rufe(
                [&] {
                    return static_cast<long long>(libssh2_sftp_unlink_ex(
                        sftp_, zielDraht.data(), static_cast<unsigned>(zielDraht.size())));
                },
                bis, was);
            Rufe(benenneUm, bis, was);
        }
    } catch (const FtpFehler&) {
        // When the rename fails, the temporary file is removed before rethrowing.
        entferneZwischen();
        throw;
    }
    letzterBefehl_ = ftp_.uhr();
}

void SftpKanal::Noop() {
    Beschaeftigt b(*this);
    Sichere();
    char pfad[4096];
    // Resolving "." is used as a cheap round trip to the server.
    Rufe(
        [&] {
            return static_cast<long long>(
                libssh2_sftp_symlink_ex(sftp_, ".", 1, pfad, sizeof pfad - 1, LIBSSH2_SFTP_REALPATH));
        },
        Zeit::now() + TcpVerbindung::stillstandsgrenze, "NOOP");
    letzterBefehl_ = ftp_.uhr();
}

// Returns false without contacting the server when not logged in, when the connection is lost,
// while another operation runs, or before noopIntervall has passed since the last command. Returns
// true once a keepalive was tried, whether or not it succeeded.
bool SftpKanal::Leerlauf() {
    if (!angemeldet_ || verloren_ || beschaeftigt_) return false;
    if (ftp_.uhr() - letzterBefehl_ < ftp_.noopIntervall) return false;
    Beschaeftigt b(*this);
    if (ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::SendeNoop, {});
    try {
        char pfad[4096];
        Rufe(
            [&] {
                return static_cast<long long>(
                    libssh2_sftp_symlink_ex(sftp_, ".", 1, pfad, sizeof pfad - 1, LIBSSH2_SFTP_REALPATH));
            },
            Zeit::now() + TcpVerbindung::stillstandsgrenze, "NOOP");
        letzterBefehl_ = ftp_.uhr();
    } catch (const FtpFehler& f) {
        // A failed keepalive does not throw. It marks the connection lost so that the next
        // operation's Sichere logs in again.
        verloren_ = true;
        Loese();
        if (ftp_.beiEreignis) ftp_.beiEreignis(FtpEreignis::NoopFehler, f.what());
    }
    return true;
}

}  // namespace kolma
