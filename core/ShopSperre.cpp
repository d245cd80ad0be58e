#include "core/ShopSperre.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace kolma {

namespace {

constexpr std::size_t kHoechstlaenge = 64;  // the server's limit for lock names
constexpr long long kScheibe = 5;           // seconds of one GET_LOCK wait
// The lock connection's answers take moments (GET_LOCK waits a slice at most):
// a minute without one is a lost lock, whatever the run's own limit says.
constexpr unsigned kAntwortlimit = 60;
// The server ends a silent holder's connection itself this long after the
// takeover limit, for waiting runs that may not end it.
constexpr long long kLeerlaufZugabe = 60;

std::string Fnv1a(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char puffer[17];
    std::snprintf(puffer, sizeof puffer, "%016llx", static_cast<unsigned long long>(h));
    return puffer;
}

long long AufSekunden(std::chrono::milliseconds d) {
    return std::max<long long>(1, (d.count() + 999) / 1000);
}

}  // namespace

std::string Sperrname(const Shopprofil& shop, Sperrart art) {
    const std::string kopf = std::string("kolmashop.") + (art == Sperrart::Upload ? "upload." : "download.");
    const std::string shopteil = shop.verbindung.datenbank + "." + shop.prefix;
    if (kopf.size() + shopteil.size() <= kHoechstlaenge) return kopf + shopteil;
    return kopf + Fnv1a(shopteil);
}

std::string Wachname(const std::string& name) {
    const std::string wach = name + ".wach";
    if (wach.size() <= kHoechstlaenge) return wach;
    return "kolmashop.wach." + Fnv1a(name);
}

bool ErlaubtMehrereSperren(const std::string& serverVersion) {
    std::string v = serverVersion;
    const bool mariadb = v.find("MariaDB") != std::string::npos;
    // MariaDB 10 may show itself behind "5.5.5-" for old clients
    if (mariadb && v.starts_with("5.5.5-")) v.erase(0, 6);
    int haupt = 0;
    int neben = 0;
    int stand = 0;
    if (std::sscanf(v.c_str(), "%d.%d.%d", &haupt, &neben, &stand) < 2) return false;
    const long long nummer = haupt * 10000LL + neben * 100LL + stand;
    if (mariadb) return nummer >= 100002;
    return nummer >= 50705;
}

std::chrono::milliseconds Wachtakt(std::chrono::milliseconds uebernahmeNach) {
    using std::chrono::milliseconds;
    constexpr milliseconds kTakt{2000};
    if (uebernahmeNach.count() <= 0) return kTakt;
    return std::clamp(uebernahmeNach / 4, milliseconds(250), kTakt);
}

long long ShopSperre::JetztMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ShopSperre::~ShopSperre() {
    Gib();
}

ShopSperre::Stand ShopSperre::Hole(const Verbindungsdaten& daten, const std::string& name,
                                   const Sperrvorgaben& vorgaben) {
    Gib();
    gewarnterHalter_ = 0;
    Verbindungsdaten d = daten;
    d.zeitlimitSekunden =
        d.zeitlimitSekunden == 0 ? kAntwortlimit : std::min(d.zeitlimitSekunden, kAntwortlimit);
    con_.SetzeDaten(d);
    con_.Verbinde();
    takt_ = Wachtakt(vorgaben.uebernahmeNach);
    con_.Ausfuehren("SET SESSION wait_timeout=" +
                    std::to_string(AufSekunden(vorgaben.uebernahmeNach) + kLeerlaufZugabe));
    literal_ = "'" + EscapeSql(name) + "'";
    wachLiteral_ = "'" + EscapeSql(Wachname(name)) + "'";
    const auto versuche = [&](long long sekunden) {
        const Ergebnis e =
            con_.Abfrage("SELECT GET_LOCK(" + literal_ + ", " + std::to_string(sekunden) + ") AS l");
        return e.Zahl(0, "l") == 1;
    };
    bool erhalten = versuche(0);
    if (!erhalten) {
        if (vorgaben.beiBelegt) vorgaben.beiBelegt();
        const auto ende = std::chrono::steady_clock::now() + vorgaben.warten;
        while (!erhalten) {
            const auto rest = ende - std::chrono::steady_clock::now();
            if (rest <= std::chrono::steady_clock::duration::zero()) break;
            const bool uebernommen = UebernimmSchweigendenHalter(literal_, vorgaben);
            const long long sekunden =
                uebernommen
                    ? kScheibe
                    : std::min(kScheibe, AufSekunden(std::chrono::ceil<std::chrono::milliseconds>(rest)));
            erhalten = versuche(sekunden);
        }
    }
    if (!erhalten) {
        Gib();
        return Stand::Belegt;
    }
    // Shows that this holder has a watcher. Taken only where a second lock does
    // not give up the first; without it this holder is never taken over (its
    // session's idle limit still ends it when it falls silent).
    if (ErlaubtMehrereSperren(con_.Abfrage("SELECT VERSION() AS v").Text(0, "v")))
        con_.Abfrage("SELECT GET_LOCK(" + wachLiteral_ + ", 0) AS l");
    genommen_ = true;
    verloren_ = false;
    ende_ = false;
    uebernahmeMs_ = std::max<long long>(0, vorgaben.uebernahmeNach.count());
    letztesLeben_ = JetztMs();
    bestaetigt_ = JetztMs();
    waechter_ = std::thread([this] { HalteWach(); });
    return Stand::Erhalten;
}

