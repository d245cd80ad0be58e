// The run driver with a scripted person: argument counts, shop choice, the
// opening of the database and the order of the steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <future>
#include <thread>

#include "app/KOLMASHOP/Lauf.h"
#include "core/Text.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {

struct Aufbau {
    TempOrdner ordner;
    KolmaInstallation kolma{ordner.Pfad()};
    GeskriptetePerson person;
    std::unique_ptr<TDMod> dmod;

    Aufbau() {
        dmod = std::make_unique<TDMod>(kolma.Osc(), person);
        dmod->DataModuleCreate();
    }
    std::string Log(const std::string& name) const {
        return LeseDatei(kolma.Osc() / "Log" / name).value_or("<fehlt>");
    }
};

}  // namespace

TEST(Lauf, ParameterzahlFalsch) {
    {
        Aufbau a;
        const auto r = FuehreLaufAus(*a.dmod, {"AE_1"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Parameterfehler);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.schliessen);
        EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{"Falsche Parameteranzahl !"});
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(":@  "), std::string::npos);
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(" : Falsche Parameterzahl\r\n"), std::string::npos);
    }
    {
        Aufbau a;
        const auto r = FuehreLaufAus(*a.dmod, {"a", "b", "c", "d"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Parameterfehler);
        EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{"Falsche Parameteranzahl !"});
        EXPECT_FALSE(fs::exists(a.kolma.Osc() / "Log" / "KOLMASHOP.LOG"));
    }
}

TEST(Lauf, OhneArgumenteStartetDasSetup) {
    Aufbau a;
    bool setup = false;
    const auto r = FuehreLaufAus(*a.dmod, {}, [&] { setup = true; });
    EXPECT_TRUE(setup);
    EXPECT_TRUE(r.schliessen);
    EXPECT_NE(a.Log("KOLMASHOP.LOG").find(":)  "), std::string::npos);
    EXPECT_NE(a.Log("KOLMASHOP.LOG").find(" : Starte Setup\r\n"), std::string::npos);
}

TEST(Lauf, ShopauswahlBeiMehrerenShopsUndUnbekanntemDrittenParameter) {
    Aufbau a;
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.passwort = "geheim";
    a.kolma.SchreibeShop("Erster", falsch);
    a.kolma.SchreibeShop("Zweiter", falsch);
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "A", "Gibt es nicht"}, nullptr);
    ASSERT_EQ(a.person.Texte("Shopauswahl").size(), 1u);
    EXPECT_EQ(r.art, LaufArt::ShopAbgebrochen);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.ergebnisGesetzt);
}

// A shop name that names no file, with a person: the selection is shown as
// before, and the run's log says which name was not found and which shop ran.
TEST(Lauf, UnbekannterShopnameMitAuswahl) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Erster", db.Daten());
    a.kolma.SchreibeShop("Zweiter", db.Daten());
    a.person.shopwahl.push_back("Zweiter");
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "R", "Zweiterr"}, nullptr);
    EXPECT_EQ(a.person.Texte("Shopauswahl"), std::vector<std::string>{"Erster|Zweiter"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.ergebnisText, ErgebnisText(0, 1));
    EXPECT_NE(a.Log("ae_1.LOG").find(":|  "), std::string::npos);
    EXPECT_NE(a.Log("ae_1.LOG").find("Der Webshop \"Zweiterr\" wurde nicht gefunden"), std::string::npos);
    EXPECT_NE(a.Log("ae_1.LOG").find("Der Lauf verwendet den Webshop \"Zweiter\"."), std::string::npos);
    // the person chose: no message box on top
    EXPECT_TRUE(a.person.Texte("Warnung").empty());
}

