/*
 * Opens SSH sessions on libssh2 in non-blocking mode, shares them between users, and forwards
 * local TCP connections through them. Every libssh2 call goes through Rufe: it retries on
 * LIBSSH2_ERROR_EAGAIN while holding the session lock, and between tries it waits on the socket
 * without the lock until a deadline. The constructor connects the TCP socket, then does the
 * handshake, then checks the host key, then logs in, and releases everything on failure.
 * HoleSshSitzung keeps a process-wide register of weak pointers keyed by server, port and user, so
 * a live session with the same credentials is handed out again. SshTunnel's thread accepts
 * loopback connections, opens a direct-tcpip channel for each, and copies bytes both ways through
 * one-block buffers.
 */
#include "core/Ssh.h"

#include <libssh2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Dateien.h"
#include "core/Text.h"

namespace kolma {

namespace {

using Uhr = std::chrono::steady_clock;

// A waiting call looks again after this time at the latest: another thread
// may have read the packet it waits for off the socket.
constexpr std::chrono::milliseconds kWarteschritt{25};

// Results of a channel read beside libssh2's own codes.
constexpr long long kNichtsDa = -1000;
// The channel-read lambda in SshTunnel::Arbeite returns these instead of EAGAIN or a bare 0. Rufe
// then returns at once instead of waiting on one idle channel while the other connections stall.
constexpr long long kKanalEnde = -1001;

// call_once makes the library set-up happen once per process, even when sessions are constructed
// on several threads at the same time.
void InitialisiereBibliothek() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { libssh2_init(0); });
}

// Results that say the connection itself failed, not one request on it.
bool IstVerbindungsfehler(long long rc) {
    // libssh2 error codes are negative, so this range runs from LIBSSH2_ERROR_SOCKET_NONE down to
    // LIBSSH2_ERROR_PROTO inclusive. A true result makes Rufe set kaputt_, and HoleSshSitzung then
    // no longer hands the session out.
    return (rc <= LIBSSH2_ERROR_SOCKET_NONE && rc >= LIBSSH2_ERROR_PROTO) ||
           rc == LIBSSH2_ERROR_SOCKET_TIMEOUT || rc == LIBSSH2_ERROR_SOCKET_RECV ||
           rc == LIBSSH2_ERROR_ENCRYPT || rc == LIBSSH2_ERROR_BAD_SOCKET || rc == LIBSSH2_ERROR_ZLIB;
}

// The session's last error text is read without its own buffer and copied at once into the
// returned string, converted from UTF-8 to Cp1252. If libssh2 has no text, the result is empty.
std::string Fehlertext(LIBSSH2_SESSION* s) {
    char* text = nullptr;
    int laenge = 0;
    libssh2_session_last_error(s, &text, &laenge, 0);
    return text && laenge > 0 ? Utf8NachCp1252(std::string_view(text, static_cast<std::size_t>(laenge)))
                              : std::string();
}

// libssh2 passes the abstract pointer given to libssh2_session_init_ex, which the constructor sets
// to the SshSitzung. Each prompt gets its own copy of the UTF-8 password.
void AntworteInteraktiv(const char*, int, const char*, int, int anzahl, const LIBSSH2_USERAUTH_KBDINT_PROMPT*,
                        LIBSSH2_USERAUTH_KBDINT_RESPONSE* antworten, void** abstrakt) {
    // Hosters that offer only keyboard-interactive ask for the password; every prompt gets it.
    const auto* sitzung = static_cast<const SshSitzung*>(*abstrakt);
    const std::string& pw = sitzung->PasswortUtf8();
    for (int i = 0; i < anzahl; ++i) {
        // libssh2 frees the answers with free()
        char* text = static_cast<char*>(std::malloc(pw.size() + 1));
        // If the allocation fails, this prompt gets an empty answer instead of stopping the login.
        if (!text) {
            antworten[i].text = nullptr;
            antworten[i].length = 0;
            continue;
        }
        std::memcpy(text, pw.data(), pw.size());
        text[pw.size()] = '\0';
        antworten[i].text = text;
        antworten[i].length = static_cast<unsigned>(pw.size());
    }
}

