#include "upload/UploadArtikel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/Datenbank.h"
#include "core/Datenbankhilfen.h"
#include "core/IdListe.h"
#include "core/ScriptHooks.h"
#include "core/ShopSperre.h"
#include "core/SqlText.h"
#include "core/Text.h"
#include "setup/Sicherung.h"
#include "upload/ArtikelSql.h"
#include "upload/Artikelgruppe.h"
#include "upload/Artikelsuche.h"
#include "upload/Artikelwerte.h"
#include "upload/Beschreibung.h"
#include "upload/HerstellerVpe.h"
#include "upload/Preise.h"
#include "upload/Preisspalte.h"
#include "upload/Shopstand.h"
#include "upload/Transferdatei.h"
#include "upload/UploadEinstellungen.h"
#include "upload/UploadScript.h"
#include "upload/Warengruppen.h"

namespace kolma {

namespace {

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
    ~Upload() { GibFreigabeZurueck(); }
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    Schrittausgang Lauf();

  private:
    void Vorbereiten();
    const Spaltenlayout* WaehleLayout(const fs::path& pfad);
    void LadeListenDerSpalten();
    bool OeffneTransferdatei(const fs::path& pfad, const Spaltenlayout& layout);
    void BeginneScript();
    void SetzeStatusAufDrei();
    void LiesShopstand();
    void SetzeNichtGelieferteAufDrei();
    void ExportiereArtikel();
    void SchliesseScript();
    void FuehreUploadScriptAus();
    void Abschliessen();
    void LiesVorherigenStatus();
    void ErmittleGelieferte();
    bool NimmFreigabe(const IniDatei& ini);
    void GibFreigabeZurueck() noexcept;
    void MerkeStatusreset();
    void LoescheStatusreset();
    void MerkeZurueckgehalten(const IniDatei& ini, long long anzahl);
    bool SicherheitsgrenzeUnterschritten();
    void MerkeStatusfehler(const ScriptFehler& f);
    void StelleStatusWiederHer();
    // After the shop lock was lost: the statuses go back only under the lock
    // taken anew; while another run holds it, they are that run's to set.
    void StelleStatusNachSperrverlustWiederHer();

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
    std::optional<Dezimalspalte> preisdefinition_;
    std::size_t modelllaenge_ = 12;
    bool mysql4_ = false;
    std::string serverVersion_;  // read with the lists; decides the MySQL 4 mode
    std::unique_ptr<Transferdatei> datei_;
    std::unique_ptr<UploadScript> script_;
    // products_status of the shop's articles before the upload, where it was not 3.
    std::unordered_map<long long, long long> vorherigerStatus_;
    // the shop's articles with status 3 before the upload
    std::unordered_set<long long> inaktivVorher_;
    // the shop's articles the file delivers, with their number
    std::unordered_map<long long, std::string> geliefert_;
    // failing statements of the upload script that set an article's status
    std::size_t statusfehler_ = 0;
    // "Nur Änderungen": what the shop holds, compared with every article.
    std::optional<Shopstand> stand_;
    bool grenzeUnterschritten_ = false;
    // A full upload before this one left its status reset unfinished: the
    // articles at 3 may be active ones.
    bool statusresetOffenVorher_ = false;
    // The release this run took from the settings file, with the held-back
    // count it cleared; both go back unless the inactive-article step is free
    // to act on them.
    bool freigabeGenommen_ = false;
    long long zurueckgehaltenVorher_ = 0;
    std::string zurueckgehaltenAmVorher_;
};

void Upload::LiesVorherigenStatus() {
    umg_.db.AbfrageZeilenweise("SELECT products_id, products_status FROM " + umg_.Tabelle("products"),
                               [this](const Zeilenansicht& z) {
                                   const auto id = z.felder[0] ? LeseGanzzahl(*z.felder[0]) : std::nullopt;
                                   const auto status =
                                       z.felder[1] ? LeseGanzzahl(*z.felder[1]) : std::nullopt;
                                   if (id && status) {
                                       if (*status == 3) {
                                           inaktivVorher_.insert(*id);
                                       } else {
                                           vorherigerStatus_[*id] = *status;
                                       }
                                   }
                                   return true;
                               });
}

// The inactive-article step of this run spares the articles the file names.
void Upload::ErmittleGelieferte() {
    for (const auto& [id, nummer] : geliefert_) umg_.gelieferteArtikel.insert(id);
}

// The release of the setup lets exactly one upload pass the limit: the key is
// gone before this upload relies on it.
bool Upload::NimmFreigabe(const IniDatei& ini) {
    namespace S = Schluessel::Setup;
    if (!ini.Lese(S::kSicherheitsfreigabe)) return false;
    const auto& k = S::kSicherheitsfreigabe;
    zurueckgehaltenVorher_ = ini.Lese(S::kZurueckgehalten);
    zurueckgehaltenAmVorher_ = ini.Lese(S::kZurueckgehaltenAm);
    try {
        ini.LoescheSchluessel(k.sektion, k.name);
        if (!ini.Lese(k)) {
            freigabeGenommen_ = true;
            return true;
        }
    } catch (const std::exception&) {
        // an unwritable settings file: the release cannot be used up, so it does not count
    }
    umg_.log.Fehler(
        "Die Freigabe der Sicherheitsgrenze konnte nicht aus der Shopdatei entfernt werden und "
        "gilt darum nicht.");
    return false;
}

// A run that took the release but ends without the inactive-article step
// acting on it (it failed, was stopped, or holds the step back) did not use
// it: the release and the held-back count go back for the next run. A run
// that dies without getting here leaves the release removed.
void Upload::GibFreigabeZurueck() noexcept {
    if (!freigabeGenommen_) return;
    freigabeGenommen_ = false;
    namespace S = Schluessel::Setup;
    try {
        const IniDatei ini = umg_.Einstellungen();
        ini.SchreibeBool(S::kSicherheitsfreigabe.sektion, S::kSicherheitsfreigabe.name, true);
        if (zurueckgehaltenVorher_ > 0) {
            ini.SchreibeInt(S::kZurueckgehalten.sektion, S::kZurueckgehalten.name, zurueckgehaltenVorher_);
            if (!zurueckgehaltenAmVorher_.empty())
                ini.Schreibe(S::kZurueckgehaltenAm, zurueckgehaltenAmVorher_);
        }
        umg_.log.Info(
            "Die Freigabe der Sicherheitsgrenze wurde in diesem Lauf nicht genutzt und gilt für den "
            "nächsten Upload.");
    } catch (const std::exception& f) {
        try {
            umg_.log.Warnung(
                "Die Freigabe der Sicherheitsgrenze konnte nicht in die Shopdatei "
                "zurückgeschrieben werden : " +
                std::string(f.what()));
        } catch (...) {
            // the log is gone as well: the release stays used up, which is the safe side
        }
    } catch (...) {
        // as above
    }
}

// Before a full upload sets every article to 3: a run stopped after that
// leaves the mark, and the next one counts the articles at 3 as active ones.
// Without the mark no article is set to 3.
void Upload::MerkeStatusreset() {
    const auto& k = Schluessel::Setup::kStatusresetOffen;
    try {
        umg_.Einstellungen().SchreibeDatumZeit(k.sektion, k.name, opt_.uhr());
    } catch (const std::exception& f) {
        throw std::runtime_error(
            "Die Shopdatei konnte nicht geschrieben werden; es wird kein Artikel auf Status 3 gesetzt : " +
            std::string(f.what()));
    }
}

// The status work is done or undone: the articles at 3 are inactive ones.
void Upload::LoescheStatusreset() {
    const auto& k = Schluessel::Setup::kStatusresetOffen;
    try {
        const IniDatei ini = umg_.Einstellungen();
        if (ini.HatSchluessel(k.sektion, k.name)) ini.LoescheSchluessel(k.sektion, k.name);
    } catch (const std::exception& f) {
        umg_.log.Warnung("Die Shopdatei konnte nicht geschrieben werden : " + std::string(f.what()));
    }
}

// What the setup shows beside "Freigabe"; 0 removes it.
void Upload::MerkeZurueckgehalten(const IniDatei& ini, long long anzahl) {
    namespace S = Schluessel::Setup;
    try {
        if (anzahl > 0) {
            ini.SchreibeInt(S::kZurueckgehalten.sektion, S::kZurueckgehalten.name, anzahl);
            ini.SchreibeDatumZeit(S::kZurueckgehaltenAm.sektion, S::kZurueckgehaltenAm.name, opt_.uhr());
        } else if (ini.HatSchluessel(S::kZurueckgehalten.sektion, S::kZurueckgehalten.name)) {
            ini.LoescheSchluessel(S::kZurueckgehalten.sektion, S::kZurueckgehalten.name);
            ini.LoescheSchluessel(S::kZurueckgehaltenAm.sektion, S::kZurueckgehaltenAm.name);
        }
    } catch (const std::exception& f) {
        umg_.log.Warnung("Die Shopdatei konnte nicht geschrieben werden : " + std::string(f.what()));
    }
}

// A transfer file that delivers far fewer of the shop's articles than it holds
// (a cut export, a wrong file, renumbered articles) must not take the others
// out of the shop: they keep their status and the inactive-article step is
// held back. Counted are the shop's active articles (status 1) and, of those,
// the ones the file names; rows naming the same article count once. Articles
// at 3 are the ones KOLMA stopped delivering, and they pile up where nothing
// removes them; they count only while a full upload before this one left its
// status reset unfinished, when they may be every article of the shop.
bool Upload::SicherheitsgrenzeUnterschritten() {
    const IniDatei ini = umg_.Einstellungen();
    statusresetOffenVorher_ = ini.HatSchluessel(Schluessel::Setup::kStatusresetOffen.sektion,
                                                Schluessel::Setup::kStatusresetOffen.name);
    const bool freigabe = NimmFreigabe(ini);
    const long long grenze = e_.sicherheitsgrenze;
    if (grenze <= 0) {
        if (freigabe)
            umg_.log.Info("Die Freigabe der Sicherheitsgrenze ist verbraucht (Grenze abgeschaltet).");
        MerkeZurueckgehalten(ini, 0);
        return false;
    }
    long long verwaltet = 0;
    long long geliefert = 0;
    const auto zaehle = [&](long long id) {
        ++verwaltet;
        if (geliefert_.count(id)) ++geliefert;
    };
    for (const auto& [id, status] : vorherigerStatus_) {
        if (status == 1) zaehle(id);
    }
    if (statusresetOffenVorher_) {
        for (const long long id : inaktivVorher_) zaehle(id);
    }
    const std::string zahlen = "die Exportdatei liefert nur " + std::to_string(geliefert) + " der " +
                               std::to_string(verwaltet) + " Artikel des Shops mit Status 1" +
                               (statusresetOffenVorher_ ? " oder 3" : "");
    const std::string grenzeText = " (Grenze " + std::to_string(grenze) + " %)";
    if (geliefert * 100 >= verwaltet * grenze) {
        if (freigabe) umg_.log.Info("Die Freigabe der Sicherheitsgrenze ist verbraucht (nicht benötigt).");
        MerkeZurueckgehalten(ini, 0);
        return false;
    }
    const long long fehlen = verwaltet - geliefert;
    if (freigabe) {
        umg_.log.Warnung(
            "Sicherheitsgrenze unterschritten, " + zahlen + grenzeText +
            ". Der Lauf ist freigegeben: " + std::to_string(fehlen) +
            " nicht gelieferte Artikel werden wie inaktive behandelt. Die Freigabe ist verbraucht.");
        MerkeZurueckgehalten(ini, 0);
        return false;
    }
    umg_.log.Fehler("Sicherheitsgrenze unterschritten: D" + zahlen.substr(1) + grenzeText +
                    ". Nicht gelieferte Artikel behalten ihren Status.");
    umg_.log.Zeile(
        "    Ist das gewollt, geben Sie den nächsten Lauf frei: im Setup auf der Seite \"Pflege\" mit "
        "\"Freigabe\" oder mit \"Sicherheitsgrenze Freigabe=1\" im Abschnitt [Setup] der Shopdatei.");
    umg_.inaktiveSperre = "Sicherheitsgrenze unterschritten, " + zahlen;
    MerkeZurueckgehalten(ini, fehlen);
    return true;
}

// A failing statement that sets an article's status (its status 1, or the
// status a failed article gets back) leaves that article at 3 although the
// file delivers it: the inactive-article step of this run is held back.
void Upload::MerkeStatusfehler(const ScriptFehler& f) {
    const std::string anfang = "UPDATE " + umg_.Tabelle("products") + " SET ";
    constexpr std::string_view kBedingung = " WHERE products_id=";
    const std::size_t where = f.statement.rfind(kBedingung);
    if (!f.statement.starts_with(anfang) || where == std::string_view::npos ||
        f.statement.find("products_status=") == std::string_view::npos)
        return;
    // one in doubt after a lost connection is counted as such by the script runner
    if (!f.nichtWiederholt) ++statusfehler_;
    const std::string_view rest = f.statement.substr(where + kBedingung.size());
    const auto id = LeseGanzzahl(rest.substr(0, rest.find_first_not_of("0123456789")));
    const auto it = id ? geliefert_.find(*id) : geliefert_.end();
    if (it != geliefert_.end())
        umg_.log.Zeile("    Artikel : [" + it->second + "] (products_id " + std::to_string(*id) + ")");
}

// After a failure between the status reset and the end of the upload script:
// every article gets back the status it had, so no article is taken for one
// that KOLMA no longer delivers.
void Upload::StelleStatusWiederHer() {
    // Once more after a connection the run gave up on: a single try, bounded by
    // the connection's time limits.
    if (!umg_.db.Verbunden()) {
        try {
            umg_.db.Verbinde();
        } catch (const DatenbankFehler&) {
            // reported below: every statement fails without a connection
        } catch (const UnbekannterSchluessel&) {
            // the same
        }
    }
    std::map<long long, IdListe> nachStatus;
    for (const auto& [id, status] : vorherigerStatus_) nachStatus[status].push_back(id);
    bool ok = true;
    for (auto& [status, ids] : nachStatus) {
        std::sort(ids.begin(), ids.end());
        for (const std::string& liste : IdListen(ids, 1000)) {
            try {
                umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") +
                                   " SET products_status=" + std::to_string(status) +
                                   " WHERE products_status=3 AND products_id IN (" + liste + ")");
            } catch (const std::exception&) {
                ok = false;
            }
        }
    }
    if (ok) {
        umg_.log.Info("Der Status der Artikel wurde auf den Stand vor dem Upload zurückgesetzt.");
        // articles a run before this one left at 3 are still in doubt
        if (!statusresetOffenVorher_) LoescheStatusreset();
    } else {
        umg_.log.Fehler(
            "Der Status der Artikel konnte nicht auf den Stand vor dem Upload zurückgesetzt werden.");
    }
}

