#include "upload/ArtikelLoeschen.h"

#include <string>

#include "core/Datenbank.h"
#include "core/SQLStrings.h"
#include "core/ScriptHooks.h"

namespace kolma {

namespace {

struct Loeschung {
    std::string_view vorlage;
    std::string_view frage;
    std::string_view beginn;
    std::string_view ende;
};

constexpr Loeschung kAlleArtikel{
    "del_products",
    "Die Artikeldaten und Warengruppen werden \r\nunwiederbringlich gelöscht.\r\n\r\nSind Sie sicher ?",
    "Beginne Artikel-Löschung...", "Artikel-Löschung abgeschlossen."};

constexpr Loeschung kReset{
    "reset", "Die Daten in der Datenbank werden \r\nunwiederbringlich gelöscht.\r\n\r\nSind Sie sicher ?",
    "Beginne Datenbank-Reset...", "Datenbank-Reset abgeschlossen."};

bool FuehreLoeschungAus(const Loeschung& l, MyCon& con, int shoptyp, std::string_view prefix,
                        TransferLog& log, Rueckfrage& person) {
    const std::string script = SQLStrings::Vorlage(l.vorlage, shoptyp, prefix);
    if (!person.FrageJaNein(l.frage, false)) return false;
    log.Info(l.beginn);
    if (!script.empty()) FuehreScriptMitFehlerlogAus(con, log, script);
    log.Info(l.ende);
    return true;
}

int ShoptypDerLoeschung(const Umgebung& umg) {
    return static_cast<int>(umg.Einstellungen().LeseInt("Verbindung", "Webshop", 0));
}

// Closes the shop database at the end of the step, also when a statement throws.
struct SchliesstDatenbank {
    Umgebung& umg;
    ~SchliesstDatenbank() {
        try {
            SchliesseDBAction(umg);
        } catch (...) {
            // the disconnect lines could not be logged; the connection is closed regardless
        }
    }
};

}  // namespace

bool LoescheAlleArtikel(MyCon& con, int shoptyp, std::string_view prefix, TransferLog& log,
                        Rueckfrage& person) {
    return FuehreLoeschungAus(kAlleArtikel, con, shoptyp, prefix, log, person);
}

bool ResetDatenbank(MyCon& con, int shoptyp, std::string_view prefix, TransferLog& log, Rueckfrage& person) {
    return FuehreLoeschungAus(kReset, con, shoptyp, prefix, log, person);
}

void LoescheArtikelAction(Umgebung& umg) {
    OeffneDBAction(umg);
    const SchliesstDatenbank schliessen{umg};
    if (!umg.db.Verbunden()) {
        umg.log.Fehler("Fehler bei Datenbankverbindung - Artikel werden nicht gelöscht");
        return;
    }
    LoescheAlleArtikel(umg.db, ShoptypDerLoeschung(umg), umg.prefix, umg.log, umg.person);
}

void ResetDBAction(Umgebung& umg) {
    if (umg.still || !umg.person.IstInteraktiv()) {
        // Nobody to answer: the question counts as answered No. In silent mode it
        // is not even shown, a window would wait for nobody.
        if (!umg.still) umg.person.FrageJaNein(kReset.frage, false);
        umg.log.Warnung(
            "Datenbank-Reset ohne Benutzer nicht ausgeführt: die Rückfrage gilt als mit Nein beantwortet.");
        return;
    }
    ResetDatenbank(umg.db, ShoptypDerLoeschung(umg), umg.prefix, umg.log, umg.person);
}

}  // namespace kolma
