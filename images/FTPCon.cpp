/*
 * Runs an FTP or FTPS session over one control TcpVerbindung, or hands every operation to an
 * SftpKanal when the settings ask for SFTP. Commands go through Sende and LeseAntwort. Any
 * transport failure marks the session lost, and the next operation's Sichere logs in again and
 * returns to the remembered folder. Transfers go through Datenbefehl: active mode first unless
 * passive is set, then passive mode for the rest of the session. BeendeTransfer protects the data
 * connection, runs the work and checks the final reply. The Beschaeftigt guard marks each
 * operation busy so that Leerlauf sends no NOOP in the middle of one.
 */
#include "images/FTPCon.h"

#include <algorithm>
#include <cstring>

#include "core/Text.h"
#include "core/plattform/Lesedatei.h"
#include "core/plattform/Sockets.h"
#include "images/HttpTunnel.h"
#include "images/SftpKanal.h"
#include "images/TlsVerbindung.h"

namespace kolma {

namespace {

// Pictures are streamed from disk in blocks of this size.
constexpr std::size_t kPuffergroesse = 256 * 1024;

// Any byte below 0x20 counts, including CR, LF, TAB and NUL. Bytes from 0x80 up pass because of
// the unsigned cast.
bool HatSteuerzeichen(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
    }
    return false;
}

HttpProxy HttpProxyAus(const FtpProxyEinstellungen& p) {
    return {p.server, p.port, p.benutzer, p.passwort};
}

// This is true only when the proxy is active and its type is HttpProxy.
bool NutztHttpProxy(const FtpEinstellungen& e) {
    return e.proxy.aktiv && e.proxy.typ == static_cast<int>(Proxytyp::HttpProxy);
}

enum class Bereit { Steuerung, Daten, Keins };

// Whichever comes first: a reply on the control connection or the server's data connection.
Bereit WarteAufEines(const TcpVerbindung& steuerung, const TcpLauscher& lauscher,
                     std::chrono::milliseconds frist) {
    // A line already read into the connection's buffer would not wake the socket wait, so it
    // counts as a ready reply at once.
    if (steuerung.ZeileGepuffert()) return Bereit::Steuerung;
    const auto ende = std::chrono::steady_clock::now() + frist;
    for (;;) {
        // The remaining time is computed again on each pass, so interrupted waits do not stretch
        // the deadline.
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0) return Bereit::Keins;
        SocketWarten w[2] = {{lauscher.Fd(), true, false}, {steuerung.Fd(), true, false}};
        const int rc = WarteAufSockets(w, rest);
        // Interruptions are retried; a zero result loops back, and the loop ends when no time is
        // left.
        if (rc < 0 && !IstUnterbrechung(LetzterSocketfehler()))
            throw FtpFehler("Warten fehlgeschlagen : " + SocketfehlerText(LetzterSocketfehler()));
        if (rc <= 0) continue;
        // When both sockets are ready, the data connection wins, and the caller reads the reply
        // after accepting it.
        if (w[0].bereit) return Bereit::Daten;
        if (w[1].bereit) return Bereit::Steuerung;
    }
}

}  // namespace

// Keeps Leerlauf() from sending NOOP in the middle of an operation (it may be
// called from the program's timer while a progress display lets events run).
class FTPCon::Beschaeftigt {
  public:
    // The earlier value is kept, so nested operations restore the busy flag instead of clearing
    // it.
    explicit Beschaeftigt(FTPCon& c) : c_(c), vorher_(c.beschaeftigt_) { c_.beschaeftigt_ = true; }
    ~Beschaeftigt() { c_.beschaeftigt_ = vorher_; }
    Beschaeftigt(const Beschaeftigt&) = delete;
    Beschaeftigt& operator=(const Beschaeftigt&) = delete;

  private:
    FTPCon& c_;
    bool vorher_;
};

// Active mode did not work. `unsicher`: the control connection may still owe a
// reply, so the session starts afresh before passive mode is tried.
struct FTPCon::AktivGescheitert {
    std::string grund;
    // When true, the caller treats the session as lost and logs in again before passive mode is
    // tried.
    bool unsicher = false;
};

// The buffer is allocated once and reused by each Stor.
FTPCon::FTPCon() : puffer_(kPuffergroesse) {}

FTPCon::~FTPCon() = default;

// angemeldet_ stays true while the control connection is lost, because Sichere logs in again on
// the next operation.
bool FTPCon::Verbunden() const {
    if (sftp_) return sftp_->Verbunden();
    return angemeldet_;
}