void Upload::StelleStatusNachSperrverlustWiederHer() {
    ShopSperre sperre;
    Sperrvorgaben v;
    v.warten = std::chrono::seconds(0);
    v.uebernahmeNach = umg_.shop.sperreUebernehmen;
    bool erhalten = false;
    std::string grund;
    try {
        erhalten = sperre.Hole(umg_.shop.verbindung, Sperrname(umg_.shop, Sperrart::Upload), v) ==
                   ShopSperre::Stand::Erhalten;
        if (!erhalten) grund = "ein anderer Lauf hält die Sperre des Shops";
    } catch (const DatenbankFehler& f) {
        grund = "die Sperre des Shops konnte nicht neu gesetzt werden: " + std::string(f.what());
    } catch (const UnbekannterSchluessel& f) {
        grund = "die Sperre des Shops konnte nicht neu gesetzt werden: " + std::string(f.what());
    }
    if (erhalten) {
        StelleStatusWiederHer();
        return;
    }
    umg_.log.Fehler("Der Status der Artikel wurde nicht auf den Stand vor dem Upload zurückgesetzt, " +
                    grund +
                    ". Artikel, die dieser Upload nicht mehr auf Status 1 gesetzt hat, stehen auf Status 3, "
                    "bis der andere Lauf oder der nächste Upload ihren Status setzt.");
}

