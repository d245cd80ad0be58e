#include "app/KOLMASHOP/Lauf.h"

#include <algorithm>

#include "app/KOLMASHOP/Schritte.h"
#include "core/Datenbank.h"
#include "core/Text.h"
#include "orders/ImportSicherung.h"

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

// A run that ends before any step: result text, the window closes, exit code.
LaufErgebnis Abbruch(TDMod& dmod, LaufArt art, int exitCode, bool mitErgebnis = true) {
    LaufErgebnis r;
    r.art = art;
    if (mitErgebnis) SetzeErgebnis(dmod, r);
    r.schliessen = true;
    r.exitCode = exitCode;
    return r;
}

// The shop of the run: the third argument when it names a file, the only
// shop, or the person's choice. Empty when there is none or the choice was
// cancelled. A third argument that names no file is ignored, but said:
// `nichtGefunden` keeps it for a warning in the run's log; without a person
// to choose among several shops the run ends with an error naming the shops.
std::optional<std::string> WaehleShop(TDMod& dmod, const std::vector<std::string>& argumente, LaufArt& art,
                                      std::optional<std::string>& nichtGefunden) {
    Umgebung& umg = dmod.umg;
    std::vector<std::string> shops = ShopListe(umg.programmOrdner);
    if (argumente.size() == 3 && !argumente[2].empty()) {
        if (fs::exists(ShopPfad(umg.programmOrdner, argumente[2]))) {
            shops = {argumente[2]};
        } else {
            nichtGefunden = argumente[2];
        }
    }
    if (shops.empty()) {
        art = LaufArt::KeineEinstellungen;
        umg.person.Meldung(Meldungsart::Fehler, kKeineEinstellungen);
        return std::nullopt;
    }
    if (shops.size() == 1) return shops.front();
    if (nichtGefunden && !umg.person.IstInteraktiv()) {
        std::string liste;
        for (const auto& shop : shops) liste += (liste.empty() ? "\"" : ", \"") + shop + "\"";
        const std::string text = "Der Webshop \"" + *nichtGefunden + "\" wurde nicht gefunden (keine Datei " +
                                 TextAusPfad(ShopPfad(umg.programmOrdner, *nichtGefunden)) +
                                 "). Vorhandene Webshops : " + liste +
                                 ". Es wird kein Datentransfer ausgeführt.";
        LogeSicher(dmod, text, kFehler);
        umg.person.Meldung(Meldungsart::Fehler, text);
        art = LaufArt::ShopAbgebrochen;
        return std::nullopt;
    }
    auto gewaehlt = umg.person.WaehleShop(shops);
    if (!gewaehlt) art = LaufArt::ShopAbgebrochen;
    return gewaehlt;
}

// After the header: the shop named on the command line that was not found, and the one taken instead.
void WarneNichtGefunden(TDMod& dmod, const std::optional<std::string>& nichtGefunden,
                        const std::string& shop) {
    if (!nichtGefunden) return;
    const std::string text = "Der Webshop \"" + *nichtGefunden + "\" wurde nicht gefunden (keine Datei " +
                             TextAusPfad(ShopPfad(dmod.umg.programmOrdner, *nichtGefunden)) +
                             "). Der Lauf verwendet den Webshop \"" + shop + "\".";
    LogeSicher(dmod, text, kWarnung);
    // without a person nobody sees the log now; a box would hold up a run started by KOLMA
    if (!dmod.umg.person.IstInteraktiv()) dmod.umg.person.Meldung(Meldungsart::Warnung, text);
}

// The database of the run and its languages; the cause when it could not be opened.
std::optional<std::string> OeffneDatenbank(TDMod& dmod) {
    Umgebung& umg = dmod.umg;
    if (auto ursache = OeffneDBAction(umg)) return ursache;
    try {
        GetSprachenAction(umg);
    } catch (const std::exception& e) {
        LogeSicher(dmod, std::string("Sprachen konnten nicht gelesen werden: ") + e.what(), kFehler);
    }
    return std::nullopt;
}

// The run's own log starts with its header and names the shop that ran.
void SchreibeKopf(TDMod& dmod, const std::vector<std::string>& argumente, const std::string& shop) {
    dmod.log.SetzeLaufname(Klein(argumente[0]));
    // The header starts the log anew: the log of the download whose import files
    // KOLMA has not read is noted first, to be kept with them.
    MerkeLogUngelesenerImportdateien(dmod.umg.importOrdner, dmod.log.Laufname(), dmod.log.LogPfad());
    try {
        dmod.log.SchreibeLogKopf(dmod.umg.programmVersion, argumente);
    } catch (const LogFehler& e) {
        dmod.umg.person.Meldung(Meldungsart::Fehler, e.what());
    }
    LogeSicher(dmod, "Webshop : " + shop, kInfo);
}

