/*
 * Builds the texts of the tray summary: the earliest next upload across all shops and the outcome
 * of the last run. NaechsterFaelligerShop reads each shop's INI, skips any shop whose schedule
 * throws ZeitplanFehler and keeps the earliest time. On equal times the shop listed first wins.
 */
#include "autouploader/AuUebersicht.h"

#include "autouploader/Zeitplan.h"
#include "core/Text.h"

namespace kolma {

std::optional<NaechsterShop> NaechsterFaelligerShop(const fs::path& schnittstellenOrdner) {
    std::optional<NaechsterShop> erster;
    for (const std::string& shop : ShopListe(schnittstellenOrdner)) {
        try {
            const auto zeit = NaechsterUpload(IniDatei(ShopPfad(schnittstellenOrdner, shop)));
            if (zeit && (!erster || *zeit < erster->zeit)) erster = NaechsterShop{*zeit, shop};
        } catch (const ZeitplanFehler&) {
        }
    }
    return erster;
}

std::string ErgebnisText(const AuLauf& lauf) {
    // A run that never started shows its error text; otherwise only exit code 0 counts as success.
    if (!lauf.gestartet) return "nicht gestartet : " + lauf.fehler;
    if (lauf.exitcode == 0) return "erfolgreich";
    return "mit Fehlern beendet (Exitcode " + std::to_string(lauf.exitcode) + ")";
}

fs::path LogDatei(const fs::path& schnittstellenOrdner, const AuLauf& lauf) {
    // Both the Log folder and the file are looked up without regard to case, by the run name
    // passed through Klein plus ".LOG".
    return FindeOhneGross(FindeOhneGross(schnittstellenOrdner, "Log"), Klein(lauf.laufname) + ".LOG");
}

std::string NaechsterText(const std::optional<NaechsterShop>& naechster) {
    return naechster ? "Nächster Upload : " + naechster->shop + " am " + DatumZeitDeutsch(naechster->zeit)
                     : std::string("Kein Upload geplant");
}

std::string TrayHinweis(const std::optional<NaechsterShop>& naechster, const std::optional<AuLauf>& letzter) {
    std::string text = "KOLMASHOP Autoupload";
    text += "\n" + NaechsterText(naechster);
    if (letzter) {
        text += "\nLetzter Lauf : " + letzter->shop + " am " + DatumZeitDeutsch(letzter->start) + " " +
                ErgebnisText(*letzter);
    }
    return text;
}

}  // namespace kolma
