#pragma once
// A shop database of one of the fixture schemas (optionally with a table
// prefix) and a run environment connected to it, for the tests of inactive
// articles, empty categories, the deletions and the reset.

#include <string>
#include <vector>

#include "tests/fixtures/Testdaten.h"
#include "tests/support/DbTesthilfe.h"

namespace kolma::test {

struct PflegeShop {
    // `fixture`: another schema of the same shop type (osc234.sql, modified.sql).
    explicit PflegeShop(Shoptyp art, const std::string& prefix = "", const char* fixture = nullptr)
        : art(art), prefix(prefix) {
        const auto schema = LeseDatei(FixturePfad(fixture                      ? fixture
                                                  : art == Shoptyp::OsCommerce ? "osc.sql"
                                                                               : "xtc.sql"));
        tdb.Con().Ausfuehren(prefix.empty() ? *schema : MitPrefix(*schema, prefix));
        lauf.SchreibeVerbindung(tdb.Daten(), prefix);
        lauf.Ini().SchreibeInt("Verbindung", "Webshop", Nummer(Typ()));
        lauf.LadeProfil();
        lauf.db.SetzeDaten(tdb.Daten());
        lauf.db.Verbinde();
        gelesen = lauf.LogZeilen().size();
    }

    Shoptyp Typ() const { return art; }
    std::string T(const std::string& tabelle) const { return prefix + tabelle; }

    // Statements of the builders of Testdaten.h or written by hand (one a line).
    void Lade(const std::string& sql) { tdb.Con().Ausfuehren(prefix.empty() ? sql : MitPrefix(sql, prefix)); }

    // The first column of every row as numbers, e.g. Ids("SELECT products_id FROM " + T("products")).
    std::vector<long long> Ids(const std::string& sql) {
        const Ergebnis e = tdb.Con().Abfrage(sql + " ORDER BY 1");
        std::vector<long long> ids;
        for (std::size_t i = 0; i < e.Anzahl(); ++i)
            ids.push_back(e.zeilen[i][0] ? std::stoll(*e.zeilen[i][0]) : 0);
        return ids;
    }
    long long Anzahl(const std::string& tabelle) {
        return tdb.Con().Abfrage("SELECT COUNT(*) AS n FROM " + T(tabelle)).Zahl(0, "n");
    }

    // Log lines written since the last call (or since the connection was made).
    std::vector<std::string> NeueZeilen() {
        const auto alle = lauf.LogZeilen();
        std::vector<std::string> neu(alle.begin() + static_cast<long>(std::min(gelesen, alle.size())),
                                     alle.end());
        gelesen = alle.size();
        return neu;
    }

    Shoptyp art;
    std::string prefix;
    TestDatenbank tdb;
    DbLauf lauf;
    std::size_t gelesen = 0;
};

inline std::string ShopName(Shoptyp art) {
    return art == Shoptyp::OsCommerce ? "Osc" : "Xtc";
}

}  // namespace kolma::test
