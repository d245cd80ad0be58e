#include "autouploader/ExportCSVAction.h"

#include <exception>

#include "autouploader/ArtikelExport.h"
#include "autouploader/Zeitplan.h"

namespace kolma {

ExportCSVAction::ExportCSVAction(AuOrdner ordner, ProgrammStarter& starter, AuAnzeige& anzeige, AuLog& log,
                                 Uhr uhr)
    : ordner_(std::move(ordner)), starter_(starter), anzeige_(anzeige), log_(log), uhr_(std::move(uhr)) {}

void ExportCSVAction::Ausfuehren() {
    if (laeuft_) return;
    laeuft_ = true;
    anzeige_.SetzeTrayBild(1);
    anzeige_.SetzeTimer(false);
    try {
        Pruefe();
    } catch (const std::exception& e) {
        log_.Fehler(e.what());
        anzeige_.Fehlermeldung(e.what());
    } catch (...) {
        log_.Fehler("Unbekannter Fehler");
        anzeige_.Fehlermeldung("Unbekannter Fehler");
    }
    anzeige_.SetzeTimer(true);
    anzeige_.SetzeTrayBild(0);
    anzeige_.VerbergeFortschritt();
    laeuft_ = false;
}

void ExportCSVAction::Pruefe() {
    std::vector<std::string> faellig;
    try {
        faellig = UpdateIniListAction(ordner_.schnittstellenOrdner, uhr_());
        letzterZeitplanFehler_.clear();
    } catch (const ZeitplanFehler& e) {
        // The same unreadable value would be reported every 30 seconds: once is enough.
        if (e.what() != letzterZeitplanFehler_) {
            letzterZeitplanFehler_ = e.what();
            log_.Fehler(e.what());
            anzeige_.Fehlermeldung(e.what());
        }
        return;
    }
    if (faellig.empty()) return;

    for (const auto& eintrag : faellig) {
        log_.Info("Fällig : " + ShopAusEintrag(eintrag) + " (" + eintrag.substr(0, eintrag.find(';')) + ")");
    }
    if (anzeige_.DialogBeiUebertragung()) {
        anzeige_.ZeigeFortschritt();
        anzeige_.Arbeite();
    }
    const ExportErgebnis ergebnis = ExportiereArtikel(
        ordner_.kolmaOrdner, uhr_, [this](long long position, long long maximum, std::string_view text) {
            anzeige_.SetzeFortschritt(position, maximum, text);
            if (position > 0) anzeige_.Arbeite();
        });
    for (const auto& warnung : ergebnis.warnungen) log_.Warnung(warnung);
    log_.Info("Export : " + TextAusPfad(ergebnis.datei) + " : " + std::to_string(ergebnis.zeilen) +
              " Artikel geschrieben");

    anzeige_.SetzeTrayBild(2);
    StarteShops(faellig, ergebnis.exportname);
}

void ExportCSVAction::StarteShops(const std::vector<std::string>& faellig, const std::string& exportname) {
    const fs::path programm = ordner_.Kolmashop();
    for (std::size_t i = 0; i < faellig.size(); ++i) {
        if (EndeAngefordert()) {
            log_.Info("Beenden angefordert : " + std::to_string(faellig.size() - i) +
                      " fällige Shops werden nicht gestartet");
            return;
        }
        const std::string shop = ShopAusEintrag(faellig[i]);
        log_.Info("Starte KOLMASHOP : " + exportname + " AS \"" + shop + "\"");
        const Programmende ende = starter_.StarteUndWarte(programm, {exportname, "AS", shop});
        if (!ende.gestartet) {
            // The shop stays due; the next check exports and tries again.
            log_.Fehler("KOLMASHOP konnte nicht gestartet werden : " + TextAusPfad(programm) + " : " +
                        ende.fehler);
            continue;
        }
        const std::string zeile =
            "KOLMASHOP beendet : \"" + shop + "\" : Exitcode " + std::to_string(ende.exitcode);
        if (ende.exitcode == 0) {
            log_.Info(zeile);
        } else {
            log_.Warnung(zeile);
        }
    }
}

}  // namespace kolma