// A shop database that cannot be opened: the message names server and port
// before the cause, and the run's own log holds the cause as an error.
TEST(Lauf, DatenbankNichtErreichbar) {
    Aufbau a;
    Verbindungsdaten falsch;
    falsch.server = "kein-server.invalid";
    falsch.port = 3399;
    falsch.benutzer = "u";
    falsch.passwort = "geheim-passwort";
    a.kolma.SchreibeShop("Shop", falsch);
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "AB", "Shop"}, nullptr);
    EXPECT_EQ(r.art, LaufArt::DatenbankFehler);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.ergebnisGesetzt);
    ASSERT_EQ(a.person.Texte("Fehler").size(), 1u);
    EXPECT_TRUE(a.person.Texte("Fehler")[0].starts_with(
        "Verbindung zu Datenbank konnte nicht hergestellt werden.\r\nServer kein-server.invalid, Port "
        "3399\r\n\r\nUrsache : "))
        << a.person.Texte("Fehler")[0];
    const std::string log = a.Log("KOLMASHOP.LOG");
    EXPECT_EQ(log.find("geheim-passwort"), std::string::npos);
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;  // the opening's lines stay information

    const std::string lauf = a.Log("ae_1.LOG");
    EXPECT_EQ(lauf.rfind("KOLMASHOP II V.", 0), 0u) << lauf;
    EXPECT_NE(lauf.find(" : Webshop : Shop\r\n"), std::string::npos) << lauf;
    const auto fehler = lauf.find(":@  ");
    ASSERT_NE(fehler, std::string::npos) << lauf;
    EXPECT_NE(
        lauf.find("Die Datenbank des Webshops Shop (Server kein-server.invalid, Port 3399) konnte nicht "
                  "geöffnet werden : ",
                  fehler),
        std::string::npos)
        << lauf;
    EXPECT_EQ(lauf.find("geheim-passwort"), std::string::npos);
    EXPECT_EQ(a.dmod->log.Fehleranzahl(), 1);
}

// Steps of a table of the test's own; the actions record what they saw.
namespace {
std::string gReihenfolge;
std::vector<long long> gVerbindungen;  // the server's connection id each step saw

long long VerbindungsId(TDMod& d) {
    return d.umg.db.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
}
Schrittausgang Wirft(TDMod&) {
    gReihenfolge += "A1";
    throw std::runtime_error("kaputt");
}
Schrittausgang Warnt(TDMod& d) {
    gReihenfolge += "A2";
    d.umg.log.Warnung("eine Warnung");
    return Schrittausgang::Fertig;
}
Schrittausgang Misslingt(TDMod& d) {
    gReihenfolge += "K";
    d.umg.log.Fehler("Kundenliste nicht geschrieben");
    return Schrittausgang::Fehler;
}
Schrittausgang MerktVerbindung(TDMod& d) {
    gVerbindungen.push_back(VerbindungsId(d));
    return Schrittausgang::Fertig;
}
Schrittausgang SchliesstVerbindung(TDMod& d) {
    gVerbindungen.push_back(VerbindungsId(d));
    d.umg.db.Trenne();  // as a lost connection would
    return Schrittausgang::Fertig;
}

constexpr std::array<Schrittbeschreibung, 3> kFehlerschritte{{
    {'A', "Upload", Schritt::UploadArtikel, Verbindungsbedarf::Offen, kOhneVerbindung, "", Wirft,
     std::nullopt},
    {'A', "Bilder", Schritt::UploadArtikelbilder, Verbindungsbedarf::Keine, "", "", Warnt, std::nullopt},
    {'K', "Kunden", Schritt::DownloadKundenliste, Verbindungsbedarf::Offen, kOhneVerbindung, "", Misslingt,
     std::nullopt},
}};

constexpr std::array<Schrittbeschreibung, 4> kVerbindungsschritte{{
    {'Q', "neu", Schritt::ArtikelReset, Verbindungsbedarf::NeuOeffnen, kOhneVerbindung, "", MerktVerbindung,
     std::nullopt},
    {'A', "offen", Schritt::UploadArtikel, Verbindungsbedarf::Offen, kOhneVerbindung, "", SchliesstVerbindung,
     std::nullopt},
    {'B', "wieder offen", Schritt::DownloadAuftraege, Verbindungsbedarf::Offen, kOhneVerbindung, "",
     MerktVerbindung, std::nullopt},
    {'K', "neu", Schritt::DownloadKundenliste, Verbindungsbedarf::NeuOeffnen, kOhneVerbindung, "",
     MerktVerbindung, std::nullopt},
}};

// The messages of one kind up to their first line break.
std::vector<std::string> ErsteZeilen(const GeskriptetePerson& p, const std::string& art) {
    std::vector<std::string> r;
    for (const std::string& t : p.Texte(art)) r.push_back(t.substr(0, t.find("\r\n")));
    return r;
}

Zeilenstatus Endstand(const GeskriptetePerson& p, Schritt s) {
    return p.fortschritt.empty() ? Zeilenstatus::NichtAngefordert
                                 : p.fortschritt.back().zeilen[static_cast<std::size_t>(s)];
}
}  // namespace