void Upload::Vorbereiten() {
    const IniDatei ini = umg_.Einstellungen();
    e_ = LeseUploadEinstellungen(ini);
    pause_ = umg_.shop.trennpause;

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
    suche_.Lade(umg_.db, ArtikelAbfrage(umg_.shop.prefix, status));

    FuehreScriptAus(umg_, e_.vorExport, "vor Export ");

    const NamenloseWarengruppen namenlos = LadeSprachenUndWarengruppen(umg_, warengruppen_, e_.sprache1);
    if (namenlos.benannt > 0 || namenlos.entfernt > 0) {
        umg_.log.Warnung(
            "Warengruppen ohne Namen (von einem abgebrochenen Upload) : " + std::to_string(namenlos.benannt) +
            " Namen ergänzt, " + std::to_string(namenlos.entfernt) + " Warengruppen entfernt");
    }

    zeit_ = SqlZeit(opt_.uhr());

    preisbloecke_.emplace(umg_.shop.prefix);
    if (umg_.IstXtc()) {
        preise_.staffelpreise = e_.staffelpreise;
        preise_.kundenpreise = e_.kundenpreise;
        if (e_.kundenpreise && !e_.staffelpreise)
            preise_.kundenpreisTabelle = LeseKundenpreise(ini, umg_.log);
    }
}

