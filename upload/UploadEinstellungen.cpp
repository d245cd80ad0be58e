#include "upload/UploadEinstellungen.h"

#include "core/Text.h"

namespace kolma {

UploadEinstellungen LeseUploadEinstellungen(const IniDatei& ini) {
    UploadEinstellungen e;
    e.sicherung = ini.LeseBool("Sicherung", "Artikel", true);
    e.sicherungTabellen = ini.LeseText("Sicherung", "ArtikelTabellen");
    e.offeneStatus = ini.LeseText("Setup", "Offene Status");
    e.offeneAbziehen = ini.LeseBool("Setup", "Offene abziehen", false);
    e.vorExport = ini.LeseText("SQL", "Vor Export");
    e.nachExport = ini.LeseText("SQL", "Nach Export");
    e.vorScript = ini.LeseText("SQL", "Vor Script");
    e.nachScript = ini.LeseText("SQL", "Nach Script");
    e.standardBild = Klein(DateinameAusPfad(ini.LeseText("Setup", "Artikelbilder")));
    e.steuer0 = ini.LeseInt("Setup", "Steuer0", 0);
    e.steuer1 = ini.LeseInt("Setup", "Steuer1", 0);
    e.steuer2 = ini.LeseInt("Setup", "Steuer2", 0);
    e.staffelpreise = ini.LeseBool("Setup", "Staffelpreise", false);
    e.kundenpreise = ini.LeseBool("Setup", "Kundenpreise", false);
    e.fix = ini.LeseBool("Setup", "Fix", false);
    e.fixAnzahl = ini.LeseInt("Setup", "Fix Anzahl", 1);
    e.htmlLangtexte = ini.LeseBool("Setup", "HTML Langtexte", true);
    e.langtexteAktualisieren = ini.LeseBool("Setup", "Langtexte aktualisieren", true);
    e.kurzbeschreibung = ini.LeseInt("Setup", "Kurzbeschreibung", 0);
    e.standardpreisstufe = ini.LeseInt("Setup", "Standardpreisstufe", 1);
    e.uebergeordneteWG = ini.LeseText("Setup", "Uebergeordnete WG");
    e.leereWG = ini.LeseText("Setup", "Leere WG");
    e.sprache1 = ini.LeseInt("Setup", "Sprache1", 1);
    return e;
}

}  // namespace kolma