// The shop locks the run holds, taken by the first step that needs each and
// given back when the run ends.
struct Sperren {
    ShopSperre upload;
    ShopSperre download;
    ShopSperre& Fuer(Sperrart art) { return art == Sperrart::Upload ? upload : download; }
};

std::string_view BelegtText(Sperrart art) {
    return art == Sperrart::Upload
               ? "Ein anderer Lauf überträgt gerade die Artikel dieses Shops. Der Schritt wird nicht "
                 "ausgeführt."
               : "Ein anderer Lauf lädt gerade die Aufträge dieses Shops herunter. Der Schritt wird nicht "
                 "ausgeführt.";
}

// Makes sure the run holds the step's shop lock; false (logged and shown) when
// another run kept it past the wait or the lock could not be asked for. A lock
// taken by an earlier step is checked by the step itself.
bool HoleSperre(TDMod& dmod, const Schrittbeschreibung& s, Sperren& sperren) {
    if (!s.sperre) return true;
    Umgebung& umg = dmod.umg;
    ShopSperre& sperre = sperren.Fuer(*s.sperre);
    if (sperre.Genommen()) return true;
    std::string text;
    try {
        Sperrvorgaben vorgaben;
        vorgaben.warten = std::chrono::seconds(umg.shop.sperreWartenSekunden);
        vorgaben.uebernahmeNach = umg.shop.sperreUebernehmen;
        vorgaben.beiBelegt = [&] {
            LogeSicher(dmod,
                       "Warte bis zu " + std::to_string(umg.shop.sperreWartenSekunden) +
                           " Sekunden auf das Ende eines anderen Laufs dieses Shops...",
                       kInfo);
        };
        vorgaben.beiWarnung = [&](const std::string& warnung) {
            LogeSicher(dmod, std::string(s.name) + ": " + warnung, kWarnung);
        };
        const auto stand = sperre.Hole(umg.shop.verbindung, Sperrname(umg.shop, *s.sperre), vorgaben);
        if (stand == ShopSperre::Stand::Erhalten) return true;
        text = std::string(BelegtText(*s.sperre));
    } catch (const DatenbankFehler& e) {
        text = "Die Sperre für diesen Shop konnte nicht gesetzt werden: " + std::string(e.what());
    } catch (const UnbekannterSchluessel& e) {
        text = "Die Sperre für diesen Shop konnte nicht gesetzt werden: " + std::string(e.what());
    }
    LogeSicher(dmod, std::string(s.name) + ": " + text, kFehler);
    umg.person.Meldung(Meldungsart::Fehler, text);
    return false;
}

// How the steps of a run ended.
enum class Laufende {
    Vollstaendig,  // every step asked for ran (each may have failed on its own)
    SperreFehlt,   // another run held the shop's lock: the run ended there
    Abgebrochen    // a stop was asked for from outside: the run ended at a safe point
};

