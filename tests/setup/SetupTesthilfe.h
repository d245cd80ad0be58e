#pragma once
// Settings files for the setup tests: one holding every key the dialog shows
// with a value other than its default (and keys it does not know), and every
// value of a file for comparisons key by key.

#include <map>
#include <string>

#include "core/Einstellungen.h"

namespace kolma::test {

// Every key with a non-default value; the database is 127.0.0.1 port 1
// (refused at once), the shop xt:Commerce with an assignment for the four
// customer groups of the xt:Commerce fixture.
inline void SchreibeVolleDatei(const fs::path& pfad) {
    SchreibeAtomar(
        pfad,
        "[Verbindung]\r\nServer=127.0.0.1\r\nUser=shopuser\r\nPasswort=geheim;Passwort\r\nPort=1\r\n"
        "Datenbank=shop_db\r\nPrefix=xt_\r\nTrennen=1\r\nWiederverbinden=2,5\r\nWebshop=2\r\n"
        "Webshop URL=https://shop.example/\r\nWebshop Admin URL=https://shop.example/admin/\r\n"
        "Sperre warten=120\r\nKOLMA=/opt/kolma\r\n\r\n"
        "[FTP]\r\nServer=ftp.example\r\nUser=ftpuser\r\nPasswort=ftp-geheim\r\nPort=2121\r\n"
        "Startpfad=/shop/\r\nBildpfad=/shop/bilder/gross/\r\nBildtransfer=1\r\n"
        "Startverzeichnis=/www/\r\nPassiv=1\r\n\r\n"
        "[Proxy]\r\nAktiv=1\r\nServer=proxy.example\r\nUser=pu\r\nPasswort=pp\r\nPort=8080\r\n"
        "Proxytyp=6\r\n\r\n"
        "[Setup]\r\nUebergeordnete WG=Möbel\r\nLeere WG=Übriges\r\nInaktive Artikel=1\r\n"
        "Leere WG löschen=2\r\nChecker=0\r\nKennung=Laden Süd\r\nStatus von=3\r\nStatus nach=4\r\n"
        "Status 2=1\r\nStatus 2 von=5\r\nStatus 2 nach=6\r\nStatus 3=1\r\nStatus 3 von=7\r\n"
        "Status 3 nach=8\r\nOffene abziehen=1\r\nOffene Status=1,3\r\nSprache1=2\r\nSprache2=3\r\n"
        "Sprache3=4\r\nSteuer0=5\r\nSteuer1=6\r\nSteuer2=7\r\nArtikelbilder=leer.jpg\r\n"
        "Wagrubilder=wg.jpg\r\nStaffelpreise=0\r\nKundenpreise=1\r\nStandardpreisstufe=3\r\n"
        "Fix=1\r\nFix Anzahl=25\r\nShoppreise importieren=0\r\nVersandkosten importieren=1\r\n"
        "Versandkosten Artikel=VERSAND\r\nVersandkosten Steuer=7\r\nHTML Langtexte=0\r\n"
        "Langtexte aktualisieren=0\r\nKurzbeschreibung=2\r\nNur Änderungen=1\r\nFinalpreis inkl Steuer=0\r\n"
        "Adresse Land pruefen=0\r\n\r\n"
        "[Kundenpreise]\r\n0=0\r\n1=2\r\n2=5\r\n3=1\r\n\r\n"
        "[SQL]\r\nVor Export=/s/vor_export.sql\r\nNach Export=/s/nach_export.sql\r\n"
        "Vor Import=/s/vor_import.sql\r\nNach Import=/s/nach_import.sql\r\n"
        "Vor Script=/s/vor_script.sql\r\nNach Script=/s/nach_script.sql\r\n\r\n"
        "[Sicherung]\r\nArtikel=1\r\nArtikelTabellen=products,products_description\r\nAuftrag=1\r\n"
        "AuftragTabellen=orders\r\n\r\n"
        "[Autoupload]\r\nAktiv=1\r\nLetzter Upload=01.03.2026 06:00:00\r\nZeiten=2\r\n\r\n"
        "[Auto1]\r\nAktiv=1\r\nZeit=06:00:00\r\n\r\n[Auto2]\r\nAktiv=0\r\nZeit=18:30:00\r\n\r\n"
        "[Vorlagen]\r\nAdressEtiketten=Etiketten1\r\n\r\n[Fremd]\r\nEins=1\r\n");
}

// Section -> key -> value of every key of a file.
inline std::map<std::string, std::map<std::string, std::string>> AlleWerte(const fs::path& pfad) {
    const IniDatei ini(pfad);
    std::map<std::string, std::map<std::string, std::string>> werte;
    for (const auto& sektion : ini.Sektionen()) {
        for (const auto& [schluessel, wert] : ini.LeseSektion(sektion)) werte[sektion][schluessel] = wert;
    }
    return werte;
}

}  // namespace kolma::test
