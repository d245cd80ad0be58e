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

bool FuehreLoeschungAus(const Loeschung& l, MyCon& con, Shoptyp shoptyp, std::string_view prefix,
                        TransferLog& log, Rueckfrage& person) {
    const std::string script = SQLStrings::Vorlage(l.vorlage, shoptyp, prefix);
    if (!person.FrageJaNein(l.frage, false)) return false;
    log.Info(l.beginn);
    if (!script.empty()) FuehreScriptMitFehlerlogAus(con, log, script);
    log.Info(l.ende);
    return true;
}

}  // namespace

bool LoescheAlleArtikel(MyCon& con, Shoptyp shoptyp, std::string_view prefix, TransferLog& log,
                        Rueckfrage& person) {
    return FuehreLoeschungAus(kAlleArtikel, con, shoptyp, prefix, log, person);
}

bool ResetDatenbank(MyCon& con, Shoptyp shoptyp, std::string_view prefix, TransferLog& log,
                    Rueckfrage& person) {
    return FuehreLoeschungAus(kReset, con, shoptyp, prefix, log, person);
}

Schrittausgang LoescheArtikelAction(Umgebung& umg) {
    LoescheAlleArtikel(umg.db, umg.shop.typ, umg.shop.prefix, umg.log, umg.person);
    return Schrittausgang::Fertig;
}

Schrittausgang ResetDBAction(Umgebung& umg) {
    if (umg.still || !umg.person.IstInteraktiv()) {
        // Nobody to answer: the question counts as answered No. In silent mode it
        // is not even shown, a window would wait for nobody.
        if (!umg.still) umg.person.FrageJaNein(kReset.frage, false);
        umg.log.Warnung(
            "Datenbank-Reset ohne Benutzer nicht ausgeführt: die Rückfrage gilt als mit Nein beantwortet.");
        return Schrittausgang::Fertig;
    }
    ResetDatenbank(umg.db, umg.shop.typ, umg.shop.prefix, umg.log, umg.person);
    return Schrittausgang::Fertig;
}

}  // namespace kolma
