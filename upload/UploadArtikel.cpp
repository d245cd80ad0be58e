#include "upload/UploadArtikel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/Datenbank.h"
#include "core/Datenbankhilfen.h"
#include "core/ScriptHooks.h"
#include "core/SqlText.h"
#include "core/Text.h"
#include "setup/Sicherung.h"
#include "upload/ArtikelSql.h"
#include "upload/Artikelsuche.h"
#include "upload/Artikelwerte.h"
#include "upload/Beschreibung.h"
#include "upload/HerstellerVpe.h"
#include "upload/Preise.h"
#include "upload/Transferdatei.h"
#include "upload/UploadEinstellungen.h"
#include "upload/UploadScript.h"
#include "upload/Warengruppen.h"

namespace kolma {

namespace {

bool IstDatei(std::string_view pfad) {
    std::error_code ec;
    return !pfad.empty() && fs::is_regular_file(PfadAus(pfad), ec);
}

// The hourglass and the SQL wait window; both go away however the upload ends.
class Anzeige {
public:
    explicit Anzeige(Rueckfrage& person) : person_(person) {}
    ~Anzeige() {
        ZeigeSqlWarten(false);
        Sanduhr(false);
    }
    Anzeige(const Anzeige&) = delete;
    Anzeige& operator=(const Anzeige&) = delete;
    void Sanduhr(bool an) {
        if (an != sanduhr_) person_.SetzeWarteCursor(an);
        sanduhr_ = an;
    }
    void ZeigeSqlWarten(bool an) {
        if (an != warten_) person_.ZeigeSqlWarten(an);
        warten_ = an;
    }

private:
    Rueckfrage& person_;
    bool sanduhr_ = false;
    bool warten_ = false;
};

class Upload {
public:
    Upload(Umgebung& umg, const UploadOptionen& optionen) : umg_(umg), opt_(optionen), anzeige_(umg.person) {}
    void Lauf();

private:
    bool OeffneDatenbank();
    void Vorbereiten();
    void Artikel();
    void SchreibeArtikel(const std::string& nummer, const std::string& name, const std::string& modell,
                         std::optional<Shopartikel> bestehend);
    void LiesVorherigenStatus();
    void StelleStatusWiederHer();

