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

// "1,2,3" per group of at most kIdsProAnweisung numbers.
std::vector<std::string> IdListen(const std::vector<long long>& ids) {
    std::vector<std::string> listen;
    for (std::size_t a = 0; a < ids.size(); a += kIdsProAnweisung) {
        const auto anfang = ids.begin() + static_cast<std::ptrdiff_t>(a);
        const auto n = static_cast<std::ptrdiff_t>(std::min(kIdsProAnweisung, ids.size() - a));
        listen.push_back(VerbindeIds(IdListe(anfang, anfang + n), ","));
    }
    return listen;
}

// The rows of a detail template (positions, shipping rows) that belong to the
// given orders, fetched for the whole pass at once. Without orders the query
// still runs, so a missing table shows at the same place as with orders.
Ergebnis LeseDetails(MyCon& db, const std::string& vorlage, const std::vector<long long>& ids) {
    if (Trimme(vorlage).empty()) throw DatenbankFehler("Die SQL-Vorlage ist leer", 0, false);
    const std::string abfrage = "SELECT * FROM (\r\n" + vorlage + ") AS d WHERE ";
    if (ids.empty()) return db.Abfrage(abfrage + "1 = 0");
    Ergebnis alle;
    for (const std::string& liste : IdListen(ids)) {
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

// Every order of the pass leaves its "from" state for the "to" state and gets
// one history row; all statements in one round trip.
void SetzeStatus(Umgebung& umg, const std::vector<long long>& ids, long long nach) {
    const std::string status = std::to_string(nach);
    std::string sql;
    std::size_t updates = 0;
    for (const std::string& liste : IdListen(ids)) {
        sql += "UPDATE " + umg.Tabelle("orders") + " SET orders_status=" + status + " WHERE orders_id IN (" +
               liste + ");";
        ++updates;
    }
    const std::string kopf = "INSERT INTO " + umg.Tabelle("orders_status_history") +
                             " (orders_id, orders_status_id, date_added, customer_notified) VALUES ";
    std::string werte;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!werte.empty()) werte += ", ";
        werte += "(" + std::to_string(ids[i]) + ", " + status + ", now(), 1)";
        if ((i + 1) % kIdsProAnweisung == 0 || i + 1 == ids.size()) {
            sql += kopf + werte + ";";
            werte.clear();
        }
    }
    sql.pop_back();
    umg.log.Info("Update Bestellstatus");
    std::optional<DatenbankFehler> fehler;
    const auto gelaufen = Stapel(umg.db, sql, Verlustursache::Execute, fehler);
    if (fehler && gelaufen.size() < updates) throw *fehler;
    umg.log.Info("Update Bestellhistorie");
    if (fehler) throw *fehler;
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

void Importlauf(Umgebung& umg, const Statuspaar& paar, Auftragsimport& import, AbwAdrTable& abwAdrTable) {
    umg.log.Info("Importiere Aufträge mit Status " + std::to_string(paar.von) + " in Status " +
                 std::to_string(paar.nach));
    if (!IstStatus(paar.von) || !IstStatus(paar.nach)) {
        umg.log.Fehler("Ein Auftragsstatus muss zwischen 0 und 255 liegen. Die Aufträge mit Status " +
                       std::to_string(paar.von) + " werden nicht importiert.");
        return;
    }
    const IniDatei ini = umg.Einstellungen();
    const Auftragseinstellungen einst = LeseAuftragseinstellungen(ini, umg.shop.typ);
    const std::string kennung = ini.Lese(S::kKennung);
    const bool mitVersand = einst.versandImportieren && !einst.versand.artikel.empty();

    umg.log.Info("Öffne Tabellen für Auftragsimport");
    Ergebnis auftraege;
    Ergebnis positionen;
    Ergebnis versand;
    std::vector<long long> ids;
    bool versandGelesen = false;
    std::optional<DatenbankFehler> versandFehler;
    try {
        const std::string vorlage = SQLStrings::Vorlage("orders", umg.shop.typ, umg.shop.prefix);
        if (Trimme(vorlage).empty()) throw DatenbankFehler("Die SQL-Vorlage ist leer", 0, false);
        const std::string auswahl = "SELECT orders_id FROM " + umg.Tabelle("orders") +
                                    " WHERE orders_status=" + std::to_string(paar.von);
        std::string sql = ErsetzeAlle(vorlage, ":status", std::to_string(paar.von)) + ";\r\n" +
                          Details(SQLStrings::Vorlage("pos", umg.shop.typ, umg.shop.prefix), auswahl);
        bool versandImStapel = false;
        if (mitVersand) {
            try {
                sql += ";\r\n" +
                       Details(SQLStrings::Vorlage("orders_total", umg.shop.typ, umg.shop.prefix), auswahl);
                versandImStapel = true;
            } catch (const DatenbankFehler& f) {
                versandFehler = f;
            }
        }
        sql += ";\r\n" + auswahl;
        std::optional<DatenbankFehler> fehler;
        auto ergebnisse = Stapel(umg.db, sql, Verlustursache::Open, fehler);
        if (ergebnisse.size() < 2)
            throw fehler.value_or(DatenbankFehler("Keine Antwort auf die Abfrage", 0, false));
        auftraege = std::move(ergebnisse[0].zeilen).value_or(Ergebnis{});
        ids = Bestellnummern(auftraege);
        positionen = std::move(ergebnisse[1].zeilen).value_or(Ergebnis{});
        std::size_t pruefung = 2;
        if (versandImStapel) {
            if (ergebnisse.size() > pruefung) {
                versand = std::move(ergebnisse[pruefung].zeilen).value_or(Ergebnis{});
                versandGelesen = true;
            } else {
                versandFehler = fehler;
            }
            ++pruefung;
        }
        const bool gleich = ergebnisse.size() > pruefung && ergebnisse[pruefung].zeilen &&
                            Sortiert(Bestellnummern(*ergebnisse[pruefung].zeilen)) == Sortiert(ids);
        if (!gleich) {
            // an order changed its state between the queries: details of exactly the orders read
            positionen = LeseDetails(umg.db, SQLStrings::Vorlage("pos", umg.shop.typ, umg.shop.prefix), ids);
            versandGelesen = false;
        }
    } catch (const DatenbankFehler&) {
        umg.log.Info("Fehler beim öffnen der Datenbank");
        return;
    }
    umg.log.Info("Tabellen erfolgreich geöffnet");

    if (mitVersand && !versandGelesen) {
        if (versandFehler) throw *versandFehler;
        versand =
            LeseDetails(umg.db, SQLStrings::Vorlage("orders_total", umg.shop.typ, umg.shop.prefix), ids);
    }
    const auto positionenJe = NachBestellung(positionen);
    const auto versandJe = mitVersand ? NachBestellung(versand) : decltype(positionenJe){};

    std::vector<AbwAdresse> abweichend;
    for (std::size_t a = 0; a < auftraege.Anzahl(); ++a) {
        const std::string nummer = auftraege.Text(a, "orders_id");
        umg.log.Info("Bestellung Nr." + nummer + " wird importiert");
        import.NimmAdresse(KundendatenAus(auftraege, a), kennung);
        for (const std::size_t p : Zeilen(positionenJe, ids[a])) {
            const Position position = PositionAus(auftraege, a, positionen, p);
            if (PreisOhneMenge(position, einst.preise)) {
                umg.log.Warnung("Bestellung Nr." + nummer + " : Position " + position.artikelnummer +
                                " mit Menge 0 - Einzelpreis 0.0000 übernommen");
            }
            import.NimmPosition(position, einst.preise);
        }
        if (mitVersand) {
            const auto& zeilen = Zeilen(versandJe, ids[a]);
            umg.log.Info(std::to_string(zeilen.size()) + " Versandkosten importiert");
            for (const std::size_t v : zeilen) {
                import.NimmVersandkosten(auftraege.Text(a, "customers_id"), nummer, versand.Text(v, "value"),
                                         einst.versand);
            }
        }
        if (WeichtAb(auftraege, a, Adressart::Lieferung, umg.shop.typ, einst.landPruefen)) {
            abweichend.push_back(AbweichendeAdresse(auftraege, a, Adressart::Lieferung));
        }
        if (WeichtAb(auftraege, a, Adressart::Rechnung, umg.shop.typ, einst.landPruefen)) {
            abweichend.push_back(AbweichendeAdresse(auftraege, a, Adressart::Rechnung));
        }
    }
    if (ids.empty()) return;

    // The lines are on disk before any order leaves its state.
    umg.log.Info("Speicher POS und ADR - Dateien");
    import.Schreibe(umg.importOrdner, umg.log.Laufname());
    SetzeStatus(umg, ids, paar.nach);
    for (auto& adresse : abweichend) abwAdrTable.Fuege(std::move(adresse));
}

Schrittausgang DownloadAuftragAction(Umgebung& umg, AbwAdrTable& abwAdrTable) {
    const IniDatei ini = umg.Einstellungen();
    if (ini.Lese(Schluessel::Sicherung::kAuftrag)) {
        SichereDatenbank(umg, "AExp", ini.Lese(Schluessel::Sicherung::kAuftragTabellen));
    }
    FuehreScriptAus(umg, ini.Lese(Schluessel::Sql::kVorImport), "vor Import ");
    umg.log.Info("Beginne Auftrags-Download");
    const auto start = std::chrono::steady_clock::now();

    Auftragsimport import;
    for (const Statuspaar& paar : LeseStatuspaare(ini)) Importlauf(umg, paar, import, abwAdrTable);

    if (!abwAdrTable.Leer()) {
        // The label dialog, shown modally (in silent runs too); without a person it is closed
        // and the rows wait in abwAdrTable for the main window's "Adressen".
        DruckeAdrAction(umg, abwAdrTable);
    }

    umg.log.Info("Speicher POS und ADR - Dateien");
    import.Schreibe(umg.importOrdner, umg.log.Laufname());
    umg.log.Info("Bestellungsimport abgeschlossen - Zeit : " +
                 Dauer(std::chrono::steady_clock::now() - start));
    umg.log.Info("");
    FuehreScriptAus(umg, ini.Lese(Schluessel::Sql::kNachImport), "nach Import ");
    return Schrittausgang::Fertig;
}

}  // namespace kolma