constexpr std::string_view kNichtAbgeschlossen = "der Artikel-Upload wurde nicht abgeschlossen";

Schrittausgang Upload::Lauf() {
    // Cleared again only when the upload has run to its end.
    umg_.inaktiveSperre = std::string(kNichtAbgeschlossen);
    umg_.gelieferteArtikel.clear();
    if (!PruefeShoptyp(umg_)) return Schrittausgang::Fehler;
    Vorbereiten();

    const fs::path pfad = TransferdateiPfad(umg_.exportOrdner, umg_.log.Laufname());
    const Spaltenlayout* layout = WaehleLayout(pfad);
    if (!layout) return Schrittausgang::Fehler;
    LadeListenDerSpalten();
    if (!OeffneTransferdatei(pfad, *layout)) return Schrittausgang::Fehler;
    umg_.PruefeSperre();
    // the last point at which a stop leaves every article as it was
    umg_.PruefeAbbruch();
    BeginneScript();
    SetzeStatusAufDrei();
    try {
        ExportiereArtikel();
        SchliesseScript();
        FuehreUploadScriptAus();
    } catch (const SperreVerloren&) {
        StelleStatusNachSperrverlustWiederHer();
        throw;
    } catch (...) {
        StelleStatusWiederHer();
        throw;
    }
    Abschliessen();
    return Schrittausgang::Fertig;
}