std::string FTPCon::Schutz() const {
    if (sftp_) return sftp_->Schutz();
    return schutz_;
}

void FTPCon::Ereignis(FtpEreignis e, std::string_view text) {
    if (beiEreignis) beiEreignis(e, text);
}

// UTF-8 conversion applies only after the server announced UTF8 in FEAT; otherwise the bytes pass
// unchanged.
std::string FTPCon::Ausgehend(std::string_view text) const {
    return utf8_ ? Cp1252NachUtf8(text) : std::string(text);
}

std::string FTPCon::Eingehend(std::string_view text) const {
    return utf8_ ? Utf8NachCp1252(text) : std::string(text);
}

// The argument is checked before anything is sent. A failed send marks the session lost, and only
// a successful one restarts the NOOP interval.
void FTPCon::Sende(std::string_view befehl, std::string_view argument) {
    // A CR or LF inside an argument would end the command and start another one.
    if (HatSteuerzeichen(argument)) {
        throw FtpFehler(std::string(befehl) + " : Steuerzeichen im Argument, Befehl nicht gesendet");
    }
    std::string zeile(befehl);
    if (!argument.empty()) {
        zeile += ' ';
        zeile += Ausgehend(argument);
    }
    zeile += "\r\n";
    try {
        steuerung_.Sende(zeile);
    } catch (const FtpFehler&) {
        Verliere();
        throw;
    }
    letzterBefehl_ = uhr();
}

void FTPCon::Verliere() {
    verloren_ = true;
    steuerung_.Schliesse();
}

FtpAntwort FTPCon::LeseAntwort(std::optional<std::chrono::milliseconds> frist) {
    // The whole reply within the stall limit: a server that sends one line of a
    // multi-line reply now and then must not keep the run waiting for ever.
    const auto grenze = TcpVerbindung::stillstandsgrenze;
    // The deadline is fixed once for the whole reply. A frist of 5 seconds under a longer stall
    // limit gives 5 seconds and rethrows the timeout as it is; without a frist the stall limit
    // applies and the message is rewritten.
    const bool eigeneFrist = frist && *frist < grenze;
    const auto bis = std::chrono::steady_clock::now() + (eigeneFrist ? *frist : grenze);
    AntwortSammler sammler(grenzen.antwortBytes);
    for (;;) {
        std::optional<std::string> zeile;
        try {
            // Rest() passes the reply's remaining byte budget, so one endless line cannot exceed
            // the limit.
            zeile = steuerung_.LeseZeile(bis, sammler.Rest());
        } catch (const FtpZeitueberschreitung&) {
            // Every failure marks the session lost, so a half-read reply is never taken as the
            // answer to a later command.
            Verliere();
            if (eigeneFrist) throw;
            throw FtpZeitueberschreitung("Keine vollständige Antwort des FTP-Servers nach " +
                                         Dauertext(grenze) + "; die Verbindung wird getrennt");
        } catch (const FtpGrenzfehler&) {
            Verliere();
            throw FtpGrenzfehler(AntwortZuGross(grenzen.antwortBytes));
        } catch (const FtpFehler&) {
            Verliere();
            throw;
        }
        if (!zeile) {
            Verliere();
            throw FtpFehler("Der FTP-Server hat die Verbindung geschlossen");
        }
        try {
            if (sammler.Nimm(Eingehend(*zeile))) break;
        } catch (const FtpGrenzfehler&) {
            Verliere();
            throw;
        }
    }
    FtpAntwort a = sammler.Hole();
    // Reply 421 ends the session on the server's side, so the session is marked lost and the reply
    // is thrown as an error.
    if (a.code == 421) {  // the server closes the session
        Verliere();
        throw FtpFehler(a.Text(), a.code);
    }
    return a;
}

// Befehl checks no reply code; callers judge the reply themselves.
FtpAntwort FTPCon::Befehl(std::string_view befehl, std::string_view argument) {
    Sende(befehl, argument);
    return LeseAntwort();
}

// With geheim the argument stays out of the error text.
void FTPCon::Wirf(std::string_view befehl, std::string_view argument, const FtpAntwort& a, bool geheim) {
    std::string text(befehl);
    if (!geheim && !argument.empty()) text += " " + std::string(argument);
    throw FtpFehler(text + " : " + a.Text(), a.code);
}

