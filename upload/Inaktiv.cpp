/*
 * Handles articles that an upload left at products_status 3, as the setup value says: ignore them,
 * delete them, set them back to 1, or list them in a dialog. BehandleInaktiveArtikelAction reads
 * the setting and dispatches. Deletion first leaves out every article that this run's file
 * delivers and then hands the rest to LoescheArtikelListe, which builds one six-statement script
 * for the whole list. Activation and deletion call PruefeSperre before they write, and the dialog
 * path throws SperreVerloren after the dialog when the list noted a lost lock.
 */
#include "upload/Inaktiv.h"

#include "core/ScriptHooks.h"
#include "upload/ArtikelListe.h"
#include "upload/ArtikelListeRueckfrage.h"

namespace kolma {

namespace {

constexpr int kInaktiv = 3;

// The six statements of a deletion; the download records go before the
// attribute rows through which they are found.
std::string LoeschScript(const Umgebung& umg, const std::string& ids) {
    // Each statement ends in ";\r\n", so the script runner receives the six statements as separate
    // lines of one script.
    const std::string in = " IN (" + ids + ");\r\n";
    return "DELETE FROM " + umg.Tabelle("products") + " WHERE products_id" + in +                //
           "DELETE FROM " + umg.Tabelle("products_attributes_download") +                        //
           " WHERE products_attributes_id IN (SELECT products_attributes_id FROM " +             //
           umg.Tabelle("products_attributes") + " WHERE products_id IN (" + ids + "));\r\n" +    //
           "DELETE FROM " + umg.Tabelle("products_attributes") + " WHERE products_id" + in +     //
           "DELETE FROM " + umg.Tabelle("products_description") + " WHERE products_id" + in +    //
           "DELETE FROM " + umg.Tabelle("products_notifications") + " WHERE products_id" + in +  //
           "DELETE FROM " + umg.Tabelle("products_to_categories") + " WHERE products_id" + in;
}

void ZeigeDialog(Umgebung& umg) {
    umg.log.Info("Erzeuge Artikellöschdialog");
    // The list is built in the language stored as the first setup language.
    const long long sprache = umg.Einstellungen().Lese(Schluessel::Setup::kSprache1);
    ArtikelListe liste(umg, sprache);
    umg.log.Info(std::to_string(liste.Anzahl()) + " Artikel zum Löschen gefunden");
    // An empty list shows no dialog, and only the log line reports it.
    if (liste.Anzahl() > 0) FrageArtikelListe(umg.person, liste);
    if (liste.SperreVerlorenGemerkt()) throw SperreVerloren();
}

}  // namespace

Schrittausgang BehandleInaktiveArtikelAction(Umgebung& umg) {
    const long long art = umg.Einstellungen().Lese(Schluessel::Setup::kInaktiveArtikel);
    // Any mode other than 0 is skipped while inaktiveSperre holds a reason; mode 0 would only have
    // logged.
    if (art != 0 && umg.inaktiveSperre) {
        // Articles missing from an incomplete upload are still sold by KOLMA.
        umg.log.Warnung("Inaktive Artikel werden in diesem Lauf nicht bearbeitet: " + *umg.inaktiveSperre);
        return Schrittausgang::Fertig;
    }
    switch (art) {
        case 0:
            umg.log.Info("Inaktive Artikel werden Ignoriert");
            break;
        case 1:
            LoescheInaktiveArtikelAction(umg);
            break;
        case 2:
            AktiviereInaktiveArtikelAction(umg);
            break;
        case 3:
            // Silent runs never open the dialog, because no one is there to answer it.
            if (umg.still) {
                umg.log.Info(
                    "Artikellöschdialog bei automatischer Übertragung deaktiviert. - Inaktive Artikel werden "
                    "ignoriert.");
            } else {
                ZeigeDialog(umg);
            }
            break;
        // Values other than 0 to 3 do nothing and log nothing.
        default:
            break;
    }
    return Schrittausgang::Fertig;
}

void AktiviereInaktiveArtikelAction(Umgebung& umg) {
    umg.log.Info("Inaktive Artikel werden wieder aktiviert");
    umg.PruefeSperre();
    try {
        umg.db.Ausfuehren("UPDATE " + umg.Tabelle("products") +
                          " SET products_status=1 WHERE products_status=" + std::to_string(kInaktiv));
    } catch (const DatenbankFehler&) {
        constexpr std::string_view kText = "Fehler beim Aktivieren der Artikel!";
        umg.person.Meldung(Meldungsart::Fehler, kText);
        umg.log.Fehler(kText);
    }
    umg.log.Info("Reaktivieren der Artikel abgeschlossen.");
}

void LoescheInaktiveArtikelAction(Umgebung& umg) {
    umg.log.Info("Lösche inaktive Artikel");
    IdListe ids = LeseIds(umg.db.Abfrage("SELECT products_id FROM " + umg.Tabelle("products") +
                                         " WHERE products_status=" + std::to_string(kInaktiv)),
                          "products_id");
    // An article this run's file delivers is still sold by KOLMA, whatever left it at 3.
    IdListe geliefert;
    // Removes each delivered identifier from the deletion list and keeps them, in their order, for
    // the warning.
    std::erase_if(ids, [&](long long id) {
        if (!umg.gelieferteArtikel.count(id)) return false;
        geliefert.push_back(id);
        return true;
    });
    if (!geliefert.empty()) {
        umg.log.Warnung(
            std::to_string(geliefert.size()) +
            " Artikel mit Status 3 sind in der Exportdatei dieses Laufs und werden nicht gelöscht : " +
            VerbindeIds(geliefert, ", "));
    }
    if (!ids.empty()) LoescheArtikelListe(umg, ids);
    // Counts the identifiers that remain: with 5 found and 2 delivered, the log says 3.
    umg.log.Info("Löschen von " + std::to_string(ids.size()) + " inaktiven Artikel beendet");
}

void LoescheArtikelListe(Umgebung& umg, const IdListe& ids, std::string_view trenner) {
    // An empty list returns before the lock check, and nothing is logged.
    if (ids.empty()) return;
    umg.PruefeSperre();
    const std::string liste = VerbindeIds(ids, trenner);
    // Other shop types only get the log line below.
    const bool hatTabellen = umg.shop.typ == Shoptyp::OsCommerce || umg.shop.typ == Shoptyp::XtCommerce;
    umg.log.Info("Lösche Artikel : " + liste);
    if (hatTabellen) FuehreScriptMitFehlerlogAus(umg.db, umg.log, LoeschScript(umg, liste));
}

}  // namespace kolma