// The column count decides the price column and the layout; a count without
// a layout is the message of the transfer file and the end of the upload.
const Spaltenlayout* Upload::WaehleLayout(const fs::path& pfad) {
    spalten_ = ZaehleSpalten(pfad);
    preisspalte_ = WaehlePreisspalte(e_.standardpreisstufe, e_.staffelpreise, spalten_, umg_.log);
    umg_.log.Info("Artikelexport : Anzahl der Datenspalten : " + std::to_string(spalten_));
    const Spaltenlayout* layout = LayoutFuerSpalten(spalten_);
    if (!layout) {
        // An empty or foreign file changed nothing: that is a failure of the run, not a success.
        umg_.log.Fehler(spalten_ == 0 ? "Die Exportdatei ist leer oder beginnt mit einer Leerzeile. Es "
                                        "werden keine Artikel übertragen."
                                      : "Die Exportdatei hat " + std::to_string(spalten_) +
                                            " Spalten; das ist kein Format einer KOLMA-Exportdatei. Es "
                                            "werden keine Artikel übertragen.");
        umg_.person.Meldung(Meldungsart::Fehler, SpaltenanzahlMeldung(kUpdateAdresse));
    }
    return layout;
}

// What the columns of the file ask for (the price per piece, packaging units,
// manufacturers), the customer groups and the server version, in one round trip.
void Upload::LadeListenDerSpalten() {
    const std::string produkte = umg_.Tabelle("products");
    const bool xtc = umg_.IstXtc();
    const bool mitHerstellern = spalten_ == 33;
    std::vector<std::string> sql = {"SELECT version()", Spaltenkunde::Abfrage(produkte)};
    if (xtc) {
        sql.push_back(KundengruppenSql(umg_));
        sql.push_back(VpeListeSql(umg_));
    }
    // with the manufacturers, what their table takes for a new one's missing picture
    const std::string herstellerTabelle = umg_.Tabelle("manufacturers");
    if (mitHerstellern) {
        sql.push_back(HerstellerListe::Sql(umg_));
        sql.push_back(Spaltenkunde::Abfrage(herstellerTabelle));
    }
    const std::vector<Stapelergebnis> r = umg_.db.Sammelabfrage(sql);
    std::size_t naechste = 0;
    const auto antwort = [&]() -> const Ergebnis& { return r.at(naechste++).Zeilen(); };
    serverVersion_ = ServerVersionAus(antwort());
    umg_.spaltenkunde.Uebernimm(umg_.db, produkte, antwort());
    if (xtc) {
        preise_.kundengruppen = KundengruppenAus(antwort());
        GetVPEAction(umg_, antwort());
        vpe_.Lade(umg_.vpe);
    }
    if (mitHerstellern) {
        hersteller_.Lade(antwort());
        umg_.spaltenkunde.Uebernimm(umg_.db, herstellerTabelle, antwort());
    }

    mitStueckpreis_ =
        spalten_ >= 30 && xtc && umg_.spaltenkunde.Hat(umg_.db, produkte, "products_price_per_piece");
    preisdefinition_ = FrageDezimalspalte(umg_.db, umg_.spaltenkunde, produkte, "products_price");
}

