/*
 * Holds the inactive-article list: products with status 3 that have a description in the given
 * language, minus those the current run delivered, read over the environment's connection. Every
 * button method first makes sure of the connection, then runs its statement, then calls LeseNeu.
 * So after each action zeilen_ shows what the server holds. Row indices from the window refer to
 * zeilen_ as the last read left it.
 */
#include "upload/ArtikelListe.h"

#include <cstdio>

#include "core/Text.h"
#include "upload/Inaktiv.h"

namespace kolma {

// The list is read during construction, so a failing connection or query makes the constructor
// throw.
ArtikelListe::ArtikelListe(Umgebung& umg, long long sprache) : umg_(umg), sprache_(sprache) {
    LeseNeu();
}

std::string ArtikelListe::Abfrage(const Umgebung& umg, long long sprache) {
    const std::string p = umg.Tabelle("products");
    const std::string d = umg.Tabelle("products_description");
    // Although the join is LEFT, the language condition drops products without a description row,
    // since their language_id is NULL.
    return "SELECT\r\n"
           "  " +
           p +
           ".products_id,\r\n"
           "  " +
           p +
           ".products_model,\r\n"
           "  " +
           d +
           ".products_name,\r\n"
           "  " +
           p +
           ".products_quantity,\r\n"
           "  " +
           p +
           ".products_price,\r\n"
           "  " +
           p +
           ".products_status,\r\n"
           "  " +
           d +
           ".language_id\r\n"
           "FROM\r\n"
           "  " +
           p + " LEFT JOIN " + d + " ON " + d + ".products_id = " + p +
           ".products_id\r\n"
           "WHERE \r\n"
           "  (products_status=3) AND (language_id=" +
           std::to_string(sprache) + ")\r\n";
}

void ArtikelListe::SichereVerbindung() {
    MyCon& con = umg_.db;
    if (!con.Verbunden()) con.Verbinde();
    try {
        // "DO 1" returns no result and serves as a ping; any database error other than a lost
        // connection propagates to the caller.
        con.Ausfuehren("DO 1", Verlustursache::ServiceQuery);
    } catch (const DatenbankFehler& e) {
        // a lost connection that the loss handling did not bring back
        if (!e.VerbindungVerloren()) throw;
    }
    if (!con.Verbunden()) con.Verbinde();
    umg_.person.Arbeite();
}

void ArtikelListe::LeseNeu() {
    SichereVerbindung();
    const Ergebnis e = umg_.db.Abfrage(Abfrage(umg_, sprache_));
    std::vector<InaktiverArtikel> zeilen;
    zeilen.reserve(e.Anzahl());
    for (std::size_t i = 0; i < e.Anzahl(); ++i) {
        InaktiverArtikel a;
        a.id = e.Zahl(i, "products_id");
        // still delivered by this run's file, whatever left it at 3: not for deletion
        if (umg_.gelieferteArtikel.count(a.id)) continue;
        a.nummer = e.Text(i, "products_model");
        a.name = e.Text(i, "products_name");
        a.bestand = e.Zahl(i, "products_quantity");
        // A price text that cannot be read becomes 0.0 instead of failing the row.
        a.preis = LeseDezimal(e.Text(i, "products_price")).value_or(0.0);
        zeilen.push_back(std::move(a));
    }
    // The old list is replaced only once all rows have been read, so an exception in the loop
    // leaves it unchanged.
    zeilen_ = std::move(zeilen);
}

IdListe ArtikelListe::GewaehlteIds(const std::vector<std::size_t>& markiert,
                                   std::optional<std::size_t> aktuell) const {
    IdListe ids;
    // Out-of-range indices are skipped. Example: markiert {0,2} over three rows yields the id of
    // row 2, then that of row 0.
    for (auto it = markiert.rbegin(); it != markiert.rend(); ++it) {
        if (*it < zeilen_.size()) ids.push_back(zeilen_[*it].id);
    }
    // The current row counts only when nothing is checked; checked rows that are all out of range
    // give an empty list.
    if (ids.empty() && markiert.empty() && aktuell && *aktuell < zeilen_.size())
        ids.push_back(zeilen_[*aktuell].id);
    return ids;
}

void ArtikelListe::Aktiviere(const IdListe& ids) {
    if (!ids.empty()) {
        SichereVerbindung();
        umg_.PruefeSperre();
        umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") +
                           " SET products_status=1 WHERE products_id IN (" + VerbindeIds(ids, ",") + ")");
    }
    // The list is re-read even when no ids were given.
    LeseNeu();
}

void ArtikelListe::AktiviereAlle() {
    SichereVerbindung();
    umg_.PruefeSperre();
    umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") +
                       " SET products_status=1 WHERE products_status=3");
    LeseNeu();
}

void ArtikelListe::Loesche(const IdListe& ids) {
    if (!ids.empty()) {
        SichereVerbindung();
        LoescheArtikelListe(umg_, ids, ",");
    }
    LeseNeu();
}

void ArtikelListe::LoescheAlle() {
    IdListe alle;
    alle.reserve(zeilen_.size());
    // Unlike AktiviereAlle, only the ids currently shown are deleted.
    for (const auto& a : zeilen_) alle.push_back(a.id);
    if (!alle.empty()) {
        SichereVerbindung();
        LoescheArtikelListe(umg_, alle, ", ");
    }
    LeseNeu();
}

std::optional<std::size_t> ArtikelListe::ZielZeile(std::size_t gemerkt, std::size_t anzahl) {
    if (anzahl == 0) return std::nullopt;
    // Example: gemerkt 5 with 3 rows gives row 2; 0 rows give none.
    return gemerkt < anzahl ? gemerkt : anzahl - 1;
}

std::string ArtikelListe::PreisText(double preis) {
    char puffer[64];
    // Example: 12.5 prints as "12.50" and becomes "12,50".
    std::snprintf(puffer, sizeof puffer, "%.2f", preis);
    return ErsetzeAlle(puffer, ".", ",");
}

}  // namespace kolma
