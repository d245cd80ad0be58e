#include "upload/Shopstand.h"

#include <algorithm>

#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

namespace {

bool Ziffer(char c) {
    return c >= '0' && c <= '9';
}

long long Ganz(const std::optional<std::string_view>& feld) {
    const auto v = feld ? LeseGanzzahl(*feld) : std::nullopt;
    return v.value_or(0);
}

std::optional<std::string> Text(const std::optional<std::string_view>& feld) {
    if (!feld) return std::nullopt;
    return std::string(*feld);
}

// What the upload writes into one products column: a literal, or NULL.
struct Soll {
    std::string spalte;
    std::optional<std::string> wert;
};

// The columns of the UPDATE of an existing article, with their values, in the
// order of UpdateArtikelSql (products_last_modified aside: it is the time of
// the run, not a value of the article).
std::vector<Soll> SollWerte(const ArtikelDaten& a) {
    const auto z = [](long long v) { return std::optional<std::string>(std::to_string(v)); };
    std::vector<Soll> s = {
        {"products_quantity", z(a.bestand)},
        {"products_image", a.bild},
        {"products_price", a.preis},
        {"products_weight", a.gewicht},
        {"products_status", "1"},
        {"manufacturers_id",
         a.hersteller == "NULL" ? std::nullopt : std::optional<std::string>(a.hersteller)},
        {"products_tax_class_id", z(a.steuerklasse)},
    };
    if (a.shoptyp == Shoptyp::XtCommerce) {
        s.push_back({"products_ean",
                     !a.ean.empty() && a.ean != "NULL" ? std::optional<std::string>(a.ean) : std::nullopt});
        s.push_back({"products_shippingtime", "0"});
        if (a.spalten < 29) {
            s.push_back({"products_vpe_status", "0"});
        } else {
            s.push_back({"products_vpe", z(a.vpe)});
            s.push_back({"products_vpe_status", "1"});
            s.push_back({"products_vpe_value", a.vpeWert});
        }
        if (a.mitStueckpreis) s.push_back({"products_price_per_piece", z(a.stueck)});
    }
    return s;
}

bool Gleich(const std::optional<std::string>& gespeichert, const std::optional<std::string>& soll,
            const std::optional<Dezimalspalte>& dezimal) {
    if (!soll || !gespeichert) return !soll && !gespeichert;
    if (dezimal) return GespeicherteDezimalzahl(*soll, dezimal->nachkomma) == gespeichert;
    return *gespeichert == *soll;
}

}  // namespace

std::optional<std::string> GespeicherteDezimalzahl(std::string_view literal, int nachkomma) {
    std::size_t i = 0;
    bool negativ = false;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negativ = literal[i++] == '-';
    std::string ganz;
    std::string bruch;
    while (i < literal.size() && Ziffer(literal[i])) ganz += literal[i++];
    if (i < literal.size() && literal[i] == '.') {
        ++i;
        while (i < literal.size() && Ziffer(literal[i])) bruch += literal[i++];
    }
    if (i != literal.size() || (ganz.empty() && bruch.empty()) || nachkomma < 0) return std::nullopt;
    const auto stellen = static_cast<std::size_t>(nachkomma);
    const bool aufrunden = bruch.size() > stellen && bruch[stellen] >= '5';
    bruch.resize(stellen, '0');
    // the digits as one number, rounded up from the last one on
    std::string ziffern = ganz + bruch;
    if (aufrunden) {
        std::size_t p = ziffern.size();
        while (p > 0 && ziffern[p - 1] == '9') ziffern[--p] = '0';
        if (p == 0) {
            ziffern.insert(ziffern.begin(), '1');
        } else {
            ++ziffern[p - 1];
        }
    }
    std::string vorPunkt = ziffern.substr(0, ziffern.size() - stellen);
    const std::string nachPunkt = ziffern.substr(ziffern.size() - stellen);
    vorPunkt.erase(0, std::min(vorPunkt.find_first_not_of('0'), vorPunkt.size()));
    if (vorPunkt.empty()) vorPunkt = "0";
    const bool null = vorPunkt == "0" && nachPunkt.find_first_not_of('0') == std::string::npos;
    return (negativ && !null ? "-" : "") + vorPunkt + (stellen > 0 ? "." + nachPunkt : "");
}

