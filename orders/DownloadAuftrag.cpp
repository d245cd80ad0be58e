#include "orders/DownloadAuftrag.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/Datenbank.h"
#include "core/IdListe.h"
#include "core/SQLStrings.h"
#include "core/ScriptHooks.h"
#include "core/Text.h"
#include "orders/AdrDruck.h"
#include "orders/Adressvergleich.h"
#include "orders/ImportSicherung.h"
#include "setup/Sicherung.h"

namespace kolma {

namespace {

namespace S = Schluessel::Setup;

// Order numbers per statement: keeps a statement far below the server's packet
// limit while a pass of a few thousand orders needs only a few round trips.
constexpr std::size_t kIdsProAnweisung = 2000;

bool IstStatus(long long s) {
    return s >= 0 && s <= 255;
}

// The order numbers of a result; a number the database cannot have delivered is an error.
std::vector<long long> Bestellnummern(const Ergebnis& e) {
    const int spalte = e.Spalte("orders_id");
    if (spalte < 0) throw DatenbankFehler("Feld 'orders_id' nicht gefunden", 0, false);
    std::vector<long long> ids;
    ids.reserve(e.Anzahl());
    for (std::size_t i = 0; i < e.Anzahl(); ++i) {
        const auto& feld = e.Feld(i, static_cast<std::size_t>(spalte));
        const auto id = feld ? LeseGanzzahl(*feld) : std::nullopt;
        if (!id) throw DatenbankFehler("'" + feld.value_or("NULL") + "' ist keine Bestellnummer", 0, false);
        ids.push_back(*id);
    }
    return ids;
}

// The rows of a detail template (positions, shipping rows) that belong to the
// given orders, fetched for the whole pass at once. Without orders the query
// still runs, so a missing table shows at the same place as with orders.
Ergebnis LeseDetails(MyCon& db, const std::string& vorlage, const std::vector<long long>& ids) {
    if (Trimme(vorlage).empty()) throw DatenbankFehler("Die SQL-Vorlage ist leer", 0, false);
    const std::string abfrage = "SELECT * FROM (\r\n" + vorlage + ") AS d WHERE ";
    if (ids.empty()) return db.Abfrage(abfrage + "1 = 0");
    Ergebnis alle;
    for (const std::string& liste : IdListen(ids, kIdsProAnweisung)) {
        Ergebnis teil = db.Abfrage(abfrage + "d.orders_id IN (" + liste + ")");
        if (alle.spalten.empty()) alle.spalten = std::move(teil.spalten);
        for (auto& z : teil.zeilen) alle.zeilen.push_back(std::move(z));
    }
    return alle;
}

// Row numbers of a detail result by order number, in the order the database returned them.
std::unordered_map<long long, std::vector<std::size_t>> NachBestellung(const Ergebnis& details) {
    std::unordered_map<long long, std::vector<std::size_t>> gruppen;
    const std::vector<long long> ids = Bestellnummern(details);
    for (std::size_t i = 0; i < ids.size(); ++i) gruppen[ids[i]].push_back(i);
    return gruppen;
}

const std::vector<std::size_t>& Zeilen(const std::unordered_map<long long, std::vector<std::size_t>>& gruppen,
                                       long long id) {
    static const std::vector<std::size_t> keine;
    const auto it = gruppen.find(id);
    return it == gruppen.end() ? keine : it->second;
}

// Statements in one round trip. A lost connection is handled as for a single
// statement of that cause (the handler logs it and reconnects), and the batch
// goes once more when the handler says so. `fehler`: the failure of the first
// statement that did not run through; the results are those before it.
std::vector<Stapelergebnis> Stapel(MyCon& db, const std::string& sql, Verlustursache ursache,
                                   std::optional<DatenbankFehler>& fehler) {
    std::vector<Stapelergebnis> ergebnisse;
    if (!db.Verbunden()) {
        fehler.emplace("Keine Verbindung zum MySQL-Server", 0, true);
        return ergebnisse;
    }
    db.AusfuehrenStapel(sql, fehler, ergebnisse);
    if (fehler && fehler->VerbindungVerloren() &&
        db.BehandleVerlust(ursache) == Wiederholmodus::VerbindenUndWiederholen) {
        db.AusfuehrenStapel(sql, fehler, ergebnisse);
    }
    return ergebnisse;
}

// The import files of the run, as the error lines name them.
std::string Importdateinamen(const Umgebung& umg) {
    const std::string name = umg.log.Laufname();
    return TextAusPfad(FindeOhneGross(umg.importOrdner, name + ".ADR").filename()) + " und " +
           TextAusPfad(FindeOhneGross(umg.importOrdner, name + ".BES").filename());
}

// Orders, positions and shipping rows of a pass go in one round trip: the
// detail queries take the orders of the state by a subquery, and a last query
// reads the orders of the state again. When that set differs from the orders
// read (an order changed its state meanwhile), the details are read once more
// for exactly the orders read.
std::string Details(const std::string& vorlage, const std::string& auswahl) {
    if (Trimme(vorlage).empty()) throw DatenbankFehler("Die SQL-Vorlage ist leer", 0, false);
    return "SELECT * FROM (\r\n" + vorlage + ") AS d WHERE d.orders_id IN (" + auswahl + ")";
}

std::vector<long long> Sortiert(std::vector<long long> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string Dauer(std::chrono::steady_clock::duration d) {
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace

std::vector<Statuspaar> LeseStatuspaare(const IniDatei& ini) {
    std::vector<Statuspaar> paare{{ini.Lese(S::kStatusVon), ini.Lese(S::kStatusNach)}};
    if (ini.Lese(S::kStatus2)) {
        paare.push_back({ini.Lese(S::kStatus2Von), ini.Lese(S::kStatus2Nach)});
    }
    if (ini.Lese(S::kStatus3)) {
        paare.push_back({ini.Lese(S::kStatus3Von), ini.Lese(S::kStatus3Nach)});
    }
    return paare;
}

Auftragseinstellungen LeseAuftragseinstellungen(const IniDatei& ini, Shoptyp shoptyp) {
    Auftragseinstellungen e;
    e.preise.shoppreise = ini.Lese(S::kShoppreiseImportieren);
    // osCommerce stores final_price as the net price: there an absent key means false.
    e.preise.finalpreisInklSteuer =
        ini.LeseGesetzt(S::kFinalpreisInklSteuer).value_or(shoptyp != Shoptyp::OsCommerce);
    e.versand.shoppreise = e.preise.shoppreise;
    e.versand.artikel = ini.Lese(S::kVersandkostenArtikel);
    e.versand.steuer = ini.Lese(S::kVersandkostenSteuer);
    e.versandImportieren = ini.Lese(S::kVersandkostenImportieren);
    e.landPruefen = ini.Lese(S::kAdresseLandPruefen);
    return e;
}

namespace {

// What a pass reads of the shop in one round trip.
struct Passdaten {
    std::string seit;  // the server's time when the orders were read
    Ergebnis auftraege;
    Ergebnis positionen;
    Ergebnis versand;
    std::vector<long long> ids;
    bool versandGelesen = false;
    std::optional<DatenbankFehler> versandFehler;
};

// The orders of the "from" state with their positions (and shipping rows). A
// failure of the shipping query alone is kept in `versandFehler`.
Passdaten LesePass(Umgebung& umg, const Statuspaar& paar, bool mitVersand) {
    Passdaten d;
    const std::string vorlage = SQLStrings::Vorlage("orders", umg.shop.typ, umg.shop.prefix);
    if (Trimme(vorlage).empty()) throw DatenbankFehler("Die SQL-Vorlage ist leer", 0, false);
    const std::string auswahl =
        "SELECT orders_id FROM " + umg.Tabelle("orders") + " WHERE orders_status=" + std::to_string(paar.von);
    std::string sql = "SELECT NOW() AS jetzt;\r\n" +
                      ErsetzeAlle(vorlage, ":status", std::to_string(paar.von)) + ";\r\n" +
                      Details(SQLStrings::Vorlage("pos", umg.shop.typ, umg.shop.prefix), auswahl);
    bool versandImStapel = false;
    if (mitVersand) {
        try {
            sql += ";\r\n" +
                   Details(SQLStrings::Vorlage("orders_total", umg.shop.typ, umg.shop.prefix), auswahl);
            versandImStapel = true;
        } catch (const DatenbankFehler& f) {
            d.versandFehler = f;
        }
    }
    sql += ";\r\n" + auswahl;
    std::optional<DatenbankFehler> fehler;
    auto ergebnisse = Stapel(umg.db, sql, Verlustursache::Open, fehler);
    if (ergebnisse.size() < 3)
        throw fehler.value_or(DatenbankFehler("Keine Antwort auf die Abfrage", 0, false));
    const Ergebnis& zeit = ergebnisse.front().Zeilen();
    if (!zeit.Leer()) d.seit = zeit.Text(0, "jetzt");
    if (d.seit.empty()) throw DatenbankFehler("Der Server nennt seine Uhrzeit nicht", 0, false);
    ergebnisse.erase(ergebnisse.begin());
    d.auftraege = std::move(ergebnisse[0].zeilen).value_or(Ergebnis{});
    d.ids = Bestellnummern(d.auftraege);
    d.positionen = std::move(ergebnisse[1].zeilen).value_or(Ergebnis{});
    std::size_t pruefung = 2;
    if (versandImStapel) {
        if (ergebnisse.size() > pruefung) {
            d.versand = std::move(ergebnisse[pruefung].zeilen).value_or(Ergebnis{});
            d.versandGelesen = true;
        } else {
            d.versandFehler = fehler;
        }
        ++pruefung;
    }
    const bool gleich = ergebnisse.size() > pruefung && ergebnisse[pruefung].zeilen &&
                        Sortiert(Bestellnummern(*ergebnisse[pruefung].zeilen)) == Sortiert(d.ids);
    if (!gleich) {
        // an order changed its state between the queries: details of exactly the orders read
        d.positionen = LeseDetails(umg.db, SQLStrings::Vorlage("pos", umg.shop.typ, umg.shop.prefix), d.ids);
        d.versandGelesen = false;
    }
    return d;
}

// The lines of every order of the pass; returns their deviating addresses.
std::vector<AbwAdresse> NimmAuftraege(Umgebung& umg, const Passdaten& d, const Auftragseinstellungen& einst,
                                      bool mitVersand, const std::string& kennung, Auftragsimport& import) {
    const auto positionenJe = NachBestellung(d.positionen);
    const auto versandJe = mitVersand ? NachBestellung(d.versand) : decltype(positionenJe){};
    std::vector<AbwAdresse> abweichend;
    for (std::size_t a = 0; a < d.auftraege.Anzahl(); ++a) {
        const std::string nummer = d.auftraege.Text(a, "orders_id");
        umg.log.Info("Bestellung Nr." + nummer + " wird importiert");
        import.NimmAdresse(KundendatenAus(d.auftraege, a), kennung);
        for (const std::size_t p : Zeilen(positionenJe, d.ids[a])) {
            const Position position = PositionAus(d.auftraege, a, d.positionen, p);
            if (PreisOhneMenge(position, einst.preise)) {
                umg.log.Warnung("Bestellung Nr." + nummer + " : Position " + position.artikelnummer +
                                " mit Menge 0 - Einzelpreis 0.0000 übernommen");
            }
            import.NimmPosition(position, einst.preise);
        }
        if (mitVersand) {
            const auto& zeilen = Zeilen(versandJe, d.ids[a]);
            umg.log.Info(std::to_string(zeilen.size()) + " Versandkosten importiert");
            for (const std::size_t v : zeilen) {
                import.NimmVersandkosten(d.auftraege.Text(a, "customers_id"), nummer,
                                         d.versand.Text(v, "value"), einst.versand);
            }
        }
        for (const Adressart art : {Adressart::Lieferung, Adressart::Rechnung}) {
            if (WeichtAb(d.auftraege, a, art, umg.shop.typ, einst.landPruefen))
                abweichend.push_back(AbweichendeAdresse(d.auftraege, a, art));
        }
    }
    return abweichend;
}

// The texts of an order that go into the import files.
std::vector<std::string> Importtextspalten(const Ergebnis& auftraege) {
    std::vector<std::string> spalten;
    for (const char* art : {"customers_", "delivery_", "billing_"}) {
        for (const char* feld : {"name", "firstname", "lastname", "company", "street_address", "suburb",
                                 "city", "postcode", "state", "country"}) {
            const std::string name = std::string(art) + feld;
            if (auftraege.HatSpalte(name)) spalten.push_back(name);
        }
    }
    for (const char* name : {"customers_telephone", "customers_email_address", "customers_fax"}) {
        if (auftraege.HatSpalte(name)) spalten.push_back(name);
    }
    return spalten;
}

// The session's results in UTF-8 for the life of this object, then latin1 again.
class Utf8Ergebnisse {
  public:
    explicit Utf8Ergebnisse(MyCon& db) : db_(db) {
        db_.Ausfuehren("SET SESSION character_set_results=utf8mb4");
    }
    ~Utf8Ergebnisse() {
        try {
            if (db_.Verbunden()) db_.Ausfuehren("SET SESSION character_set_results=latin1");
        } catch (const std::exception&) {
            // a new connection starts in latin1 again
        }
    }
    Utf8Ergebnisse(const Utf8Ergebnisse&) = delete;
    Utf8Ergebnisse& operator=(const Utf8Ergebnisse&) = delete;

  private:
    MyCon& db_;
};

// Texts of the shop that cp1252 cannot hold (an emoji in a utf8mb4 column)
// reach the latin1 connection as "?", which goes into the import files. For
// the orders whose texts show a "?" the pass is read once more with UTF-8
// results, and every such text that lost a character is named in a warning.
// The check never stops the download: without its answer there is no warning.
void WarneVorVerlorenenZeichen(Umgebung& umg, const Passdaten& d, const Statuspaar& paar) {
    const std::vector<std::string> spalten = Importtextspalten(d.auftraege);
    std::unordered_map<std::string, std::size_t> verdaechtig;  // orders_id -> row
    for (std::size_t a = 0; a < d.auftraege.Anzahl(); ++a) {
        for (const std::string& s : spalten) {
            if (d.auftraege.Text(a, s).find('?') != std::string::npos) {
                verdaechtig.emplace(d.auftraege.Text(a, "orders_id"), a);
                break;
            }
        }
    }
    if (verdaechtig.empty()) return;
    Ergebnis utf8;
    try {
        Utf8Ergebnisse umschaltung(umg.db);
        utf8 = umg.db.Abfrage(ErsetzeAlle(SQLStrings::Vorlage("orders", umg.shop.typ, umg.shop.prefix),
                                          ":status", std::to_string(paar.von)));
    } catch (const DatenbankFehler&) {
        return;
    }
    if (!utf8.HatSpalte("orders_id")) return;
    for (std::size_t u = 0; u < utf8.Anzahl(); ++u) {
        const auto it = verdaechtig.find(utf8.Text(u, "orders_id"));
        if (it == verdaechtig.end()) continue;
        std::string felder;
        for (const std::string& s : spalten) {
            if (!utf8.HatSpalte(s) || d.auftraege.Text(it->second, s).find('?') == std::string::npos)
                continue;
            const std::string text = utf8.Text(u, s);
            const auto fragezeichen = [](std::string_view t) { return std::count(t.begin(), t.end(), '?'); };
            if (fragezeichen(Utf8NachCp1252(text)) > fragezeichen(text))
                felder += (felder.empty() ? "" : ", ") + s;
        }
        if (!felder.empty()) {
            umg.log.Warnung("Bestellung Nr." + it->first +
                            " : Zeichen, die KOLMA nicht darstellen kann, in " + felder +
                            " werden als \"?\" übertragen");
        }
        verdaechtig.erase(it);
    }
}

}  // namespace

namespace {

// Orders per statement of the state moves: far below the server's packet limit.
constexpr std::size_t kAuftraegeJeStapel = 2000;
// Lost connections one state move survives; the next loss ends it.
constexpr int kVerlusteJeStatuswechsel = 3;

// The orders of a batch in the "to" state without a history row of it since the
// pass read its orders (`seit`, the server's time then) get one: after a lost
// connection, after a partly failed move, and when someone else moved some of
// them meanwhile. Another run that moved an order wrote its own row, so the
// order gets none from this run.
std::string FehlendeHistorie(const Umgebung& umg, const std::string& liste, const Statuspaar& paar,
                             const std::string& seit) {
    const std::string nach = std::to_string(paar.nach);
    const std::string historie = umg.Tabelle("orders_status_history");
    return "INSERT INTO " + historie +
           " (orders_id, orders_status_id, date_added, customer_notified) SELECT o.orders_id, " + nach +
           ", now(), 1 FROM " + umg.Tabelle("orders") + " o WHERE o.orders_id IN (" + liste +
           ") AND o.orders_status=" + nach + " AND NOT EXISTS (SELECT 1 FROM " + historie +
           " h WHERE h.orders_id=o.orders_id AND h.orders_status_id=" + nach + " AND h.date_added >= '" +
           EscapeSql(seit) + "')";
}

std::string Verschiebe(const Umgebung& umg, const std::string& liste, const Statuspaar& paar) {
    return "UPDATE " + umg.Tabelle("orders") + " SET orders_status=" + std::to_string(paar.nach) +
           " WHERE orders_id IN (" + liste + ") AND orders_status=" + std::to_string(paar.von);
}

// One batch of orders in one round trip: the guarded UPDATE, then the history
// rows of all of them when it moved every one (ROW_COUNT() of the UPDATE), so
// nothing else can have moved one of them. Returns how many this run moved.
// When it moved fewer, a second round trip adds the rows of those it moved;
// after a lost connection the batch goes again over the new one. Both in the
// form that finds what already ran. Throws the failure it cannot get past.
std::size_t VerschiebeStapel(Umgebung& umg, const std::vector<long long>& ids, const Statuspaar& paar,
                             const std::string& seit, const std::string& dateien, int& verluste) {
    const std::string liste = VerbindeIds(ids, ",");
    const std::string nach = std::to_string(paar.nach);
    bool nachVerlust = false;           // the form that finds what already ran
    std::optional<std::size_t> bewegt;  // known from the UPDATE's answer
    while (true) {
        std::string sql = Verschiebe(umg, liste, paar) + ";";
        if (!nachVerlust) {
            sql += "INSERT INTO " + umg.Tabelle("orders_status_history") +
                   " (orders_id, orders_status_id, date_added, customer_notified) SELECT orders_id, " + nach +
                   ", now(), 1 FROM " + umg.Tabelle("orders") + " WHERE orders_id IN (" + liste +
                   ") AND ROW_COUNT()=" + std::to_string(ids.size());
        } else {
            // without the UPDATE's answer, moved is what stands in the "to" state now
            sql += FehlendeHistorie(umg, liste, paar, seit) + ";SELECT COUNT(*) AS n FROM " +
                   umg.Tabelle("orders") + " WHERE orders_id IN (" + liste + ") AND orders_status=" + nach;
        }
        std::optional<DatenbankFehler> fehler;
        std::vector<Stapelergebnis> gelaufen;
        if (umg.db.Verbunden()) {
            umg.db.AusfuehrenStapel(sql, fehler, gelaufen);
        } else {
            fehler.emplace("Keine Verbindung zum MySQL-Server", 0, true);
        }
        if (!nachVerlust && !gelaufen.empty()) bewegt = gelaufen[0].betroffen;
        if (!fehler) {
            if (nachVerlust)
                return bewegt.value_or(static_cast<std::size_t>(gelaufen[2].Zeilen().Zahl(0, "n")));
            if (*bewegt == ids.size() || *bewegt == 0) return *bewegt;
            nachVerlust = true;
            continue;
        }
        if (fehler->VerbindungVerloren() && ++verluste <= kVerlusteJeStatuswechsel) {
            bool wieder = false;
            try {
                wieder = umg.db.BehandleVerlust(Verlustursache::Execute) != Wiederholmodus::Ausloesen &&
                         umg.db.Verbunden();
            } catch (const DatenbankFehler& f) {
                fehler = f;
            }
            if (wieder) {
                nachVerlust = true;
                continue;
            }
        }
        if (gelaufen.empty()) {
            umg.log.Fehler("Der Auftragsstatus konnte nicht gesetzt werden. Die Aufträge in " + dateien +
                           ", die noch im Status " + std::to_string(paar.von) +
                           " stehen, werden beim nächsten Download noch einmal übertragen.");
        }
        // A table without transactions keeps the rows changed before the failure:
        // the orders moved get their history rows where the server still takes them.
        if (!fehler->VerbindungVerloren()) {
            try {
                umg.db.Ausfuehren(FehlendeHistorie(umg, liste, paar, seit));
            } catch (const DatenbankFehler&) {
                // the failure thrown below is the one to report
            }
        }
        throw *fehler;
    }
}

}  // namespace

// The orders go in batches, each moved by one guarded UPDATE with its history
// rows in the same round trip; every order this run moved gets exactly one
// history row, also when the connection was lost meanwhile. A failure ends
// the moves and is thrown; one of a state move is logged naming the import
// files (`dateien`) whose orders not yet moved will come again.
std::size_t SetzeAuftragsstatus(Umgebung& umg, const std::vector<long long>& ids, const Statuspaar& paar,
                                const std::string& dateien, const std::string& seit) {
    umg.log.Info("Update Bestellstatus");
    std::size_t verschoben = 0;
    int verluste = 0;
    for (std::size_t ab = 0; ab < ids.size(); ab += kAuftraegeJeStapel) {
        const std::vector<long long> stapel(
            ids.begin() + static_cast<std::ptrdiff_t>(ab),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ab + kAuftraegeJeStapel, ids.size())));
        verschoben += VerschiebeStapel(umg, stapel, paar, seit, dateien, verluste);
    }
    umg.log.Info("Update Bestellhistorie");
    return verschoben;
}

namespace {

// The import files of the run with what `import` holds. Before the run's
// first write, files of this run name that KOLMA has not read are kept in
// WEBIMP/Gesichert (with the log of their run) and named in a warning.
void SchreibeImportdateien(Umgebung& umg, Auftragsimport& import) {
    umg.PruefeSperre();
    if (!import.Geschrieben()) {
        const std::string lauf = umg.log.Laufname();
        const std::string namen = Importdateinamen(umg);
        if (const auto g = SichereUngeleseneImportdateien(umg.importOrdner, lauf, JetztLokal())) {
            umg.log.Warnung(
                "Die Importdateien " + namen + " waren von KOLMA noch nicht eingelesen. Sie wurden " +
                (g->mitLog ? "mit dem Log ihres Laufs " : "") + "nach " + g->ziel + " verschoben.");
        }
    }
    import.Schreibe(umg.importOrdner, umg.log.Laufname());
}

}  // namespace

bool Importlauf(Umgebung& umg, const Statuspaar& paar, Auftragsimport& import, AbwAdrTable& abwAdrTable) {
    umg.log.Info("Importiere Aufträge mit Status " + std::to_string(paar.von) + " in Status " +
                 std::to_string(paar.nach));
    if (!IstStatus(paar.von) || !IstStatus(paar.nach)) {
        umg.log.Fehler("Ein Auftragsstatus muss zwischen 0 und 255 liegen. Die Aufträge mit Status " +
                       std::to_string(paar.von) + " werden nicht importiert.");
        return false;
    }
    const IniDatei ini = umg.Einstellungen();
    const Auftragseinstellungen einst = LeseAuftragseinstellungen(ini, umg.shop.typ);
    const std::string kennung = ini.Lese(S::kKennung);
    const bool mitVersand = einst.versandImportieren && !einst.versand.artikel.empty();

    umg.log.Info("Öffne Tabellen für Auftragsimport");
    Passdaten d;
    try {
        d = LesePass(umg, paar, mitVersand);
    } catch (const DatenbankFehler& f) {
        // the orders stay where they are: the next download takes them
        umg.log.Fehler("Fehler beim öffnen der Datenbank");
        umg.log.Zeile("    Meldung : " + std::string(f.what()));
        return false;
    }
    umg.log.Info("Tabellen erfolgreich geöffnet");
    // Without orders the pass has nothing to ship: a failing shipping query does not matter then.
    if (d.ids.empty()) return true;

    if (mitVersand && !d.versandGelesen) {
        if (d.versandFehler) throw *d.versandFehler;
        d.versand =
            LeseDetails(umg.db, SQLStrings::Vorlage("orders_total", umg.shop.typ, umg.shop.prefix), d.ids);
    }
    WarneVorVerlorenenZeichen(umg, d, paar);
    std::vector<AbwAdresse> abweichend = NimmAuftraege(umg, d, einst, mitVersand, kennung, import);

    // The lines are on disk before any order leaves its state.
    umg.log.Info("Speicher POS und ADR - Dateien");
    SchreibeImportdateien(umg, import);
    umg.PruefeSperre();
    const std::size_t verschoben = SetzeAuftragsstatus(umg, d.ids, paar, Importdateinamen(umg), d.seit);
    if (verschoben < d.ids.size()) {
        umg.log.Warnung(std::to_string(d.ids.size() - verschoben) + " von " + std::to_string(d.ids.size()) +
                        " Aufträgen hatten den Status " + std::to_string(paar.von) +
                        " nicht mehr und wurden von diesem Lauf nicht verschoben.");
    }
    for (auto& adresse : abweichend) abwAdrTable.Fuege(std::move(adresse));
    return true;
}

Schrittausgang DownloadAuftragAction(Umgebung& umg, AbwAdrTable& abwAdrTable) {
    const IniDatei ini = umg.Einstellungen();
    for (const std::string& name : EntferneAlteSicherungen(
             umg.importOrdner, ini.Lese(Schluessel::Setup::kImportSicherungTage), JetztLokal())) {
        umg.log.Info("Alte gesicherte Importdatei entfernt : " + name);
    }
    if (ini.Lese(Schluessel::Sicherung::kAuftrag)) {
        SichereDatenbank(umg, "AExp", ini.Lese(Schluessel::Sicherung::kAuftragTabellen));
    }
    FuehreScriptAus(umg, ini.Lese(Schluessel::Sql::kVorImport), "vor Import ");
    umg.log.Info("Beginne Auftrags-Download");
    const auto start = std::chrono::steady_clock::now();

    Auftragsimport import;
    bool alleGelesen = true;
    for (const Statuspaar& paar : LeseStatuspaare(ini)) {
        // Between two passes: each pass has written its import files and moved
        // its orders, so a stop never leaves orders moved that are in no file.
        umg.PruefeAbbruch();
        if (!Importlauf(umg, paar, import, abwAdrTable)) alleGelesen = false;
    }

    if (!abwAdrTable.Leer()) {
        // The label dialog, shown modally (in silent runs too); without a person it is closed
        // and the rows wait in abwAdrTable for the main window's "Adressen".
        DruckeAdrAction(umg, abwAdrTable);
    }

    // A pass that could not read its orders leaves the files as they are,
    // unless another pass of this run has written them already.
    if (alleGelesen || import.Geschrieben()) {
        umg.log.Info("Speicher POS und ADR - Dateien");
        SchreibeImportdateien(umg, import);
    }
    const std::string zeit = Dauer(std::chrono::steady_clock::now() - start);
    umg.log.Info(alleGelesen ? "Bestellungsimport abgeschlossen - Zeit : " + zeit
                             : "Bestellungsimport unvollständig - Zeit : " + zeit);
    umg.log.Info("");
    FuehreScriptAus(umg, ini.Lese(Schluessel::Sql::kNachImport), "nach Import ");
    return alleGelesen ? Schrittausgang::Fertig : Schrittausgang::Fehler;
}

}  // namespace kolma
