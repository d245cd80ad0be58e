/*
 * TDMod builds the log first and hands it and the connection to the environment; the member order
 * in TDMod makes sure both exist before umg. The constructor then links the connection to the log.
 * DataModuleCreate has to be called after construction and before a run, as main does, because it
 * fills in the version and folders.
 */
#include "app/KOLMASHOP/TDMod.h"

#include "core/DatenbankLog.h"
#include "core/Text.h"
#include "orders/Etikettenvorlagen.h"

#ifndef KOLMA_VERSION
// Fallback version for builds that do not define KOLMA_VERSION.
#define KOLMA_VERSION "0.0.0.0"
#endif

namespace kolma {

TDMod::TDMod(fs::path programmOrdner, Rueckfrage& person, Uhr uhr)
    : log(programmOrdner, std::move(uhr)), umg(programmOrdner, log, person, MyCon) {
    VerknuepfeLog(MyCon, log);
}

IniDatei TDMod::ProgrammEinstellungen() const {
    return IniDatei(umg.programmOrdner / "KOLMASHOP.INI");
}

void TDMod::DataModuleCreate() {
    umg.programmVersion = KOLMA_VERSION;
    const fs::path eltern = umg.programmOrdner.parent_path();
    fs::path kolma = eltern;
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as "not found" instead of throwing.
    if (!fs::exists(FindeOhneGross(eltern, "KOLMA.EXE"), ec)) {
        const std::string eingestellt = Trimme(ProgrammEinstellungen().Lese(Schluessel::Verbindung::kKolma));
        if (!eingestellt.empty()) {
            // Backslashes become slashes so that a Windows-style entry in the INI file still works
            // as a path.
            kolma = PfadAus(ErsetzeAlle(eingestellt, "\\", "/"));
        } else {
            log.Warnung(
                "KOLMA.EXE wurde in " + TextAusPfad(eltern) +
                " nicht gefunden und in KOLMASHOP.INI ist unter [Verbindung] kein Eintrag KOLMA gesetzt. "
                "Es wird " +
                TextAusPfad(eltern) + " als KOLMA-Ordner verwendet.");
        }
    }
    umg.kolmaOrdner = kolma;
    umg.exportOrdner = FindeOhneGross(kolma, "WEBEXP");
    umg.importOrdner = FindeOhneGross(kolma, "WEBIMP");
    LegeErsteVorlageAn(umg.programmOrdner);
}

}  // namespace kolma
