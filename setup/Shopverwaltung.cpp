/*
 * Manages the files that belong to one shop besides its settings: the description text beside the
 * settings file, the removal of both, and the check whether the default shop's file is still
 * untouched; the rest builds message texts. Every function finds the description through
 * BeschreibungsPfad, so reading, writing and deleting always use the same file.
 */
#include "setup/Shopverwaltung.h"

#include "core/Einstellungen.h"
#include "core/Einstellungsschluessel.h"
#include "core/Text.h"

namespace kolma {

fs::path BeschreibungsPfad(const fs::path& einstellungsDatei) {
    const fs::path ordner = einstellungsDatei.parent_path();
    const std::string name = TextAusPfad(einstellungsDatei.stem()) + ".TXT";
    // "Shops/Shop1.INI" gives "Shop1.TXT" in "Shops". Without a folder the bare name is used; with
    // one, FindeOhneGross resolves the name in that folder.
    return ordner.empty() ? PfadAus(name) : FindeOhneGross(ordner, name);
}

std::string LeseBeschreibung(const fs::path& einstellungsDatei) {
    // A description that cannot be read gives empty text.
    return LeseZeilenText(BeschreibungsPfad(einstellungsDatei)).value_or("");
}

void SchreibeBeschreibung(const fs::path& einstellungsDatei, std::string_view text) {
    std::string inhalt;
    if (!text.empty()) {
        // CRLF becomes LF before the split, so each line ends with CRLF exactly once: "a\r\nb" and
        // "a\nb" both give "a\r\nb\r\n". Empty text gives an empty file.
        for (const auto& zeile : Teile(ErsetzeAlle(text, "\r\n", "\n"), '\n')) inhalt += zeile + "\r\n";
    }
    SchreibeAtomar(BeschreibungsPfad(einstellungsDatei), inhalt,
                   fs::perms::owner_read | fs::perms::owner_write);
}

std::optional<std::string> LoescheShopDateien(const fs::path& einstellungsDatei,
                                              const InPapierkorb& papierkorb) {
    // under the settings file's lock, so no run is reading it meanwhile; its lock file goes with it
    const DateiSperre sperre(einstellungsDatei);
    // The settings file goes first. If it fails, the description stays; if the description fails,
    // the settings file is already gone.
    for (const fs::path& datei : {einstellungsDatei, BeschreibungsPfad(einstellungsDatei)}) {
        std::error_code ec;
        // symlink_status also finds a link whose target is missing; a file that is not there is
        // skipped, not reported.
        if (!fs::exists(fs::symlink_status(datei, ec))) continue;
        if (!papierkorb(datei)) {
            return "Die Datei " + TextAusPfad(datei) + " konnte nicht in den Papierkorb verschoben werden.";
        }
    }
    return std::nullopt;
}

std::optional<fs::path> UeberzaehligerStandardWebshop(const fs::path& programmOrdner,
                                                      std::string_view neuerShop) {
    // Only when the list holds exactly the default shop and the new one, e.g. the default and
    // "Shop1" for "Shop1", can the default file be returned.
    if (GleichOhneGross(neuerShop, kStandardWebshop)) return std::nullopt;
    const std::vector<std::string> shops = ShopListe(programmOrdner);
    if (shops.size() != 2) return std::nullopt;
    for (const std::string& shop : shops) {
        if (!GleichOhneGross(shop, kStandardWebshop) && !GleichOhneGross(shop, neuerShop))
            return std::nullopt;
    }
    const fs::path standard = ShopPfad(programmOrdner, kStandardWebshop);
    if (!LeseDatei(standard)) return std::nullopt;  // what it holds is unknown
    namespace S = Schluessel;
    const IniDatei ini(standard);
    for (const TextSchluessel& k :
         {S::Verbindung::kServer, S::Verbindung::kUser, S::Verbindung::kDatenbank, S::Ftp::kServer}) {
        // A server, user, database or FTP server holding more than blanks keeps the default shop.
        if (!Trimme(ini.LeseText(k.sektion, k.name, "")).empty()) return std::nullopt;
    }
    return standard;
}

std::string LoeschFrage(std::string_view shop) {
    return "Sie wollen die Einstellungen für den Webshop\r\n" + std::string(shop) +
           "\r\nlöschen. Diese Daten können nicht wieder hergestellt werden.\r\n\r\nSind Sie sicher ?";
}

std::string AnlegenFrage(std::string_view shop) {
    return "Eine Einstellungsdatei für Shop\r\n" + std::string(shop) +
           "\r\nexistiert noch nicht.\r\nSoll diese Datei angelegt werden ? ";
}

std::string ShopExistiertText(std::string_view shop) {
    return "Ein Webshop mit der Bezeichnung \r\n\"" + std::string(shop) +
           "\"\r\nexistiert bereits. Es wurde kein neuer Webshop angelegt.";
}

}  // namespace kolma
