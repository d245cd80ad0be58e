#include "app/KOLMASHOP/Lauf.h"

#include "core/Datenbank.h"
#include "core/Text.h"

namespace kolma {

namespace {

constexpr std::string_view kParameteranzahl = "Falsche Parameteranzahl !";
constexpr std::string_view kKeineEinstellungen =
    "Es existieren keine Einstellungen für den\r\nZugang zu Ihrem Webshop !\r\n\r\n"
    "Führen Sie zunächst das Setup unter \r\nDienste -> Allgemein in Ihrer KOLMA aus !";

// Logs without letting a failing log write end the run: the person sees it instead.
void LogeSicher(TDMod& dmod, std::string_view meldung, std::string_view marker) {
    try {
        dmod.log.SchreibeLog(meldung, true, false, marker);
    } catch (const LogFehler& e) {
        dmod.umg.person.Meldung(Meldungsart::Fehler, e.what());
    }
}

void SetzeErgebnis(TDMod& dmod, LaufErgebnis& r) {
    r.ergebnisGesetzt = true;
    const int fehler = dmod.log.Fehleranzahl();
    const int warnungen = dmod.log.Warnungsanzahl();
    r.fehlerSichtbar = fehler > 0 || warnungen > 0;
    r.ergebnisText = ErgebnisText(fehler, warnungen);
}

// One part of a step: a failure it does not handle itself is logged and shown,
// and the run goes on with the next part.
void FuehreTeilAus(TDMod& dmod, const TDMod::Teilschritt& teil) {
    try {
        teil.aktion(dmod.umg);
    } catch (const std::exception& e) {
        LogeSicher(dmod, teil.name + ": " + e.what(), kFehler);
        dmod.umg.person.Meldung(Meldungsart::Fehler, e.what());
    }
}

}  // namespace

std::string ErgebnisText(int fehler, int warnungen) {
    return "Es sind " + std::to_string(fehler) + " Fehler und " + std::to_string(warnungen) +
           " Warnungen bei der Datenüberagung aufgetreten\n\r"
           "Für weitere Informationen überprüfen Sie bitte die LOG-Datei.";
}

LaufErgebnis FuehreLaufAus(TDMod& dmod, const std::vector<std::string>& argumente,
                           const std::function<void()>& setup) {
    LaufErgebnis r;
    Umgebung& umg = dmod.umg;
    umg.argumente = argumente;
    dmod.log.SetzeLaufname("KOLMASHOP");

    if (argumente.empty()) {
        r.art = LaufArt::Setup;
        LogeSicher(dmod, "Starte Setup", kInfo);
        if (setup) setup();
        SetzeErgebnis(dmod, r);
        r.schliessen = true;
        return r;
    }
    if (argumente.size() == 1 || argumente.size() > 3) {
        r.art = LaufArt::Parameterfehler;
        if (argumente.size() == 1) LogeSicher(dmod, "Falsche Parameterzahl", kFehler);
        umg.person.Meldung(Meldungsart::Fehler, kParameteranzahl);
        SetzeErgebnis(dmod, r);
        r.schliessen = true;
        r.exitCode = 2;
        return r;
    }

    // Shop choice
    std::vector<std::string> shops = ShopListe(umg.programmOrdner);
    if (argumente.size() == 3 && fs::exists(ShopPfad(umg.programmOrdner, argumente[2]))) {
        shops = {argumente[2]};
    }
    std::string shop;
    if (shops.empty()) {
        r.art = LaufArt::KeineEinstellungen;
        umg.person.Meldung(Meldungsart::Fehler, kKeineEinstellungen);
        SetzeErgebnis(dmod, r);
        r.schliessen = true;
        r.exitCode = 2;
        return r;
    }
    if (shops.size() == 1) {
        shop = shops.front();
    } else {
        const auto gewaehlt = umg.person.WaehleShop(shops);
        if (!gewaehlt) {
            r.art = LaufArt::ShopAbgebrochen;
            r.schliessen = true;
            r.exitCode = 2;
            return r;
        }
        shop = *gewaehlt;
    }
    umg.einstellungsPfad = ShopPfad(umg.programmOrdner, shop);

    const std::string modus = Gross(argumente[1]);
    r.still = modus.find('S') != std::string::npos;

    // Open the database; its lines still go to KOLMASHOP.LOG.
    OeffneDBAction(umg);
    if (!umg.db.Verbunden()) {
        r.art = LaufArt::DatenbankFehler;
        LogeSicher(dmod,
                   "Die Datenbank des Webshops " + shop +
                       " konnte nicht geöffnet werden. Es wird kein Datentransfer ausgeführt.",
                   kFehler);
        SetzeErgebnis(dmod, r);
        r.schliessen = r.still || !umg.person.IstInteraktiv();
        r.exitCode = 2;
        return r;
    }
    try {
        GetSprachenAction(umg);
    } catch (const std::exception& e) {
        LogeSicher(dmod, std::string("Sprachen konnten nicht gelesen werden: ") + e.what(), kFehler);
    }

    dmod.log.SetzeLaufname(Klein(argumente[0]));
    umg.still = r.still;
    const std::string shoptypText = umg.Einstellungen().LeseText("Verbindung", "Webshop");
    umg.shoptyp = static_cast<int>(umg.Einstellungen().LeseInt("Verbindung", "Webshop", 1));

    umg.fortschritt = std::make_unique<Fortschritt>(umg.programmVersion, shoptypText,
                                                    umg.person.ErzeugeFortschrittAnzeige(),
                                                    [&p = umg.person] { p.Arbeite(); });
    umg.fortschritt->ZeigeMitModus(modus);

    try {
        dmod.log.SchreibeLogKopf(umg.programmVersion, argumente);
    } catch (const LogFehler& e) {
        umg.person.Meldung(Meldungsart::Fehler, e.what());
    }

    static constexpr struct {
        char buchstabe;
        std::string_view text;
    } kReihenfolge[] = {{'R', "Datenbank - Reset"},
                        {'Q', "Artikel - Reset"},
                        {'A', "Upload Artikel"},
                        {'B', "Download Aufträge"},
                        {'K', "Download Vollständige Kundenliste"}};
    for (const auto& s : kReihenfolge) {
        if (modus.find(s.buchstabe) == std::string::npos) continue;
        const auto* teile = dmod.Schritte(s.buchstabe);
        if (!teile || teile->empty()) {
            LogeSicher(dmod,
                       "Der Schritt \"" + std::string(s.text) + "\" (" + s.buchstabe +
                           ") ist in dieser Programmversion nicht enthalten und wird übersprungen.",
                       kInfo);
            continue;
        }
        for (const auto& teil : *teile) FuehreTeilAus(dmod, teil);
    }

    umg.fortschritt.reset();
    r.art = LaufArt::Transfer;
    SetzeErgebnis(dmod, r);
    r.schliessen = r.still;
    r.exitCode = dmod.log.Fehleranzahl() > 0 ? 1 : 0;
    return r;
}

}  // namespace kolma