FtpAntwort FTPCon::Erwarte(std::string_view befehl, std::string_view argument, bool geheim) {
    FtpAntwort a = Befehl(befehl, argument);
    // Only 2xx and 3xx replies pass; 1xx, 4xx and 5xx are thrown with the command in the text.
    if (a.code < 200 || a.code >= 400) Wirf(befehl, argument, a, geheim);
    return a;
}

void FTPCon::VerbindeIntern() {
    const FtpEinstellungen& e = einstellungen_;
    // A type of 0 means no proxy; any value above HttpProxy is refused before connecting.
    const int typ = e.proxy.aktiv ? e.proxy.typ : 0;
    if (typ < 0 || typ > static_cast<int>(Proxytyp::HttpProxy))
        throw FtpFehler("Unbekannter Proxytyp " + std::to_string(typ));
    if (e.server.empty()) throw FtpFehler("Kein FTP-Server angegeben");
    if (e.portFehler) throw FtpFehler(*e.portFehler);
    // never plain FTP in place of a protocol we do not know
    if (e.protokollFehler) throw FtpFehler(*e.protokollFehler);
    if (e.protokoll == FtpProtokoll::Sftp)
        throw FtpFehler("SFTP wird von dieser FTP-Verbindung nicht gesprochen");
    const bool ftps = e.protokoll == FtpProtokoll::Ftps;
    // An FTP proxy would end TLS itself and show its own certificate: the
    // protection would not reach the server.
    if (ftps && typ != 0 && typ != static_cast<int>(Proxytyp::HttpProxy))
        throw FtpFehler("FTPS ist über einen FTP-Proxy (Proxytyp " + std::to_string(typ) +
                        ") nicht möglich: die Verschlüsselung endete am Proxy. Möglich sind \"Keiner\" und "
                        "\"HTTP Proxy mit FTP\".");
    tlsKontext_.reset();
    if (ftps) tlsKontext_ = std::make_shared<TlsKontext>(e.tls);
    // The features are learned afresh from FEAT after each login. The folder is cleared, and
    // NeuVerbinden keeps its own copy.
    mlsd_ = false;
    utf8_ = false;
    verloren_ = false;
    ordner_.reset();
    try {
        if (typ == 0) {
            // Through an FTP proxy the control connection goes to the proxy itself. Through an
            // HTTP proxy it goes through a tunnel to the server.
            steuerung_ = TcpVerbindung::Verbinde(e.server, e.port, e.grussfrist);
        } else if (typ == static_cast<int>(Proxytyp::HttpProxy)) {
            steuerung_ = TunnelDurchHttpProxy(HttpProxyAus(e.proxy), e.server, e.port);
        } else {
            if (e.proxy.server.empty()) throw FtpFehler("Kein Proxy-Server angegeben");
            steuerung_ = TcpVerbindung::Verbinde(e.proxy.server, e.proxy.port, e.grussfrist);
        }
        const auto begruessung = [this, &e] {
            try {
                return LeseAntwort(e.grussfrist);
            } catch (const FtpZeitueberschreitung&) {
                if (!e.grussfrist) throw;
                throw FtpZeitueberschreitung("Der FTP-Server hat sich nach " + Dauertext(*e.grussfrist) +
                                             " nicht gemeldet");
            }
        };
        FtpAntwort gruss = begruessung();
        while (gruss.code == 120) gruss = begruessung();
        if (gruss.code != 220)
            throw FtpFehler("Der FTP-Server verweigert die Verbindung : " + gruss.Text(), gruss.code);

        // TLS starts before MeldeAn, so the login is sent encrypted.
        if (ftps) SchuetzeSteuerung();
        MeldeAn();

        const FtpAntwort feat = Befehl("FEAT");
        if (feat.code == 211) {
            // The first and last lines of a 211 reply are its frame; only the lines between them
            // name features, trimmed and upper-cased.
            for (std::size_t i = 1; i + 1 < feat.zeilen.size(); ++i) {
                const std::string merkmal = Gross(Trimme(feat.zeilen[i]));
                if (BeginntMit(merkmal, "MLST")) mlsd_ = true;
                if (merkmal == "UTF8") utf8_ = true;
            }
        }
        // A server that announces UTF8 uses it for names (RFC 2640); the reply to OPTS does not matter.
        if (utf8_) Befehl("OPTS", "UTF8 ON");
        Erwarte("TYPE", "I");
    } catch (...) {
        // Any failure closes the control connection, so no half-set-up session stays open.
        steuerung_.Schliesse();
        throw;
    }
    schutz_ =
        steuerung_.Verschluesselt() ? SchutztextTls(steuerung_.TlsVersion()) : std::string(kUnverschluesselt);
    letzterBefehl_ = uhr();
}