Shopstand Shopstand::Lies(MyCon& con, const ShopstandVorgaben& v) {
    Shopstand s;
    s.v_ = v;
    ArtikelDaten muster;
    muster.shoptyp = v.shoptyp;
    muster.spalten = v.spalten;
    muster.mitStueckpreis = v.mitStueckpreis;
    for (const Soll& soll : SollWerte(muster)) s.spalten_.push_back(soll.spalte);

    // All queries in one round trip; a far-away server charges for each.
    const std::string produkte = v.prefix + "products";
    std::string liste;
    for (const std::string& spalte : s.spalten_) liste += ", " + spalte;
    const bool xtc = v.shoptyp == Shoptyp::XtCommerce;
    // Without "Langtexte aktualisieren" only the names are written (and compared).
    const std::string texte = !v.langtexteAktualisieren ? ""
                              : xtc                     ? ", products_description, products_short_description"
                                                        : ", products_description";
    enum Abfrage : std::size_t { kSpalten, kArtikel, kZuordnung, kBeschreibung, kPreise };
    std::string sql = "SHOW COLUMNS FROM " + produkte;
    sql += ";SELECT products_id" + liste + " FROM " + produkte;
    sql += ";SELECT products_id, categories_id FROM " + v.prefix + "products_to_categories";
    sql += ";SELECT products_id, language_id, products_name" + texte + " FROM " + v.prefix +
           "products_description";
    for (const long long g : v.preisgruppen) {
        sql += ";SELECT products_id, quantity, personal_offer FROM " + v.prefix +
               "personal_offers_by_customers_status_" + std::to_string(g);
    }

    std::unordered_map<std::string, std::string> typen;
    std::vector<std::unordered_map<long long, Preiszeilen>*> gruppen;
    for (const long long g : v.preisgruppen) gruppen.push_back(&s.preise_[g]);
    con.AbfragenZeilenweise(sql, [&](std::size_t nummer, const Zeilenansicht& z) {
        switch (nummer) {
            case kSpalten: {
                const auto& namen = *z.spalten;
                const auto feld = [&](std::string_view name) -> std::string {
                    for (std::size_t i = 0; i < namen.size() && i < z.felder.size(); ++i) {
                        if (GleichOhneGross(namen[i], name)) return Text(z.felder[i]).value_or("");
                    }
                    return {};
                };
                typen[Klein(feld("Field"))] = feld("Type");
                break;
            }
            case kArtikel: {
                std::vector<std::optional<std::string>> werte;
                werte.reserve(z.felder.size() - 1);
                for (std::size_t i = 1; i < z.felder.size(); ++i) werte.push_back(Text(z.felder[i]));
                s.artikel_[Ganz(z.felder[0])] = std::move(werte);
                break;
            }
            case kZuordnung:
                s.zuordnung_[Ganz(z.felder[0])].push_back(Ganz(z.felder[1]));
                break;
            case kBeschreibung: {
                Beschreibung b;
                b.name = Text(z.felder[2]).value_or("");
                if (z.felder.size() > 3) b.lang = Text(z.felder[3]);
                if (z.felder.size() > 4) b.kurz = Text(z.felder[4]);
                s.beschreibung_[Ganz(z.felder[0])][Ganz(z.felder[1])] = std::move(b);
                break;
            }
            default: {
                // a row the upload could not have written never equals one it writes
                const double menge = z.felder[1] ? LeseZahl(*z.felder[1]) : -1.0;
                const long long preis = z.felder[2] ? PreisWert(*z.felder[2]) : -1;
                (*gruppen.at(nummer - kPreise))[Ganz(z.felder[0])].emplace_back(static_cast<long long>(menge),
                                                                                preis);
                break;
            }
        }
        return true;
    });
    for (const std::string& spalte : s.spalten_) {
        const auto it = typen.find(spalte);
        s.dezimal_.push_back(it == typen.end() ? std::nullopt : LeseDezimalspalte(it->second));
    }
    for (auto* gruppe : gruppen) {
        for (auto& [id, zeilen] : *gruppe) std::sort(zeilen.begin(), zeilen.end());
    }
    return s;
}