// The driver runs the steps in the table's order, whatever the order of the
// letters; a throwing step does not stop the run, and each step's row shows
// how it ended: failed when it threw or reported a failure.
TEST(Lauf, SchritteInFesterReihenfolgeUndFehlerStoppenNichtDenLauf) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    gReihenfolge.clear();
    const auto r = FuehreLaufAus(*a.dmod, {"AE_7", "ksa", "Shop"}, nullptr, kFehlerschritte);
    EXPECT_EQ(gReihenfolge, "A1A2K");
    EXPECT_EQ(r.art, LaufArt::Transfer);
    EXPECT_TRUE(r.still);
    EXPECT_TRUE(r.schliessen);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.fehlerSichtbar);
    EXPECT_EQ(r.ergebnisText, ErgebnisText(2, 1));
    EXPECT_EQ(a.person.Texte("Fehler"),
              std::vector<std::string>{"Der Schritt \"Upload\" ist fehlgeschlagen.\r\n\r\nUrsache : kaputt"});
    EXPECT_EQ(Endstand(a.person, Schritt::UploadArtikel), Zeilenstatus::Fehler);
    EXPECT_EQ(Endstand(a.person, Schritt::UploadArtikelbilder), Zeilenstatus::Fertig);
    EXPECT_EQ(Endstand(a.person, Schritt::DownloadKundenliste), Zeilenstatus::Fehler);
    EXPECT_EQ(Endstand(a.person, Schritt::DownloadAuftraege), Zeilenstatus::NichtAngefordert);
    // Languages were loaded from the shop before the steps
    EXPECT_FALSE(a.dmod->umg.sprachen.empty());
    const std::string log = a.Log("ae_7.LOG");
    EXPECT_EQ(log.rfind("KOLMASHOP II V.", 0), 0u);
    EXPECT_NE(log.find(" Parameter 2 : ksa\r\n"), std::string::npos);
    // right after the header: the shop that ran
    const auto kopfEnde = log.find("===============================================\r\n");
    ASSERT_NE(kopfEnde, std::string::npos);
    const std::string naechste = log.substr(kopfEnde + 49, log.find("\r\n", kopfEnde + 49) - kopfEnde - 49);
    EXPECT_TRUE(naechste.starts_with(":)  ") && naechste.ends_with(" : Webshop : Shop")) << naechste;
    EXPECT_NE(log.find(" : Upload: kaputt\r\n"), std::string::npos);
    // the summary names each failed step with its error lines; a warning is no cause
    EXPECT_EQ(r.schrittfehler,
              (std::vector<Schrittfehler>{{"Upload", true, "kaputt"},
                                          {"Kunden", true, "Kundenliste nicht geschrieben"}}));
}

