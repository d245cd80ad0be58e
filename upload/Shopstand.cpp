/*
 * Holds a snapshot of the shop's products, category links, descriptions and group prices, read by
 * Lies in one multi-statement query. The Aendere methods and EntferneGleichePreise then compare it
 * with what the upload would write and report whether a statement is needed. Each difference found
 * is written into the snapshot, so a later comparison for the same article sees the new values.
 * The column list spalten_ and its decimal definitions dezimal_ are fixed in Lies and index every
 * stored row of artikel_. So SollWerte has to yield the same columns, in the same order, for every
 * article of one run.
 */
#include "upload/Shopstand.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

namespace {

bool Ziffer(char c) {
    return c >= '0' && c <= '9';
}

long long Ganz(const std::optional<std::string_view>& feld) {
    // A missing or unparsable field reads as 0.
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
    // The list depends on the article's values only through shoptyp, spalten and mitStueckpreis.
    // Lies builds spalten_ from a template with just these three set, so position i here matches
    // position i of spalten_.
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
        // Files with fewer than 29 columns have no VPE, so only the status is written. Wider files
        // also write products_vpe and products_vpe_value.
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
    // Two NULLs are equal, and a NULL never equals a value.
    if (!soll || !gespeichert) return !soll && !gespeichert;
    // For a decimal column, the literal is compared in the form the server hands back. With
    // nachkomma 4, "12.5" becomes "12.5000" and equals a stored "12.5000". A literal that
    // GespeicherteDezimalzahl rejects yields empty and so differs from every stored value.
    if (dezimal) return GespeicherteDezimalzahl(*soll, dezimal->nachkomma) == gespeichert;
    return *gespeichert == *soll;
}

}  // namespace