    Umgebung& umg_;
    const UploadOptionen& opt_;
    Anzeige anzeige_;
    UploadEinstellungen e_;
    Trennpausendaten pause_;
    std::string zeit_;
    bool abziehen_ = false;
    Artikelsuche suche_;
    Warengruppen warengruppen_;
    HerstellerListe hersteller_;
    Namensindex vpe_;
    Preisvorgaben preise_;
    std::optional<Preisbloecke> preisbloecke_;
    Spalte preisspalte_ = Spalte::Netto;
    int spalten_ = 0;
    bool mitStueckpreis_ = false;
    std::size_t modelllaenge_ = 12;
    bool mysql4_ = false;
    std::unique_ptr<Transferdatei> datei_;
    std::unique_ptr<UploadScript> script_;
    // products_status of the shop's articles before the upload, where it was not 3.
    std::unordered_map<long long, long long> vorherigerStatus_;
};

bool Upload::OeffneDatenbank() {
    OeffneDBAction(umg_);
    if (!umg_.db.Verbunden()) {
        try {
            umg_.db.Verbinde();
        } catch (const DatenbankFehler&) {
        }
    }
    if (umg_.db.Verbunden()) return true;
    umg_.log.Fehler("Fehler bei Datenbankverbindung");
    umg_.person.Meldung(Meldungsart::Fehler, "Fehler beim Aufbau der Datenbankverbindung.\r\nDaten werden nicht übertragen !");
    return false;
}

void Upload::LiesVorherigenStatus() {
    umg_.db.AbfrageZeilenweise(
        "SELECT products_id, products_status FROM " + umg_.Tabelle("products") + " WHERE products_status<>3",
        [this](const Zeilenansicht& z) {
            const auto id = z.felder[0] ? LeseGanzzahl(*z.felder[0]) : std::nullopt;
            const auto status = z.felder[1] ? LeseGanzzahl(*z.felder[1]) : std::nullopt;
            if (id && status) vorherigerStatus_[*id] = *status;
            return true;
        });
}

// After a failure between the status reset and the end of the upload script:
// every article gets back the status it had, so no article is taken for one
// that KOLMA no longer delivers.
void Upload::StelleStatusWiederHer() {
    std::map<long long, std::vector<long long>> nachStatus;
    for (const auto& [id, status] : vorherigerStatus_) nachStatus[status].push_back(id);
    bool ok = true;
    for (auto& [status, ids] : nachStatus) {
        std::sort(ids.begin(), ids.end());
        for (std::size_t a = 0; a < ids.size(); a += 1000) {
            std::string liste;
            for (std::size_t i = a; i < std::min(ids.size(), a + 1000); ++i) liste += (i > a ? "," : "") + std::to_string(ids[i]);
            try {
                umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") + " SET products_status=" +
                                   std::to_string(status) + " WHERE products_status=3 AND products_id IN (" + liste + ")");
            } catch (const std::exception&) {
                ok = false;
            }
        }
    }
    if (ok) {
        umg_.log.Info("Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt.");
    } else {
        umg_.log.Fehler("Der Status der Artikel konnte nicht auf den Stand vor dem Upload zurückgesetzt werden.");
    }
}

void Upload::Vorbereiten() {
    const IniDatei ini = umg_.Einstellungen();
    e_ = LeseUploadEinstellungen(ini);
    pause_ = LeseTrennpause(ini);

    if (e_.sicherung) SichereDatenbank(umg_, "AExp", e_.sicherungTabellen, opt_.uhr);

    // "Offene Status" stands unquoted in the lookup query: only a list of numbers is taken.
    std::string status;
    if (e_.offeneAbziehen && !e_.offeneStatus.empty()) {
        if (IstGueltigeStatusliste(e_.offeneStatus)) {
            status = e_.offeneStatus;
        } else {
            umg_.log.Fehler("Ungültige Bestellstatus in \"Offene Status\" : " + e_.offeneStatus +
                            " - offene Bestellungen werden nicht vom Bestand abgezogen");
        }
    }
    abziehen_ = !status.empty();
    suche_.Lade(umg_.db, ArtikelAbfrage(umg_.prefix, status));

    FuehreScriptAus(umg_, e_.vorExport, "vor Export ");

    warengruppen_.Lade(umg_.db, umg_.prefix, e_.sprache1);
    GetSprachenAction(umg_);

    umg_.SetzeZeile(Schritt::UploadArtikel, Zeilenstatus::Laeuft);
    zeit_ = SqlZeit(opt_.uhr());

    preisbloecke_.emplace(umg_.prefix);
    if (umg_.IstXtc()) {
        preise_.kundengruppen = LeseKundengruppen(umg_);
        preise_.staffelpreise = e_.staffelpreise;
        preise_.kundenpreise = e_.kundenpreise;
        if (e_.kundenpreise && !e_.staffelpreise) preise_.kundenpreisTabelle = LeseKundenpreise(ini, umg_.log);
    }
}

void Upload::Lauf() {
    if (!OeffneDatenbank()) return;
    if (!PruefeShoptyp(umg_)) return;
    Vorbereiten();

    const fs::path pfad = TransferdateiPfad(umg_.exportOrdner, umg_.log.Laufname());
    spalten_ = ZaehleSpalten(pfad);
    preisspalte_ = WaehlePreisspalte(e_.standardpreisstufe, e_.staffelpreise, spalten_, umg_.log);
    umg_.log.Info("Artikelexport : Anzahl der Datenspalten : " + std::to_string(spalten_));
    const Spaltenlayout* layout = LayoutFuerSpalten(spalten_);
    if (!layout) {
        umg_.person.Meldung(Meldungsart::Fehler, SpaltenanzahlMeldung(kUpdateAdresse));
        return;
    }

    mitStueckpreis_ = spalten_ >= 30 && umg_.IstXtc() &&
                      HatSpalte(umg_.db, umg_.Tabelle("products"), "products_price_per_piece");
    if (umg_.IstXtc()) {
        GetVPEAction(umg_);
        vpe_.Lade(umg_.vpe);
    }
    if (spalten_ == 33) hersteller_.Lade(umg_);

    try {
        datei_ = std::make_unique<Transferdatei>(pfad, *layout);
    } catch (const TransferdateiFehler&) {
        umg_.person.Meldung(Meldungsart::Fehler, kMeldungExportdateiNichtGeoeffnet);
        umg_.SetzeZeile(Schritt::UploadArtikel, Zeilenstatus::Fehler);
        return;
    }
    umg_.StarteZaehlung(datei_->Anzahl());

    script_ = std::make_unique<UploadScript>(umg_.programmOrdner / "KOLMASHOP.SQL");
    if (IstDatei(e_.vorScript)) {
        script_->Zeilen(LeseScriptZeilen(e_.vorScript));
        script_->Zeile("");
        script_->Zeile("");
    }
    anzeige_.Sanduhr(true);

    // Decided before any article changes: an unreadable server version ends the upload here.
    modelllaenge_ = Modelllaenge(umg_.shoptyp);
    mysql4_ = MySQL4Modus(ServerVersion(umg_.db));
    LiesVorherigenStatus();

    umg_.log.Info("Setze alle Artikel auf Status 3");
    try {
        umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") + " SET products_status=3");
    } catch (const DatenbankFehler&) {
        // ignored: the articles of the file are set to 1 all the same
    }

    try {
        if (umg_.fortschritt) umg_.fortschritt->ZeigeMySQL4(mysql4_);
        umg_.log.Info("Beginne Artikel-Export");
        while (datei_->Naechste()) Artikel();
        preisbloecke_->Schreibe(*script_);

        if (IstDatei(e_.nachScript)) {
            script_->Zeile("");
            script_->Zeile("");
            script_->Zeilen(LeseScriptZeilen(e_.nachScript));
        }
        script_->Schliesse();
        umg_.ZaehlungFertig("Datenvorbereitung abgeschlossen...");
        umg_.log.Info("Artikel-Export abgeschlossen");
        umg_.log.Info("Beginne SQL-Ausführung");
        anzeige_.ZeigeSqlWarten(true);
        Trennpause(umg_, pause_.trennen, pause_.millisekunden);
        FuehreScriptdateiMitFehlerlogAus(umg_.db, umg_.log, script_->Pfad(), [this] { umg_.person.Arbeite(); });
    } catch (...) {
        StelleStatusWiederHer();
        throw;
    }
    Trennpause(umg_, pause_.trennen, pause_.millisekunden);
    // LoescheLeereWagruAction: categories left without articles.
    if (opt_.leereWarengruppen) opt_.leereWarengruppen(umg_);
    anzeige_.ZeigeSqlWarten(false);
    umg_.log.Info("SQL-Ausführung abgeschlossen");
    anzeige_.Sanduhr(false);
    umg_.SetzeZeile(Schritt::UploadArtikel, Zeilenstatus::Fertig);
    Trennpause(umg_, pause_.trennen, pause_.millisekunden);
    FuehreScriptAus(umg_, e_.nachExport, "nach Export ");
    umg_.Einstellungen().SchreibeDatumZeit("Autoupload", "Letzter Upload", opt_.uhr());
}

void Upload::Artikel() {
    const std::string nummer = Trimme(datei_->Wert(Spalte::Nummer));
    const std::string name = Trimme(Maskiere(datei_->Wert(Spalte::Artikel), true, umg_.shoptyp));
    if (nummer.empty()) {
        umg_.log.Warnung("Artikel ohne Artikelnummer (" + name + ") wurde nicht übertragen !");
    } else {
        // The number is stored with the quote replacement; the column keeps the first characters.
        const std::string modell = Maskiere(nummer, false, umg_.shoptyp).substr(0, modelllaenge_);
        const Shopartikel* gefunden = suche_.Finde(modell);
        const std::optional<Shopartikel> bestehend = gefunden ? std::optional<Shopartikel>(*gefunden) : std::nullopt;
        try {
            SchreibeArtikel(nummer, name, modell, bestehend);
        } catch (const LogFehler&) {
            throw;
        } catch (const std::exception& f) {
            umg_.log.Fehler("Fehler beim Export des Artikels [" + nummer + "]");
            umg_.log.Zeile("    Meldung : " + std::string(f.what()));
            // KOLMA still delivers the article: it keeps the status it had, not the 3 of the articles gone.
            if (bestehend) {
                const auto it = vorherigerStatus_.find(bestehend->id);
                if (it != vorherigerStatus_.end()) {
                    script_->Zeile("UPDATE " + umg_.Tabelle("products") + " SET products_status=" +
                                   std::to_string(it->second) + " WHERE products_id=" + std::to_string(bestehend->id) + ";");
                }
            }
        }
    }
    umg_.ZaehleEins(name);
}

void Upload::SchreibeArtikel(const std::string& nummer, const std::string& name, const std::string& modell,
                             std::optional<Shopartikel> bestehend) {
    const Transferdatei& d = *datei_;
    const bool xtc = umg_.IstXtc();
    umg_.log.Info("Exportiere Artikel [" + nummer + "] " + name + "...");

    ArtikelDaten a;
    a.prefix = umg_.prefix;
    a.shoptyp = umg_.shoptyp;
    a.spalten = spalten_;
    a.mitStueckpreis = mitStueckpreis_;
    a.zeit = zeit_;
    a.nummer = nummer;
    if (spalten_ == 33) a.hersteller = HoleHersteller(umg_, hersteller_, d.Wert(Spalte::Hersteller), opt_.uhr);
    a.bild = Bildname(d.Wert(Spalte::Webbild), umg_.shoptyp, e_.standardBild);
    a.bestand = e_.fix ? e_.fixAnzahl : Bestand(d.Wert(Spalte::Bestand));
    a.preis = PunktZahl(d.Wert(preisspalte_), "0");
    const long long steuersatz = Steuersatz(d.Wert(Spalte::Mwst));
    a.ean = spalten_ < 31 ? std::string("NULL") : d.Wert(Spalte::Ean);
    a.gewicht = spalten_ == 13 ? std::string("0") : PunktZahl(d.Wert(Spalte::Gewicht), "0");
    if (nummer.size() > modelllaenge_) {
        umg_.log.Fehler("ACHTUNG : Artikelnummer ist länger als die Feldlänge in der SQL-Datenbank");
        umg_.log.Zeile("     Die max. Feldlänge bei diesem Webshop beträgt " + std::to_string(modelllaenge_) + " Zeichen.");
    }
    a.vpeWert = VpeWertText(d.Wert(Spalte::Vpe), spalten_);
    a.stueck = mitStueckpreis_ ? Stueckzahl(d.Wert(Spalte::Ppe)) : 0;
    a.steuerklasse = Steuerklasse(steuersatz, e_);
    if (xtc && spalten_ >= 29) a.vpe = HoleVPE(umg_, vpe_, d.Wert(Spalte::Einheit));

    long long id = 0;
    if (bestehend) {
        if (abziehen_ && !e_.fix) {
            const double bestellt = LeseZahl(Trimme(bestehend->bestellt));
            a.bestand = std::max(0LL, a.bestand - static_cast<long long>(std::trunc(bestellt)));
        }
        id = bestehend->id;
        a.id = id;
        script_->Zeile(UpdateArtikelSql(a));
    } else {
        const std::string sql = InsertArtikelSql(a);
        script_->Kommentar(sql);
        umg_.log.Info("Lege Artikel \"" + nummer + "\" an.");
        umg_.db.Ausfuehren(sql);
        id = static_cast<long long>(umg_.db.LetzteId());
        suche_.Fuege(modell, id);  // a second row with this number updates the article instead of adding another
    }
    const std::string ids = std::to_string(id);

    std::vector<std::string_view> gruppen = {d.Wert(Spalte::Webgruppe1), d.Wert(Spalte::Webgruppe2)};
    if (d.HatSpalte(Spalte::Webgruppe3)) {
        gruppen.push_back(d.Wert(Spalte::Webgruppe3));
        gruppen.push_back(d.Wert(Spalte::Webgruppe4));
    }
    const std::string pfad = ArtikelPfad(e_.uebergeordneteWG, e_.leereWG, gruppen, umg_.shoptyp);
    if (pfad.empty()) {
        umg_.log.Warnung("Artikel [" + nummer + "] hat keine Warengruppe; seine Zuordnung zu Warengruppen bleibt unverändert.");
    } else {
        script_->Zeile("DELETE FROM " + umg_.Tabelle("products_to_categories") + " WHERE products_id=" + ids + ";");
        const long long kategorie = warengruppen_.Hole(umg_, *script_, pfad);
        script_->Zeile("INSERT INTO " + umg_.Tabelle("products_to_categories") + " (products_id, categories_id) VALUES (" +
                       ids + ", " + std::to_string(kategorie) + ");");
    }

    const Textquellen q{umg_.shoptyp, spalten_, name, d.Wert(Spalte::Einheit), d.Wert(Spalte::Zusatz),
                        d.Wert(Spalte::Zusatz1), d.Wert(Spalte::Langtext)};
    std::string html;
    bool mitHtml = false;
    if (e_.htmlLangtexte) {
        const fs::path htmlDatei = HtmlDatei(umg_.kolmaOrdner, nummer);
        std::error_code ec;
        if (fs::is_regular_file(htmlDatei, ec)) {
            html = LeseHtmlText(htmlDatei);
            mitHtml = true;
        }
    }
    Beschreibungsdaten b;
    b.prefix = umg_.prefix;
    b.shoptyp = umg_.shoptyp;
    b.id = id;
    b.name = name;
    b.lang = Langtext(q, mitHtml ? &html : nullptr);
    b.kurz = Kurztext(q, e_.kurzbeschreibung);
    b.aktualisieren = e_.langtexteAktualisieren;
    for (const auto& sprache : umg_.sprachen) {
        b.sprache = sprache.id;
        const bool vorhanden = mysql4_ && BeschreibungVorhanden(umg_.db, b);
        script_->Zeile(BeschreibungSql(b, mysql4_, vorhanden));
    }

    if (xtc && spalten_ >= 28) {
        if (auto preise = BaueArtikelpreise(d, preise_, id, nummer, umg_.log)) preisbloecke_->Fuege(std::move(*preise), *script_);
    }
}

}  // namespace

void UploadArtikelAction(Umgebung& umg, const UploadOptionen& optionen) {
    Upload upload(umg, optionen);
    upload.Lauf();
}

}  // namespace kolma