void FTPCon::SchuetzeSteuerung() {
    const FtpEinstellungen& e = einstellungen_;
    const FtpAntwort a = Befehl("AUTH", "TLS");
    // Only 234 accepts AUTH TLS; any other reply stops the login instead of going on unencrypted.
    if (a.code != 234)
        throw FtpFehler("Der FTP-Server bietet keine Verschlüsselung an (AUTH TLS : " + a.Text() +
                            "). Ohne Verschlüsselung wird nicht angemeldet; Protokoll FTPS verlangt sie.",
                        a.code);
    // The handshake gets the greeting time, capped at the stall limit.
    const auto frist = e.grussfrist ? std::min(*e.grussfrist, TcpVerbindung::stillstandsgrenze)
                                    : TcpVerbindung::stillstandsgrenze;
    steuerung_.StarteTls(*tlsKontext_, e.server, nullptr, std::chrono::steady_clock::now() + frist);
    PruefeServerzertifikat(steuerung_, e.server, e.tls, "FTP");
    // PBSZ 0 has to come before PROT P, which switches the data connections to TLS.
    Erwarte("PBSZ", "0");
    Erwarte("PROT", "P");
}

void FTPCon::SchuetzeDaten(TcpVerbindung& daten) {
    daten.StarteTls(*tlsKontext_, einstellungen_.server, &steuerung_,
                    std::chrono::steady_clock::now() + TcpVerbindung::stillstandsgrenze);
    // the data must come from the server whose certificate the control connection checked
    const std::string abdruck = daten.ZertifikatFingerabdruck();
    // Comparing fingerprints ties the data connection to the certificate already checked on the
    // control connection.
    if (!GleicherFingerabdruck(abdruck, steuerung_.ZertifikatFingerabdruck()))
        throw FtpFehler("Die Datenverbindung zeigt ein anderes Zertifikat (" + abdruck +
                        ") als die Steuerverbindung; die Übertragung wird abgebrochen");
}

void FTPCon::Verbinde(const FtpEinstellungen& einstellungen) {
    // Switching between SFTP and FTP ends the other kind of session first.
    if (sftp_ && einstellungen.protokoll != FtpProtokoll::Sftp) {
        sftp_->Trenne();
        sftp_.reset();
    }
    if (einstellungen.protokoll == FtpProtokoll::Sftp) {
        if (!sftp_) {
            if (angemeldet_ || steuerung_.Offen()) Trenne();
            sftp_ = std::make_unique<SftpKanal>(*this);
        }
        return sftp_->Verbinde(einstellungen);
    }
    if (angemeldet_ || steuerung_.Offen()) Trenne();
    Beschaeftigt b(*this);
    einstellungen_ = einstellungen;
    // Through an HTTP proxy, active mode is never tried.
    passiv_ = einstellungen.passiv || NutztHttpProxy(einstellungen);
    VerbindeIntern();
    // angemeldet_ is set only after VerbindeIntern succeeded, so a failed login leaves the object
    // disconnected.
    angemeldet_ = true;
    Ereignis(FtpEreignis::NachLogin);
}

void FTPCon::NeuVerbinden() {
    steuerung_.Schliesse();
    // The folder is copied first because VerbindeIntern clears ordner_. It is set back after CWD,
    // since Erwarte alone does not record it.
    const auto ordner = ordner_;
    VerbindeIntern();
    Ereignis(FtpEreignis::NachLogin);
    if (ordner) {
        Erwarte("CWD", *ordner);
        ordner_ = ordner;
    }
}

void FTPCon::Sichere() {
    if (!angemeldet_) throw FtpFehler("Keine Verbindung zum FTP-Server");
    // Sichere does nothing unless the session is lost.
    if (!verloren_) return;
    try {
        NeuVerbinden();
    } catch (...) {  // an FTP failure, or a certificate that changed since the first login
        // If logging in again fails, the session ends completely and observers get NachTrennen, so
        // the next call throws the "no connection" error.
        angemeldet_ = false;
        verloren_ = false;
        steuerung_.Schliesse();
        Ereignis(FtpEreignis::NachTrennen);
        throw;
    }
}