// A stop asked for from outside: the step that takes it at a safe point ends
// with an error line, no later step runs, one error line names them, and the
// run ends with exit code 1 and closes its window also without "S". A stop
// asked for between two steps ends the run before the next one.
namespace {
bool gAbbruch = false;
Schrittausgang WuenschtAbbruch(TDMod&) {
    gReihenfolge += "A1";
    gAbbruch = true;
    return Schrittausgang::Fertig;
}
Schrittausgang NimmtAbbruch(TDMod& d) {
    gReihenfolge += "A1";
    gAbbruch = true;
    d.umg.PruefeAbbruch();
    return Schrittausgang::Fertig;
}
}  // namespace

TEST(Lauf, AbbruchVonAussenEndetDenLaufAnEinerSicherenStelle) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    struct Fall {
        Schrittausgang (*erster)(TDMod&);
        int abAbfrage;  // the stop is asked for from this question of the run on (0: never by itself)
        std::string reihenfolge;
        Zeilenstatus upload;
        std::vector<std::string> fehlerzeilen;
    };
    const std::string rest =
        "Der Lauf wurde vorzeitig beendet, weil das Programm beendet werden soll. Nicht ausgeführt : ";
    const std::string imSchritt =
        "Upload: Das Programm soll beendet werden. Der Schritt wurde an einer sicheren Stelle abgebrochen.";
    const Fall faelle[] = {
        {WuenschtAbbruch, 0, "A1", Zeilenstatus::Fertig, {rest + "Bilder, Kunden"}},
        {NimmtAbbruch, 0, "A1", Zeilenstatus::Fehler, {imSchritt, rest + "Bilder, Kunden"}},
        // asked for while the step waited for its connection or lock: its action does not start
        {WuenschtAbbruch, 2, "", Zeilenstatus::Fehler, {imSchritt, rest + "Bilder, Kunden"}},
    };
    for (const Fall& f : faelle) {
        Aufbau a;
        a.kolma.SchreibeShop("Shop", db.Daten());
        gReihenfolge.clear();
        gAbbruch = false;
        a.dmod->umg.abbruchAbfrage = [&f, n = 0]() mutable {
            return gAbbruch || (f.abAbfrage > 0 && ++n >= f.abAbfrage);
        };
        std::array<Schrittbeschreibung, 3> schritte = kFehlerschritte;
        schritte[0].aktion = f.erster;
        const auto r = FuehreLaufAus(*a.dmod, {"AE_7", "ak", "Shop"}, nullptr, schritte);
        EXPECT_EQ(gReihenfolge, f.reihenfolge);
        EXPECT_TRUE(r.abgebrochen);
        EXPECT_TRUE(r.schliessen);
        EXPECT_FALSE(r.still);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(a.person.Texte("Fehler"), std::vector<std::string>{});
        EXPECT_EQ(Endstand(a.person, Schritt::UploadArtikel), f.upload);
        std::vector<std::string> fehler;
        for (const std::string& z : Teile(a.Log("ae_7.LOG"), '\n')) {
            if (z.rfind(":@", 0) == 0) fehler.push_back(Trimme(z.substr(z.find(" : ") + 3)));
        }
        EXPECT_EQ(fehler, f.fehlerzeilen);
    }
}