// The whole file is read and checked here, before any article of the shop changes.
bool Upload::OeffneTransferdatei(const fs::path& pfad, const Spaltenlayout& layout) {
    try {
        // the shop's articles the file names, before any status changes: the
        // safety limit counts them, the inactive-article step spares them
        const std::size_t modelllaenge = Modelllaenge(umg_.shop.typ);
        datei_ = std::make_unique<Transferdatei>(pfad, layout, [&](const std::string& nummer) {
            if (const Shopartikel* s = FindeNummer(suche_, nummer, modelllaenge, umg_.shop.typ))
                geliefert_.emplace(s->id, nummer);
        });
    } catch (const TransferdateiFehler& f) {
        umg_.log.Fehler(std::string(kMeldungExportdateiNichtGeoeffnet));
        if (!f.Grund().empty()) umg_.log.Zeile("    Grund : " + f.Grund());
        umg_.person.Meldung(Meldungsart::Fehler, kMeldungExportdateiNichtGeoeffnet);
        return false;
    }
    if (datei_->AnzahlMitNummer() == 0) {
        umg_.log.Fehler(
            "Die Exportdatei enthält keinen Artikel mit Artikelnummer. Es werden keine Artikel "
            "übertragen.");
        return false;
    }
    umg_.StarteZaehlung(datei_->Anzahl());
    return true;
}

// The upload script anew, with the lines of "Vor Script" at its top.
void Upload::BeginneScript() {
    script_ = std::make_unique<UploadScript>(umg_.programmOrdner / "KOLMASHOP.SQL");
    if (IstDatei(e_.vorScript)) {
        script_->Zeilen(LeseScriptZeilen(e_.vorScript));
        script_->Zeile("");
        script_->Zeile("");
    }
    anzeige_.Sanduhr(true);
}

