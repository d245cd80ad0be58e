/*
 * Works out category paths for articles and mirrors the shop's category tree as backslash-joined
 * paths with a case-insensitive index. It also builds the SQL for new categories and their names.
 * Categories the upload creates carry the image "kolma/neu.gif", and the queries that fill in
 * missing names and remove nameless categories select on that mark. LadeSprachenUndWarengruppen
 * needs to run first: it fills umg.sprachen, which KategorieNamenSql reads, and loads the tree
 * that Suche searches.
 */
#include "upload/Warengruppen.h"

#include "core/Datenbankhilfen.h"
#include "core/IdListe.h"
#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

namespace {

void HaengeEbenenAn(std::vector<std::string>& ebenen, std::string_view wert) {
    for (const std::string& teil : Teile(wert, '\\')) {
        if (!Trimme(teil).empty()) ebenen.push_back(teil);
    }
}

// Single backslashes between the levels, none at either end; an empty list gives "".
std::string Verbinde(const std::vector<std::string>& ebenen) {
    std::string r;
    for (const auto& e : ebenen) {
        if (!r.empty()) r += '\\';
        r += e;
    }
    return r;
}

}  // namespace

// Example: uebergeordnete "Shop" and webgruppen {"Werkzeug", "", "Zangen"} give
// "Shop\\Werkzeug\\Zangen" before masking, because the empty middle level adds nothing. An empty
// first value is replaced by leere; if leere is empty too, the result is "".
std::string ArtikelPfad(std::string_view uebergeordnete, std::string_view leere,
                        const std::vector<std::string_view>& webgruppen, Shoptyp shoptyp) {
    std::vector<std::string> eigene;
    for (std::size_t i = 0; i < webgruppen.size(); ++i) {
        const std::string wert = Trimme(webgruppen[i]);
        HaengeEbenenAn(eigene, i == 0 && wert.empty() ? std::string(leere) : wert);
        // Without a first level the lower ones would climb to the top and join
        // an unrelated category of their name there.
        if (i == 0 && eigene.empty()) return {};
    }
    // Only reached with an empty webgruppen list, since a non-empty list either returned above or
    // left at least one level.
    if (eigene.empty()) return {};
    std::vector<std::string> ebenen;
    HaengeEbenenAn(ebenen, uebergeordnete);
    ebenen.insert(ebenen.end(), eigene.begin(), eigene.end());
    return Maskiere(Verbinde(ebenen), true, shoptyp);
}

// Categories without a description row in the given language are not returned, because the WHERE
// tests a column of the joined table.
std::string Warengruppen::Sql(std::string_view prefix, long long sprache) {
    const std::string p(prefix);
    return "SELECT " + p + "categories.categories_id, parent_id, categories_name\r\nFROM " + p +
           "categories\r\nLEFT JOIN " + p + "categories_description ON " + p +
           "categories.categories_id=" + p + "categories_description.categories_id\r\nWHERE " + p +
           "categories_description.language_id=" + std::to_string(sprache) + "\r\nORDER BY parent_id";
}

void Warengruppen::Lade(MyCon& con, std::string_view prefix, long long sprache) {
    Uebernimm(con.Abfrage(Sql(prefix, sprache)));
}

// Columns are read in the order of Sql: id, parent_id, name. A null parent counts as 0 (top
// level), and a row whose id or parent cannot be read as a number is dropped.
void Warengruppen::Uebernimm(const Ergebnis& e) {
    struct Zeile {
        long long id;
        std::string name;
    };
    std::unordered_map<long long, std::vector<Zeile>> kinder;  // parent_id -> rows in result order
    for (const auto& z : e.zeilen) {
        const auto id = z[0] ? LeseGanzzahl(*z[0]) : std::nullopt;
        const auto eltern = z[1] ? LeseGanzzahl(*z[1]) : std::optional<long long>(0);
        if (!id || !eltern) continue;
        kinder[*eltern].push_back(Zeile{*id, z[2] ? *z[2] : std::string()});
    }
    liste_.clear();
    index_.clear();
    // Level by level from the top: a category whose parent is not in the list stays out.
    const auto oben = kinder.find(0);
    if (oben != kinder.end()) {
        for (const auto& z : oben->second) Fuege(z.name, z.id);
    }
    // liste_ grows inside the loop, so the size is checked again on each pass and children added
    // here are visited later: a breadth-first walk.
    for (std::size_t i = 0; i < liste_.size(); ++i) {
        const auto it = kinder.find(liste_[i].id);
        if (it == kinder.end()) continue;
        const std::vector<Zeile> unten = std::move(it->second);
        kinder.erase(it);  // a category visited twice (two parents of one id) adds its children once
        // A copy, since Fuege appends to liste_ and may move the element this name came from.
        const std::string eltern = liste_[i].name;
        for (const auto& z : unten) Fuege(eltern + "\\" + z.name, z.id);
    }
}

