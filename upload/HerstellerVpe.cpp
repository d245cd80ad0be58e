/*
 * Finds manufacturers and packaging units by name without regard to case and builds or runs the
 * SQL that creates them when the shop lacks the name. Namensindex stores and searches the same
 * Klein form of a name, so both sides of a lookup match. FindeHersteller tries the exact name
 * first and the escaped form second, and HerstellerSql returns statements whose info rows take the
 * new identifier through LAST_INSERT_ID(), so the caller has to send them in the returned order.
 * HoleVPE writes at once and records the new unit in both the index and umg.vpe, so later articles
 * of the same run reuse it without another query.
 */
#include "upload/HerstellerVpe.h"

#include "core/Datenbankhilfen.h"
#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

void Namensindex::Lade(const Liste& liste) {
    // Clearing first makes a reload replace the old entries instead of merging with them.
    index_.clear();
    for (const auto& e : liste) Fuege(e.name, e.id);
}

std::optional<long long> Namensindex::Suche(std::string_view name) const {
    const auto it = index_.find(Klein(name));
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

void Namensindex::Fuege(std::string_view name, long long id) {
    // emplace leaves an existing key alone, so a later name that differs only in case keeps the
    // first identifier.
    index_.emplace(Klein(name), id);
}

std::string VpeListeSql(const Umgebung& umg) {
    return ListeSql(umg.Tabelle("products_vpe"), "products_vpe_id", "products_vpe_name");
}

void GetVPEAction(Umgebung& umg, const Ergebnis& antwort) {
    umg.vpe = ListeAus(antwort);
}

std::string HerstellerListe::Sql(const Umgebung& umg) {
    return ListeSql(umg.Tabelle("manufacturers"), "manufacturers_id", "manufacturers_name");
}

std::optional<GefundenerHersteller> FindeHersteller(const HerstellerListe& liste,
                                                    const std::string& hersteller, Shoptyp shoptyp) {
    if (const auto id = liste.index.Suche(hersteller)) return GefundenerHersteller{*id, false};
    const std::string ersetzt = Maskiere(hersteller, false, shoptyp);
    // When escaping leaves the name unchanged, the second lookup would only repeat the first one.
    if (ersetzt == hersteller) return std::nullopt;
    // `ersetzt` = true tells the caller to give the row its exact name through HerstellerNameSql.
    if (const auto id = liste.index.Suche(ersetzt)) return GefundenerHersteller{*id, true};
    return std::nullopt;
}

std::string HerstellerNameSql(const Umgebung& umg, long long id, const std::string& hersteller) {
    return "UPDATE " + umg.Tabelle("manufacturers") +
           " SET manufacturers_name=" + ZitiereSqlGenau(hersteller) +
           " WHERE manufacturers_id=" + std::to_string(id) + ";";
}

std::vector<std::string> HerstellerSql(const Umgebung& umg, const std::string& hersteller,
                                       const std::string& zeit, std::string_view ohneBild) {
    const std::string jetzt = "\"" + zeit + "\"";
    // The same literal fills the name and, for xt:Commerce, the meta title, description and
    // keywords of each language.
    const std::string n = ZitiereSqlGenau(hersteller);
    std::vector<std::string> sql = {
        "insert into " + umg.Tabelle("manufacturers") +
        " (manufacturers_name, manufacturers_image, date_added,\tlast_modified) values (" + n + ", " +
        std::string(ohneBild) + ", " + jetzt + ",\t" + jetzt + ")"};
    for (const auto& sprache : umg.sprachen) {
        const std::string ids = "LAST_INSERT_ID(), " + std::to_string(sprache.id);
        sql.push_back(umg.IstXtc() ? "insert into " + umg.Tabelle("manufacturers_info") +
                                         " (manufacturers_id, languages_id, manufacturers_meta_title, "
                                         "manufacturers_meta_description, manufacturers_meta_keywords, "
                                         "manufacturers_url, url_clicked, date_last_click) values (" +
                                         ids + ", " + n + ", " + n + ", " + n + ", \"\", 0, NULL)"
                                   : "insert into " + umg.Tabelle("manufacturers_info") +
                                         " (manufacturers_id, languages_id, manufacturers_url, url_clicked, "
                                         "date_last_click) values (" +
                                         ids + ", \"\", 0, NULL)");
    }
    return sql;
}

long long HoleVPE(Umgebung& umg, Namensindex& vpe, const std::string& einheit) {
    // The index holds the escaped form, so a unit is found by the same text that HoleVPE stored
    // under.
    const std::string name = Maskiere(einheit, false, umg.shop.typ);
    if (const auto id = vpe.Suche(name)) return *id;
    const Ergebnis max =
        umg.db.Abfrage("SELECT Max(products_vpe_id) AS ID FROM " + umg.Tabelle("products_vpe"));
    // An empty result counts as 0, so the first unit gets 1; with a maximum of 7 the new unit gets
    // 8.
    const long long id = (max.Leer() ? 0 : max.Zahl(0, "ID")) + 1;
    std::string sql = "INSERT INTO " + umg.Tabelle("products_vpe") +
                      " (products_vpe_id, language_id, products_vpe_name) VALUES ";
    const std::string n = ZitiereSql(einheit, umg.shop.typ);
    // One row per language, all with the same identifier: with id 8 and languages 1 and 2 this
    // gives "(8, 1, n), (8, 2, n)".
    for (std::size_t i = 0; i < umg.sprachen.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += "(" + std::to_string(id) + ", " + std::to_string(umg.sprachen[i].id) + ", " + n + ")";
    }
    umg.db.Ausfuehren(sql);
    // Records the unit in both lookups, so the next article with this EINHEIT neither queries nor
    // inserts again.
    vpe.Fuege(name, id);
    umg.vpe.push_back(NameId{name, id});
    return id;
}

}  // namespace kolma