void FTPCon::Trenne() {
    if (sftp_) return sftp_->Trenne();
    Beschaeftigt b(*this);
    // QUIT is sent only over a working connection, and its reply is awaited for at most
    // aktivFrist.
    if (steuerung_.Offen() && !verloren_) {
        try {
            Sende("QUIT", {});
            LeseAntwort(aktivFrist);
        } catch (const FtpFehler&) {
            // the session ends either way
        }
    }
    steuerung_.Schliesse();
    const bool war = angemeldet_;
    angemeldet_ = false;
    verloren_ = false;
    ordner_.reset();
    // NachTrennen is reported only when a login had been active.
    if (war) Ereignis(FtpEreignis::NachTrennen);
}

void FTPCon::MerkeOrdner(std::string_view cwd) {
    std::string pfad;
    // A relative path is resolved only against a known folder; otherwise ordner_ stays unknown.
    if (!cwd.empty() && cwd.front() == '/') {
        pfad = std::string(cwd);
    } else if (ordner_) {
        pfad = *ordner_ + "/" + std::string(cwd);
    } else {
        return;
    }
    // With ordner_ "/a/b" and cwd "../c/./d", the parts a, b, c, d remain after b is popped,
    // giving "/a/c/d". A ".." at the root stays at the root.
    std::vector<std::string> teile;
    for (const auto& t : Teile(pfad, '/')) {
        if (t.empty() || t == ".") continue;
        if (t == "..") {
            if (!teile.empty()) teile.pop_back();
            continue;
        }
        teile.push_back(t);
    }
    std::string ergebnis;
    for (const auto& t : teile) ergebnis += "/" + t;
    ordner_ = ergebnis.empty() ? "/" : ergebnis;
}

void FTPCon::Cwd(std::string_view ordner) {
    if (sftp_) return sftp_->Cwd(ordner);
    Beschaeftigt b(*this);
    Sichere();
    Erwarte("CWD", ordner);
    MerkeOrdner(ordner);
    // relative to a home folder not known yet: ask, so a new login can return here
    if (!ordner_) Pwd();
}

std::string FTPCon::Pwd() {
    if (sftp_) return sftp_->Pwd();
    Beschaeftigt b(*this);
    Sichere();
    const FtpAntwort a = Erwarte("PWD");
    // 257 "/a ""quoted"" name" is the current directory
    const std::string& z = a.zeilen.front();
    std::string ordner;
    const auto auf = z.find('"');
    // Without a quote, the text after the code and its space is taken, trimmed.
    if (auf == std::string::npos) {
        ordner = Trimme(z.size() > 4 ? z.substr(4) : "");
    } else {
        for (std::size_t i = auf + 1; i < z.size(); ++i) {
            if (z[i] == '"') {
                // A doubled quote stands for one quote, and a single quote ends the name. `257 "/a
                // ""b"""` gives /a "b".
                if (i + 1 < z.size() && z[i + 1] == '"') {
                    ordner += '"';
                    ++i;
                    continue;
                }
                break;
            }
            ordner += z[i];
        }
    }
    ordner_ = ordner;
    return ordner;
}

void FTPCon::Mkd(std::string_view ordner) {
    if (sftp_) return sftp_->Mkd(ordner);
    Beschaeftigt b(*this);
    Sichere();
    Erwarte("MKD", ordner);
}

void FTPCon::Noop() {
    if (sftp_) return sftp_->Noop();
    Beschaeftigt b(*this);
    Sichere();
    const FtpAntwort a = Befehl("NOOP");
    if (a.code != 200) Wirf("NOOP", {}, a);
}

bool FTPCon::Leerlauf() {
    if (sftp_) return sftp_->Leerlauf();
    // No NOOP is sent while logged out, lost or busy; the result is true only when a NOOP was
    // tried.
    if (!angemeldet_ || verloren_ || beschaeftigt_) return false;
    if (uhr() - letzterBefehl_ < noopIntervall) return false;
    Beschaeftigt b(*this);
    Ereignis(FtpEreignis::SendeNoop);
    try {
        const FtpAntwort a = Befehl("NOOP");
        if (a.code != 200) Wirf("NOOP", {}, a);
    } catch (const FtpFehler& f) {
        // A failed NOOP does not throw: the session is marked lost and the error goes out as an
        // event.
        Verliere();
        Ereignis(FtpEreignis::NoopFehler, f.what());
    }
    return true;
}