// Computes MD5 over the raw bytes, in the form the server's MD5() returns, so that Lies and Summen
// produce comparable sums.
std::string Md5Hex(std::string_view text) {
    static constexpr std::uint32_t kK[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static constexpr int kS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // Processes one 64-byte block. It reads sixteen little-endian words and runs the four rounds
    // of sixteen steps, each with its own function, word order and shift row of kS. Then it adds
    // the result into h.
    const auto block = [&h](const unsigned char* p) {
        std::uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            m[i] = static_cast<std::uint32_t>(p[4 * i]) | static_cast<std::uint32_t>(p[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(p[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(p[4 * i + 3]) << 24;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f = 0;
            int g = 0;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            f += a + kK[i] + m[g];
            a = d;
            d = c;
            c = b;
            b += std::rotl(f, kS[i / 16][i % 4]);
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    };
    const auto* daten = reinterpret_cast<const unsigned char*>(text.data());
    // Only whole 64-byte blocks are hashed directly; the tail goes into `rest`.
    const std::size_t voll = text.size() / 64 * 64;
    for (std::size_t i = 0; i < voll; i += 64) block(daten + i);
    // the rest, a one bit, zeros, and the length in bits (little-endian)
    unsigned char rest[128] = {};
    const std::size_t r = text.size() - voll;
    std::copy(daten + voll, daten + text.size(), rest);
    rest[r] = 0x80;
    // The tail, the 0x80 byte and the eight length bytes fit one block only when the tail is
    // shorter than 56 bytes. A 60-byte tail needs two blocks (ende 128), and an empty text gives
    // one block that starts with 0x80.
    const std::size_t ende = r < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
    for (int i = 0; i < 8; ++i) rest[ende - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t i = 0; i < ende; i += 64) block(rest + i);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (const std::uint32_t w : h) {
        for (int i = 0; i < 4; ++i) {
            // Each word is written lowest byte first, as MD5's digest is laid out.
            const auto byte = static_cast<unsigned>((w >> (8 * i)) & 0xff);
            hex += kHex[byte >> 4];
            hex += kHex[byte & 15];
        }
    }
    return hex;
}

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
    // A text without digits, with an exponent or other characters, or a negative place count,
    // yields empty.
    if (i != literal.size() || (ganz.empty() && bruch.empty()) || nachkomma < 0) return std::nullopt;
    const auto stellen = static_cast<std::size_t>(nachkomma);
    // Rounding looks only at the first dropped digit, so halves go away from zero. "0.125" with
    // two places rounds up on the '5'.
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
    // Leading zeros are stripped, leaving at least "0". So ".5" with one place gives "0.5".
    vorPunkt.erase(0, std::min(vorPunkt.find_first_not_of('0'), vorPunkt.size()));
    if (vorPunkt.empty()) vorPunkt = "0";
    // A value that rounds to zero loses its sign: "-0.001" with two places gives "0.00". With
    // nachkomma 0 no point is written, so "2.5" gives "3".
    const bool null = vorPunkt == "0" && nachPunkt.find_first_not_of('0') == std::string::npos;
    return (negativ && !null ? "-" : "") + vorPunkt + (stellen > 0 ? "." + nachPunkt : "");
}

Shopstand Shopstand::Lies(MyCon& con, Spaltenkunde& kunde, const ShopstandVorgaben& v) {
    Shopstand s;
    s.v_ = v;
    ArtikelDaten muster;
    muster.shoptyp = v.shoptyp;
    muster.spalten = v.spalten;
    muster.mitStueckpreis = v.mitStueckpreis;
    // Only the column names are taken from the template; its values are unused.
    for (const Soll& soll : SollWerte(muster)) s.spalten_.push_back(soll.spalte);

    // All queries in one round trip; a far-away server charges for each.
    const std::string produkte = v.prefix + "products";
    std::string liste;
    for (const std::string& spalte : s.spalten_) liste += ", " + spalte;
    const bool xtc = v.shoptyp == Shoptyp::XtCommerce;
    // Without "Langtexte aktualisieren" only the names are written (and compared).
    // The long texts are compared by their MD5 sums, which the server computes
    // over the text as this connection receives it (latin1): over a slow link
    // 32 characters per text instead of the texts.
    const std::string lang = ", MD5(CONVERT(products_description USING latin1))";
    const std::string kurz = ", MD5(CONVERT(products_short_description USING latin1))";
    // The description query asks for the long text's sum and, for xt:Commerce, also the short
    // text's. These are exactly the sums Summen computes, so stored and new values stay
    // comparable.
    const std::string texte = !v.langtexteAktualisieren ? "" : xtc ? lang + kurz : lang;
    // the types decide how a value is compared; asked before the rows stream in
    for (const std::string& spalte : s.spalten_) {
        const std::string typ = kunde.Typ(con, produkte, spalte);
        s.dezimal_.push_back(typ.empty() ? std::nullopt : LeseDezimalspalte(typ));
    }
    // These are the result numbers of the statements in the order they are joined below. The price
    // queries follow from kPreise on, in the order of v.preisgruppen.
    enum Abfrage : std::size_t { kArtikel, kZuordnung, kBeschreibung, kPreise };
    std::string sql = "SELECT products_id" + liste + " FROM " + produkte;
    sql += ";SELECT products_id, categories_id FROM " + v.prefix + "products_to_categories";
    sql += ";SELECT products_id, language_id, products_name" + texte + " FROM " + v.prefix +
           "products_description";
    for (const long long g : v.preisgruppen) {
        sql += ";SELECT products_id, quantity, personal_offer FROM " + v.prefix +
               "personal_offers_by_customers_status_" + std::to_string(g);
    }

    std::vector<std::unordered_map<long long, Preiszeilen>*> gruppen;
    // The pointers let the callbacks reach each group's map by result number. They stay valid
    // because elements of an unordered_map keep their address when the map grows.
    for (const long long g : v.preisgruppen) gruppen.push_back(&s.preise_[g]);
    // Nothing was written yet: after a lost connection the shop is read again from the start.
    const auto vonVorn = [&] {
        s.artikel_.clear();
        s.zuordnung_.clear();
        s.beschreibung_.clear();
        for (auto* gruppe : gruppen) gruppe->clear();
    };
    const auto zeile = [&](std::size_t nummer, const Zeilenansicht& z) {
        switch (nummer) {
            case kArtikel: {
                std::vector<std::optional<std::string>> werte;
                werte.reserve(z.felder.size() - 1);
                for (std::size_t i = 1; i < z.felder.size(); ++i) werte.push_back(Text(z.felder[i]));
                // Field 0 is products_id. The rest follow spalten_, so werte[i] belongs to
                // spalten_[i].
                s.artikel_[Ganz(z.felder[0])] = std::move(werte);
                break;
            }
            case kZuordnung:
                s.zuordnung_[Ganz(z.felder[0])].push_back(Ganz(z.felder[1]));
                break;
            case kBeschreibung: {
                Beschreibung b;
                b.name = Text(z.felder[2]).value_or("");
                // Fields 3 and 4 come back only when texte requested the sums.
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
    };
    con.AbfragenZeilenweise(sql, zeile, vonVorn);
    for (auto* gruppe : gruppen) {
        // Sorting makes the comparison in EntferneGleichePreise independent of the order the
        // server returned the rows in.
        for (auto& [id, zeilen] : *gruppe) std::sort(zeilen.begin(), zeilen.end());
    }
    return s;
}

bool Shopstand::AendereArtikel(const ArtikelDaten& a) {
    std::vector<Soll> soll = SollWerte(a);
    // An article the shop lacks gets a row of NULLs here. Every non-NULL value then differs, and
    // the article counts as changed.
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
    // The article is unchanged only when it has exactly this one category. Otherwise its links are
    // replaced by this single one.
    if (gruppen.size() == 1 && gruppen.front() == warengruppe) return false;
    gruppen = {warengruppe};
    return true;
}

bool Shopstand::HatBeschreibung(long long id, long long sprache) const {
    const auto it = beschreibung_.find(id);
    return it != beschreibung_.end() && it->second.count(sprache) > 0;
}

Shopstand::Textsummen Shopstand::Summen(const Beschreibungsdaten& d) const {
    Textsummen t;
    // Without "Langtexte aktualisieren" both sums stay empty, and AendereBeschreibung does not
    // compare them.
    if (!v_.langtexteAktualisieren) return t;
    t.lang = Md5Hex(d.lang);
    if (v_.shoptyp == Shoptyp::XtCommerce) t.kurz = Md5Hex(d.kurz);
    return t;
}

bool Shopstand::AendereBeschreibung(const Beschreibungsdaten& d, const Textsummen& summen) {
    auto& sprachen = beschreibung_[d.id];
    const auto it = sprachen.find(d.sprache);
    // A language the article lacks is always written and then remembered.
    if (it == sprachen.end()) {
        // a new row; without "Langtexte aktualisieren" its texts are not compared later
        sprachen.emplace(d.sprache, Beschreibung{d.name, summen.lang, summen.kurz});
        return true;
    }
    Beschreibung& ist = it->second;
    bool gleich = ist.name == d.name;
    if (v_.langtexteAktualisieren) gleich = gleich && ist.lang == summen.lang && ist.kurz == summen.kurz;
    if (gleich) return false;
    ist.name = d.name;
    if (v_.langtexteAktualisieren) {
        ist.lang = summen.lang;
        ist.kurz = summen.kurz;
    }
    return true;
}

void Shopstand::EntferneGleichePreise(Artikelpreise& p) {
    std::size_t behalten = 0;
    for (std::size_t i = 0; i < p.gruppen.size(); ++i) {
        // The new rows are sorted like the stored ones in Lies, so equal sets compare equal.
        Preiszeilen soll = p.gruppen[i].zeilen;
        std::sort(soll.begin(), soll.end());
        auto& gespeichert = preise_[p.gruppen[i].gruppe];
        const auto it = gespeichert.find(p.id);
        // A group the shop has no rows for equals an empty list of new rows.
        const bool gleich = it == gespeichert.end() ? soll.empty() : it->second == soll;
        if (gleich) continue;
        // An emptied group is removed from the snapshot so that a later empty list again compares
        // as equal.
        if (soll.empty()) {
            gespeichert.erase(p.id);
        } else {
            gespeichert[p.id] = soll;
        }
        // Groups that differ move forward in their original order, and the ones left behind are
        // cut off below.
        if (behalten != i) p.gruppen[behalten] = std::move(p.gruppen[i]);
        ++behalten;
    }
    p.gruppen.resize(behalten);
}

std::unordered_map<long long, long long> Shopstand::StatusAusserDrei() const {
    // When spalten_ has no products_status, the index equals spalten_.size(), and every article is
    // skipped below.
    const auto spalte = static_cast<std::size_t>(
        std::find(spalten_.begin(), spalten_.end(), "products_status") - spalten_.begin());
    std::unordered_map<long long, long long> status;
    for (const auto& [id, werte] : artikel_) {
        const auto wert =
            spalte < werte.size() && werte[spalte] ? LeseGanzzahl(*werte[spalte]) : std::nullopt;
        // Articles whose status is NULL or not an integer are left out.
        if (wert && *wert != 3) status.emplace(id, *wert);
    }
    return status;
}

std::vector<long long> Shopstand::MitStatusDrei() const {
    const auto spalte = static_cast<std::size_t>(
        std::find(spalten_.begin(), spalten_.end(), "products_status") - spalten_.begin());
    std::vector<long long> ids;
    for (const auto& [id, werte] : artikel_) {
        const auto wert =
            spalte < werte.size() && werte[spalte] ? LeseGanzzahl(*werte[spalte]) : std::nullopt;
        if (wert && *wert == 3) ids.push_back(id);
    }
    return ids;
}

bool Shopstand::AendereStatus(long long id, long long status) {
    const auto spalte = std::find(spalten_.begin(), spalten_.end(), "products_status") - spalten_.begin();
    auto& gespeichert = artikel_[id];
    gespeichert.resize(spalten_.size());
    const std::string soll = std::to_string(status);
    auto& feld = gespeichert[static_cast<std::size_t>(spalte)];
    // A NULL field differs from every status.
    if (feld == soll) return false;
    feld = soll;
    return true;
}

}  // namespace kolma
