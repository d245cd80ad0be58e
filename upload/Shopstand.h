#pragma once
// The shop's articles as an upload that writes only differences sees them:
// read once at its start, in one round trip: a query per table (products, descriptions,
// category links, the price tables of the groups whose prices are written),
// and compared with what a full upload would write. Each comparison that
// finds a difference takes the new values over, so the state stays what the
// shop will hold once the upload script has run (an article that comes twice
// in the file is compared with its first row's values).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/MyCon.h"
#include "core/Shoptyp.h"
#include "core/Spaltenkunde.h"
#include "upload/ArtikelSql.h"
#include "upload/Beschreibung.h"
#include "upload/Preise.h"
#include "upload/Preisspalte.h"

namespace kolma {

// The decimal literal ("12.5", "-3", "0.125") as a column with `nachkomma`
// digits after the point stores it and hands it back ("12.5000", "-3.00",
// "0.13"; halves away from zero); empty for anything else (an exponent, a
// text), which then counts as different from every stored value.
std::optional<std::string> GespeicherteDezimalzahl(std::string_view literal, int nachkomma);

// The MD5 sum of the bytes, 32 lower-case hex digits (as the server's MD5()).
std::string Md5Hex(std::string_view text);

struct ShopstandVorgaben {
    std::string prefix;
    Shoptyp shoptyp = Shoptyp::OsCommerce;
    int spalten = 33;
    bool mitStueckpreis = false;
    bool langtexteAktualisieren = true;
    std::vector<long long> preisgruppen;  // price tables whose rows the upload replaces
};

class Shopstand {
  public:
    // Reads the shop; a failing query throws (the upload ends before any article changed).
    // The column types come from `kunde` (no round trip when it knows the table).
    static Shopstand Lies(MyCon& con, Spaltenkunde& kunde, const ShopstandVorgaben& v);

    // Each returns true when the shop differs from what the upload writes
    // (the statement is to be written) and takes the new values over.
    bool AendereArtikel(const ArtikelDaten& a);
    bool AendereZuordnung(long long id, long long warengruppe);
    // The MD5 sums of an article's long and short text, compared in every
    // language: computed once per article (none without "Langtexte aktualisieren").
    struct Textsummen {
        std::optional<std::string> lang;
        std::optional<std::string> kurz;
    };
    Textsummen Summen(const Beschreibungsdaten& b) const;
    bool AendereBeschreibung(const Beschreibungsdaten& b, const Textsummen& summen);
    // The groups whose prices stay as they are leave `p`.
    void EntferneGleichePreise(Artikelpreise& p);
    // A failed article's status put back; true when that changes it.
    bool AendereStatus(long long id, long long status);

    bool HatBeschreibung(long long id, long long sprache) const;
    // products_status of the articles whose status is not 3 (as read: ask before any change).
    std::unordered_map<long long, long long> StatusAusserDrei() const;
    // The articles whose status is 3 (as read).
    std::vector<long long> MitStatusDrei() const;

    // Articles of the shop that the file delivers (found by their number).
    void Geliefert(long long id) { geliefert_.insert(id); }
    bool IstGeliefert(long long id) const { return geliefert_.count(id) > 0; }

  private:
    struct Beschreibung {
        std::string name;
        std::optional<std::string> lang;  // MD5 sums of the texts
        std::optional<std::string> kurz;
    };

    ShopstandVorgaben v_;
    std::vector<std::string> spalten_;                   // products columns compared, after products_id
    std::vector<std::optional<Dezimalspalte>> dezimal_;  // their fixed-point definitions
    std::unordered_map<long long, std::vector<std::optional<std::string>>> artikel_;
    std::unordered_map<long long, std::vector<long long>> zuordnung_;
    std::unordered_map<long long, std::unordered_map<long long, Beschreibung>> beschreibung_;
    std::unordered_map<long long, std::unordered_map<long long, Preiszeilen>> preise_;  // group -> id
    std::unordered_set<long long> geliefert_;
};

}  // namespace kolma