// One step: the connection it needs, its shop lock, its action, its progress
// row. A failure the step does not handle itself is logged and shown, and the
// run goes on with the next step; the row then shows the failure, and
// `misslungen` counts it. A step whose lock this run has lost does not run. The
// run ends after the step when the shop lock was not had or a stop was asked for.
Laufende FuehreSchrittAusOhneMitschrift(TDMod& dmod, const Schrittbeschreibung& s, Sperren& sperren,
                                        int& misslungen) {
    Umgebung& umg = dmod.umg;
    if (s.zeile) umg.SetzeZeile(*s.zeile, Zeilenstatus::Laeuft);
    Schrittausgang ausgang = Schrittausgang::Fehler;
    try {
        if (!StelleVerbindungBereit(umg, s.verbindung)) {
            LogeSicher(dmod, s.ohneVerbindung, kFehler);
            if (!s.meldungOhneVerbindung.empty())
                umg.person.Meldung(Meldungsart::Fehler, s.meldungOhneVerbindung);
        } else if (!HoleSperre(dmod, s, sperren)) {
            if (s.zeile) umg.SetzeZeile(*s.zeile, Zeilenstatus::Fehler);
            return Laufende::SperreFehlt;
        } else {
            if (s.sperre) {
                ShopSperre* sperre = &sperren.Fuer(*s.sperre);
                umg.haeltSperre = [sperre] { return sperre->PruefeGehalten(); };
                // the progress keeps alive the run's other lock too, taken by an earlier step
                ShopSperre* andere =
                    &sperren.Fuer(*s.sperre == Sperrart::Upload ? Sperrart::Download : Sperrart::Upload);
                umg.lebenszeichen = [sperre, andere] {
                    if (andere->Genommen()) andere->MeldeLeben();
                    return sperre->MeldeLeben();
                };
            }
            umg.PruefeSperre();
            // the wait for the connection or the lock may have taken a while
            umg.PruefeAbbruch();
            ausgang = s.aktion(dmod);
        }
    } catch (const LaufAbbruch&) {
        // no message box: nobody is meant to wait for the program any more
        LogeSicher(dmod,
                   std::string(s.name) +
                       ": Das Programm soll beendet werden. Der Schritt wurde an einer sicheren Stelle "
                       "abgebrochen.",
                   kFehler);
        umg.haeltSperre = nullptr;
        umg.lebenszeichen = nullptr;
        if (s.zeile) umg.SetzeZeile(*s.zeile, Zeilenstatus::Fehler);
        return Laufende::Abgebrochen;
    } catch (const std::exception& e) {
        LogeSicher(dmod, std::string(s.name) + ": " + e.what(), kFehler);
        // the server's own text (often English) follows a sentence of ours
        umg.person.Meldung(Meldungsart::Fehler, "Der Schritt \"" + std::string(s.name) +
                                                    "\" ist fehlgeschlagen.\r\n\r\nUrsache : " + e.what());
    }
    umg.haeltSperre = nullptr;
    umg.lebenszeichen = nullptr;
    if (ausgang != Schrittausgang::Fertig) ++misslungen;
    if (s.zeile) {
        umg.SetzeZeile(*s.zeile,
                       ausgang == Schrittausgang::Fertig ? Zeilenstatus::Fertig : Zeilenstatus::Fehler);
    }
    return Laufende::Vollstaendig;
}

// The step as above, with what it logged noted: a step that failed or logged
// an error leaves its cause in `fehler`.
Laufende FuehreSchrittAus(TDMod& dmod, const Schrittbeschreibung& s, Sperren& sperren, int& misslungen,
                          std::vector<Schrittfehler>& fehler) {
    std::vector<Logeintrag> mitschrift;
    struct Mitschrift {
        TransferLog& log;
        ~Mitschrift() { log.SchreibeMit(nullptr); }
    } aufnahme{dmod.log};
    dmod.log.SchreibeMit(&mitschrift);
    const int vorher = misslungen;
    const Laufende ende = FuehreSchrittAusOhneMitschrift(dmod, s, sperren, misslungen);
    dmod.log.SchreibeMit(nullptr);
    const bool fehlgeschlagen = misslungen > vorher || ende != Laufende::Vollstaendig;
    const bool fehlerzeile = std::any_of(mitschrift.begin(), mitschrift.end(),
                                         [](const Logeintrag& z) { return z.marker == kFehler; });
    if (fehlgeschlagen || fehlerzeile) {
        std::string ursache = UrsacheAusLog(mitschrift);
        // the driver's own lines start with the step's name, which the summary names already
        if (const std::string name = std::string(s.name) + ": "; BeginntMit(ursache, name))
            ursache.erase(0, name.size());
        if (ursache.empty())
            ursache = "keine Fehlerzeile, siehe Log-Datei " + TextAusPfad(dmod.log.LogPfad());
        fehler.push_back({std::string(s.name), fehlgeschlagen, std::move(ursache)});
    }
    return ende;
}

bool HatSchritt(const std::string& modus, std::span<const Schrittbeschreibung> schritte) {
    return std::any_of(schritte.begin(), schritte.end(),
                       [&](const Schrittbeschreibung& s) { return ModusEnthaelt(modus, s.buchstabe); });
}