bool ShopSperre::UebernimmSchweigendenHalter(const std::string& literal, const Sperrvorgaben& vorgaben) {
    if (vorgaben.uebernahmeNach.count() <= 0) return false;
    // Only connections of the same database user are visible without the right PROCESS.
    Ergebnis e;
    try {
        e = con_.Abfrage(
            "SELECT ID AS id, USER AS u, HOST AS h, COMMAND AS c, TIME AS t FROM "
            "information_schema.PROCESSLIST "
            "WHERE ID=IS_USED_LOCK(" +
            literal + ") AND ID=IS_USED_LOCK(" + wachLiteral_ + ")");
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) throw;
        return false;  // a server without information_schema (before MySQL 5): the holder cannot be judged
    }
    if (e.Leer()) return false;
    const long long id = e.Zahl(0, "id");
    const long long still = e.Zahl(0, "t");
    if (e.Text(0, "c") != "Sleep" || still * 1000 < vorgaben.uebernahmeNach.count()) return false;
    const std::string halter = "Verbindung " + std::to_string(id) + " (" + e.Text(0, "u") + "@" +
                               e.Text(0, "h") + "), seit " + std::to_string(still) +
                               " Sekunden ohne Lebenszeichen";
    const auto warne = [&](const std::string& text) {
        if (vorgaben.beiWarnung) vorgaben.beiWarnung(text);
    };
    try {
        con_.Ausfuehren("KILL CONNECTION " + std::to_string(id));
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) throw;
        if (gewarnterHalter_ != id) {
            gewarnterHalter_ = id;
            warne("Die Sperre dieses Shops hält " + halter +
                  ". Sie kann nicht übernommen werden: " + f.what() +
                  ". Dazu braucht der Datenbankbenutzer das Recht CONNECTION ADMIN (oder SUPER), oder "
                  "beide Läufe melden sich mit demselben Benutzer an.");
        }
        return false;
    }
    warne("Die Sperre dieses Shops hielt " + halter +
          ". Diese Verbindung wurde beendet, die Sperre wird übernommen.");
    return true;
}

bool ShopSperre::FrageServer() {
    bool gehalten = false;
    try {
        gehalten =
            con_.Abfrage("SELECT IS_USED_LOCK(" + literal_ + ")=CONNECTION_ID() AS l").Zahl(0, "l") == 1;
    } catch (const DatenbankFehler& f) {
        if (f.VerbindungVerloren()) return false;
        // A server without IS_USED_LOCK (before MySQL 4.1): the lock lives as long as its connection.
        try {
            con_.Abfrage("SELECT 1 AS l");
            gehalten = true;
        } catch (const DatenbankFehler&) {
            return false;
        }
    }
    if (gehalten) bestaetigt_ = JetztMs();
    return gehalten;
}

void ShopSperre::HalteWach() {
    std::unique_lock<std::mutex> sperre(mutex_);
    while (!wecker_.wait_for(sperre, takt_, [this] { return ende_; })) {
        // a run that makes no progress (hangs, waits for a dialog nobody
        // answers) shows no life: its lock can be taken over
        if (uebernahmeMs_ > 0 && JetztMs() - letztesLeben_ > uebernahmeMs_) continue;
        if (!FrageServer()) {
            verloren_ = true;
            return;
        }
    }
}

bool ShopSperre::PruefeGehalten() {
    if (!genommen_ || verloren_) return false;
    letztesLeben_ = JetztMs();
    const std::lock_guard<std::mutex> sperre(mutex_);
    if (!verloren_ && !FrageServer()) verloren_ = true;
    return !verloren_;
}

bool ShopSperre::MeldeLeben() {
    if (!genommen_ || verloren_) return false;
    const long long jetzt = JetztMs();
    const long long vorher = letztesLeben_.exchange(jetzt);
    // the watcher has not confirmed the lock for a while (it rests while the
    // run makes no progress, or the process was stopped): the server is asked
    const bool stille = uebernahmeMs_ > 0 && jetzt - vorher > uebernahmeMs_ / 2;
    if (stille || jetzt - bestaetigt_ > 2 * takt_.count() + 1000) return PruefeGehalten();
    return !verloren_;
}

void ShopSperre::Gib() {
    if (waechter_.joinable()) {
        {
            const std::lock_guard<std::mutex> sperre(mutex_);
            ende_ = true;
        }
        wecker_.notify_all();
        waechter_.join();
    }
    ende_ = false;
    genommen_ = false;
    verloren_ = false;
    if (con_.Verbunden()) con_.Trenne();
}

}  // namespace kolma