bool Shopstand::AendereArtikel(const ArtikelDaten& a) {
    std::vector<Soll> soll = SollWerte(a);
    auto& gespeichert = artikel_[a.id];
    gespeichert.resize(spalten_.size());
    bool gleich = true;
    for (std::size_t i = 0; i < soll.size() && i < spalten_.size(); ++i) {
        if (Gleich(gespeichert[i], soll[i].wert, dezimal_[i])) continue;
        gleich = false;
        // the value as the server will hand it back
        gespeichert[i] = soll[i].wert && dezimal_[i]
                             ? GespeicherteDezimalzahl(*soll[i].wert, dezimal_[i]->nachkomma)
                             : soll[i].wert;
    }
    return !gleich;
}

bool Shopstand::AendereZuordnung(long long id, long long warengruppe) {
    auto& gruppen = zuordnung_[id];
    if (gruppen.size() == 1 && gruppen.front() == warengruppe) return false;
    gruppen = {warengruppe};
    return true;
}

bool Shopstand::HatBeschreibung(long long id, long long sprache) const {
    const auto it = beschreibung_.find(id);
    return it != beschreibung_.end() && it->second.count(sprache) > 0;
}

bool Shopstand::AendereBeschreibung(const Beschreibungsdaten& d) {
    const bool xtc = v_.shoptyp == Shoptyp::XtCommerce;
    auto& sprachen = beschreibung_[d.id];
    const auto it = sprachen.find(d.sprache);
    if (it == sprachen.end()) {
        // a new row; without "Langtexte aktualisieren" its texts are not compared later
        Beschreibung neu;
        neu.name = d.name;
        if (v_.langtexteAktualisieren) {
            neu.lang = d.lang;
            if (xtc) neu.kurz = d.kurz;
        }
        sprachen.emplace(d.sprache, std::move(neu));
        return true;
    }
    Beschreibung& ist = it->second;
    bool gleich = ist.name == d.name;
    if (v_.langtexteAktualisieren) gleich = gleich && ist.lang == d.lang && (!xtc || ist.kurz == d.kurz);
    if (gleich) return false;
    ist.name = d.name;
    if (v_.langtexteAktualisieren) {
        ist.lang = d.lang;
        if (xtc) ist.kurz = d.kurz;
    }
    return true;
}

void Shopstand::EntferneGleichePreise(Artikelpreise& p) {
    std::size_t behalten = 0;
    for (std::size_t i = 0; i < p.gruppen.size(); ++i) {
        Preiszeilen soll = i < p.zeilen.size() ? p.zeilen[i] : Preiszeilen{};
        std::sort(soll.begin(), soll.end());
        auto& gespeichert = preise_[p.gruppen[i].first];
        const auto it = gespeichert.find(p.id);
        const bool gleich = it == gespeichert.end() ? soll.empty() : it->second == soll;
        if (gleich) continue;
        if (soll.empty()) {
            gespeichert.erase(p.id);
        } else {
            gespeichert[p.id] = soll;
        }
        if (behalten != i) {
            p.gruppen[behalten] = std::move(p.gruppen[i]);
            if (i < p.zeilen.size()) p.zeilen[behalten] = std::move(p.zeilen[i]);
        }
        ++behalten;
    }
    p.gruppen.resize(behalten);
    p.zeilen.resize(std::min(p.zeilen.size(), behalten));
}

std::unordered_map<long long, long long> Shopstand::StatusAusserDrei() const {
    const auto spalte = static_cast<std::size_t>(
        std::find(spalten_.begin(), spalten_.end(), "products_status") - spalten_.begin());
    std::unordered_map<long long, long long> status;
    for (const auto& [id, werte] : artikel_) {
        const auto wert =
            spalte < werte.size() && werte[spalte] ? LeseGanzzahl(*werte[spalte]) : std::nullopt;
        if (wert && *wert != 3) status.emplace(id, *wert);
    }
    return status;
}

bool Shopstand::AendereStatus(long long id, long long status) {
    const auto spalte = std::find(spalten_.begin(), spalten_.end(), "products_status") - spalten_.begin();
    auto& gespeichert = artikel_[id];
    gespeichert.resize(spalten_.size());
    const std::string soll = std::to_string(status);
    auto& feld = gespeichert[static_cast<std::size_t>(spalte)];
    if (feld == soll) return false;
    feld = soll;
    return true;
}

}  // namespace kolma