// The steps of the mode letters in the order of the step table; `misslungen`
// counts those that failed. A stop asked for from outside ends the run before
// the next step (or at a safe point inside a step) with an error line naming
// the steps that did not run.
Laufende FuehreSchritteAus(TDMod& dmod, const std::string& modus,
                           std::span<const Schrittbeschreibung> schritte, int& misslungen,
                           std::vector<Schrittfehler>& fehler) {
    Sperren sperren;
    std::vector<std::string_view> offen;
    for (const auto& s : schritte) {
        if (ModusEnthaelt(modus, s.buchstabe)) offen.push_back(s.name);
    }
    for (const auto& s : schritte) {
        if (!ModusEnthaelt(modus, s.buchstabe)) continue;
        Laufende ende = Laufende::Abgebrochen;
        if (!dmod.umg.AbbruchGewuenscht()) {
            offen.erase(offen.begin());
            ende = FuehreSchrittAus(dmod, s, sperren, misslungen, fehler);
        }
        if (ende == Laufende::SperreFehlt) return ende;
        if (ende == Laufende::Abgebrochen) {
            std::string rest;
            for (const std::string_view name : offen) rest += (rest.empty() ? "" : ", ") + std::string(name);
            LogeSicher(dmod,
                       "Der Lauf wurde vorzeitig beendet, weil das Programm beendet werden soll. "
                       "Nicht ausgeführt : " +
                           (rest.empty() ? std::string("-") : rest),
                       kFehler);
            return ende;
        }
    }
    return Laufende::Vollstaendig;
}

// The characters of the mode letters that name nothing (blanks aside), each once.
std::string UnbekannteZeichen(const std::string& modus, std::span<const Schrittbeschreibung> schritte) {
    std::string bekannt = "S";
    for (const auto& s : schritte) bekannt += s.buchstabe;
    std::string unbekannt;
    for (const char c : modus) {
        if (c == ' ' || c == '\t' || bekannt.find(c) != std::string::npos) continue;
        if (unbekannt.find(c) == std::string::npos) unbekannt += c;
    }
    return unbekannt;
}

// One line of a cause, cut where it would flood a console.
std::string Kurz(std::string text) {
    constexpr std::size_t kHoechstens = 300;
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    if (text.size() > kHoechstens) text = text.substr(0, kHoechstens) + " ...";
    return text;
}

}  // namespace

std::string UrsacheAusLog(const std::vector<Logeintrag>& zeilen, std::size_t hoechstens) {
    std::vector<std::string> teile;
    std::size_t weitere = 0;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].marker != kFehler) continue;
        if (teile.size() >= hoechstens) {
            ++weitere;
            continue;
        }
        std::string teil = Trimme(zeilen[i].meldung);
        // the lines that explain it: indented, without a marker ("   Meldung : 530 ...")
        for (std::size_t j = i + 1; j < zeilen.size() && zeilen[j].marker.empty(); ++j) {
            const std::string& z = zeilen[j].meldung;
            if (z.empty() || (z.front() != ' ' && z.front() != '\t')) break;
            teil += " - " + Trimme(z);
        }
        teile.push_back(Kurz(std::move(teil)));
    }
    std::string ursache;
    for (const auto& t : teile) ursache += (ursache.empty() ? "" : " | ") + t;
    if (weitere > 0) ursache += " | und " + std::to_string(weitere) + " weitere Fehlerzeilen im Log";
    return ursache;
}

std::string ErgebnisText(int fehler, int warnungen) {
    return "Es sind " + std::to_string(fehler) + " Fehler und " + std::to_string(warnungen) +
           " Warnungen bei der Datenüberagung aufgetreten\n\r"
           "Für weitere Informationen überprüfen Sie bitte die LOG-Datei.";
}

