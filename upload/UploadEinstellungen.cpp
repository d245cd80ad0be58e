/*
 * Builds the article upload's settings from the shop's ini file in one pass: every field of
 * UploadEinstellungen is filled from its own key in the Sicherung, Setup or SQL section, and only
 * the picture setting is changed on the way.
 */
#include "upload/UploadEinstellungen.h"

#include "core/Text.h"

namespace kolma {

UploadEinstellungen LeseUploadEinstellungen(const IniDatei& ini) {
    // Every member is overwritten below, so the initialisers in the struct never reach the caller;
    // for a key the file lacks, the field gets whatever ini.Lese returns for that key.
    UploadEinstellungen e;
    e.sicherung = ini.Lese(Schluessel::Sicherung::kArtikel);
    e.sicherungTabellen = ini.Lese(Schluessel::Sicherung::kArtikelTabellen);
    e.offeneStatus = ini.Lese(Schluessel::Setup::kOffeneStatus);
    e.offeneAbziehen = ini.Lese(Schluessel::Setup::kOffeneAbziehen);
    e.vorExport = ini.Lese(Schluessel::Sql::kVorExport);
    e.nachExport = ini.Lese(Schluessel::Sql::kNachExport);
    e.vorScript = ini.Lese(Schluessel::Sql::kVorScript);
    e.nachScript = ini.Lese(Schluessel::Sql::kNachScript);
    // Only the file-name part of the configured Artikelbilder path is kept, passed through Klein,
    // so standardBild holds no folder.
    e.standardBild = Klein(DateinameAusPfad(ini.Lese(Schluessel::Setup::kArtikelbilder)));
    e.steuer0 = ini.Lese(Schluessel::Setup::kSteuer0);
    e.steuer1 = ini.Lese(Schluessel::Setup::kSteuer1);
    e.steuer2 = ini.Lese(Schluessel::Setup::kSteuer2);
    e.staffelpreise = ini.Lese(Schluessel::Setup::kStaffelpreise);
    e.kundenpreise = ini.Lese(Schluessel::Setup::kKundenpreise);
    e.fix = ini.Lese(Schluessel::Setup::kFix);
    e.fixAnzahl = ini.Lese(Schluessel::Setup::kFixAnzahl);
    e.htmlLangtexte = ini.Lese(Schluessel::Setup::kHtmlLangtexte);
    e.langtexteAktualisieren = ini.Lese(Schluessel::Setup::kLangtexteAktualisieren);
    e.kurzbeschreibung = ini.Lese(Schluessel::Setup::kKurzbeschreibung);
    e.standardpreisstufe = ini.Lese(Schluessel::Setup::kStandardpreisstufe);
    e.uebergeordneteWG = ini.Lese(Schluessel::Setup::kUebergeordneteWG);
    e.leereWG = ini.Lese(Schluessel::Setup::kLeereWG);
    e.sprache1 = ini.Lese(Schluessel::Setup::kSprache1);
    e.sicherheitsgrenze = ini.Lese(Schluessel::Setup::kSicherheitsgrenze);
    e.nurAenderungen = ini.Lese(Schluessel::Setup::kNurAenderungen);
    return e;
}

}  // namespace kolma
