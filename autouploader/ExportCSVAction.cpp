/*
 * Runs one check of the autouploader: it finds the shops whose upload is due, exports the article
 * table once, then starts KOLMASHOP for each due shop in turn and waits for it. Ausfuehren
 * brackets the run with tray and timer changes and returns the tick's outcome in ausgang_, which
 * Misslungen and Fehlgeschlagen set along the way; a KOLMASHOP failure outranks every other
 * outcome. fehlversuche_ holds a back-off per shop, so a shop that failed is skipped until its
 * next allowed time. Sets and strings of texts already reported keep ticks that come every 30
 * seconds from repeating the same message.
 */
#include "autouploader/ExportCSVAction.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "autouploader/ArtikelExport.h"
#include "autouploader/Dbf.h"
#include "autouploader/Zeitplan.h"

namespace kolma {

ExportCSVAction::ExportCSVAction(AuOrdner ordner, ProgrammStarter& starter, AuAnzeige& anzeige, AuLog& log,
                                 Uhr uhr)
    : ordner_(std::move(ordner)), starter_(starter), anzeige_(anzeige), log_(log), uhr_(std::move(uhr)) {
    // Sleeps in slices of at most 50 ms and calls anzeige_.Arbeite after each one; a 10 s pause,
    // for example, gives about 200 slices instead of one blocking sleep.
    warten_ = [this](std::chrono::milliseconds dauer) {
        const auto ende = std::chrono::steady_clock::now() + dauer;
        for (auto jetzt = std::chrono::steady_clock::now(); jetzt < ende;
             jetzt = std::chrono::steady_clock::now()) {
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(ende - jetzt, std::chrono::milliseconds(50)));
            anzeige_.Arbeite();
        }
    };
}

// Logs and shows the text only when it differs from the one stored in `zuletzt`; clearing
// `zuletzt` after a success lets the same text be reported again later.
void ExportCSVAction::MeldeEinmal(std::string& zuletzt, const std::string& text) {
    if (text == zuletzt) return;
    zuletzt = text;
    log_.Fehler(text);
    anzeige_.Fehlermeldung(text);
}

Tickausgang ExportCSVAction::Ausfuehren() {
    // A call made while a run is still in progress returns at once with NichtsFaellig and changes
    // no state.
    if (laeuft_) return Tickausgang::NichtsFaellig;
    laeuft_ = true;
    ausgang_ = Tickausgang::NichtsFaellig;
    // Both catch blocks fall through to the same restore steps, so timer, tray picture and
    // progress are reset after success and after any exception.
    anzeige_.SetzeTrayBild(1);
    anzeige_.SetzeTimer(false);
    try {
        Pruefe();
    } catch (const std::exception& e) {
        // Any exception leaving Pruefe, for example a DbfFehler other than DbfUnvollstaendig from
        // the export, ends here as an export failure.
        Misslungen(Tickausgang::ExportFehler);
        log_.Fehler(e.what());
        // the reader's own text (some in English) follows a sentence of ours
        anzeige_.Fehlermeldung("Der Artikelexport ist fehlgeschlagen.\r\nUrsache : " + std::string(e.what()));
    } catch (...) {
        Misslungen(Tickausgang::ExportFehler);
        log_.Fehler("Unbekannter Fehler");
        anzeige_.Fehlermeldung("Unbekannter Fehler");
    }
    anzeige_.SetzeTimer(true);
    anzeige_.SetzeTrayBild(0);
    anzeige_.VerbergeFortschritt();
    laeuft_ = false;
    return ausgang_;
}

// Only KolmashopFehler is kept; any other earlier outcome, Erfolg included, is overwritten by the
// given one.
void ExportCSVAction::Misslungen(Tickausgang ausgang) {
    // a failed KOLMASHOP stays the tick's outcome
    if (ausgang_ != Tickausgang::KolmashopFehler) ausgang_ = ausgang;
}