// The driver alone opens the connection: a step that needs a fresh one gets
// it, a lost connection is opened again for the next step that needs one, and
// a password typed at the login is asked for once per run.
TEST(Lauf, DerLaufBesitztDieVerbindung) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    Verbindungsdaten ohnePasswort = db.Daten();
    ohnePasswort.passwort.clear();
    a.kolma.SchreibeShop("Shop", ohnePasswort);
    Anmeldedaten anmeldung{db.Daten().server, db.Daten().benutzer, db.Daten().passwort, db.Daten().datenbank,
                           db.Daten().port};
    a.person.anmeldungen = {anmeldung};
    gVerbindungen.clear();
    const auto r = FuehreLaufAus(*a.dmod, {"AE_8", "QABK", "Shop"}, nullptr, kVerbindungsschritte);
    EXPECT_EQ(r.exitCode, 0) << a.Log("ae_8.LOG");
    EXPECT_EQ(a.person.Texte("Anmeldung").size(), 1u);
    ASSERT_EQ(gVerbindungen.size(), 4u);
    EXPECT_NE(gVerbindungen[0], 0);
    EXPECT_EQ(gVerbindungen[1], gVerbindungen[0]);  // "Offen" keeps the standing connection
    EXPECT_NE(gVerbindungen[2], gVerbindungen[1]);  // the lost one was opened again
    EXPECT_NE(gVerbindungen[3], gVerbindungen[2]);  // "NeuOeffnen" starts afresh
    for (const Schritt s : {Schritt::ArtikelReset, Schritt::UploadArtikel, Schritt::DownloadAuftraege,
                            Schritt::DownloadKundenliste}) {
        EXPECT_EQ(Endstand(a.person, s), Zeilenstatus::Fertig);
    }
}

// When the connection cannot be had again, the step does not run: its row
// fails with the step's line and message, and the run goes on.
namespace {
Schrittausgang VerliertDenServer(TDMod& d) {
    d.umg.shop.verbindung.port = 1;  // nothing listens there
    d.umg.db.Trenne();
    return Schrittausgang::Fertig;
}
constexpr std::array<Schrittbeschreibung, 3> kOhneServer{{
    {'A', "offen", Schritt::UploadArtikel, Verbindungsbedarf::Offen, kOhneVerbindung, "", VerliertDenServer,
     std::nullopt},
    {'B', "danach", Schritt::DownloadAuftraege, Verbindungsbedarf::Offen, "Keine Verbindung für B",
     "Meldung B", MerktVerbindung, std::nullopt},
    {'K', "ohne Datenbank", Schritt::DownloadKundenliste, Verbindungsbedarf::Keine, "", "", Warnt,
     std::nullopt},
}};
}  // namespace

TEST(Lauf, OhneVerbindungLaeuftDerSchrittNicht) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    gVerbindungen.clear();
    gReihenfolge.clear();
    const auto r = FuehreLaufAus(*a.dmod, {"AE_9", "ABK", "Shop"}, nullptr, kOhneServer);
    EXPECT_TRUE(gVerbindungen.empty());
    EXPECT_EQ(gReihenfolge, "A2");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        ErsteZeilen(a.person, "Fehler"),
        (std::vector<std::string>{"Verbindung zu Datenbank konnte nicht hergestellt werden.", "Meldung B"}));
    EXPECT_NE(a.Log("ae_9.LOG").find(" : Keine Verbindung für B\r\n"), std::string::npos);
    EXPECT_EQ(Endstand(a.person, Schritt::UploadArtikel), Zeilenstatus::Fertig);
    EXPECT_EQ(Endstand(a.person, Schritt::DownloadAuftraege), Zeilenstatus::Fehler);
    EXPECT_EQ(Endstand(a.person, Schritt::DownloadKundenliste), Zeilenstatus::Fertig);
}

// A step that reports a failure counts in the exit code even when it wrote no
// error line (warnings alone leave the exit code at 0).
namespace {
Schrittausgang MisslingtStill(TDMod& d) {
    d.umg.log.Warnung("nichts gelesen");
    return Schrittausgang::Fehler;
}
constexpr std::array<Schrittbeschreibung, 2> kStillerFehler{{
    {'A', "warnt", Schritt::UploadArtikel, Verbindungsbedarf::Keine, "", "", Warnt, std::nullopt},
    {'B', "misslingt", Schritt::DownloadAuftraege, Verbindungsbedarf::Keine, "", "", MisslingtStill,
     std::nullopt},
}};
}  // namespace

