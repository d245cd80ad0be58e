/*
 * Converts price columns into integers of ten-thousandths and back to SQL text, chooses the column
 * that becomes products_price, and builds the xt:Commerce customer-group price rows. Preisvorgaben
 * comes from LeseKundenpreise and KundengruppenAus. BaueArtikelpreise turns each transfer row into
 * Artikelpreise, Preisbloecke::Fuege collects them, and Schreibe flushes a block as a DELETE plus
 * INSERTs per group. The caller has to call Schreibe once more after the last article, or the open
 * block is never written.
 */
#include "upload/Preise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Datenbankhilfen.h"
#include "core/IdListe.h"
#include "core/SqlText.h"
#include "core/Text.h"
#include "upload/Artikelwerte.h"
#include "upload/Transferdatei.h"
#include "upload/UploadScript.h"

namespace kolma {

Spalte WaehlePreisspalte(long long stufe, bool staffelpreise, int spalten, TransferLog& log) {
    if (stufe < 1 || stufe > 5) {
        log.Warnung("Ungültige Standardpreisstufe " + std::to_string(stufe) +
                    ". Es wird Preisstufe 1 verwendet");
        stufe = 1;
    }
    if (stufe == 1 || staffelpreise) return Spalte::Netto;
    if (spalten > 15)
        return static_cast<Spalte>(static_cast<int>(Spalte::Netto2) + static_cast<int>(stufe) - 2);
    log.Fehler("Diese KOLMA-Version unterstützt nicht den Export von mehreren Preisstufen !");
    log.Zeile("Es wird Preisstufe 1 verwendet");
    return Spalte::Netto;
}

long long PreisWert(std::string_view text) {
    const double wert = LeseZahl(text);
    // Limiting the value to 9e14 keeps wert * 10000 (at most 9e18) inside the range of long long.
    if (!std::isfinite(wert) || std::fabs(wert) > 9e14)
        throw ArtikelFehler("Ungültiger Preis " + std::string(text));
    // Rounds to four decimals: "12.5" gives 125000, and "12.34567" gives 123457.
    return std::llround(wert * 10000.0);
}

std::string PreisText(long long z) {
    // The sign is handled apart from the digits because 50 / 10000 is 0 and would lose it: -50
    // becomes "-0.0050", and -15000 becomes "-1.5000".
    const long long betrag = std::llabs(z);
    std::string nachkomma = std::to_string(betrag % 10000);
    // Pads the decimals to four digits: 50 becomes "0050".
    nachkomma.insert(0, 4 - nachkomma.size(), '0');
    return (z < 0 ? "-" : "") + std::to_string(betrag / 10000) + "." + nachkomma;
}

std::vector<Kundenpreis> LeseKundenpreise(const IniDatei& ini, TransferLog& log) {
    std::vector<Kundenpreis> tabelle;
    for (const auto& [schluessel, wert] : ini.LeseSektion("Kundenpreise")) {
        const auto gruppe = LeseGanzzahl(schluessel);
        if (!gruppe) throw ZahlFehler("'" + schluessel + "' ist kein gültiger Integerwert");
        // A value that is not an integer counts as level 0, which is valid and so gives no
        // warning.
        const long long stufe = LeseGanzzahl(wert).value_or(0);
        if (stufe < 0 || stufe > 5) {
            log.Warnung("Kundengruppe " + std::to_string(*gruppe) + " : Preisgruppe " + Trimme(wert) +
                        " ist ungültig. Für diese Kundengruppe werden keine Preise übertragen");
        }
        // Out-of-range entries are still kept; GruppenMitPreisen and BaueArtikelpreise skip them
        // later.
        tabelle.push_back(Kundenpreis{*gruppe, stufe});
    }
    return tabelle;
}

std::string KundengruppenSql(const Umgebung& umg) {
    const std::string sprache =
        umg.sprachen.empty() ? std::string() : std::to_string(umg.sprachen.front().id);
    return ListeSql(umg.Tabelle("customers_status"), "customers_status_id", "customers_status_id",
                    "language_id=" + sprache);
}

std::vector<long long> KundengruppenAus(const Ergebnis& e) {
    std::vector<long long> gruppen;
    // The list query used customers_status_id for both columns, so only the id is needed here.
    for (const auto& g : ListeAus(e)) gruppen.push_back(g.id);
    return gruppen;
}

namespace {

long long LeseStufe(std::string_view text) {
    const auto v = LeseGanzzahl(text);
    if (!v) throw ZahlFehler("'" + std::string(text) + "' ist kein gültiger Integerwert");
    return *v;
}

// "(id, quantity, price), ..." of an INSERT.
std::string WerteSql(long long id, const Preiszeilen& zeilen) {
    const std::string ids = std::to_string(id);
    std::string werte;
    for (const auto& [menge, preis] : zeilen) {
        if (!werte.empty()) werte += ", ";
        // For id 7 and rows (1, 125000) and (10, 110000), this gives "(7, 1, 12.5000), (7, 10,
        // 11.0000)".
        werte += "(" + ids + ", " + std::to_string(menge) + ", " + PreisText(preis) + ")";
    }
    return werte;
}

double LeseMenge(std::string_view text) {
    // A blank quantity throws here instead of being read as a number.
    if (Trimme(text).empty()) throw ZahlFehler("'' ist kein gültiger Gleitkommawert");
    return LeseZahl(text);
}

}  // namespace

bool SchreibtPreistabellen(const Preisvorgaben& v, bool xtc, int spalten) {
    return xtc && spalten >= 28 && (v.staffelpreise || (v.kundenpreise && !v.kundenpreisTabelle.empty()));
}

std::vector<long long> GruppenMitPreisen(const Preisvorgaben& v) {
    // Staggered prices replace the tables of every group in the shop.
    if (v.staffelpreise) return v.kundengruppen;
    std::vector<long long> gruppen;
    if (!v.kundenpreise) return gruppen;
    for (const Kundenpreis& k : v.kundenpreisTabelle) {
        // Levels 0 and invalid levels write nothing, and a group that appears twice is listed
        // once.
        const bool geschrieben = k.stufe >= 1 && k.stufe <= 5;
        if (geschrieben && std::find(gruppen.begin(), gruppen.end(), k.gruppe) == gruppen.end())
            gruppen.push_back(k.gruppe);
    }
    return gruppen;
}

std::optional<Artikelpreise> BaueArtikelpreise(const Artikelsatz& datei, const Preisvorgaben& v, long long id,
                                               const std::string& nummer,
                                               const std::function<void(const std::string&)>& warnung) {
    if (!v.staffelpreise && !(v.kundenpreise && !v.kundenpreisTabelle.empty())) return std::nullopt;
    std::array<long long, 5> preis{};
    // All five levels are read even when only some are used, so a bad value in any of them makes
    // the article fail.
    for (std::size_t i = 0; i < 5; ++i) preis[i] = PreisWert(datei.Wert(kPreisstufen[i]));
    Artikelpreise p;
    p.id = id;

    if (v.staffelpreise) {
        const Spalte mengen[4] = {Spalte::Menge1, Spalte::Menge2, Spalte::Menge3, Spalte::Menge4};
        const Spalte klassen[4] = {Spalte::Pklasse1, Spalte::Pklasse2, Spalte::Pklasse3, Spalte::Pklasse4};
        // The first row is always quantity 1 at the level-1 price.
        Preiszeilen zeilen = {{1, preis[0]}};
        for (std::size_t i = 0; i < 4; ++i) {
            const double menge = LeseMenge(datei.Wert(mengen[i]));
            const long long stufe = LeseStufe(datei.Wert(klassen[i]));
            // `!(menge > 0)` also drops a NaN quantity; level 0 drops the break without a warning.
            if (!(menge > 0) || stufe == 0) continue;
            if (stufe < 1 || stufe > 5) {
                // a price of 0 from an unknown level would sell the article for nothing
                warnung("Staffelpreis ab " + Trimme(datei.Wert(mengen[i])) +
                        " Stück mit ungültiger Preisstufe " + std::to_string(stufe) + " wird für Artikel [" +
                        nummer + "] nicht übertragen");
                continue;
            }
            // Rounds to the nearest whole number, e.g. 9.6 becomes 10, then limits it so the
            // stored quantity stays within 2e9.
            const double gerundet = std::nearbyint(menge);
            if (std::fabs(gerundet) > 2e9)
                throw ArtikelFehler("Ungültige Staffelmenge " + datei.Wert(mengen[i]));
            zeilen.emplace_back(static_cast<long long>(gerundet), preis[static_cast<std::size_t>(stufe - 1)]);
        }
        // Only the first row (no quantity breaks): the groups keep no staggered prices.
        if (zeilen.size() == 1) zeilen.clear();
        // Every shop group gets the same rows, so an empty row list still makes the DELETE remove
        // the group's old prices.
        for (const long long g : v.kundengruppen) p.gruppen.push_back(Gruppenpreise{g, zeilen});
        return p;
    }
    for (const auto& k : v.kundenpreisTabelle) {
        if (k.stufe < 1 || k.stufe > 5) continue;  // 0: the group keeps its prices; others were warned about
        const long long wert = preis[static_cast<std::size_t>(k.stufe - 1)];
        // A fixed group price is a single row for quantity 1.
        p.gruppen.push_back(Gruppenpreise{k.gruppe, {{1, wert}}});
    }
    return p;
}

void Preisbloecke::Fuege(Artikelpreise preise, UploadScript& script) {
    // An article that comes twice replaces its prices again, after the first ones are written.
    const bool schonDa =
        std::any_of(block_.begin(), block_.end(), [&](const Artikelpreise& a) { return a.id == preise.id; });
    // With the default of 1000, the 1001st article first writes the 1000 before it.
    if (schonDa || block_.size() >= artikelJeBlock_) Schreibe(script);
    block_.push_back(std::move(preise));
}

void Preisbloecke::Schreibe(UploadScript& script) {
    if (block_.empty()) return;
    // Collects the groups in the order in which they first appear in the block, each once.
    std::vector<long long> gruppen;
    for (const auto& a : block_) {
        for (const Gruppenpreise& g : a.gruppen) {
            if (std::find(gruppen.begin(), gruppen.end(), g.gruppe) == gruppen.end())
                gruppen.push_back(g.gruppe);
        }
    }
    for (const long long g : gruppen) {
        const std::string tabelle = prefix_ + "personal_offers_by_customers_status_" + std::to_string(g);
        std::vector<std::string> einfuegen;
        IdListe ids;
        for (const auto& a : block_) {
            for (const Gruppenpreise& gp : a.gruppen) {
                if (gp.gruppe != g) continue;
                // Articles with empty rows are still deleted, so their old prices go and nothing
                // replaces them.
                ids.push_back(a.id);
                if (!gp.zeilen.empty()) einfuegen.push_back(WerteSql(a.id, gp.zeilen));
            }
        }
        const std::string liste = VerbindeIds(ids, ",");
        script.Zeile("DELETE FROM " + tabelle + " WHERE products_id" +
                     (ids.size() == 1 ? "=" + liste : " IN (" + liste + ")") + ";");
        for (const std::string& werte : einfuegen) {
            script.Zeile("INSERT INTO " + tabelle + " (products_id, quantity, personal_offer) VALUES " +
                         werte + ";");
        }
    }
    // Because the block is empty afterwards, a second call returns at once and writes nothing
    // twice.
    block_.clear();
}

}  // namespace kolma