std::string Adresstext(const std::string& server, unsigned port) {
    return server + ":" + std::to_string(port);
}

}  // namespace

// Below one second the count is exact; above, it is rounded to the nearest second. For example,
// 999 ms gives "999 Millisekunden", 1499 ms + 500 = 1999 gives "1 Sekunde", and 1500 ms gives "2
// Sekunden".
std::string SshDauertext(std::chrono::milliseconds dauer) {
    if (dauer < std::chrono::seconds(1)) return std::to_string(dauer.count()) + " Millisekunden";
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(dauer + std::chrono::milliseconds(500)).count();
    return std::to_string(s) + (s == 1 ? " Sekunde" : " Sekunden");
}

// One deadline `bis` covers trying every resolved address and the handshake; the login steps each
// get a fresh `grenze`. Addresses are tried in order with the time that is left, and the error of
// the last failed one goes into the message.
SshSitzung::SshSitzung(const SshEinstellungen& e, std::string sektion, std::chrono::milliseconds grenze)
    : einstellungen_(e), server_(e.server), grenze_(grenze), passwortUtf8_(Cp1252NachUtf8(e.passwort)) {
    InitialisiereBibliothek();
    if (e.server.empty()) throw SshFehler("Kein SSH-Server angegeben", false);
    const std::string adresse = Adresstext(e.server, e.port);
    const auto bis = Uhr::now() + grenze;
    std::string fehler;
    const auto adressen = LoeseAuf(e.server, e.port, fehler);
    if (adressen.empty()) throw SshFehler("SSH-Server " + e.server + " nicht gefunden : " + fehler, false);
    std::string letzter;
    for (const SocketAdresse& a : adressen) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(bis - Uhr::now());
        // With no time left the loop stops. `letzter` keeps the error of the addresses already
        // tried, and is empty if none was tried.
        if (rest.count() <= 0) break;
        const Socket s = NeuerTcpSocket(a);
        if (s == kKeinSocket) {
            letzter = SocketfehlerText(LetzterSocketfehler());
            continue;
        }
        if (VerbindeSocket(s, a, rest)) {
            socket_ = s;
            break;
        }
        const int f = LetzterSocketfehler();
        // A timeout names the whole `grenze`, not the remaining time this address had.
        letzter = IstWartefehler(f) ? "keine Antwort nach " + SshDauertext(grenze) : SocketfehlerText(f);
        SchliesseSocket(s);
    }
    if (socket_ == kKeinSocket)
        throw SshFehler("Keine Verbindung zum SSH-Server " + adresse + " : " + letzter, false);
    // The destructor does not run for an unfinished constructor, so any failure from here on must
    // release the socket and the session through Schliesse before rethrowing.
    try {
        s_ = libssh2_session_init_ex(nullptr, nullptr, nullptr, this);
        if (!s_) throw SshFehler("SSH-Sitzung kann nicht angelegt werden", false);
        // From here on, every libssh2 call may return EAGAIN and must go through Rufe.
        libssh2_session_set_blocking(s_, 0);
        Handschlag(bis);
        // The host key is checked before MeldeAn, because asking for the login methods already
        // sends the user name.
        PruefeHostschluessel(sektion);
        MeldeAn(grenze);
    } catch (...) {
        Schliesse();
        throw;
    }
}

SshSitzung::~SshSitzung() {
    Schliesse();
}