TEST(Lauf, EinFehlgeschlagenerSchrittOhneFehlerzeileZaehlt) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    for (const auto& [modus, exitCode] : {std::pair{"A", 0}, std::pair{"AB", 1}}) {
        SCOPED_TRACE(modus);
        Aufbau a;
        a.kolma.SchreibeShop("Shop", db.Daten());
        const auto r = FuehreLaufAus(*a.dmod, {"AE_9", modus, "Shop"}, nullptr, kStillerFehler);
        EXPECT_EQ(r.exitCode, exitCode);
        EXPECT_EQ(a.dmod->log.Fehleranzahl(), 0);
        // without an error line the summary points to the log
        ASSERT_EQ(r.schrittfehler.size(), exitCode == 0 ? 0u : 1u);
        if (exitCode == 1) {
            EXPECT_EQ(r.schrittfehler[0].schritt, "misslingt");
            EXPECT_EQ(r.schrittfehler[0].ursache, "keine Fehlerzeile, siehe Log-Datei " +
                                                      TextAusPfad(a.kolma.Osc() / "Log" / "ae_9.LOG"));
        }
    }
}

// The upload's own row: without its fresh connection it logs and shows the
// upload's texts and leaves the shop alone.
TEST(Lauf, UploadOhneDatenbank) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    const std::array<Schrittbeschreibung, 2> schritte{kOhneServer[0], kSchritte[2]};
    ASSERT_EQ(schritte[1].name, "Upload Artikel");
    const auto r = FuehreLaufAus(*a.dmod, {"AE_9", "A", "Shop"}, nullptr, schritte);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ErsteZeilen(a.person, "Fehler"),
              (std::vector<std::string>{"Verbindung zu Datenbank konnte nicht hergestellt werden.",
                                        "Fehler beim Aufbau der Datenbankverbindung."}));
    const std::string log = a.Log("ae_9.LOG");
    EXPECT_NE(log.find(" : Fehler bei Datenbankverbindung\r\n"), std::string::npos);
    EXPECT_EQ(log.find("Artikelexport"), std::string::npos);
    EXPECT_EQ(Endstand(a.person, Schritt::UploadArtikel), Zeilenstatus::Fehler);
}

// The progress rows come from the step table: the letters in any case, the
// inactive-article step without a row, unknown letters ignored.
TEST(Schritte, ZeilenFuerModus) {
    using Z = std::vector<Schritt>;
    EXPECT_EQ(ZeilenFuerModus("a"), (Z{Schritt::UploadArtikel, Schritt::UploadArtikelbilder}));
    EXPECT_EQ(ZeilenFuerModus("KBxqR"), (Z{Schritt::DatenbankReset, Schritt::ArtikelReset,
                                           Schritt::DownloadAuftraege, Schritt::DownloadKundenliste}));
    EXPECT_EQ(ZeilenFuerModus("SXYZ"), Z{});
    // every row belongs to one step only
    std::vector<Schritt> alle;
    for (const auto& s : kSchritte)
        if (s.zeile) alle.push_back(*s.zeile);
    std::sort(alle.begin(), alle.end());
    EXPECT_EQ(std::adjacent_find(alle.begin(), alle.end()), alle.end());
}

// Mode letters that name no step are an argument error, found before the shop
// is opened (the shop here has no server); other characters beside a step are a warning.
TEST(Lauf, ModusbuchstabenOhneSchrittSindEinArgumentfehler) {
    for (const std::string modus : {"XYZ", "S", "", "s -"}) {
        SCOPED_TRACE(modus);
        Aufbau a;
        Verbindungsdaten falsch;
        falsch.server = "kein-server.invalid";
        a.kolma.SchreibeShop("Shop", falsch);
        const auto r = FuehreLaufAus(*a.dmod, {"AE_1", modus, "Shop"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Parameterfehler);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.schliessen);
        const std::string text = "Die Modusbuchstaben \"" + modus + "\" nennen keinen Schritt";
        ASSERT_EQ(a.person.Texte("Fehler").size(), 1u);
        EXPECT_TRUE(BeginntMit(a.person.Texte("Fehler")[0], text)) << a.person.Texte("Fehler")[0];
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(":@  "), std::string::npos);
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find(text), std::string::npos);
        EXPECT_FALSE(fs::exists(a.kolma.Osc() / "Log" / "ae_1.LOG"));
    }
}

