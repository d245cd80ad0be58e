#include "upload/Artikelgruppe.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/SqlText.h"
#include "core/Text.h"
#include "core/TransferLog.h"
#include "upload/ArtikelSql.h"
#include "upload/Artikelwerte.h"
#include "upload/Beschreibung.h"

namespace kolma {

namespace {

enum class Art { Info, Warnung, Fehler, Zeile, Script, Preise, Verbindung };

struct Eintrag {
    Eintrag(Art a, std::string t) : art(a), text(std::move(t)) {}
    explicit Eintrag(Artikelpreise p) : art(Art::Preise), preise(std::move(p)) {}
    explicit Eintrag(Logeintrag z) : art(Art::Verbindung), verbindung(std::move(z)) {}

    Art art;
    std::string text;
    std::optional<Artikelpreise> preise;
    Logeintrag verbindung;  // a line of the connection's own handlers
};

// Lines the connection writes while a batch runs (a lost connection and the
// new one) are held back: they belong to the article whose statement it was.
class Halter {
  public:
    Halter(TransferLog& log, std::vector<Logeintrag>* ziel) : log_(log) { log_.Halte(ziel); }
    ~Halter() { log_.Halte(nullptr); }
    Halter(const Halter&) = delete;
    Halter& operator=(const Halter&) = delete;

  private:
    TransferLog& log_;
};

// A statement of the batch that did not run although it should have: the
// batch stopped at a failure that is not this article's.
[[noreturn]] void NichtGelaufen() {
    throw std::logic_error("Anweisung wurde nicht ausgeführt");
}

}  // namespace

struct Artikelgruppe::Artikel {
    explicit Artikel(Artikelsatz s) : satz(std::move(s)) {}

    Artikelsatz satz;
    std::string nummer;
    std::string name;
    std::string modell;                    // the number as the lookup compares it
    std::string modellErsetzt;             // the same with the quote replacement of earlier versions
    bool aktiv = true;                     // not skipped, not failed
    bool fertig = false;                   // every step done
    std::optional<Shopartikel> bestehend;  // as the lookup had it when the group began
    ArtikelDaten a;
    std::string insertSql;

    // The plan of the current step: own statements of the batch, or waiting
    // for a row another article of the batch is creating.
    std::vector<std::size_t> eigene;
    bool wartet = false;
    struct NeueWarengruppe {
        std::string pfad;
        std::size_t anweisung;
    };
    std::vector<NeueWarengruppe> warengruppen;
    std::string pfad;
    Beschreibungsdaten b;