// Both sides go through Klein, so "werkzeug\\zangen" finds "Werkzeug\\Zangen"; apart from case,
// the path must match exactly.
std::optional<long long> Warengruppen::Suche(std::string_view pfad) const {
    const auto it = index_.find(Klein(pfad));
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

void Warengruppen::Fuege(const std::string& pfad, long long id) {
    liste_.push_back(NameId{pfad, id});
    // emplace keeps the first id when two paths are equal after Klein; the list still holds both
    // entries.
    index_.emplace(Klein(pfad), id);
}

// eltern is pasted unquoted as an SQL expression, either a number or a subquery. The image value
// is the mark the cleanup queries look for.
std::string KategorieSql(const Umgebung& umg, std::string_view eltern) {
    const bool xtc = umg.IstXtc();
    return "INSERT INTO " + umg.Tabelle("categories") +
           " (categories_image, parent_id, sort_order,date_added, last_modified" +
           (xtc ? ", categories_status" : "") + ") VALUES (\"kolma/neu.gif\", " + std::string(eltern) +
           ", 1, now(), now()" + (xtc ? ", 1" : "") + ")";
}

namespace {

constexpr std::string_view kUnsere = "c.categories_image='kolma/neu.gif'";

// A name missing in a language of the shop, copied from the category's
// language of the lowest number: finds its own work, so it may run twice.
std::string NamenErgaenzenSql(const Umgebung& umg) {
    const std::string c = umg.Tabelle("categories");
    const std::string cd = umg.Tabelle("categories_description");
    std::string spalten;
    std::string auswahl;
    if (umg.IstXtc()) {
        for (const char* s : {"categories_heading_title", "categories_description", "categories_meta_title",
                              "categories_meta_description", "categories_meta_keywords"}) {
            spalten += std::string(", ") + s;
            auswahl += std::string(", d.") + s;
        }
    }
    // Example: category 7 has a name only in language 2 and the shop has languages 1 and 2; the
    // CROSS JOIN pairs 7 with both, NOT EXISTS drops the pair with 2, and the row (7, 1, name from
    // language 2) is inserted.
    return "INSERT INTO " + cd + " (categories_id, language_id, categories_name" + spalten +
           ") SELECT d.categories_id, l.languages_id, d.categories_name" + auswahl + " FROM " + cd +
           " d JOIN " + c + " c ON c.categories_id=d.categories_id CROSS JOIN " + umg.Tabelle("languages") +
           " l WHERE " + std::string(kUnsere) + " AND d.language_id=(SELECT MIN(e.language_id) FROM " + cd +
           " e WHERE e.categories_id=d.categories_id) AND NOT EXISTS (SELECT 1 FROM " + cd +
           " f WHERE f.categories_id=d.categories_id AND f.language_id=l.languages_id)";
}

// Categories of ours without any name and without categories below them.
std::string NamenloseSql(const Umgebung& umg) {
    const std::string c = umg.Tabelle("categories");
    return "SELECT c.categories_id FROM " + c + " c WHERE " + std::string(kUnsere) +
           " AND NOT EXISTS (SELECT 1 FROM " + umg.Tabelle("categories_description") +
           " d WHERE d.categories_id=c.categories_id) AND NOT EXISTS (SELECT 1 FROM " + c +
           " k WHERE k.parent_id=c.categories_id)";
}

}  // namespace

NamenloseWarengruppen LadeSprachenUndWarengruppen(Umgebung& umg, Warengruppen& gruppen, long long sprache) {
    // One round trip, a far-away server charges for each; everything in it may run twice.
    const std::vector<Stapelergebnis> r = umg.db.Sammelabfrage(
        {ListeSql(umg.Tabelle("languages"), "languages_id", "name"), NamenErgaenzenSql(umg),
         NamenloseSql(umg), Warengruppen::Sql(umg.shop.prefix, sprache)});
    // The results come back in the order of the four statements: languages, added names, nameless
    // ids, tree.
    umg.sprachen = ListeAus(r.at(0).Zeilen());
    NamenloseWarengruppen ergebnis;
    ergebnis.benannt = r.at(1).betroffen;
    IdListe ids = LeseIds(r.at(2).Zeilen(), "categories_id");
    if (ids.empty()) {
        gruppen.Uebernimm(r.at(3).Zeilen());
        return ergebnis;
    }
    // From the bottom up: a nameless category below a nameless one goes next.
    while (!ids.empty()) {
        const std::string liste = VerbindeIds(ids, ",");
        umg.db.Ausfuehren("DELETE FROM " + umg.Tabelle("products_to_categories") +
                          " WHERE categories_id IN (" + liste + ")");
        umg.db.Ausfuehren("DELETE FROM " + umg.Tabelle("categories") + " WHERE categories_id IN (" + liste +
                          ")");
        ergebnis.entfernt += ids.size();
        ids = LeseIds(umg.db.Abfrage(NamenloseSql(umg)), "categories_id");
    }
    // After removals the tree is read again with its own query instead of the one in the batch.
    gruppen.Lade(umg.db, umg.shop.prefix, sprache);
    return ergebnis;
}

// One INSERT per shop language, all with the same escaped name; on xt:Commerce it also fills the
// heading title, description and meta columns. An empty umg.sprachen gives an empty list.
std::vector<std::string> KategorieNamenSql(const Umgebung& umg, long long id, std::string_view name) {
    const std::string n = "\"" + EscapeSql(name) + "\"";
    std::vector<std::string> sql;
    for (const auto& sprache : umg.sprachen) {
        const std::string kopf = "INSERT INTO " + umg.Tabelle("categories_description") +
                                 " (categories_id, language_id, categories_name";
        const std::string werte = std::to_string(id) + ", " + std::to_string(sprache.id) + ", " + n;
        sql.push_back(umg.IstXtc()
                          ? kopf +
                                ", categories_heading_title, categories_description, categories_meta_title, "
                                "categories_meta_description, categories_meta_keywords) VALUES (" +
                                werte + ", " + n + ", " + n + ", " + n + ", " + n + ", " + n + ");"
                          : kopf + ") VALUES (" + werte + ");");
    }
    return sql;
}

}  // namespace kolma
