#include "upload/ArtikelLoeschen.h"

#include <string>

#include "core/Datenbank.h"
#include "core/SQLStrings.h"
#include "core/ScriptHooks.h"
#include "core/SqlText.h"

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

// The reset's languages of xt:Commerce name the character set of the shop's
// pages; a shop whose tables hold UTF-8 (modified eCommerce) gets "utf-8", so
// its pages do not show the umlauts as two characters each.
constexpr std::string_view kLatin9 = "'iso-8859-15'";

void ZeichensatzDerSprachen(MyCon& con, std::string_view prefix, std::string& script) {
    const auto stelle = script.find(kLatin9);
    if (stelle == std::string::npos) return;
    const Ergebnis e = con.Abfrage(
        "SELECT CHARACTER_SET_NAME AS z FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
        "AND TABLE_NAME=" +
        ZitiereSqlGenau(std::string(prefix) + "languages") + " AND COLUMN_NAME='name'");
    if (e.Anzahl() == 0 || e.Text(0, "z").rfind("utf8", 0) != 0) return;
    for (auto p = stelle; p != std::string::npos; p = script.find(kLatin9, p))
        script.replace(p, kLatin9.size(), "'utf-8'");
}

bool FuehreLoeschungAus(const Loeschung& l, MyCon& con, Shoptyp shoptyp, std::string_view prefix,
                        TransferLog& log, Rueckfrage& person) {
    std::string script = SQLStrings::Vorlage(l.vorlage, shoptyp, prefix);
    if (!person.FrageJaNein(l.frage, false)) return false;
    log.Info(l.beginn);
    ZeichensatzDerSprachen(con, prefix, script);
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