    std::vector<Eintrag> ausgabe;
    void Info(std::string t) { ausgabe.emplace_back(Art::Info, std::move(t)); }
    void Warnung(std::string t) { ausgabe.emplace_back(Art::Warnung, std::move(t)); }
    void Fehler(std::string t) { ausgabe.emplace_back(Art::Fehler, std::move(t)); }
    void Zeile(std::string t) { ausgabe.emplace_back(Art::Zeile, std::move(t)); }
    void Script(std::string t) { ausgabe.emplace_back(Art::Script, std::move(t)); }
    void Kommentar(const std::string& t) { Script("# " + t); }
    void Verbindung(std::vector<Logeintrag>& zeilen) {
        for (auto& z : zeilen) ausgabe.emplace_back(std::move(z));
        zeilen.clear();
    }
};

Artikelgruppe::Artikelgruppe(Artikelkontext& k, std::size_t groesse)
    : k_(k), groesse_(std::max<std::size_t>(groesse, 1)), stapel_(k.umg.db) {
    if (k_.e.htmlLangtexte) html_.emplace(k_.umg.kolmaOrdner);
}

Artikelgruppe::~Artikelgruppe() = default;

void Artikelgruppe::Nimm(Artikelsatz satz) {
    artikel_.push_back(std::make_unique<Artikel>(std::move(satz)));
    if (artikel_.size() >= groesse_) Bearbeite();
}

void Artikelgruppe::Ende() {
    Bearbeite();
}

void Artikelgruppe::Bearbeite() {
    const Shoptyp shoptyp = k_.umg.shop.typ;
    for (auto& p : artikel_) {
        Artikel& a = *p;
        a.nummer = Trimme(a.satz.Wert(Spalte::Nummer));
        a.name = Trimme(Maskiere(a.satz.Wert(Spalte::Artikel), true, shoptyp));
        if (a.nummer.empty()) {
            a.Warnung("Artikel ohne Artikelnummer (" + a.name + ") wurde nicht übertragen !");
            a.aktiv = false;
            continue;
        }
        // The number is stored as it is; the column keeps the first characters.
        a.modell = a.nummer.substr(0, k_.modelllaenge);
        a.modellErsetzt = Maskiere(a.nummer, false, shoptyp).substr(0, k_.modelllaenge);
        if (const Shopartikel* s = FindeArtikel(a)) a.bestehend = *s;
        if (a.bestehend && k_.stand) k_.stand->Geliefert(a.bestehend->id);
        a.Info("Exportiere Artikel [" + a.nummer + "] " + a.name + "...");
    }
    try {
        Schritt(&Artikelgruppe::PlaneHersteller, &Artikelgruppe::LoeseHersteller);
        Schritt(&Artikelgruppe::Werte, &Artikelgruppe::Werte);
        Schritt(&Artikelgruppe::PlaneArtikel, &Artikelgruppe::LoeseArtikel);
        Schritt(&Artikelgruppe::PlaneWarengruppe, &Artikelgruppe::LoeseWarengruppe);
        Schritt(&Artikelgruppe::PlaneTexte, &Artikelgruppe::LoeseTexte);
    } catch (...) {
        // What the articles did so far (rows they created among it) stays in the log.
        try {
            while (geschrieben_ < artikel_.size()) Schreibe(*artikel_[geschrieben_++]);
            for (const Logeintrag& z : verbindung_)
                k_.umg.log.SchreibeLog(z.meldung, z.mitZeit, false, z.marker);
        } catch (const std::exception&) {
            // the first failure is the one that counts
        }
        verbindung_.clear();
        artikel_.clear();
        geschrieben_ = 0;
        throw;
    }
    SchreibeEntschiedene();
    artikel_.clear();
    geschrieben_ = 0;
}

// The articles at the front of the group whose lines are complete (done,
// failed or skipped) go to the log and the script at once: a killed run keeps
// them. The order stays that of the file.
void Artikelgruppe::SchreibeEntschiedene() {
    while (geschrieben_ < artikel_.size()) {
        Artikel& a = *artikel_[geschrieben_];
        if (a.aktiv && !a.fertig) break;
        Schreibe(a);
        ++geschrieben_;
    }
}

// Texts and prices follow the category at once where they need no query
// (not in MySQL 4 mode): the article is complete before the next batch runs.
bool Artikelgruppe::Vollende(Artikel& a) {
    if (!k_.mysql4 || k_.stand) PlaneTexte(a);
    return true;
}

// One step for every active article: plan (an article that needs nothing of
// the server is done at once), run the batch, take the outcomes in article
// order; what could not be settled is planned again with the new knowledge.
void Artikelgruppe::Schritt(Plan plane, Plan loese) {
    std::vector<Artikel*> offen;
    for (auto& p : artikel_) {
        if (p->aktiv && !p->fertig) offen.push_back(p.get());
    }
    SchreibeEntschiedene();
    while (!offen.empty()) {
        stapel_.Leere();
        neueHersteller_.clear();
        neueArtikel_.clear();
        neueWarengruppen_.clear();
        std::vector<Artikel*> warten;
        for (Artikel* a : offen) {
            a->eigene.clear();
            a->warengruppen.clear();
            a->wartet = false;
            if (!Versuche(*a, plane)) warten.push_back(a);
        }
        SchreibeEntschiedene();
        if (warten.empty()) return;
        // Whoever waits, waits for a statement of an earlier article: the first one has its own.
        if (stapel_.Leer()) throw std::logic_error("Artikelgruppe: Warten ohne Anweisung");
        {
            Halter halter(k_.umg.log, &verbindung_);
            stapel_.Ausfuehren();
        }
        offen.clear();
        for (Artikel* a : warten) {
            if (!Versuche(*a, loese)) offen.push_back(a);
        }
        // lines no failing statement took (none are expected) go to the log as they are
        for (const Logeintrag& z : verbindung_) k_.umg.log.SchreibeLog(z.meldung, z.mitZeit, false, z.marker);
        verbindung_.clear();
        SchreibeEntschiedene();
    }
}

// The guard of one article: any error fails it (a log line that cannot be
// written is not the article's fault and ends the upload).
bool Artikelgruppe::Versuche(Artikel& a, Plan schritt) {
    try {
        return (this->*schritt)(a);
    } catch (const LogFehler&) {
        throw;
    } catch (const std::exception& f) {
        Scheitere(a, f.what());
        return true;
    }
}

void Artikelgruppe::Scheitere(Artikel& a, const std::string& meldung) {
    a.Fehler("Fehler beim Export des Artikels [" + a.nummer + "]");
    a.Zeile("    Meldung : " + meldung);
    // KOLMA still delivers the article: it keeps the status it had, not the 3 of the articles gone.
    if (a.bestehend) {
        const auto it = k_.vorherigerStatus.find(a.bestehend->id);
        if (it != k_.vorherigerStatus.end() &&
            (!k_.stand || k_.stand->AendereStatus(a.bestehend->id, it->second))) {
            a.Script("UPDATE " + k_.umg.Tabelle("products") +
                     " SET products_status=" + std::to_string(it->second) +
                     " WHERE products_id=" + std::to_string(a.bestehend->id) + ";");
        }
    }
    a.aktiv = false;
}

// The statement failed: the connection's lines of that moment stand before the article's error.
void Artikelgruppe::Gescheitert(Artikel& a) {
    a.Verbindung(verbindung_);
}

void Artikelgruppe::Schreibe(Artikel& a) {
    // Comparing with the shop, an article that needs no statement and has
    // nothing to say but its own line is only counted.
    if (k_.stand && a.aktiv && a.fertig &&
        std::all_of(a.ausgabe.begin(), a.ausgabe.end(),
                    [](const Eintrag& e) { return e.art == Art::Info; })) {
        ++unveraendert_;
        a.ausgabe.clear();
    }
    for (Eintrag& e : a.ausgabe) {
        switch (e.art) {
            case Art::Info:
                k_.umg.log.Info(e.text);
                break;
            case Art::Warnung:
                k_.umg.log.Warnung(e.text);
                break;
            case Art::Fehler:
                k_.umg.log.Fehler(e.text);
                break;
            case Art::Zeile:
                k_.umg.log.Zeile(e.text);
                break;
            case Art::Script:
                k_.script.Zeile(e.text);
                break;
            case Art::Preise:
                k_.preisbloecke.Fuege(std::move(*e.preise), k_.script);
                break;
            case Art::Verbindung:
                k_.umg.log.SchreibeLog(e.verbindung.meldung, e.verbindung.mitZeit, false,
                                       e.verbindung.marker);
                break;
        }
    }
    k_.umg.ZaehleEins(a.name);
}

// Manufacturer (files of 33 columns): found in the list, or created.
bool Artikelgruppe::PlaneHersteller(Artikel& a) {
    a.a.prefix = k_.umg.shop.prefix;
    a.a.shoptyp = k_.umg.shop.typ;
    a.a.spalten = k_.spalten;
    a.a.mitStueckpreis = k_.mitStueckpreis;
    a.a.zeit = k_.zeit;
    a.a.nummer = a.nummer;
    if (k_.spalten != 33) return true;
    const std::string& roh = a.satz.Wert(Spalte::Hersteller);
    if (roh.empty()) return true;
    if (NimmHersteller(a, roh)) return true;
    const std::string schluessel = Klein(roh);
    if (neueHersteller_.count(schluessel)) {
        a.wartet = true;
        return false;
    }
    const std::string ohneBild =
        k_.umg.spaltenkunde.OhneWert(k_.umg.db, k_.umg.Tabelle("manufacturers"), "manufacturers_image");
    for (const std::string& sql : HerstellerSql(k_.umg, roh, SqlZeit(k_.uhr()), ohneBild))
        a.eigene.push_back(stapel_.Fuege(sql));
    neueHersteller_.emplace(schluessel, a.eigene.front());
    return false;
}

bool Artikelgruppe::LoeseHersteller(Artikel& a) {
    const std::string& roh = a.satz.Wert(Spalte::Hersteller);
    // created by the article before, or that one failed and this one tries again
    if (a.wartet) return NimmHersteller(a, roh);
    const auto zeile = stapel_.Zustand(a.eigene.front());
    if (zeile == Sofortstapel::Stand::NichtGelaufen) return false;
    // The row cannot be written: the article is uploaded without a manufacturer,
    // said once per name (each article of the name tries again).
    if (zeile == Sofortstapel::Stand::Fehlgeschlagen) {
        Gescheitert(a);
        if (herstellerGewarnt_.insert(Klein(roh)).second) {
            a.Warnung("Hersteller \"" + roh +
                      "\" kann nicht angelegt werden; seine Artikel werden ohne Hersteller übertragen : " +
                      stapel_.Fehler(a.eigene.front()).what());
        }
        return true;
    }
    for (std::size_t i = 1; i < a.eigene.size(); ++i) {
        if (stapel_.Zustand(a.eigene[i]) == Sofortstapel::Stand::Fehlgeschlagen) {
            Gescheitert(a);
            throw stapel_.Fehler(a.eigene[i]);
        }
        if (stapel_.Zustand(a.eigene[i]) != Sofortstapel::Stand::Gelaufen) NichtGelaufen();
    }
    const long long id = stapel_.Id(a.eigene.front());
    k_.hersteller.index.Fuege(roh, id);
    a.a.hersteller = std::to_string(id);
    return true;
}

// A manufacturer of the list; one stored with the quote replacement gets its exact name.
bool Artikelgruppe::NimmHersteller(Artikel& a, const std::string& roh) {
    const auto gefunden = FindeHersteller(k_.hersteller, roh, k_.umg.shop.typ);
    if (!gefunden) return false;
    if (gefunden->ersetzt) {
        a.Script(HerstellerNameSql(k_.umg, gefunden->id, roh));
        k_.hersteller.index.Fuege(roh, gefunden->id);
    }
    a.a.hersteller = std::to_string(gefunden->id);
    return true;
}

// The values of the article, checked; a new packaging unit is created at once
// (rare: its identifier is the table's maximum + 1, which takes a query first).
bool Artikelgruppe::Werte(Artikel& a) {
    const Artikelsatz& d = a.satz;
    const UploadEinstellungen& e = k_.e;
    a.a.bild = Bildname(d.Wert(Spalte::Webbild), k_.umg.shop.typ, e.standardBild);
    a.a.bestand = e.fix ? e.fixAnzahl : Bestand(d.Wert(Spalte::Bestand));
    a.a.preis = PunktZahl(d.Wert(k_.preisspalte), "0");
    PruefePreise(a);
    const long long steuersatz = Steuersatz(d.Wert(Spalte::Mwst));
    a.a.ean = k_.spalten < 31 ? std::string("NULL") : d.Wert(Spalte::Ean);
    a.a.gewicht = k_.spalten == 13 ? std::string("0") : PunktZahl(d.Wert(Spalte::Gewicht), "0");
    if (a.nummer.size() > k_.modelllaenge) {
        a.Fehler("ACHTUNG : Artikelnummer ist länger als die Feldlänge in der SQL-Datenbank");
        a.Zeile("     Die max. Feldlänge bei diesem Webshop beträgt " + std::to_string(k_.modelllaenge) +
                " Zeichen.");
    }
    a.a.vpeWert = VpeWertText(d.Wert(Spalte::Vpe), k_.spalten);
    a.a.stueck = k_.mitStueckpreis ? Stueckzahl(d.Wert(Spalte::Ppe)) : 0;
    a.a.steuerklasse = Steuerklasse(steuersatz, e);
    if (k_.umg.IstXtc() && k_.spalten >= 29) {
        std::vector<Logeintrag> zeilen;
        try {
            Halter halter(k_.umg.log, &zeilen);
            a.a.vpe = HoleVPE(k_.umg, k_.vpe, d.Wert(Spalte::Einheit));
        } catch (...) {
            a.Verbindung(zeilen);
            throw;
        }
        a.Verbindung(zeilen);
    }
    return true;
}

// The article by its number; earlier versions stored numbers with the quote
// replacement, so a number not found as it is is looked up in that form too.
const Shopartikel* Artikelgruppe::FindeArtikel(const Artikel& a) const {
    if (const Shopartikel* s = k_.suche.Finde(a.modell)) return s;
    return a.modellErsetzt == a.modell ? nullptr : k_.suche.Finde(a.modellErsetzt);
}

// A price the column cannot hold would be stored as the column's largest
// value: the article fails instead. The price levels go into the price tables
// of xt:Commerce, whose columns are defined as products_price is.
void Artikelgruppe::PruefePreise(const Artikel& a) const {
    if (!k_.preisdefinition) return;
    const auto pruefe = [&](const std::string& preis, const std::string& wo) {
        if (!PasstInSpalte(*k_.preisdefinition, preis)) {
            throw ArtikelFehler("Der Preis " + preis + wo + " passt nicht in die Preisspalte des Shops (" +
                                k_.preisdefinition->typ + ")");
        }
    };
    pruefe(a.a.preis, "");
    if (!SchreibtPreistabellen(k_.preise, k_.umg.IstXtc(), k_.spalten)) return;
    for (int i = 0; i < 5; ++i) {
        pruefe(PunktZahl(a.satz.Wert(kPreisstufen[i]), "0"), " der Preisstufe " + std::to_string(i + 1));
    }
}

void Artikelgruppe::Aktualisiere(Artikel& a, const Shopartikel& gefunden) {
    if (k_.abziehen && !k_.e.fix) {
        const double bestellt = LeseZahl(Trimme(gefunden.bestellt));
        a.a.bestand = std::max(0LL, a.a.bestand - static_cast<long long>(std::trunc(bestellt)));
    }
    a.a.id = gefunden.id;
    if (k_.stand) k_.stand->Geliefert(a.a.id);
    if (!k_.stand || k_.stand->AendereArtikel(a.a)) a.Script(UpdateArtikelSql(a.a));
    if (!k_.suche.Finde(a.modell)) {
        // found under the replaced form: from now on the number as KOLMA has it
        a.Script("UPDATE " + k_.umg.Tabelle("products") + " SET products_model=" + ZitiereSqlGenau(a.nummer) +
                 " WHERE products_id=" + std::to_string(a.a.id) + ";");
        k_.suche.Fuege(a.modell, a.a.id);
    }
}

// The article's own row: an UPDATE into the script, or a new row at once.
bool Artikelgruppe::PlaneArtikel(Artikel& a) {
    if (const Shopartikel* gefunden = FindeArtikel(a)) {
        Aktualisiere(a, *gefunden);
        return true;
    }
    // a second row with this number in the batch updates the article the first one adds
    if (neueArtikel_.count(a.modell)) {
        a.wartet = true;
        return false;
    }
    a.insertSql = InsertArtikelSql(a.a);
    a.eigene.push_back(stapel_.Fuege(a.insertSql));
    neueArtikel_.emplace(a.modell, a.eigene.front());
    return false;
}

bool Artikelgruppe::LoeseArtikel(Artikel& a) {
    if (a.wartet) {
        const Shopartikel* gefunden = FindeArtikel(a);
        if (gefunden) Aktualisiere(a, *gefunden);
        return gefunden != nullptr;
    }
    const std::size_t n = a.eigene.front();
    if (stapel_.Zustand(n) == Sofortstapel::Stand::NichtGelaufen) return false;
    a.Kommentar(a.insertSql);
    a.Info("Lege Artikel \"" + a.nummer + "\" an.");
    if (stapel_.Zustand(n) == Sofortstapel::Stand::Fehlgeschlagen) {
        Gescheitert(a);
        throw stapel_.Fehler(n);
    }
    a.a.id = stapel_.Id(n);
    k_.suche.Fuege(a.modell, a.a.id);
    return true;
}

// The category assignment; missing categories are created top down.
bool Artikelgruppe::PlaneWarengruppe(Artikel& a) {
    const Artikelsatz& d = a.satz;
    std::vector<std::string_view> gruppen = {d.Wert(Spalte::Webgruppe1), d.Wert(Spalte::Webgruppe2)};
    if (d.HatSpalte(Spalte::Webgruppe3)) {
        gruppen.push_back(d.Wert(Spalte::Webgruppe3));
        gruppen.push_back(d.Wert(Spalte::Webgruppe4));
    }
    a.pfad = ArtikelPfad(k_.e.uebergeordneteWG, k_.e.leereWG, gruppen, k_.umg.shop.typ);
    if (a.pfad.empty()) {
        a.Warnung("Artikel [" + a.nummer +
                  "] hat keine Warengruppe; seine Zuordnung zu Warengruppen bleibt unverändert.");
        return Vollende(a);
    }
    // The levels missing from the list, the deepest first, up to one that the
    // shop has or that an earlier article of the batch is creating.
    std::vector<std::string> fehlend;
    std::string pfad = a.pfad;
    for (;;) {
        if (k_.warengruppen.Suche(pfad)) break;
        if (neueWarengruppen_.count(Klein(pfad))) {
            a.wartet = true;
            break;
        }
        const std::size_t trenner = pfad.rfind('\\');
        const std::string name = trenner == std::string::npos ? pfad : pfad.substr(trenner + 1);
        if (Trimme(name).empty())
            throw std::invalid_argument("Eine Warengruppe ohne Namen wird nicht angelegt");
        fehlend.push_back(pfad);
        if (trenner == std::string::npos) break;
        pfad.resize(trenner);
    }
    if (fehlend.empty() && !a.wartet) {
        Zuordnung(a);
        return Vollende(a);
    }
    for (auto it = fehlend.rbegin(); it != fehlend.rend(); ++it) {
        const std::size_t trenner = it->rfind('\\');
        std::string eltern = "0";
        if (trenner != std::string::npos) {
            const std::string oben = it->substr(0, trenner);
            if (const auto id = k_.warengruppen.Suche(oben)) {
                eltern = std::to_string(*id);
            } else {
                eltern = Sofortstapel::Variable(neueWarengruppen_.at(Klein(oben)));
            }
        }
        const std::size_t n = stapel_.Fuege(KategorieSql(k_.umg, eltern), true);
        neueWarengruppen_.emplace(Klein(*it), n);
        a.eigene.push_back(n);
        a.warengruppen.push_back({*it, n});
    }
    return false;
}

bool Artikelgruppe::LoeseWarengruppe(Artikel& a) {
    if (a.eigene.empty()) {
        // waiting for a category of an earlier article: there now, or planned again
        if (!k_.warengruppen.Suche(a.pfad)) return false;
        Zuordnung(a);
        return Vollende(a);
    }
    // The first new level did not run: an earlier article's statement failed.
    if (stapel_.Zustand(a.eigene.front()) == Sofortstapel::Stand::NichtGelaufen) return false;
    const std::string ids = std::to_string(a.a.id);
    a.Script("DELETE FROM " + k_.umg.Tabelle("products_to_categories") + " WHERE products_id=" + ids + ";");
    for (const auto& w : a.warengruppen) {
        const std::size_t trenner = w.pfad.rfind('\\');
        const long long eltern =
            trenner == std::string::npos ? 0 : k_.warengruppen.Suche(w.pfad.substr(0, trenner)).value();
        // the statement as it would have run alone, with the parent's identifier
        a.Kommentar(KategorieSql(k_.umg, std::to_string(eltern)));
        a.Info("Lege Warengruppe \"" + w.pfad + "\" an.");
        const auto stand = stapel_.Zustand(w.anweisung);
        if (stand == Sofortstapel::Stand::Fehlgeschlagen) {
            Gescheitert(a);
            throw stapel_.Fehler(w.anweisung);
        }
        if (stand != Sofortstapel::Stand::Gelaufen) NichtGelaufen();
        const long long id = stapel_.Id(w.anweisung);
        const std::size_t name = w.pfad.rfind('\\');
        for (std::string& sql :
             KategorieNamenSql(k_.umg, id, name == std::string::npos ? w.pfad : w.pfad.substr(name + 1))) {
            a.Script(std::move(sql));
        }
        k_.warengruppen.Fuege(w.pfad, id);
    }
    const long long warengruppe = k_.warengruppen.Suche(a.pfad).value();
    if (k_.stand) k_.stand->AendereZuordnung(a.a.id, warengruppe);
    a.Script("INSERT INTO " + k_.umg.Tabelle("products_to_categories") +
             " (products_id, categories_id) VALUES (" + ids + ", " + std::to_string(warengruppe) + ");");
    return Vollende(a);
}

void Artikelgruppe::Zuordnung(Artikel& a) {
    if (k_.stand && !k_.stand->AendereZuordnung(a.a.id, k_.warengruppen.Suche(a.pfad).value())) return;
    const std::string ids = std::to_string(a.a.id);
    a.Script("DELETE FROM " + k_.umg.Tabelle("products_to_categories") + " WHERE products_id=" + ids + ";");
    a.Script("INSERT INTO " + k_.umg.Tabelle("products_to_categories") +
             " (products_id, categories_id) VALUES (" + ids + ", " +
             std::to_string(k_.warengruppen.Suche(a.pfad).value()) + ");");
}

// Names and texts in every language; in MySQL 4 mode the server is asked per
// language whether the description exists (all count queries of the group in one batch).
bool Artikelgruppe::PlaneTexte(Artikel& a) {
    const Artikelsatz& d = a.satz;
    const Textquellen q{k_.umg.shop.typ,
                        k_.spalten,
                        a.name,
                        d.Wert(Spalte::Einheit),
                        d.Wert(Spalte::Zusatz),
                        d.Wert(Spalte::Zusatz1),
                        d.Wert(Spalte::Langtext)};
    std::string html;
    bool mitHtml = false;
    if (html_) {
        if (const auto htmlDatei = html_->Datei(a.nummer)) {
            html = LeseHtmlText(*htmlDatei);
            mitHtml = true;
        }
    }
    Beschreibungsdaten& b = a.b;
    b.prefix = k_.umg.shop.prefix;
    b.shoptyp = k_.umg.shop.typ;
    b.id = a.a.id;
    b.name = a.name;
    b.lang = Langtext(q, mitHtml ? &html : nullptr);
    b.kurz = Kurztext(q, k_.e.kurzbeschreibung);
    b.aktualisieren = k_.e.langtexteAktualisieren;
    if (k_.stand) {
        // the shop's rows are known: no count queries in MySQL 4 mode either
        const Shopstand::Textsummen summen = k_.stand->Summen(b);
        for (const auto& sprache : k_.umg.sprachen) {
            b.sprache = sprache.id;
            const bool vorhanden = k_.stand->HatBeschreibung(b.id, b.sprache);
            if (k_.stand->AendereBeschreibung(b, summen)) a.Script(BeschreibungSql(b, k_.mysql4, vorhanden));
        }
        Preise(a);
        a.fertig = true;
        return true;
    }
    if (!k_.mysql4) {
        for (const auto& sprache : k_.umg.sprachen) {
            b.sprache = sprache.id;
            a.Script(BeschreibungSql(b, false, false));
        }
        Preise(a);
        a.fertig = true;
        return true;
    }
    for (const auto& sprache : k_.umg.sprachen) {
        b.sprache = sprache.id;
        a.eigene.push_back(stapel_.Fuege(BeschreibungAnzahlSql(b)));
    }
    if (!a.eigene.empty()) return false;
    Preise(a);
    a.fertig = true;
    return true;
}

bool Artikelgruppe::LoeseTexte(Artikel& a) {
    if (stapel_.Zustand(a.eigene.front()) == Sofortstapel::Stand::NichtGelaufen) return false;
    for (std::size_t i = 0; i < a.eigene.size(); ++i) {
        const std::size_t n = a.eigene[i];
        if (stapel_.Zustand(n) == Sofortstapel::Stand::Fehlgeschlagen) {
            Gescheitert(a);
            throw stapel_.Fehler(n);
        }
        if (stapel_.Zustand(n) != Sofortstapel::Stand::Gelaufen) NichtGelaufen();
        a.b.sprache = k_.umg.sprachen[i].id;
        a.Script(BeschreibungSql(a.b, true, BeschreibungVorhanden(stapel_.Zeilen(n))));
    }
    Preise(a);
    a.fertig = true;
    return true;
}

void Artikelgruppe::Preise(Artikel& a) {
    if (!SchreibtPreistabellen(k_.preise, k_.umg.IstXtc(), k_.spalten)) return;
    auto preise =
        BaueArtikelpreise(a.satz, k_.preise, a.a.id, a.nummer, [&a](const std::string& w) { a.Warnung(w); });
    if (preise && k_.stand) k_.stand->EntferneGleichePreise(*preise);
    if (preise && (!k_.stand || !preise->gruppen.empty())) a.ausgabe.emplace_back(std::move(*preise));
}

}  // namespace kolma