TEST(Lauf, UnbekannteZeichenUndAbgelehnterReset) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    // R asks; the safe answer leaves the shop as it is and the run without errors;
    // the characters that name nothing are one warning (blanks say nothing)
    const auto r = FuehreLaufAus(*a.dmod, {"AE_1", "r x-x", "Shop"}, nullptr);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.ergebnisText, ErgebnisText(0, 1));
    EXPECT_NE(a.Log("ae_1.LOG").find(":|  "), std::string::npos);
    EXPECT_NE(a.Log("ae_1.LOG").find("Die Modusbuchstaben \"r x-x\" enthalten unbekannte Zeichen (X-)"),
              std::string::npos)
        << a.Log("ae_1.LOG");
    EXPECT_EQ(a.person.Texte("Frage").size(), 1u);
    EXPECT_EQ(Endstand(a.person, Schritt::DatenbankReset), Zeilenstatus::Fertig);
}

// The cause of a failed step: its error lines with the indented lines that
// explain them; warnings and lines of their own are left out; at most three.
TEST(Lauf, UrsacheAusLog) {
    using L = std::vector<Logeintrag>;
    const auto f = [](std::string t) { return Logeintrag{std::move(t), true, std::string(kFehler)}; };
    const auto w = [](std::string t) { return Logeintrag{std::move(t), true, std::string(kWarnung)}; };
    const auto z = [](std::string t) { return Logeintrag{std::move(t), false, ""}; };
    const struct {
        L zeilen;
        std::string ursache;
    } faelle[] = {
        {{w("langsam"), z("   Meldung : egal")}, ""},
        {{f("Fehler beim Verbinden zum FTP-Server"), z("   Meldung : 530 Login incorrect."), z(""),
          f("Abgleich abgebrochen.")},
         "Fehler beim Verbinden zum FTP-Server - Meldung : 530 Login incorrect. | Abgleich abgebrochen."},
        {{f("a"), z("kein Zusatz, nicht eingerückt"), w("b"), z("   Meldung : zur Warnung")}, "a"},
        {{f("1"), f("2"), f("3"), f("4"), f("5")}, "1 | 2 | 3 | und 2 weitere Fehlerzeilen im Log"},
        {{f("mehr\r\nzeilig")}, "mehr  zeilig"},
        {{f(std::string(400, 'x'))}, std::string(300, 'x') + " ..."},
    };
    for (const auto& fall : faelle) EXPECT_EQ(UrsacheAusLog(fall.zeilen), fall.ursache);
}

// A run name names the import files and the log: it never leads out of their folders.
TEST(Lauf, LaufnameMitPfadteilenWirdAbgelehnt) {
    for (const std::string name : {"../x", "a/b", "a\\b", "..", "x..y"}) {
        Aufbau a;
        Verbindungsdaten d;
        d.server = "kein-server.invalid";
        d.passwort = "x";
        a.kolma.SchreibeShop("Shop", d);
        const auto r = FuehreLaufAus(*a.dmod, {name, "B", "Shop"}, nullptr);
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.art, LaufArt::Parameterfehler) << name;
        ASSERT_EQ(a.person.Texte("Fehler").size(), 1u) << name;
        EXPECT_TRUE(a.person.Texte("Fehler")[0].starts_with("Ungültiger Laufname \"" + name + "\"")) << name;
        EXPECT_NE(a.Log("KOLMASHOP.LOG").find("Ung\xFCltiger Laufname"), std::string::npos) << name;
        EXPECT_EQ(a.person.Texte("Anmeldung").size(), 0u) << name;  // nothing was opened
    }
}