std::vector<std::string> FTPCon::LeseTextDaten(std::string_view befehl) {
    const auto zuGross = [this](const std::string& was) {
        return FtpGrenzfehler("Die Verzeichnisliste des FTP-Servers " + was +
                              "; die Verbindung wird getrennt");
    };
    std::string roh;
    Datenbefehl(befehl, {}, [&](TcpVerbindung& d) {
        // The whole listing within the stall limit and its size limits: a
        // server that sends an endless listing must neither hang nor fill the memory.
        const auto grenze = TcpVerbindung::stillstandsgrenze;
        const auto bis = std::chrono::steady_clock::now() + grenze;
        std::size_t zeilenenden = 0;
        char block[65536];
        for (;;) {
            std::size_t n = 0;
            try {
                // All reads share one deadline for the whole listing.
                n = d.Lese(block, sizeof block, bis);
            } catch (const FtpZeitueberschreitung&) {
                throw FtpZeitueberschreitung("Keine vollständige Verzeichnisliste des FTP-Servers nach " +
                                             Dauertext(grenze) + "; die Verbindung wird getrennt");
            }
            if (n == 0) {
                // our close_notify too; the server has ended its side already
                try {
                    d.BeendeTls(bis);
                } catch (const FtpFehler&) {
                }
                break;
            }
            // The check is written as a subtraction because roh never exceeds listeBytes. With a
            // limit of 1000, 990 bytes held and 20 new ones, 20 > 10 throws.
            if (n > grenzen.listeBytes - roh.size())
                throw zuGross("ist größer als " + std::to_string(grenzen.listeBytes) + " Bytes");
            zeilenenden += static_cast<std::size_t>(std::count(block, block + n, '\n'));
            if (zeilenenden > grenzen.listeZeilen)
                throw zuGross("hat mehr als " + std::to_string(grenzen.listeZeilen) + " Zeilen");
            roh.append(block, n);
        }
    });
    std::vector<std::string> zeilen;
    std::size_t anfang = 0;
    while (anfang < roh.size()) {
        std::size_t ende = roh.find('\n', anfang);
        if (ende == std::string::npos) ende = roh.size();
        std::string_view z(roh.data() + anfang, ende - anfang);
        if (!z.empty() && z.back() == '\r') z.remove_suffix(1);
        // CR before LF is removed and empty lines are dropped.
        if (!z.empty()) zeilen.push_back(Eingehend(z));
        anfang = ende + 1;
    }
    // A last line without LF is not counted in the loop. With a limit of 3, "a\nb\nc\nd" passes
    // the loop with 3 line ends but gives 4 lines here.
    if (zeilen.size() > grenzen.listeZeilen)
        throw zuGross("hat mehr als " + std::to_string(grenzen.listeZeilen) + " Zeilen");
    return zeilen;
}

FtpListe FTPCon::Liste() {
    if (sftp_) return sftp_->Liste();
    Beschaeftigt b(*this);
    Sichere();
    // MLSD is used only when the server announced MLST and the caller allows it; otherwise LIST is
    // used.
    const bool mlsd = mlsdErlaubt && mlsd_;
    FtpListe liste;
    try {
        liste.zeilen = LeseTextDaten(mlsd ? "MLSD" : "LIST");
    } catch (const FtpFehler& f) {
        // A 450 reply leaves the lines empty, so the listing is parsed as empty.
        if (f.Code() != 450) throw;  // "450 No files found" of some servers for an empty folder
    }
    liste.eintraege = LeseListe(liste.zeilen, mlsd);
    liste.leer = ZeigtLeerenOrdner(liste.zeilen, mlsd);
    return liste;
}

std::vector<std::string> FTPCon::Namen() {
    if (sftp_) return sftp_->Namen();
    Beschaeftigt b(*this);
    Sichere();
    std::vector<std::string> namen;
    try {
        namen = LeseTextDaten("NLST");
    } catch (const FtpFehler& f) {
        if (f.Code() != 450) throw;
    }
    // Some servers answer NLST with paths.
    for (auto& n : namen) {
        const auto schraeg = n.find_last_of('/');
        // "dir/a.jpg" becomes "a.jpg"; a name ending in '/' is kept whole.
        if (schraeg != std::string::npos && schraeg + 1 < n.size()) n = n.substr(schraeg + 1);
    }
    return namen;
}

