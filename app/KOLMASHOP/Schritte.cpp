/*
 * Each Schritt function adapts one subsystem action to the table's shared signature by passing it
 * the parts of TDMod it needs. ModusEnthaelt and ZeilenFuerModus read the mode letters against the
 * step table.
 */
#include "app/KOLMASHOP/Schritte.h"

#include "app/KOLMASHOP/TDMod.h"
#include "core/Text.h"
#include "images/UploadArtikelBilderAction.h"
#include "orders/DownloadAuftrag.h"
#include "orders/DownloadKundenliste.h"
#include "upload/ArtikelLoeschen.h"
#include "upload/Inaktiv.h"
#include "upload/UploadArtikel.h"

namespace kolma {

Schrittausgang SchrittDatenbankReset(TDMod& dmod) {
    return ResetDBAction(dmod.umg);
}
Schrittausgang SchrittArtikelReset(TDMod& dmod) {
    return LoescheArtikelAction(dmod.umg);
}
Schrittausgang SchrittUploadArtikel(TDMod& dmod) {
    return UploadArtikelAction(dmod.umg);
}
Schrittausgang SchrittUploadArtikelbilder(TDMod& dmod) {
    return UploadArtikelBilderAction(dmod.umg, dmod.FTPCon);
}
Schrittausgang SchrittInaktiveArtikel(TDMod& dmod) {
    return BehandleInaktiveArtikelAction(dmod.umg);
}
Schrittausgang SchrittDownloadAuftraege(TDMod& dmod) {
    return DownloadAuftragAction(dmod.umg, dmod.abwAdrTable);
}
Schrittausgang SchrittDownloadKundenliste(TDMod& dmod) {
    return DownloadKundenlisteAction(dmod.umg);
}

bool ModusEnthaelt(std::string_view modus, char buchstabe) {
    // Example: mode "abk" becomes "ABK", so 'A' is found; the table's letters are capitals.
    return Gross(modus).find(buchstabe) != std::string::npos;
}

std::vector<Schritt> ZeilenFuerModus(std::string_view modus, std::span<const Schrittbeschreibung> schritte) {
    std::vector<Schritt> zeilen;
    for (const auto& s : schritte) {
        // Example: mode "a" yields UploadArtikel and UploadArtikelbilder, but not Inaktive
        // Artikel, which has no row. Rows follow the table's order, not the order of the letters.
        if (s.zeile && ModusEnthaelt(modus, s.buchstabe)) zeilen.push_back(*s.zeile);
    }
    return zeilen;
}

}  // namespace kolma