// Half-written files of a killed run are removed when the next run starts;
// those of a process that still runs stay.
TEST(Lauf, VerwaisteTempDateienWerdenEntfernt) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db("osc");
    Aufbau a;
    a.kolma.SchreibeShop("Shop", db.Daten());
    // a process that no longer runs, and one that runs (another than this one)
    TempOrdner kindOrdner;
    const fs::path kindprogramm = fs::path(KOLMA_KINDPROGRAMM);
    int tot = 0;
    StarteProgramm(kindprogramm, {TextAusPfad(kindOrdner.Pfad() / "a.txt")}, {}, 60, [&](int p) { tot = p; });
    ASSERT_GT(tot, 0);
    std::promise<int> gestartet;
    std::thread wartet([&] {
        StarteProgramm(kindprogramm, {TextAusPfad(kindOrdner.Pfad() / "b.txt"), "warte"}, {}, 60,
                       [&](int p) { gestartet.set_value(p); });
    });
    const int lebendig = gestartet.get_future().get();
    struct Beender {
        std::thread& t;
        int pid;
        ~Beender() {
            BeendeProzess(pid);
            t.join();
        }
    } beender{wartet, lebendig};
    const std::string totName = ".~" + std::to_string(tot) + "_0.tmp";
    const std::string lebtName = ".~" + std::to_string(lebendig) + "_3.tmp";
    const fs::path webimp = a.dmod->umg.importOrdner;
    const std::vector<fs::path> weg = {webimp / ("bk_1.ADR" + totName),
                                       a.kolma.Osc() / ("KOLMASHOP.SQL" + totName)};
    const std::vector<fs::path> bleibt = {webimp / ("bk_2.BES" + lebtName), webimp / "notiz.tmp",
                                          webimp / ("bk_1.ADR" + totName + ".bak")};
    for (const auto& p : weg) SchreibeAtomar(p, "halb");
    for (const auto& p : bleibt) SchreibeAtomar(p, "x");
    FuehreLaufAus(*a.dmod, {"AE_5", "R", "Shop"}, nullptr);  // R asks; the safe answer changes nothing
    for (const auto& p : weg) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : bleibt) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_NE(
        a.Log("ae_5.LOG").find("Tempor\xE4re Datei eines abgebrochenen Laufs entfernt : bk_1.ADR" + totName),
        std::string::npos);
}

TEST(Lauf, ErgebnisText) {
    EXPECT_EQ(ErgebnisText(1, 2),
              "Es sind 1 Fehler und 2 Warnungen bei der Datenüberagung aufgetreten\n\r"
              "Für weitere Informationen überprüfen Sie bitte die LOG-Datei.");
}

TEST(DataModuleCreate, KolmaOrdnerAusKolmashopIniWennKolmaExeFehlt) {
    TempOrdner t;
    const fs::path osc = t.Pfad() / "irgendwo" / "OSC";
    fs::create_directories(osc);
    GeskriptetePerson person;
    {
        TDMod dmod(osc, person);
        dmod.DataModuleCreate();
        EXPECT_EQ(dmod.umg.kolmaOrdner, t.Pfad() / "irgendwo");
        EXPECT_EQ(dmod.log.Warnungsanzahl(), 1);
        // the label dialog can print on the first day
        EXPECT_TRUE(fs::exists(osc / "Etiketten" / "Adressetiketten.fr3"));
    }
    IniDatei(osc / "KOLMASHOP.INI").SchreibeText("Verbindung", "KOLMA", (t.Pfad() / "kolma").string());
    fs::create_directories(t.Pfad() / "kolma" / "webexp");
    TDMod dmod(osc, person);
    dmod.DataModuleCreate();
    EXPECT_EQ(dmod.umg.kolmaOrdner, t.Pfad() / "kolma");
    EXPECT_EQ(dmod.umg.exportOrdner, t.Pfad() / "kolma" / "webexp");  // found without regard to case
    EXPECT_EQ(dmod.log.Warnungsanzahl(), 0);
}