void FTPCon::Stor(const fs::path& lokal, std::string_view name) {
    if (sftp_) return sftp_->Stor(lokal, name);
    Beschaeftigt b(*this);
    Sichere();
    Lesedatei datei(lokal);
    if (!datei)
        throw FtpFehler("Datei " + TextAusPfad(lokal) + " kann nicht gelesen werden : " + datei.Fehler());
    const std::uint64_t groesse = datei.Groesse();
    // The stall limit plus the time of the size at the lowest rate taken: a
    // server that takes a few bytes now and then cannot keep the run for ever.
    const auto frist =
        TcpVerbindung::stillstandsgrenze +
        std::chrono::milliseconds(groesse * 1000 / std::max<std::size_t>(grenzen.mindestrate, 1));
    Datenbefehl("STOR", name, [&](TcpVerbindung& d) {
        const auto bis = std::chrono::steady_clock::now() + frist;
        // from the start again when active mode gave way to passive mode
        std::uint64_t versatz = 0;
        for (;;) {
            // Reading at an explicit offset that is local to the work means each run of the work
            // sends the file from byte 0.
            const std::size_t n = datei.LeseAn(puffer_.data(), puffer_.size(), versatz);
            if (n == 0) {
                // A zero-length read is the end of the file only when the file reports no error.
                if (!datei.Fehler().empty())
                    throw FtpFehler("Datei " + TextAusPfad(lokal) +
                                    " kann nicht gelesen werden : " + datei.Fehler());
                break;
            }
            versatz += n;
            try {
                d.Sende(std::string_view(puffer_.data(), n), bis);
            } catch (const FtpZeitueberschreitung&) {
                throw FtpZeitueberschreitung("Die Übertragung von " + std::string(name) + " ist nach " +
                                             Dauertext(std::chrono::ceil<std::chrono::seconds>(frist)) +
                                             " nicht beendet; die Verbindung wird getrennt");
            }
        }
        // FTPS: close_notify tells the server the file is whole, not cut off
        d.BeendeTls(bis);
    });
}

void FTPCon::Datenbefehl(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit) {
    if (!passiv_) {
        try {
            AktivTransfer(befehl, argument, arbeit);
            return;
        } catch (const AktivGescheitert& g) {
            // Passive mode stays on for the session from now on; Verbinde sets it again.
            passiv_ = true;
            Ereignis(FtpEreignis::PassivWechsel, g.grund);
            if (g.unsicher) {
                // A reply may still be owed, so the session logs in again before PASV, and a late
                // reply to PORT is not taken for PASV's.
                verloren_ = true;
                Sichere();
            }
        }
    }
    PassivTransfer(befehl, argument, arbeit);
}

void FTPCon::AktivTransfer(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit) {
    // The listener binds to the control connection's local address, so the server reaches it by
    // the same route.
    TcpLauscher lauscher(steuerung_.Lokal());
    const SocketAdresse adresse = lauscher.Adresse();
    std::string portBefehl;
    std::string portArgument;
    if (adresse.IstIpv4()) {
        portBefehl = "PORT";
        portArgument = ErsetzeAlle(adresse.Ip(), ".", ",") + "," + std::to_string(adresse.Port() / 256) +
                       "," + std::to_string(adresse.Port() % 256);
    } else {
        portBefehl = "EPRT";
        portArgument = "|2|" + adresse.Ip() + "|" + std::to_string(adresse.Port()) + "|";
    }
    Sende(portBefehl, portArgument);
    FtpAntwort antwort;
    try {
        antwort = LeseAntwort(aktivFrist);
    } catch (const FtpZeitueberschreitung&) {
        throw AktivGescheitert{"keine Antwort auf " + portBefehl, true};
    }
    // A refused PORT leaves the control connection in order, so no new login is needed before
    // passive mode.
    if (antwort.code / 100 != 2) throw AktivGescheitert{portBefehl + " : " + antwort.Text(), false};

    Sende(befehl, argument);
    std::optional<TcpVerbindung> daten;
    const auto start = std::chrono::steady_clock::now();
    // Servers differ in what comes first, the data connection or the reply to the command, so both
    // are waited on together.
    const Bereit zuerst = WarteAufEines(steuerung_, lauscher, aktivFrist);
    if (zuerst == Bereit::Keins) throw AktivGescheitert{"keine Datenverbindung vom Server", true};
    if (zuerst == Bereit::Daten) {
        daten = lauscher.Annehme(aktivFrist);
        antwort = LeseAntwort();
    } else {
        // A reply that came first gets only what is left of aktivFrist, and at least 1 ms.
        const auto rest = aktivFrist - std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start);
        try {
            antwort = LeseAntwort(std::max(rest, std::chrono::milliseconds(1)));
        } catch (const FtpZeitueberschreitung&) {
            throw AktivGescheitert{"keine Antwort auf " + std::string(befehl), true};
        }
    }
    if (!antwort.Vorlaeufig()) {
        // A 425 reply means the server could not open the data connection, so passive mode is
        // tried; other failures are thrown as errors of the command.
        if (antwort.code == 425) throw AktivGescheitert{antwort.Text(), false};
        Wirf(befehl, argument, antwort);
    }
    if (!daten) {
        try {
            daten = lauscher.Annehme(aktivFrist);
        } catch (const FtpZeitueberschreitung&) {
            throw AktivGescheitert{"keine Datenverbindung vom Server", true};
        }
    }
    BeendeTransfer(befehl, argument, *daten, arbeit);
}