// Every article of the shop to status 3; the articles of the file get 1 again.
void Upload::SetzeStatusAufDrei() {
    // Decided before any article changes: an unreadable server version ends the upload here.
    modelllaenge_ = Modelllaenge(umg_.shop.typ);
    mysql4_ = MySQL4Modus(serverVersion_);

    if (e_.nurAenderungen) {
        // the statuses come with the shop's state: one round trip less
        LiesShopstand();
        vorherigerStatus_ = stand_->StatusAusserDrei();
        for (const long long id : stand_->MitStatusDrei()) inaktivVorher_.insert(id);
        ErmittleGelieferte();
        grenzeUnterschritten_ = SicherheitsgrenzeUnterschritten();
        umg_.log.Info("Vergleiche die Artikel mit dem Shop, nur Änderungen werden übertragen");
        return;
    }
    LiesVorherigenStatus();
    ErmittleGelieferte();
    // Below the limit no article is set to 3: those of the file get 1 by their
    // update, the others keep the status they had.
    grenzeUnterschritten_ = SicherheitsgrenzeUnterschritten();
    if (!grenzeUnterschritten_) {
        MerkeStatusreset();
        umg_.log.Info("Setze alle Artikel auf Status 3");
        try {
            umg_.db.Ausfuehren("UPDATE " + umg_.Tabelle("products") + " SET products_status=3");
        } catch (const DatenbankFehler&) {
            // ignored: the articles of the file are set to 1 all the same
        }
    }
}

// The articles keep their status; the shop's rows are read for the comparison.
void Upload::LiesShopstand() {
    ShopstandVorgaben v{.prefix = umg_.shop.prefix,
                        .shoptyp = umg_.shop.typ,
                        .spalten = spalten_,
                        .mitStueckpreis = mitStueckpreis_,
                        .langtexteAktualisieren = e_.langtexteAktualisieren,
                        .preisgruppen = {}};
    if (SchreibtPreistabellen(preise_, umg_.IstXtc(), spalten_)) v.preisgruppen = GruppenMitPreisen(preise_);
    stand_.emplace(Shopstand::Lies(umg_.db, umg_.spaltenkunde, v));
}

// After the articles, in one statement: the shop's articles the file did not
// deliver get the status 3, as a full upload leaves them.
void Upload::SetzeNichtGelieferteAufDrei() {
    if (grenzeUnterschritten_) return;
    IdListe ids;
    for (const auto& [id, status] : vorherigerStatus_) {
        if (!stand_->IstGeliefert(id)) ids.push_back(id);
    }
    umg_.log.Info("Setze nicht gelieferte Artikel auf Status 3 : " + std::to_string(ids.size()));
    if (ids.empty()) return;
    std::sort(ids.begin(), ids.end());
    script_->Zeile("UPDATE " + umg_.Tabelle("products") + " SET products_status=3 WHERE products_id IN (" +
                   VerbindeIds(ids, ",") + ");");
}

void Upload::ExportiereArtikel() {
    if (umg_.fortschritt) umg_.fortschritt->ZeigeMySQL4(mysql4_);
    umg_.log.Info("Beginne Artikel-Export");
    Artikelkontext kontext{.umg = umg_,
                           .e = e_,
                           .uhr = opt_.uhr,
                           .zeit = zeit_,
                           .abziehen = abziehen_,
                           .spalten = spalten_,
                           .mitStueckpreis = mitStueckpreis_,
                           .modelllaenge = modelllaenge_,
                           .mysql4 = mysql4_,
                           .preisspalte = preisspalte_,
                           .suche = suche_,
                           .warengruppen = warengruppen_,
                           .hersteller = hersteller_,
                           .vpe = vpe_,
                           .preise = preise_,
                           .preisbloecke = *preisbloecke_,
                           .script = *script_,
                           .vorherigerStatus = vorherigerStatus_,
                           .preisdefinition = preisdefinition_,
                           .stand = stand_ ? &*stand_ : nullptr};
    Artikelgruppe gruppe(kontext, opt_.artikelJeGruppe);
    while (datei_->Naechste()) {
        umg_.PruefeAbbruch();
        gruppe.Nimm(datei_->Satz());
    }
    gruppe.Ende();
    // every article prepared, nothing of the script sent yet
    umg_.PruefeAbbruch();
    preisbloecke_->Schreibe(*script_);
    if (stand_) {
        umg_.log.Info("Unveränderte Artikel : " + std::to_string(gruppe.Unveraendert()));
        SetzeNichtGelieferteAufDrei();
    }
}