LaufErgebnis FuehreLaufAus(TDMod& dmod, const std::vector<std::string>& argumente,
                           const std::function<void()>& setup,
                           std::span<const Schrittbeschreibung> schritte) {
    Umgebung& umg = dmod.umg;
    umg.argumente = argumente;
    dmod.log.SetzeLaufname("KOLMASHOP");

    if (argumente.empty()) {
        LogeSicher(dmod, "Starte Setup", kInfo);
        if (setup) setup();
        return Abbruch(dmod, LaufArt::Setup, 0);
    }
    if (argumente.size() == 1 || argumente.size() > 3) {
        if (argumente.size() == 1) LogeSicher(dmod, "Falsche Parameterzahl", kFehler);
        umg.person.Meldung(Meldungsart::Fehler, kParameteranzahl);
        return Abbruch(dmod, LaufArt::Parameterfehler, 2);
    }

    // The run name names the import files and the log: it must stay inside their folders.
    const std::string& laufname = argumente[0];
    if (laufname.find_first_of("/\\") != std::string::npos || laufname.find("..") != std::string::npos) {
        const std::string text =
            "Ungültiger Laufname \"" + laufname + "\": \"/\", \"\\\" und \"..\" sind nicht erlaubt.";
        LogeSicher(dmod, text, kFehler);
        umg.person.Meldung(Meldungsart::Fehler, text);
        return Abbruch(dmod, LaufArt::Parameterfehler, 2);
    }

    // Mode letters that name no step would open the shop for nothing: the caller mistyped them.
    const std::string modus = Gross(argumente[1]);
    if (!HatSchritt(modus, schritte)) {
        const std::string text = "Die Modusbuchstaben \"" + argumente[1] +
                                 "\" nennen keinen Schritt (R, Q, A, B oder K). Es wird kein Datentransfer "
                                 "ausgeführt.";
        LogeSicher(dmod, text, kFehler);
        umg.person.Meldung(Meldungsart::Fehler, text);
        return Abbruch(dmod, LaufArt::Parameterfehler, 2);
    }

    LaufArt art = LaufArt::Transfer;
    std::optional<std::string> nichtGefunden;
    const std::optional<std::string> shop = WaehleShop(dmod, argumente, art, nichtGefunden);
    if (!shop) return Abbruch(dmod, art, 2, art != LaufArt::ShopAbgebrochen);
    umg.shop = LeseShopprofil(ShopPfad(umg.programmOrdner, *shop));
    // Only an upload that runs to its end lets the inactive-article step work.
    umg.inaktiveSperre = "kein vollständiger Artikel-Upload in diesem Lauf";

    const bool still = modus.find('S') != std::string::npos;

    // The opening's lines still go to KOLMASHOP.LOG; a failure is an error in the run's own log.
    if (const auto ursache = OeffneDatenbank(dmod)) {
        SchreibeKopf(dmod, argumente, *shop);
        WarneNichtGefunden(dmod, nichtGefunden, *shop);
        const Verbindungsdaten& daten = umg.shop.verbindung;
        LogeSicher(dmod,
                   "Die Datenbank des Webshops " + *shop + " (Server " + daten.server + ", Port " +
                       std::to_string(daten.port) + ") konnte nicht geöffnet werden : " + *ursache +
                       ". Es wird kein Datentransfer ausgeführt.",
                   kFehler);
        LaufErgebnis r = Abbruch(dmod, LaufArt::DatenbankFehler, 2);
        r.still = still;
        r.schliessen = still || !umg.person.IstInteraktiv();
        return r;
    }

    umg.still = still;
    umg.fortschritt = std::make_unique<Fortschritt>(umg.programmVersion, umg.shop.typText,
                                                    umg.person.ErzeugeFortschrittAnzeige(),
                                                    [&p = umg.person] { p.Arbeite(); });
    umg.fortschritt->ZeigeMitZeilen(ZeilenFuerModus(modus, schritte));
    SchreibeKopf(dmod, argumente, *shop);
    WarneNichtGefunden(dmod, nichtGefunden, *shop);
    if (const std::string unbekannt = UnbekannteZeichen(modus, schritte); !unbekannt.empty()) {
        LogeSicher(dmod,
                   "Die Modusbuchstaben \"" + argumente[1] + "\" enthalten unbekannte Zeichen (" + unbekannt +
                       "); sie werden übergangen.",
                   kWarnung);
    }

    // What a killed run left half-written; files of runs still working stay.
    for (const fs::path& ordner :
         {umg.programmOrdner, umg.importOrdner, umg.programmOrdner / "Sicherungen"}) {
        for (const std::string& name : RaeumeVerwaisteTempDateienAuf(ordner))
            LogeSicher(dmod, "Temporäre Datei eines abgebrochenen Laufs entfernt : " + name, kInfo);
    }
    int misslungen = 0;
    std::vector<Schrittfehler> schrittfehler;
    const Laufende ende = FuehreSchritteAus(dmod, modus, schritte, misslungen, schrittfehler);

    umg.fortschritt.reset();
    LaufErgebnis r;
    r.art = LaufArt::Transfer;
    r.schritteLiefen = true;
    r.schrittfehler = std::move(schrittfehler);
    SetzeErgebnis(dmod, r);
    r.still = still;
    r.abgebrochen = ende == Laufende::Abgebrochen;
    // nobody is meant to wait for a program that was asked to end
    r.schliessen = still || r.abgebrochen;
    // 2: another run of the shop held its lock, so this one could not do its work
    // 1: an error line, a step that failed (whatever it logged), or a stop from outside
    r.exitCode = ende == Laufende::SperreFehlt                                    ? 2
                 : r.abgebrochen || dmod.log.Fehleranzahl() > 0 || misslungen > 0 ? 1
                                                                                  : 0;
    return r;
}

}  // namespace kolma