void ExportCSVAction::Pruefe() {
    // A non-empty reason from the pre-check ends the tick before any schedule is read; an empty
    // one clears the stored reason so a later failure is shown again.
    if (vorpruefung_) {
        const std::string grund = vorpruefung_();
        if (!grund.empty()) {
            Misslungen(Tickausgang::ExportFehler);
            MeldeEinmal(letzterVorpruefungsFehler_, grund);
            return;
        }
        letzterVorpruefungsFehler_.clear();
    }
    std::vector<std::string> faellig;
    std::vector<std::string> warnungen;
    // A warning about the same setting would come every 30 seconds: once is enough.
    const auto meldeWarnungen = [&] {
        for (const auto& w : warnungen) {
            if (gemeldeteWarnungen_.insert(w).second) log_.Warnung(w);
        }
    };
    std::vector<std::string> zeitplanFehler;
    faellig = UpdateIniListAction(ordner_.schnittstellenOrdner, uhr_(), &warnungen, &zeitplanFehler);
    meldeWarnungen();
    // A shop whose schedule cannot be read is left out; the other shops go on.
    // The same unreadable value would be reported every 30 seconds: once is
    // enough while it stays.
    for (const auto& f : zeitplanFehler) {
        if (gemeldeteZeitplanFehler_.count(f)) continue;
        log_.Fehler(f);
        anzeige_.Fehlermeldung(f);
    }
    // The remembered set is replaced by this tick's errors, so an error that goes away and comes
    // back is reported again.
    gemeldeteZeitplanFehler_ = std::set<std::string>(zeitplanFehler.begin(), zeitplanFehler.end());
    if (!zeitplanFehler.empty()) Misslungen(Tickausgang::ZeitplanFehler);
    std::vector<std::string> shops;
    for (const auto& eintrag : faellig) shops.push_back(ShopAusEintrag(eintrag));
    fehlversuche_.BehalteNur(shops);
    // Shops that wait after a failed run are left out silently; their error is in the log.
    const Zeitpunkt jetzt = uhr_();
    // Shops still inside their back-off are dropped before the export; when none remain, no export
    // is made at all.
    std::erase_if(faellig,
                  [&](const std::string& e) { return !fehlversuche_.Erlaubt(ShopAusEintrag(e), jetzt); });
    if (faellig.empty()) return;

    for (const auto& eintrag : faellig) {
        log_.Info("Fällig : " + ShopAusEintrag(eintrag) + " (" + eintrag.substr(0, eintrag.find(';')) + ")");
    }
    if (anzeige_.DialogBeiUebertragung()) {
        anzeige_.ZeigeFortschritt();
        anzeige_.Arbeite();
    }
    const AuGrenzen grenzen = LeseAuGrenzen(ordner_.programmOrdner);
    const auto ergebnis = Exportiere(grenzen);
    if (!ergebnis) {
        Misslungen(Tickausgang::ExportFehler);
        return;
    }
    // Erfolg is set only over NichtsFaellig, so a schedule error from this same tick stays the
    // outcome although the export worked.
    if (ausgang_ == Tickausgang::NichtsFaellig) ausgang_ = Tickausgang::Erfolg;
    for (const auto& warnung : ergebnis->warnungen) log_.Warnung(warnung);
    log_.Info("Export : " + TextAusPfad(ergebnis->datei) + " : " + std::to_string(ergebnis->zeilen) +
              " Artikel geschrieben");

    anzeige_.SetzeTrayBild(2);
    StarteShops(faellig, ergebnis->exportname, grenzen);
}

std::optional<ExportErgebnis> ExportCSVAction::Exportiere(const AuGrenzen& grenzen) {
    const auto fortschritt = [this](long long position, long long maximum, std::string_view text) {
        anzeige_.SetzeFortschritt(position, maximum,
                                  text.empty() ? std::string("Export ...") : "Export : " + std::string(text));
        if (position > 0) anzeige_.Arbeite();
    };
    // A table that KOLMA is rewriting is read again after a pause: exported as
    // far as it goes, its missing articles would be deleted from the shop.
    std::string ersterGrund;
    // With leseversuche 3 and lesepause 10 s: read, wait 10 s, read, wait 10 s, read; a third
    // DbfUnvollstaendig reports the rejection once and returns nullopt, so no KOLMASHOP is started
    // on partial data.
    for (int versuch = 1;; ++versuch) {
        try {
            ExportErgebnis ergebnis = ExportiereArtikel(ordner_.kolmaOrdner, uhr_, fortschritt);
            if (versuch > 1) {
                log_.Info(ersterGrund + " : beim " + std::to_string(versuch) + ". Lesen vollständig");
            }
            letzterExportFehler_.clear();
            return ergebnis;
        } catch (const DbfUnvollstaendig& e) {
            // The first reason is kept for the log line written when a later attempt reads the
            // table whole.
            if (versuch == 1) ersterGrund = e.what();
            if (versuch >= grenzen.leseversuche) {
                MeldeEinmal(letzterExportFehler_,
                            "Export abgelehnt : " + std::string(e.what()) + " (" + std::to_string(versuch) +
                                " Leseversuche im Abstand von " + std::to_string(grenzen.lesepause.count()) +
                                " s); KOLMASHOP wird nicht gestartet");
                return std::nullopt;
            }
        }
        warten_(grenzen.lesepause);
    }
}

