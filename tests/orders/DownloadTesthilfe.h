#pragma once
// A run of the order or customer download against a private shop database:
// the run environment of the database tests plus the shop, its import folder
// WEBIMP and the run name "ae_1".

#include <ostream>
#include <string>
#include <vector>

#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/DbTesthilfe.h"

namespace kolma::test {

struct Shop {
    Shoptyp art;
    const char* fixture;
    int typ;
    Shopschema schema;
};
inline const Shop kOsc{Shoptyp::OsCommerce, "osc", 1, Shopschema::OsCommerce};
inline const Shop kXtc{Shoptyp::XtCommerce, "xtc", 2, Shopschema::XtCommerce};
// The newer shops of the same types: osCommerce 2.3.4 (utf8 tables) and modified eCommerce (utf8mb4).
inline const Shop kOsc234{Shoptyp::OsCommerce, "osc234", 1, Shopschema::OsCommerce234};
inline const Shop kModified{Shoptyp::XtCommerce, "modified", 2, Shopschema::Modified};
inline void PrintTo(const Shop& s, std::ostream* os) {
    *os << s.fixture;
}

struct DownloadLauf : DbLauf {
    explicit DownloadLauf(const Shop& s, const std::string& prefix = "")
        : shop(s), tdb(prefix.empty() ? s.fixture : "") {
        if (!prefix.empty()) {
            const auto schema = LeseDatei(FixturePfad(std::string(s.fixture) + ".sql"));
            tdb.Con().Ausfuehren(MitPrefix(*schema, prefix));
        }
        SchreibeVerbindung(tdb.Daten(), prefix);
        Ini().SchreibeInt("Verbindung", "Webshop", s.typ);
        LadeProfil();
        umg.importOrdner = ordner.Pfad() / "WEBIMP";
        fs::create_directories(umg.importOrdner);
        log.SetzeLaufname("ae_1");
        // The backup has tests of its own; here it would only take time.
        Ini().SchreibeBool("Sicherung", "Auftrag", false);
        Oeffne();
    }

    void Lade(const std::string& sql) { tdb.Con().Ausfuehren(sql); }
    // KOLMA has read the import files of the run (a download keeps unread ones aside).
    void KolmaLiestEin() const {
        for (const char* endung : {".ADR", ".BES"})
            fs::remove(umg.importOrdner / (std::string("ae_1") + endung));
    }
    void LadeAuftrag(const Auftrag& a) { Lade(AuftragSql(shop.schema, a)); }
    void LadeKunde(const Kunde& k) { Lade(KundeSql(shop.schema, k)); }

    std::string Datei(const std::string& endung) const {
        return LeseDatei(umg.importOrdner / ("ae_1" + endung)).value_or("<fehlt>");
    }
    long long Status(int auftrag) {
        return tdb.Con()
            .Abfrage("SELECT orders_status FROM orders WHERE orders_id=" + std::to_string(auftrag))
            .Zahl(0, "orders_status");
    }
    // "orders_status_id/customer_notified" of the history rows of an order, oldest first.
    std::vector<std::string> Historie(int auftrag) {
        const Ergebnis e = tdb.Con().Abfrage(
            "SELECT orders_status_id, customer_notified FROM orders_status_history WHERE orders_id=" +
            std::to_string(auftrag) + " ORDER BY orders_status_history_id");
        std::vector<std::string> h;
        for (std::size_t i = 0; i < e.Anzahl(); ++i) {
            h.push_back(e.Text(i, "orders_status_id") + "/" + e.Text(i, "customer_notified"));
        }
        return h;
    }
    // The log lines without their marker and time ("Bestellung Nr.1 wird importiert").
    std::vector<std::string> Meldungen() const {
        std::vector<std::string> m;
        for (const auto& z : LogZeilen()) {
            const auto trenner = z.find(" : ");
            m.push_back(BeginntMit(z, ":") && trenner != std::string::npos ? z.substr(trenner + 3) : z);
        }
        return m;
    }

    Shop shop;
    TestDatenbank tdb;
};

inline Position Pos(const std::string& nummer, int menge, double endpreis, double steuer = 19) {
    Position p;
    p.artikelnummer = nummer;
    p.menge = menge;
    p.preis = endpreis;
    p.endpreis = endpreis;
    p.steuer = steuer;
    return p;
}

}  // namespace kolma::test