// The lines of "Nach Script" close the script.
void Upload::SchliesseScript() {
    if (IstDatei(e_.nachScript)) {
        script_->Zeile("");
        script_->Zeile("");
        script_->Zeilen(LeseScriptZeilen(e_.nachScript));
    }
    script_->Schliesse();
    umg_.ZaehlungFertig("Datenvorbereitung abgeschlossen...");
    umg_.log.Info("Artikel-Export abgeschlossen");
}

void Upload::FuehreUploadScriptAus() {
    umg_.PruefeSperre();
    umg_.log.Info("Beginne SQL-Ausführung");
    anzeige_.ZeigeSqlWarten(true);
    Trennpause(umg_, pause_.trennen, pause_.millisekunden);
    // A stop is taken between two round trips of the script.
    const MyScript::Ergebnis ergebnis = FuehreScriptdateiMitFehlerlogAus(
        umg_.db, umg_.log, script_->Pfad(),
        [this] {
            umg_.person.Arbeite();
            umg_.PruefeAbbruch();
        },
        {}, [this](const ScriptFehler& f) { MerkeStatusfehler(f); });
    // A statement that may or may not have run (an article's status 1, say),
    // or one that failed to set a status, leaves the shop's articles in doubt:
    // nothing is deleted or deactivated.
    std::vector<std::string> zweifel;
    if (ergebnis.verloren > 0) {
        zweifel.push_back(std::to_string(ergebnis.verloren) +
                          " Anweisungen des Upload-Scripts wurden nach einem Verbindungsverlust nicht "
                          "wiederholt");
    }
    if (statusfehler_ > 0) {
        zweifel.push_back(std::to_string(statusfehler_) +
                          " Anweisungen des Upload-Scripts, die den Status eines Artikels setzen, sind "
                          "fehlgeschlagen");
    }
    if (!zweifel.empty()) {
        std::string text = zweifel.front();
        for (std::size_t i = 1; i < zweifel.size(); ++i) text += "; " + zweifel[i];
        umg_.inaktiveSperre = text;
    } else if (!grenzeUnterschritten_) {
        // every article has the status this file gives it
        LoescheStatusreset();
    }
}

// Empty categories, the script "Nach Export" and the time of the last upload.
void Upload::Abschliessen() {
    umg_.PruefeSperre();
    Trennpause(umg_, pause_.trennen, pause_.millisekunden);
    // LoescheLeereWagruAction: categories left without articles.
    if (opt_.leereWarengruppen) opt_.leereWarengruppen(umg_);
    anzeige_.ZeigeSqlWarten(false);
    umg_.log.Info("SQL-Ausführung abgeschlossen");
    anzeige_.Sanduhr(false);
    Trennpause(umg_, pause_.trennen, pause_.millisekunden);
    FuehreScriptAus(umg_, e_.nachExport, "nach Export ");
    namespace A = Schluessel::Autoupload;
    umg_.Einstellungen().SchreibeDatumZeit(A::kLetzterUpload.sektion, A::kLetzterUpload.name, opt_.uhr());
    if (umg_.inaktiveSperre == kNichtAbgeschlossen) umg_.inaktiveSperre.reset();
    // the inactive-article step acts on the release only when nothing holds it back
    if (!umg_.inaktiveSperre) freigabeGenommen_ = false;
}

}  // namespace

Schrittausgang UploadArtikelAction(Umgebung& umg, const UploadOptionen& optionen) {
    Upload upload(umg, optionen);
    return upload.Lauf();
}

}  // namespace kolma