void FTPCon::PassivTransfer(std::string_view befehl, std::string_view argument, const Datenarbeit& arbeit) {
    const bool http = NutztHttpProxy(einstellungen_);
    // EPSV is used for an IPv6 peer, or, through an HTTP proxy, when the server name contains a
    // colon.
    const bool erweitert =
        http ? einstellungen_.server.find(':') != std::string::npos : steuerung_.Gegenstelle().IstIpv6();
    const FtpAntwort a = Erwarte(erweitert ? "EPSV" : "PASV");
    const auto port = erweitert ? EpsvPort(a.zeilen.front()) : PasvPort(a.zeilen.front());
    if (!port)
        throw FtpFehler(std::string(erweitert ? "EPSV" : "PASV") + " : unverständliche Antwort " + a.Text());
    // The address in the reply is ignored: behind NAT it is often a private
    // one, and the data connection belongs to the server we talk to anyway.
    TcpVerbindung daten =
        http ? TunnelDurchHttpProxy(HttpProxyAus(einstellungen_.proxy), einstellungen_.server, *port)
             : TcpVerbindung::Verbinde(steuerung_.Gegenstelle().MitPort(*port));
    // The data connection is opened before the command is sent.
    const FtpAntwort antwort = Befehl(befehl, argument);
    if (!antwort.Vorlaeufig()) Wirf(befehl, argument, antwort);
    BeendeTransfer(befehl, argument, daten, arbeit);
}

void FTPCon::BeendeTransfer(std::string_view befehl, std::string_view argument, TcpVerbindung& daten,
                            const Datenarbeit& arbeit) {
    // The data connection gets TLS only when the control connection has it.
    if (steuerung_.Verschluesselt()) {
        try {
            SchuetzeDaten(daten);
        } catch (const FtpZeitueberschreitung&) {
            daten.Schliesse();
            Verliere();
            throw;
        } catch (const FtpFehler& f) {
            daten.Schliesse();
            // the server's reply may say why ("522 SSL connection failed: session reuse required")
            std::optional<FtpAntwort> grund;
            try {
                // After a failed handshake the server's reply is read, for at most aktivFrist, to
                // add its reason.
                grund = LeseAntwort(aktivFrist);
            } catch (const FtpFehler&) {
            }
            Verliere();
            const std::string text = std::string(befehl) + " : " + f.what();
            if (grund && grund->code >= 400) throw FtpFehler(text + " (" + grund->Text() + ")", grund->code);
            throw FtpFehler(text);
        }
    }
    try {
        arbeit(daten);
    } catch (const FtpZeitueberschreitung&) {
        // our own limits: the server's reply, if any, says nothing better
        daten.Schliesse();
        Verliere();
        throw;
    } catch (const FtpGrenzfehler&) {
        daten.Schliesse();
        Verliere();
        throw;
    } catch (const FtpFehler& f) {
        daten.Schliesse();
        // The server may have ended the transfer itself (disk full, quota) and says why.
        std::optional<FtpAntwort> grund;
        if (steuerung_.Offen()) {
            try {
                grund = LeseAntwort(aktivFrist);
            } catch (const FtpFehler&) {
            }
        }
        // A 4xx or 5xx reply is thrown as the command's failure. Since that reply was read, the
        // session is not marked lost on this path.
        if (grund && grund->code >= 400) Wirf(befehl, argument, *grund);
        Verliere();
        throw;
    }
    // The data connection is closed before the final reply is read; only a 2xx reply completes the
    // transfer.
    daten.Schliesse();
    const FtpAntwort ende = LeseAntwort();
    if (ende.code / 100 != 2) Wirf(befehl, argument, ende);
}

}  // namespace kolma