// Runs from the destructor and from a failed constructor. Resetting s_ and socket_ makes a second
// call do nothing. The goodbye and the freeing share one deadline of at most 2 s: with grenze 500
// ms it is 500 ms, with 10 s it is 2 s.
void SshSitzung::Schliesse() {
    if (s_) {
        // A short goodbye; a dead or silent server does not keep us.
        const auto bis = Uhr::now() + std::min<std::chrono::milliseconds>(grenze_, std::chrono::seconds(2));
        if (!kaputt_) {
            try {
                // A failed or timed-out goodbye is ignored; the session is freed anyway.
                Rufe([this] { return libssh2_session_disconnect(s_, "Auf Wiedersehen"); }, bis, "Trennen");
            } catch (const SshFehler&) {
            }
        }
        for (;;) {
            int rc;
            {
                std::lock_guard l(sperre_);
                rc = libssh2_session_free(s_);
            }
            // libssh2_session_free may itself return EAGAIN on a non-blocking session, so it is
            // retried every 5 ms until it finishes or the deadline passes.
            if (rc != LIBSSH2_ERROR_EAGAIN || Uhr::now() > bis) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        s_ = nullptr;
    }
    if (socket_ != kKeinSocket) {
        SchliesseSocket(socket_);
        socket_ = kKeinSocket;
    }
}

int SshSitzung::Richtungen() {
    // The lock keeps another thread's libssh2 call from changing the directions while they are
    // read.
    std::lock_guard l(sperre_);
    return libssh2_session_block_directions(s_);
}

// The directions are read under the same lock as the call, so they belong to that call's EAGAIN.
// The deadline is checked only after an EAGAIN, so a call that has finished is never reported as a
// timeout. Callers whose lambdas map EAGAIN to another value get that value back at once and do
// not wait.
long long SshSitzung::Rufe(const std::function<long long()>& aufruf, Zeitpunkt bis, std::string_view was,
                           std::string* fehler) {
    for (;;) {
        int richtung = 0;
        {
            std::lock_guard l(sperre_);
            const long long rc = aufruf();
            if (rc != LIBSSH2_ERROR_EAGAIN) {
                if (rc < 0) {
                    if (fehler) *fehler = Fehlertext(s_);
                    if (IstVerbindungsfehler(rc)) kaputt_ = true;
                }
                return rc;
            }
            richtung = libssh2_session_block_directions(s_);
        }
        const auto jetzt = Uhr::now();
        if (jetzt >= bis) {
            // a request is half done: the session is out of step from here on
            kaputt_ = true;
            throw SshFehler("Der SSH-Server " + Adresstext(server_, einstellungen_.port) +
                                " antwortet nicht (" + std::string(was) + ", Grenze " +
                                SshDauertext(grenze_) + ")",
                            true, true);
        }
        SocketWarten w{socket_, (richtung & LIBSSH2_SESSION_BLOCK_INBOUND) != 0,
                       (richtung & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0};
        // If libssh2 names no direction, the wait is for reading, so the socket wait never has
        // nothing to wait for.
        if (!w.lesen && !w.schreiben) w.lesen = true;
        // Each wait lasts the remaining time clamped to 1..25 ms. With 100 ms left it waits up to
        // 25 ms. With 0.4 ms left, duration_cast gives 0, which is raised to 1 ms.
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(bis - jetzt);
        std::span<SocketWarten> eins(&w, 1);
        WarteAufSockets(eins, std::clamp(rest, std::chrono::milliseconds(1), kWarteschritt));
    }
}

// A timeout becomes a message that the server did not answer within `grenze`; other failures come
// from the handshake's error text. Both mark the session as lost. The counter grows only after a
// successful handshake.
void SshSitzung::Handschlag(Zeitpunkt bis) {
    const std::string adresse = Adresstext(server_, einstellungen_.port);
    try {
        std::string fehler;
        const long long rc =
            Rufe([this] { return libssh2_session_handshake(s_, static_cast<libssh2_socket_t>(socket_)); },
                 bis, "Begrüßung", &fehler);
        if (rc != 0) throw SshFehler("SSH-Verbindung zu " + adresse + " gescheitert : " + fehler, true);
    } catch (const SshFehler& f) {
        if (!f.Zeitueberschritten()) throw;
        throw SshFehler(
            "Der SSH-Server " + adresse + " hat sich nach " + SshDauertext(grenze_) + " nicht gemeldet", true,
            true);
    }
    ++handschlaege_;
}

void SshSitzung::PruefeHostschluessel(const std::string& sektion) {
    // The SHA-256 digest of the host key, held by the session, is turned into the "SHA256:..."
    // text that the configured fingerprint is compared with.
    const char* hash = libssh2_hostkey_hash(s_, LIBSSH2_HOSTKEY_HASH_SHA256);
    if (!hash) throw SshFehler("Der SSH-Server " + server_ + " zeigt keinen Hostschlüssel", true);
    fingerabdruck_ = SshFingerabdruck(reinterpret_cast<const unsigned char*>(hash));
    // An empty configured fingerprint also throws, so an unconfirmed server never gets the login.
    // The exception carries the trimmed configured value and the fingerprint actually seen.
    if (einstellungen_.fingerabdruck.empty() ||
        !GleicherFingerabdruck(einstellungen_.fingerabdruck, fingerabdruck_)) {
        throw UnbekannterSchluessel(Schluesselart::Hostschluessel, sektion, server_,
                                    Trimme(einstellungen_.fingerabdruck), fingerabdruck_);
    }
}

// Order: ask for the offered methods, then log in with the key file if one is configured,
// otherwise with the password or keyboard-interactive. Each step has its own deadline of now +
// `grenze`. The `zeit` wrapper replaces a timeout text with one naming this login.
void SshSitzung::MeldeAn(std::chrono::milliseconds grenze) {
    const SshEinstellungen& e = einstellungen_;
    const std::string benutzer = Cp1252NachUtf8(e.benutzer);
    const auto ulen = static_cast<unsigned>(benutzer.size());
    const std::string wer = "Anmeldung am SSH-Server " + server_ + " als \"" + e.benutzer + "\"";
    if (e.benutzer.empty()) throw SshFehler("Kein SSH-Benutzer angegeben", false);
    const auto zeit = [&](auto&& schritt) {
        try {
            return schritt();
        } catch (const SshFehler& f) {
            if (!f.Zeitueberschritten()) throw;
            throw SshFehler(wer + " : keine Antwort nach " + SshDauertext(grenze), true, true);
        }
    };
    // The methods the server offers (asking sends the user name: only now, after the host key check).
    std::string arten;
    // Counted before the user name is sent, so failed logins count too.
    ++anmeldeversuche_;
    zeit([&] {
        const auto bis = Uhr::now() + grenze;
        Rufe(
            [&]() -> long long {
                // A null list means either EAGAIN or that the server already accepted the user
                // without a method; the last errno and the authenticated flag tell the two apart.
                // Any other null result returns -1, which leaves `arten` empty, and the checks
                // below then report that nothing is offered.
                const char* liste = libssh2_userauth_list(s_, benutzer.c_str(), ulen);
                if (liste) {
                    arten = liste;
                    return 0;
                }
                if (libssh2_userauth_authenticated(s_)) return 0;
                return libssh2_session_last_errno(s_) == LIBSSH2_ERROR_EAGAIN ? LIBSSH2_ERROR_EAGAIN : -1;
            },
            bis, "Anmeldearten");
        return 0;
    });
    // The server let the user in on the user name alone.
    if (libssh2_userauth_authenticated(s_)) return;
    const auto bietet = [&](std::string_view art) {
        // Tokens must match exactly: "password" does not match a token "password-x".
        for (const auto& t : Teile(arten, ',')) {
            if (t == art) return true;
        }
        return false;
    };
    std::string fehler;
    long long rc = 0;
    // A configured key file wins: the password then serves as its passphrase, and a refused key
    // does not fall back to the password.
    if (!e.schluessel.empty()) {
        const auto inhalt = LeseDatei(PfadAus(e.schluessel));
        if (!inhalt)
            throw SshFehler("Die Schlüsseldatei " + e.schluessel + " kann nicht gelesen werden", false);
        if (!bietet("publickey"))
            throw SshFehler(wer + " : der Server nimmt keine Schlüssel an (angeboten: " + arten + ")", false);
        rc = zeit([&] {
            return Rufe(
                [&] {
                    return static_cast<long long>(libssh2_userauth_publickey_frommemory(
                        s_, benutzer.c_str(), benutzer.size(), nullptr, 0, inhalt->data(), inhalt->size(),
                        passwortUtf8_.c_str()));
                },
                Uhr::now() + grenze, "Anmeldung", &fehler);
        });
        // An unreadable key or a wrong passphrase gets its own message, apart from a key the
        // server refuses.
        if (rc == LIBSSH2_ERROR_FILE || rc == LIBSSH2_ERROR_KEYFILE_AUTH_FAILED)
            throw SshFehler(wer + " : die Schlüsseldatei " + e.schluessel +
                                " ist kein lesbarer privater Schlüssel oder die Passphrase ist falsch",
                            false);
        if (rc != 0) throw SshFehler(wer + " abgelehnt : der Schlüssel wird nicht angenommen", false);
        return;
    }
    // Plain password login is used when offered; keyboard-interactive is only the alternative.
    if (bietet("password")) {
        rc = zeit([&] {
            return Rufe(
                [&] {
                    return static_cast<long long>(
                        libssh2_userauth_password_ex(s_, benutzer.c_str(), ulen, passwortUtf8_.c_str(),
                                                     static_cast<unsigned>(passwortUtf8_.size()), nullptr));
                },
                Uhr::now() + grenze, "Anmeldung", &fehler);
        });
    } else if (bietet("keyboard-interactive")) {
        rc = zeit([&] {
            return Rufe(
                [&] {
                    return static_cast<long long>(libssh2_userauth_keyboard_interactive_ex(
                        s_, benutzer.c_str(), ulen, &AntworteInteraktiv));
                },
                Uhr::now() + grenze, "Anmeldung", &fehler);
        });
    } else {
        throw SshFehler(
            wer + " : der Server bietet keine Anmeldung mit Passwort an (angeboten: " + arten + ")", false);
    }
    // Refusals are reported as not lost. Only an unknown failure that is a connection error marks
    // the session as lost.
    if (rc == LIBSSH2_ERROR_AUTHENTICATION_FAILED || rc == LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED)
        throw SshFehler(wer + " abgelehnt : Benutzer oder Passwort falsch", false);
    if (rc == LIBSSH2_ERROR_PASSWORD_EXPIRED)
        throw SshFehler(wer + " abgelehnt : das Passwort ist abgelaufen", false);
    if (rc != 0) throw SshFehler(wer + " gescheitert : " + fehler, IstVerbindungsfehler(rc));
}

namespace {

// The defaulted <=> orders keys by server, then port, then user, for the std::map. The server is
// trimmed and lowercased by HoleSshSitzung; the user is compared as given.
struct Sitzungsschluessel {
    std::string server;
    unsigned port;
    std::string benutzer;
    auto operator<=>(const Sitzungsschluessel&) const = default;
};

// Weak pointers keep the register from keeping sessions alive: a session closes when its last user
// drops it. The opening mutex is held by shared_ptr so HoleSshSitzung can keep it after releasing
// registerSperre.
struct Sitzungseintrag {
    std::vector<std::weak_ptr<SshSitzung>> sitzungen;
    std::shared_ptr<std::mutex> oeffnen = std::make_shared<std::mutex>();
};

std::mutex registerSperre;
std::map<Sitzungsschluessel, Sitzungseintrag>& Register() {
    static std::map<Sitzungsschluessel, Sitzungseintrag> r;
    return r;
}

// Equal credentials mean the same password text and the same key file path; the host key is
// checked separately by the caller.
bool GleicheAnmeldung(const SshEinstellungen& a, const SshEinstellungen& b) {
    return a.passwort == b.passwort && a.schluessel == b.schluessel;
}

}  // namespace

// registerSperre is held only briefly, while the per-key `oeffnen` mutex is held during the whole
// network opening. A second caller for the same login therefore waits and then finds the first
// caller's session, while other logins open in parallel.
std::shared_ptr<SshSitzung> HoleSshSitzung(const SshEinstellungen& e, const std::string& sektion,
                                           std::chrono::milliseconds grenze) {
    const Sitzungsschluessel schluessel{Klein(Trimme(e.server)), e.port, e.benutzer};
    std::shared_ptr<std::mutex> oeffnen;
    {
        std::lock_guard l(registerSperre);
        oeffnen = Register()[schluessel].oeffnen;
    }
    // One opening per login at a time: two users that start together share the session.
    std::lock_guard o(*oeffnen);
    {
        std::lock_guard l(registerSperre);
        auto& liste = Register()[schluessel].sitzungen;
        // Expired entries are dropped here, so the list holds only sessions that something still
        // owns.
        std::erase_if(liste, [](const std::weak_ptr<SshSitzung>& w) { return w.expired(); });
        for (const auto& w : liste) {
            auto s = w.lock();
            // A broken session or one with other credentials is passed over; a new session is then
            // opened and added beside it.
            if (!s || s->Kaputt() || !GleicheAnmeldung(s->Einstellungen(), e)) continue;
            // The key this section confirmed must be the one the session checked.
            if (e.fingerabdruck.empty() || !GleicherFingerabdruck(e.fingerabdruck, s->Fingerabdruck()))
                throw UnbekannterSchluessel(Schluesselart::Hostschluessel, sektion, s->Server(),
                                            Trimme(e.fingerabdruck), s->Fingerabdruck());
            return s;
        }
    }
    // If the constructor throws, nothing is registered and the exception reaches the caller.
    auto neu = std::make_shared<SshSitzung>(e, sektion, grenze);
    std::lock_guard l(registerSperre);
    Register()[schluessel].sitzungen.push_back(neu);
    return neu;
}

// One forwarded connection: the local socket of the database client and its channel.
struct SshTunnel::Weiterleitung {
    Socket lokal = kKeinSocket;
    LIBSSH2_CHANNEL* kanal = nullptr;
    std::string zumKanal;    // read from the client, not yet sent on
    std::string zumLokal;    // read from the channel, not yet sent to the client
    bool lokalEnde = false;  // the client closed its side
    bool kanalEnde = false;  // the server closed its side
    // The channel EOF is sent once, after the client has ended and all its data has been written
    // to the channel.
    bool eofGesendet = false;
    // Set by schliesse; the entry is removed only after the pass over the list.
    bool fertig = false;
};

// Binding to port 0 lets the system choose a free port, which is read back for Port(). The thread
// starts last, after lauscher_ and port_ are set, because Arbeite uses them.
SshTunnel::SshTunnel(std::shared_ptr<SshSitzung> sitzung, std::string ziel, unsigned zielPort)
    : sitzung_(std::move(sitzung)), ziel_(std::move(ziel)), zielPort_(zielPort) {
    std::string fehler;
    const auto adressen = LoeseAuf("127.0.0.1", 0, fehler);
    if (adressen.empty()) throw SshFehler("SSH-Tunnel : 127.0.0.1 unbekannt : " + fehler, false);
    lauscher_ = NeuerTcpSocket(adressen.front());
    SocketAdresse lokal;
    if (lauscher_ == kKeinSocket || !LauscheAuf(lauscher_, adressen.front(), 16) ||
        !LokaleAdresse(lauscher_, lokal)) {
        const std::string text = SocketfehlerText(LetzterSocketfehler());
        if (lauscher_ != kKeinSocket) SchliesseSocket(lauscher_);
        throw SshFehler("SSH-Tunnel : kein lokaler Port : " + text, false);
    }
    port_ = lokal.Port();
    faden_ = std::thread([this] { Arbeite(); });
}

// Arbeite checks ende_ at the top of each pass, so the join waits at most one wait step plus any
// running Rufe calls. The listener is closed only after the thread no longer uses it.
SshTunnel::~SshTunnel() {
    ende_ = true;
    if (faden_.joinable()) faden_.join();
    SchliesseSocket(lauscher_);
}

std::string SshTunnel::NimmFehler() {
    std::lock_guard l(fehlerSperre_);
    // exchange empties the text, so each failure is reported once; only the latest is kept.
    return std::exchange(letzterFehler_, {});
}

void SshTunnel::Arbeite() {
    SshSitzung& s = *sitzung_;
    LIBSSH2_SESSION* roh = s.Roh();
    std::list<Weiterleitung> verbindungen;
    const auto merkeFehler = [this](const std::string& text) {
        std::lock_guard l(fehlerSperre_);
        letzterFehler_ = text;
    };
    // A live session gets the channel closed and then freed, both within a 2 s deadline and with
    // failures ignored. A broken session gets only the free. The entry stays in the list until
    // after the pass.
    const auto schliesse = [&](Weiterleitung& w) {
        if (w.kanal) {
            // A channel of a broken session is only freed; a live one is closed first.
            const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            try {
                if (!s.Kaputt())
                    s.Rufe([&] { return libssh2_channel_close(w.kanal); }, bis, "Kanal schließen");
            } catch (const SshFehler&) {
            }
            try {
                s.Rufe([&] { return libssh2_channel_free(w.kanal); }, bis, "Kanal freigeben");
            } catch (const SshFehler&) {
            }
            w.kanal = nullptr;
        }
        if (w.lokal != kKeinSocket) SchliesseSocket(w.lokal);
        w.lokal = kKeinSocket;
        w.fertig = true;
    };
    const auto nimmAn = [&] {
        const Socket neu = NimmVerbindungAn(lauscher_);
        if (neu == kKeinSocket) return;
        SocketAdresse von;
        // Only this machine's own programs (the database client) may use the tunnel.
        if (!GegenAdresse(neu, von) || !(von.IstIpv4() && BeginntMit(von.Ip(), "127."))) {
            SchliesseSocket(neu);
            return;
        }
        Weiterleitung w;
        w.lokal = neu;
        if (s.Kaputt()) {
            merkeFehler("Die SSH-Verbindung zu " + s.Server() + " ist unterbrochen");
            SchliesseSocket(neu);
            return;
        }
        std::string fehler;
        try {
            const auto bis = std::chrono::steady_clock::now() + s.Grenze();
            s.Rufe(
                [&]() -> long long {
                    w.kanal = libssh2_channel_direct_tcpip_ex(roh, ziel_.c_str(), static_cast<int>(zielPort_),
                                                              "127.0.0.1", static_cast<int>(von.Port()));
                    if (w.kanal) return 0;
                    const int rc = libssh2_session_last_errno(roh);
                    // For a null channel, the last errno decides: EAGAIN retries, another negative
                    // code is passed on, and anything else becomes -1.
                    return rc == LIBSSH2_ERROR_EAGAIN ? LIBSSH2_ERROR_EAGAIN : (rc < 0 ? rc : -1);
                },
                bis, "Kanal öffnen", &fehler);
        } catch (const SshFehler& f) {
            // A timeout's text becomes the reason; Rufe has already marked the session broken.
            fehler = f.what();
        }
        if (!w.kanal) {
            merkeFehler("Der SSH-Server " + s.Server() + " leitet nicht weiter zu " + ziel_ + ":" +
                        std::to_string(zielPort_) + (fehler.empty() ? "" : " : " + fehler));
            SchliesseSocket(neu);
            return;
        }
        verbindungen.push_back(std::move(w));
    };
    // One block shared by all connections for reads in both directions; every read is copied out
    // of it at once.
    char block[32768];
    bool bewegt = false;
    while (!ende_) {
        // Move what can be moved without waiting.
        bewegt = false;
        // For each connection: send the buffered client data, send EOF if due, read the channel if
        // the client has taken everything, write to the client, then decide whether to close.
        for (auto& w : verbindungen) {
            if (w.fertig) continue;
            try {
                const auto bis = std::chrono::steady_clock::now() + s.Grenze();
                if (!w.zumKanal.empty()) {
                    std::string f;
                    const long long n = s.Rufe(
                        [&]() -> long long {
                            const auto rc =
                                libssh2_channel_write(w.kanal, w.zumKanal.data(), w.zumKanal.size());
                            // a full window: on with the others, try again after the wait
                            return rc == LIBSSH2_ERROR_EAGAIN ? 0 : rc;
                        },
                        bis, "Senden", &f);
                    if (n < 0) throw SshFehler(f, s.Kaputt());
                    if (n > 0) bewegt = true;
                    w.zumKanal.erase(0, static_cast<std::size_t>(n));
                }
                if (w.lokalEnde && w.zumKanal.empty() && !w.eofGesendet) {
                    s.Rufe([&] { return libssh2_channel_send_eof(w.kanal); }, bis, "Ende senden");
                    w.eofGesendet = true;
                }
                // The channel is read only when the previous block has been fully written to the
                // client. With the client side read only into an empty buffer, each buffer holds
                // at most one block of 32768 bytes.
                if (w.zumLokal.empty() && !w.kanalEnde) {
                    std::string f;
                    const long long n = s.Rufe(
                        [&]() -> long long {
                            const auto rc = libssh2_channel_read(w.kanal, block, sizeof block);
                            if (rc == LIBSSH2_ERROR_EAGAIN) return kNichtsDa;
                            // A read of 0 counts as the end only together with channel EOF; a
                            // plain 0 is neither data nor an error and is skipped.
                            if (rc == 0 && libssh2_channel_eof(w.kanal)) return kKanalEnde;
                            return rc;
                        },
                        bis, "Empfangen", &f);
                    if (n == kKanalEnde) {
                        w.kanalEnde = true;
                    } else if (n > 0) {
                        w.zumLokal.assign(block, static_cast<std::size_t>(n));
                        bewegt = true;
                    } else if (n < 0 && n != kNichtsDa) {
                        throw SshFehler(f, s.Kaputt());
                    }
                }
                if (!w.zumLokal.empty()) {
                    const long long n = SendeAufSocket(w.lokal, w.zumLokal.data(), w.zumLokal.size(), true);
                    // If the client socket would block, the data stays for the next pass; any
                    // other send error ends the connection.
                    if (n < 0 && !IstWartefehler(LetzterSocketfehler())) {
                        schliesse(w);  // the client went away
                        continue;
                    }
                    if (n > 0) w.zumLokal.erase(0, static_cast<std::size_t>(n));
                }
                // Close when the server has ended and everything has reached the client, or when
                // both sides have ended.
                if ((w.kanalEnde && w.zumLokal.empty()) || (w.lokalEnde && w.eofGesendet && w.kanalEnde))
                    schliesse(w);
            } catch (const SshFehler& f) {
                merkeFehler(f.what());
                schliesse(w);
            }
        }
        // Entries are removed after the loop so schliesse never invalidates the iteration.
        verbindungen.remove_if([](const Weiterleitung& w) { return w.fertig; });
        // A broken session takes every connection with it; their channels are only freed.
        if (s.Kaputt()) {
            for (auto& w : verbindungen) schliesse(w);
            verbindungen.clear();
        }

        // Wait for the client sockets (reading and sending apart), new
        // connections and the session; after progress only look.
        std::vector<SocketWarten> warten;
        // Layout: entry 0 is the listener, then two entries per connection (read, then write) in
        // list order, and last the session socket. The read-back below depends on this: connection
        // k reads entry 1 + 2k.
        warten.push_back({lauscher_, true, false});
        for (const auto& w : verbindungen) {
            // Reading from the client is only wanted once its previous data is on the channel and
            // it has not ended.
            warten.push_back({w.lokal, w.zumKanal.empty() && !w.lokalEnde, false});
            warten.push_back({w.lokal, false, !w.zumLokal.empty()});
        }
        // A full channel window waits for the server's adjustment: reading.
        if (!verbindungen.empty()) {
            const int r = s.Richtungen();
            // The session socket is always watched for reading, since channel data and window
            // adjustments arrive there. It is watched for writing only when libssh2 reports an
            // outbound block.
            warten.push_back({s.Fd(), true, (r & LIBSSH2_SESSION_BLOCK_OUTBOUND) != 0});
        }
        // After progress the wait only polls; otherwise it sleeps up to 25 ms. A timeout or an
        // error skips the reads and starts the next pass.
        if (WarteAufSockets(warten, bewegt ? std::chrono::milliseconds(0) : kWarteschritt) <= 0) continue;
        std::size_t i = 1;
        for (auto& w : verbindungen) {
            const SocketWarten& sw = warten[i];
            i += 2;
            // Entries not ready are skipped, but `i` has already moved on, so the pairing stays
            // aligned.
            if (!sw.lesen || !sw.bereit) continue;
            const long long n = EmpfangeVonSocket(w.lokal, block, sizeof block);
            if (n > 0) {
                w.zumKanal.append(block, static_cast<std::size_t>(n));
            } else if (n == 0 || !IstUnterbrechung(LetzterSocketfehler())) {
                w.lokalEnde = true;
            }
        }
        // A new connection only now: the entries of `warten` are those of the
        // connections that were there before the wait.
        if (warten[0].bereit) nimmAn();
    }
    // On shutdown, every remaining connection has its channel closed and its client socket shut.
    for (auto& w : verbindungen) schliesse(w);
}

}  // namespace kolma
