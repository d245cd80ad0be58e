#pragma once
// A named lock on the shop's database server (GET_LOCK), one per shop and kind
// of work: two uploads or two order downloads of one shop never run at once,
// also when they start on different machines. An upload and a download may
// run side by side. The lock lives on a connection of its own, so the run's
// reconnections never release it; it ends with that connection.
//
// That connection must not fall idle while the run works: a host's
// wait_timeout or an idle-connection killer would end it, and with it the
// lock, while the run goes on writing. A watcher thread therefore asks the
// server every two seconds whether this connection still holds the lock, as
// long as the run shows progress (MeldeLeben at its safe points) within the
// takeover limit; the session's idle limit is that limit plus a margin. So a
// run whose process or machine stops answering, or that hangs, shows as a
// connection that has been silent (Sleep) for longer than the limit: a waiting
// run takes the lock over by ending that connection (KILL CONNECTION, which
// needs the same database user or the right CONNECTION ADMIN/SUPER); without
// that right the server ends the silent connection itself at its idle limit,
// a minute later. Only a holder that shows it has such a watcher (it holds the
// second lock "<name>.wach" on the same connection) is ever taken over: a
// holder of an older version is silent while it writes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/MyCon.h"
#include "core/Shopprofil.h"

namespace kolma {

enum class Sperrart { Upload, Download };

// The lock's name for the shop's database and table prefix (at most 64 characters).
std::string Sperrname(const Shopprofil& shop, Sperrart art);
// The second lock a holder with a watcher takes beside `name`.
std::string Wachname(const std::string& name);
// Whether the server lets one connection hold several named locks (MariaDB
// 10.0.2, MySQL 5.7.5): before, taking a second lock gives up the first.
bool ErlaubtMehrereSperren(const std::string& serverVersion);

struct Sperrvorgaben {
    // How long a run waits while another run holds the lock.
    std::chrono::seconds warten{300};
    // A holder whose lock connection has been silent for longer is taken over,
    // and this run's lock is kept alive only while the run makes progress
    // within it. Runs take it from the settings (at least a minute); tests
    // may give less.
    std::chrono::milliseconds uebernahmeNach{std::chrono::minutes(10)};
    // Runs once when the run has to wait.
    std::function<void()> beiBelegt;
    // A warning for the run's log (taking over a silent holder, or failing to).
    std::function<void(const std::string&)> beiWarnung;
};

// How often a holder shows it is alive: two seconds, well within any takeover
// limit a run reads from its settings and any idle limit a host sets (a
// quarter of a shorter limit given by a test).
std::chrono::milliseconds Wachtakt(std::chrono::milliseconds uebernahmeNach);

class ShopSperre {
  public:
    enum class Stand { Erhalten, Belegt };

    ShopSperre() = default;
    ~ShopSperre();
    ShopSperre(const ShopSperre&) = delete;
    ShopSperre& operator=(const ShopSperre&) = delete;

    // Takes the lock, waiting at most `vorgaben.warten` while another run
    // holds it, and taking it over from a holder silent for longer than
    // `vorgaben.uebernahmeNach`. The server is asked in short slices, so no
    // answer comes near the connection's read limit. Belegt: another run still
    // holds it. A connection failure throws DatenbankFehler.
    Stand Hole(const Verbindungsdaten& daten, const std::string& name, const Sperrvorgaben& vorgaben);
    // The lock was taken in this run and not given back (it may have been lost since).
    bool Genommen() const { return genommen_; }
    // Asks the server whether this run still holds the lock. Once lost, the
    // lock stays lost for the run: what this run did under it may have been
    // overtaken by another run meanwhile.
    bool PruefeGehalten();
    // The run makes progress (a safe point, a counted article): the watcher
    // keeps the lock alive. False when the lock is known to be lost. Without a
    // round trip, unless the watcher has not confirmed the lock for more than
    // two beats (it rested, or the process was stopped) or the run was silent
    // for more than half the takeover limit: then the server is asked.
    bool MeldeLeben();
    // Gives the lock back (closing its connection).
    void Gib();

  private:
    bool FrageServer();  // with mutex_ held
    static long long JetztMs();
    void HalteWach();
    // A holder silent for longer than the limit: its connection is ended. True when it was.
    bool UebernimmSchweigendenHalter(const std::string& literal, const Sperrvorgaben& vorgaben);

    MyCon con_;
    // The lock ends with its connection: a lost connection is never quietly
    // replaced by a new one that would have to take the lock again.
    Wiederholregel nieNeu_{con_, Wiederholmodus::Ausloesen};
    std::string literal_;
    std::string wachLiteral_;
    bool genommen_ = false;
    std::atomic<bool> verloren_{false};
    long long gewarnterHalter_ = 0;  // the silent holder already named in a warning

    std::mutex mutex_;  // the connection: the watcher and the run's checks take turns
    std::condition_variable wecker_;
    bool ende_ = false;
    std::chrono::milliseconds takt_{2000};
    long long uebernahmeMs_ = 0;              // 0: the lock is kept alive without progress
    std::atomic<long long> letztesLeben_{0};  // steady milliseconds of the run's last progress
    std::atomic<long long> bestaetigt_{0};    // steady milliseconds of the server's last "held"
    std::thread waechter_;
};

}  // namespace kolma