void ExportCSVAction::StarteShops(const std::vector<std::string>& faellig, const std::string& exportname,
                                  const AuGrenzen& grenzen) {
    Laufzeitgrenze grenze;
    grenze.laufzeit = grenzen.laufzeit;
    grenze.nachfrist = grenzen.nachlauf;
    const fs::path programm = ordner_.Kolmashop();
    for (std::size_t i = 0; i < faellig.size(); ++i) {
        // Checked before each start: with 4 due shops and a request before the third, the log says
        // 2 shops are not started.
        if (EndeAngefordert()) {
            log_.Info("Beenden angefordert : " + std::to_string(faellig.size() - i) +
                      " fällige Shops werden nicht gestartet");
            return;
        }
        const std::string shop = ShopAusEintrag(faellig[i]);
        log_.Info("Starte KOLMASHOP : " + exportname + " AS \"" + shop + "\"");
        anzeige_.SetzeFortschritt(0, 0, "Upload " + shop + " ...");
        anzeige_.Arbeite();
        const Zeitpunkt start = uhr_();
        const Programmende ende = starter_.StarteUndWarte(programm, {exportname, "AS", shop}, grenze);
        laeufe_.push_back({start, shop, exportname, ende.gestartet, ende.exitcode, ende.fehler});
        // Only the last 20 runs are kept; the oldest is dropped first.
        if (laeufe_.size() > 20) laeufe_.erase(laeufe_.begin());
        if (!ende.gestartet) {
            // The shop stays due; a later check exports and tries again.
            log_.Fehler("KOLMASHOP konnte nicht gestartet werden : " + TextAusPfad(programm) + " : " +
                        ende.fehler);
            Fehlgeschlagen(shop);
            continue;
        }
        if (ende.abgebrochen) {
            // A hanging run (a half-open database connection, say) must not hold up the other shops.
            log_.Fehler("KOLMASHOP für \"" + shop + "\" lief länger als " +
                        std::to_string(grenzen.laufzeit.count()) + " s und wurde beendet");
        }
        const std::string zeile =
            "KOLMASHOP beendet : \"" + shop + "\" : Exitcode " + std::to_string(ende.exitcode);
        // Exit code 0 clears the shop's back-off; any other exit code counts as a failure and
        // extends it.
        if (ende.exitcode == 0) {
            log_.Info(zeile);
            fehlversuche_.Erfolg(shop);
        } else {
            log_.Warnung(zeile);
            Fehlgeschlagen(shop);
        }
    }
}

void ExportCSVAction::Fehlgeschlagen(const std::string& shop) {
    // Set without condition, and Misslungen never overwrites this value, so it stays the tick's
    // outcome whatever happens afterwards.
    ausgang_ = Tickausgang::KolmashopFehler;
    const auto aufschub = fehlversuche_.Fehlschlag(shop, uhr_());
    const std::string naechster = DatumZeitDeutsch(aufschub.naechster);
    // The first failure in a row is logged as an error explaining the growing intervals; later
    // ones in the same row only at info level with their count.
    if (aufschub.anzahl == 1) {
        log_.Fehler("KOLMASHOP für \"" + shop + "\" ist fehlgeschlagen : nächster Versuch frühestens " +
                    naechster + ", weitere in wachsendem Abstand bis zu einer Stunde");
    } else {
        log_.Info("KOLMASHOP für \"" + shop + "\" ist " + std::to_string(aufschub.anzahl) +
                  "-mal nacheinander fehlgeschlagen : nächster Versuch frühestens " + naechster);
    }
}

}  // namespace kolma
