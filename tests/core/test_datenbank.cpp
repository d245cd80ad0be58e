/*
 * These tests cover how the database is opened and closed from the shop settings, and how lost
 * connections are logged and retried. They also check the time limit and reconnection limit read
 * from the profile, the disconnect pause, the column and list helpers, and the shop type check.
 * DbLauf bundles a settings file, a log, a scripted person that records message boxes and answers
 * login prompts, a database object and the environment `umg` the actions work on. Settings written
 * straight into `lauf.Ini()` take effect only after `LadeProfil`. Results are checked through the
 * exact log lines built with InfoZeile and FehlerZeile and through the texts the person was shown.
 * TestProxy sits between the connection and the server so a test can silence or cut the link.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/Datenbank.h"
#include "core/Datenbankhilfen.h"
#include "core/Spaltenkunde.h"
#include "core/SqlText.h"
#include "tests/support/DbTesthilfe.h"
#include "tests/support/ProxyTesthilfe.h"

using namespace kolma;
using kolma::test::DbLauf;
using kolma::test::FehlerZeile;
using kolma::test::InfoZeile;
using kolma::test::TestDatenbank;
using kolma::test::TestTlsServer;
using Zeilen = std::vector<std::string>;

namespace {
// The message box of a failed opening: our sentence with server and port, then the cause.
std::string Box(const std::string& server, unsigned port, const std::string& ursache) {
    // Line ends are "\r\n", with an empty line before the cause. For example,
    // Box("kein-server.invalid", 3306, "x") ends in "Port 3306\r\n\r\nUrsache : x".
    return "Verbindung zu Datenbank konnte nicht hergestellt werden.\r\nServer " + server + ", Port " +
           std::to_string(port) + "\r\n\r\nUrsache : " + ursache;
}
}  // namespace

TEST(OeffneDBAction, VerbindetMitDenEinstellungen) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    // Writes the test database's data and the prefix "xt_" into the settings, which OeffneDBAction
    // reads and copies into `umg.shop.prefix`.
    lauf.SchreibeVerbindung(tdb.Daten(), "xt_");
    OeffneDBAction(lauf.umg);
    EXPECT_TRUE(lauf.db.Verbunden());
    EXPECT_EQ(lauf.umg.shop.prefix, "xt_");
    // A successful opening shows the person nothing.
    EXPECT_TRUE(lauf.person.protokoll.empty());
    EXPECT_EQ(lauf.LogZeilen(),
              (Zeilen{InfoZeile("Öffne Datenbank..."), InfoZeile("Stelle Verbindung zu MySQL-Server her..."),
                      InfoZeile("Verbindung zu MySQL-Server hergestellt.")}));
    // opening again closes first
    OeffneDBAction(lauf.umg);
    // Opening an open connection logs the two closing lines, then the three opening lines again: 3
    // + 2 + 3 = 8.
    const auto z = lauf.LogZeilen();
    ASSERT_EQ(z.size(), 8u);
    EXPECT_EQ(z[3], InfoZeile("Trenne Verbindung zu MySQL-Server..."));
    EXPECT_EQ(z[4], InfoZeile("Verbindung zu MySQL-Server getrennt."));
    EXPECT_EQ(z[5], InfoZeile("Öffne Datenbank..."));
    // Closing adds the two disconnect lines, 8 + 2 = 10.
    SchliesseDBAction(lauf.umg);
    EXPECT_FALSE(lauf.db.Verbunden());
    EXPECT_EQ(lauf.LogZeilen().size(), 10u);
    // Closing a closed connection logs nothing and shows nothing.
    SchliesseDBAction(lauf.umg);  // closed already: nothing
    EXPECT_EQ(lauf.LogZeilen().size(), 10u);
}

// No server is needed here, because a name under the reserved ".invalid" domain never resolves.
TEST(OeffneDBAction, FalscherServer) {
    DbLauf lauf;
    Verbindungsdaten d;
    d.server = "kein-server.invalid";
    d.benutzer = "kolma";
    d.passwort = "Geheim123";
    d.datenbank = "shop";
    lauf.SchreibeVerbindung(d, "osc_");
    const auto ursache = OeffneDBAction(lauf.umg);
    EXPECT_FALSE(lauf.db.Verbunden());
    // The prefix is taken from the settings even though the connection fails.
    EXPECT_EQ(lauf.umg.shop.prefix, "osc_");
    ASSERT_TRUE(ursache.has_value());
    EXPECT_NE(ursache->find("kein-server.invalid"), std::string::npos) << *ursache;
    // No port was set, so the box names the default 3306. Exactly one box is shown.
    EXPECT_EQ(lauf.person.Texte("Fehler"), Zeilen{Box("kein-server.invalid", 3306, *ursache)});
    EXPECT_EQ(lauf.person.protokoll.size(), 1u);
    const auto z = lauf.LogZeilen();
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0], InfoZeile("Öffne Datenbank..."));
    EXPECT_EQ(z[1], InfoZeile("Stelle Verbindung zu MySQL-Server her..."));
    // the error's own text, then the closing lines; all of them information lines
    EXPECT_TRUE(z[2].starts_with(":)  11.12.2026  -  17:05:33 : ")) << z[2];
    // The driver's error text follows the stamp, so only its start and the server name are
    // checked.
    EXPECT_NE(z[2].find("kein-server.invalid"), std::string::npos) << z[2];
    EXPECT_EQ(z[3], InfoZeile("Fehler beim Öffnen der Datenbank"));
    EXPECT_EQ(z[4], "");
    // A count of 0 proves that every line of the failed opening is an information line, not an
    // error line.
    EXPECT_EQ(lauf.log.Fehleranzahl(), 0);
    // The password written to the settings must not show up in any log line.
    for (const auto& zeile : z) EXPECT_EQ(zeile.find("Geheim123"), std::string::npos);
}

// A certificate other than the confirmed one: the opening fails like any
// other, naming both fingerprints, and no plain connection is tried instead.
TEST(OeffneDBAction, GeaendertesZertifikat) {
    KOLMA_BRAUCHT_TLSDB();
    const auto tls = *TestTlsServer();
    DbLauf lauf;
    lauf.SchreibeVerbindung(tls.daten, "osc_");
    // A fingerprint that cannot match the test server's certificate.
    const std::string falsch(95, 'A');
    const IniDatei ini = lauf.Ini();
    // Switches encryption on and stores the wrong fingerprint. LadeProfil must follow, or the
    // opening would still use the old profile.
    ini.SchreibeInt("Verbindung", "Verschlüsselung", 1);
    ini.SchreibeText("Verbindung", "Fingerabdruck", falsch);
    lauf.LadeProfil();
    const auto ursache = OeffneDBAction(lauf.umg);
    EXPECT_FALSE(lauf.db.Verbunden());
    EXPECT_EQ(lauf.umg.shop.prefix, "osc_");
    ASSERT_TRUE(ursache.has_value());
    EXPECT_NE(ursache->find(falsch), std::string::npos) << *ursache;
    EXPECT_NE(ursache->find(tls.sha256), std::string::npos) << *ursache;
    EXPECT_EQ(lauf.person.Texte("Fehler"), Zeilen{Box(tls.daten.server, tls.daten.port, *ursache)});
    const auto z = lauf.LogZeilen();
    ASSERT_EQ(z.size(), 5u);
    // The cause, naming both fingerprints, is logged word for word as an information line.
    EXPECT_EQ(z[2], InfoZeile(*ursache));
    EXPECT_EQ(z[3], InfoZeile("Fehler beim Öffnen der Datenbank"));
    for (const auto& zeile : z) EXPECT_EQ(zeile.find(tls.daten.passwort), std::string::npos);
}

TEST(OeffneDBAction, LeeresPasswortFragtNachDerAnmeldung) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    Verbindungsdaten ohne = tdb.Daten();
    ohne.passwort = "";
    lauf.SchreibeVerbindung(ohne);
    const auto& d = tdb.Daten();
    // The scripted person hands this login back when asked, which supplies the password the
    // settings lack.
    lauf.person.anmeldungen.push_back(Anmeldedaten{d.server, d.benutzer, d.passwort, d.datenbank, d.port});
    OeffneDBAction(lauf.umg);
    EXPECT_TRUE(lauf.db.Verbunden());
    // The login prompt is recorded with the server as its text.
    EXPECT_EQ(lauf.person.Texte("Anmeldung"), Zeilen{d.server});
    // the typed login is kept for the run: opening again does not ask again
    OeffneDBAction(lauf.umg);
    EXPECT_TRUE(lauf.db.Verbunden());
    EXPECT_EQ(lauf.person.Texte("Anmeldung").size(), 1u);
    EXPECT_TRUE(lauf.person.Texte("Fehler").empty());
    for (const auto& zeile : lauf.LogZeilen()) EXPECT_EQ(zeile.find(d.passwort), std::string::npos);
    // the settings file keeps its empty password
    EXPECT_EQ(lauf.Ini().LeseText("Verbindung", "Passwort", "?"), "");

    // cancelled: the failed opening
    lauf.LadeProfil();
    // After LadeProfil the queued login is used up, so the new prompt ends as cancelled. That
    // makes a second prompt and one error box.
    OeffneDBAction(lauf.umg);
    EXPECT_FALSE(lauf.db.Verbunden());
    EXPECT_EQ(lauf.person.Texte("Anmeldung").size(), 2u);
    EXPECT_EQ(lauf.person.Texte("Fehler").size(), 1u);
    EXPECT_TRUE(lauf.person.Texte("Fehler")[0].ends_with("\r\n\r\nUrsache : Anmeldung abgebrochen"));
    const auto z = lauf.LogZeilen();
    // Only the last four lines are compared. The empty string closes the block of a failed
    // opening.
    EXPECT_EQ(Zeilen(z.end() - 4, z.end()),
              (Zeilen{InfoZeile("Öffne Datenbank..."), InfoZeile("Anmeldung abgebrochen"),
                      InfoZeile("Fehler beim Öffnen der Datenbank"), ""}));
    for (const auto& zeile : z) EXPECT_EQ(zeile.find(d.passwort), std::string::npos);
}

// The prefix stands unquoted before every table name: a prefix that could
// change a statement is not taken, and nothing is sent to the server.
TEST(OeffneDBAction, UngueltigerPrefix) {
    DbLauf lauf;
    Verbindungsdaten d;
    d.server = "127.0.0.1";
    d.passwort = "x";
    // The prefix is checked before anything is sent, so the address and password never reach a
    // server.
    lauf.SchreibeVerbindung(d, "x; DROP TABLE y; --");
    OeffneDBAction(lauf.umg);
    EXPECT_FALSE(lauf.db.Verbunden());
    // A refused prefix is not taken: `umg.shop.prefix` stays empty.
    EXPECT_EQ(lauf.umg.shop.prefix, "");
    EXPECT_EQ(lauf.person.Texte("Fehler"),
              Zeilen{Box("127.0.0.1", 3306, "Ungültiger Tabellen-Prefix \"x; DROP TABLE y; --\"")});
    EXPECT_EQ(lauf.LogZeilen()[1], InfoZeile("Ungültiger Tabellen-Prefix \"x; DROP TABLE y; --\""));
    // Letters (the cp1252 "ä" too), digits, "_" and "$" pass, and so does the empty prefix. A
    // blank, a dot, a backtick, a quote, a hyphen or a semicolon is refused.
    for (const char* gut : {"", "xt_", "osc$1", "T\xE4st_"}) EXPECT_TRUE(IstGueltigerPrefix(gut)) << gut;
    for (const char* schlecht : {"a b", "a.b", "a`", "a'", "a-b", "a;"})
        EXPECT_FALSE(IstGueltigerPrefix(schlecht));
}

// A port that is no port is named with its key; the run never tries 3306 instead.
TEST(OeffneDBAction, UngueltigerPortWirdGenanntStattErsetzt) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    // Out of range, zero, negative, not a number, and too large for any integer type: each is
    // named rather than replaced.
    for (const char* port : {"70000", "65536", "0", "-1", "abc", "99999999999999999999"}) {
        DbLauf lauf;
        lauf.SchreibeVerbindung(tdb.Daten());
        // Overrides the port that SchreibeVerbindung wrote, then reloads the profile so the
        // override is used.
        lauf.Ini().SchreibeText("Verbindung", "Port", port);
        lauf.LadeProfil();
        EXPECT_FALSE(lauf.Oeffne()) << port;
        // The cause names the value as written, the settings file, the section and key, and the
        // allowed range.
        const std::string ursache = "Ungültiger Port \"" + std::string(port) +
                                    "\" (Test.INI, [Verbindung] Port): erlaubt sind die Zahlen 1 bis 65535";
        EXPECT_EQ(lauf.LogZeilen()[1], InfoZeile(ursache)) << port;
        ASSERT_EQ(lauf.person.Texte("Fehler").size(), 1u) << port;
        EXPECT_NE(lauf.person.Texte("Fehler")[0].find(ursache), std::string::npos) << port;
    }
    // no value, or an empty one, is the default; blanks around a port are allowed
    for (const auto& [text, port] : std::vector<std::pair<std::string, unsigned>>{
             {"", 3306}, {" 3307 ", 3307}, {"65535", 65535}, {"1", 1}}) {
        // A fresh run without SchreibeVerbindung, so only the port entry is set.
        DbLauf lauf;
        lauf.Ini().SchreibeText("Verbindung", "Port", text);
        lauf.LadeProfil();
        // An empty value gives the default 3306, blanks around the number are trimmed, and both
        // bounds 1 and 65535 are kept.
        EXPECT_EQ(lauf.umg.shop.verbindung.port, port) << text;
        EXPECT_EQ(lauf.umg.shop.ungueltigerPort, std::nullopt) << text;
    }
}

TEST(Verbindungslog, MeldungenUndModiNachUrsache) {
    struct Fall {
        Verlustursache ursache;
        const char* meldung;
        Wiederholmodus modus;
    };
    using U = Verlustursache;
    using W = Wiederholmodus;
    // Each cause has a fixed message and a default retry mode. Open, Refresh, Apply, Service
    // Query, Trans Start and Connection Apply reconnect and retry. Execute and Connect reconnect
    // and then raise. Unknown raises at once.
    const Fall faelle[] = {
        {U::Unbekannt, "[Unknown] Die Verbindung wurde aus unbekanntem Grund getrennt.", W::Ausloesen},
        {U::Execute, "[Execute] Die Verbindung wurde während der Ausführung eines SQL-Befehls getrennt.",
         W::VerbindenDannAusloesen},
        {U::Open, "[Open] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt.",
         W::VerbindenUndWiederholen},
        {U::Refresh, "[Refresh] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt.",
         W::VerbindenUndWiederholen},
        {U::Apply, "[Apply] Die Verbindung wurde während des Aktualisierung eines Datensatzes getrennt.",
         W::VerbindenUndWiederholen},
        {U::ServiceQuery,
         "[Service Query] Die Verbindung wurde während der Abfrage der Service-Informationen getrennt.",
         W::VerbindenUndWiederholen},
        {U::TransStart, "[Trans Start] Die Verbindung wurde während des Starts einer Transaktion getrennt.",
         W::VerbindenUndWiederholen},
        {U::ConnectionApply,
         "[Connection Apply] Die Verbindung wurde während des Abschlusses einer Transaktion getrennt.",
         W::VerbindenUndWiederholen},
        {U::Connect, "[Connect] Die Verbindung wurde während des Verbindungsaufbaus getrennt.",
         W::VerbindenDannAusloesen},
        {static_cast<U>(99), "[Not Found] Die Verbindung wurde aus unbekanntem Grund getrennt.",
         W::Ausloesen},
    };
    // The value 99 is no named cause. It gets the "[Not Found]" tag and the mode Ausloesen, like
    // Unbekannt.
    for (const auto& f : faelle) {
        EXPECT_EQ(VerlustMeldung(f.ursache), f.meldung);
        EXPECT_EQ(StandardWiederholmodus(f.ursache), f.modus) << f.meldung;
    }
}

// The error line counts even though the connection layer reconnects and the query succeeds.
TEST(Verbindungslog, VerlustWaehrendEinerAbfrage) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    // Learns the server-side number of this connection, so that a second connection can end it.
    const auto id = lauf.db.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
    // `tdb.Con()` is a separate connection, so this KILL ends only the connection of `lauf.db`.
    tdb.Con().Ausfuehren("KILL " + std::to_string(id));
    // The next query meets the dead connection, reconnects and still answers 7.
    EXPECT_EQ(lauf.db.Abfrage("SELECT 7 AS x").Zahl(0, "x"), 7);
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    const auto z = lauf.LogZeilen();
    // Two lines for the first connect, the loss as an error line, then two lines for the
    // reconnect: 5 in all.
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[2],
              FehlerZeile("[Open] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt."));
    EXPECT_EQ(z[3], InfoZeile("Stelle Verbindung zu MySQL-Server her..."));
    EXPECT_EQ(z[4], InfoZeile("Verbindung zu MySQL-Server hergestellt."));
}

TEST(Zeitlimit, AusDemShopprofil) {
    struct Fall {
        const char* wert;  // nullptr: no entry
        unsigned sekunden;
    };
    // A missing, zero, negative or non-numeric entry gives 600 seconds. The value 5 is raised to
    // the minimum of 10, and 999999 is cut to 86400.
    const Fall faelle[] = {{nullptr, 600}, {"30", 30}, {"5", 10},        {"0", 600},
                           {"-1", 600},    {"x", 600}, {"999999", 86400}};
    for (const auto& f : faelle) {
        DbLauf lauf;
        if (f.wert) lauf.Ini().SchreibeText("Verbindung", "Zeitlimit", f.wert);
        lauf.LadeProfil();
        EXPECT_EQ(lauf.umg.shop.verbindung.zeitlimitSekunden, f.sekunden) << (f.wert ? f.wert : "-");
    }
}

// A link that goes silent without closing: the read ends at the connection's
// time limit and counts as a lost connection (the query is opened again on a
// new connection). Without a limit the query waits for ever; the test cuts
// the silent link after a long while and fails then.
TEST(Zeitlimit, HalbOffeneVerbindungGiltAlsVerloren) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    Verbindungsdaten d = tdb.Daten();
    test::TestProxy proxy(d.server, d.port);
    d.port = proxy.Port();
    // A short limit of 2 seconds keeps the test fast. The read must end after about that long.
    d.zeitlimitSekunden = 2;
    lauf.db.SetzeDaten(d);
    lauf.db.Verbinde();
    ASSERT_EQ(lauf.db.Abfrage("SELECT 1 AS x").Zahl(0, "x"), 1);
    // The already open link now passes nothing, yet stays open.
    proxy.VerstummeOffene();
    auto antwort =
        std::async(std::launch::async, [&] { return lauf.db.Abfrage("SELECT 7 AS x").Zahl(0, "x"); });
    // The 120-second guard lies far beyond the 2-second limit. Reaching it means the limit was
    // ignored, so cutting the links lets `get` return.
    if (antwort.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        proxy.TrenneAlle();
        ADD_FAILURE() << "Die Abfrage wartet auf eine stumme Verbindung";
    }
    EXPECT_EQ(antwort.get(), 7);
    // One connection before the silence and one made after the timeout: 2.
    EXPECT_EQ(proxy.Verbindungen(), 2u);
    // The timeout counts as exactly one lost connection.
    EXPECT_EQ(lauf.log.Fehleranzahl(), 1);
    const auto z = lauf.LogZeilen();
    EXPECT_NE(
        std::find(z.begin(), z.end(),
                  FehlerZeile("[Open] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt.")),
        z.end());
}

TEST(Neuverbindungen, AusDemShopprofil) {
    struct Fall {
        const char* wert;  // nullptr: no entry
        unsigned anzahl;
    };
    // A missing, negative or non-numeric entry gives 5. Zero is kept, so no reconnection is
    // allowed, and 99999 is cut to 1000.
    const Fall faelle[] = {{nullptr, 5}, {"0", 0}, {"2", 2}, {"-1", 5}, {"x", 5}, {"99999", 1000}};
    for (const auto& f : faelle) {
        DbLauf lauf;
        if (f.wert) lauf.Ini().SchreibeText("Verbindung", "Neuverbindungen", f.wert);
        lauf.LadeProfil();
        EXPECT_EQ(lauf.umg.shop.verbindung.neuverbindungen, f.anzahl) << (f.wert ? f.wert : "-");
    }
}

// A link on which every new connection goes silent: each statement waits the
// time limit and the connection is made anew, without end. A run makes it anew
// only "Neuverbindungen" times; the next loss fails with a text that says so
// and leaves the connection closed. A connection asked for on purpose (to put
// the statuses back) is still made.
TEST(Neuverbindungen, NachDerGrenzeWirdNichtMehrNeuVerbunden) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    Verbindungsdaten d = tdb.Daten();
    test::TestProxy proxy(d.server, d.port);
    d.port = proxy.Port();
    // A one-second limit and at most two reconnections keep the loop below short.
    d.zeitlimitSekunden = 1;
    d.neuverbindungen = 2;
    lauf.db.SetzeDaten(d);
    lauf.db.Verbinde();
    // Every query below sends "stumm". The call with "" at the end lifts the silencing again.
    proxy.VerstummeJedeNach("stumm");
    std::string aufgegeben;
    // Up to 8 tries. The loop stops at the first failure whose text names "Neuverbindungen".
    // Earlier failures are the losses that still reconnect.
    for (int versuch = 0; versuch < 8 && aufgegeben.empty(); ++versuch) {
        try {
            lauf.db.Abfrage("SELECT 'stumm'");
            ADD_FAILURE() << "Antwort über eine stumme Verbindung";
        } catch (const DatenbankFehler& f) {
            if (std::string(f.what()).find("Neuverbindungen") != std::string::npos) aufgegeben = f.what();
        }
    }
    EXPECT_EQ(aufgegeben,
              "Die Verbindung zum MySQL-Server wurde in diesem Lauf schon 2-mal neu aufgebaut und ist wieder "
              "verloren gegangen. Sie wird nicht noch einmal aufgebaut (Grenze \"Neuverbindungen\" im "
              "Abschnitt [Verbindung] : 2).");
    EXPECT_EQ(lauf.db.Neuverbindungen(), 2u);
    // The first connection plus the two allowed reconnections: 3 connections through the proxy.
    EXPECT_EQ(proxy.Verbindungen(), 3u);
    // After giving up, the connection is left closed, not half open.
    EXPECT_FALSE(lauf.db.Verbunden());

    proxy.VerstummeJedeNach("");
    // An explicit Verbinde is still made once the limit is reached.
    lauf.db.Verbinde();
    EXPECT_EQ(lauf.db.Abfrage("SELECT 7 AS x").Zahl(0, "x"), 7);
}

TEST(Trennpause, AusTutNichtsAnTrenntWartetUndVerbindet) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    DbLauf lauf;
    lauf.SchreibeVerbindung(tdb.Daten());
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    const auto vorher = lauf.LogZeilen().size();
    std::vector<long long> gewartet;
    // Records the requested pauses instead of sleeping, so the test runs without delay.
    const auto warte = [&](long long ms) { gewartet.push_back(ms); };

    // With `trennen` false the pause neither logs nor waits.
    Trennpause(lauf.umg, false, 1500, warte);
    EXPECT_EQ(lauf.LogZeilen().size(), vorher);
    EXPECT_TRUE(gewartet.empty());

    lauf.Ini().SchreibeText("Verbindung", "Trennen", "1");
    // The value is read as seconds with a decimal comma: "1,5" gives 1500 ms.
    lauf.Ini().SchreibeText("Verbindung", "Wiederverbinden", "1,5");
    const Trennpausendaten t = LeseTrennpause(lauf.Ini());
    EXPECT_TRUE(t.trennen);
    EXPECT_EQ(t.millisekunden, 1500);
    Trennpause(lauf.umg, t.trennen, t.millisekunden, warte);
    EXPECT_EQ(gewartet, std::vector<long long>{1500});
    // The pause ends with the connection made again.
    EXPECT_TRUE(lauf.db.Verbunden());
    const auto z = lauf.LogZeilen();
    EXPECT_EQ(Zeilen(z.begin() + static_cast<long>(vorher), z.end()),
              (Zeilen{InfoZeile("Trenne Verbindung zu MySQL-Server..."),
                      InfoZeile("Verbindung zu MySQL-Server getrennt."), InfoZeile("Warte 1500 ms..."),
                      InfoZeile("Stelle Verbindung zu MySQL-Server her..."),
                      InfoZeile("Verbindung zu MySQL-Server hergestellt.")}));
}

TEST(Trennpause, EinstellungenMitVorgabe) {
    DbLauf lauf;
    Trennpausendaten t = LeseTrennpause(lauf.Ini());
    EXPECT_FALSE(t.trennen);
    // Without entries the pause is off, with a default of 500 ms.
    EXPECT_EQ(t.millisekunden, 500);
    lauf.Ini().SchreibeText("Verbindung", "Wiederverbinden", "0.0015");
    // "0.0015" seconds is 1.5 ms, which rounds to 2. A negative value is clamped to 0, as the next
    // lines show.
    EXPECT_EQ(LeseTrennpause(lauf.Ini()).millisekunden, 2);  // rounded
    lauf.Ini().SchreibeText("Verbindung", "Wiederverbinden", "-3");
    EXPECT_EQ(LeseTrennpause(lauf.Ini()).millisekunden, 0);
}

TEST(Datenbankhilfen, SpaltenServerVersionUndListen) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank tdb;
    auto& c = tdb.Con();
    c.Ausfuehren(
        "CREATE TABLE xt_languages (languages_id INT PRIMARY KEY, name VARCHAR(32), code CHAR(2) NOT NULL, "
        "preis DECIMAL(15,4))");
    c.Ausfuehren(
        "INSERT INTO xt_languages VALUES (2, 'Deutsch', 'de', 1), (1, 'English', 'en', 2), (5, NULL, 'xx', "
        "3)");
    {
        Spaltenkunde k;
        EXPECT_TRUE(k.Hat(c, "xt_languages", "code"));
        // The first question for a table fills the cache. All further lookups on this table and
        // connection must add no round trip, which is checked below.
        const std::size_t rundreisen = c.Rundreisen();  // one question per table and connection
        // Table and column names are matched regardless of case.
        EXPECT_TRUE(k.Hat(c, "XT_LANGUAGES", "CODE"));
        EXPECT_FALSE(k.Hat(c, "xt_languages", "products_price_per_piece"));
        EXPECT_EQ(k.Typ(c, "xt_languages", "preis"), "decimal(15,4)");
        // An unknown column has the empty type.
        EXPECT_EQ(k.Typ(c, "xt_languages", "fehlt"), "");
        EXPECT_FALSE(k.NimmtNull(c, "xt_languages", "code"));
        // A NOT NULL column takes the empty string "\"\"" as its empty value, while a nullable one
        // takes NULL.
        EXPECT_EQ(k.OhneWert(c, "xt_languages", "code"), "\"\"");
        EXPECT_EQ(k.OhneWert(c, "xt_languages", "name"), "NULL");
        EXPECT_EQ(c.Rundreisen(), rundreisen);
        // a table the server does not show: no columns, and NULL stays as it was
        EXPECT_FALSE(k.Hat(c, "gibtsnicht", "code"));
        // A table the server does not show has no columns, and NimmtNull answers true, so NULL is
        // kept as it was.
        EXPECT_TRUE(k.NimmtNull(c, "gibtsnicht", "code"));
        c.Ausfuehren("CREATE TABLE leer (a INT)");
        EXPECT_TRUE(k.Hat(c, "leer", "a"));  // an empty table still has its columns

        // taken from a round trip of its own, or asked again on a new connection
        Spaltenkunde vorab;
        // Fills the cache from a result the caller fetched with Spaltenkunde::Abfrage. Later
        // lookups then need no round trip of their own.
        vorab.Uebernimm(c, "xt_languages", c.Abfrage(Spaltenkunde::Abfrage("xt_languages")));
        const std::size_t danach = c.Rundreisen();
        EXPECT_TRUE(vorab.Hat(c, "xt_languages", "preis"));
        EXPECT_EQ(c.Rundreisen(), danach);
        // After a new connection the cache asks again, so the dropped column is seen as gone.
        c.Trenne();
        c.Verbinde();
        c.Ausfuehren("ALTER TABLE xt_languages DROP COLUMN preis");
        EXPECT_FALSE(vorab.Hat(c, "xt_languages", "preis"));
    }

    const std::string v = ServerVersion(c);
    EXPECT_GE(ServerHauptversion(v), 5) << v;
    MyCon zu;
    // A connection that was never made gives "unbekannt" instead of throwing.
    EXPECT_EQ(ServerVersion(zu), "unbekannt");

    const Liste l = LeseListe(c, "xt_languages", "languages_id", "name");
    // Rows come in order of the id column: 1 English, 2 Deutsch, 5 with a NULL name read as "".
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].name, "English");
    EXPECT_EQ(l[0].id, 1);
    EXPECT_EQ(l[1].name, "Deutsch");
    EXPECT_EQ(l[2].name, "");
    // The name column may be the id itself. The condition keeps only the row with code "de", so
    // its name reads "2".
    const Liste mitBedingung = LeseListe(c, "xt_languages", "languages_id", "languages_id", "code='de'");
    ASSERT_EQ(mitBedingung.size(), 1u);
    EXPECT_EQ(mitBedingung[0].name, "2");
    // A missing table throws DatenbankFehler instead of giving an empty list.
    EXPECT_THROW(LeseListe(c, "gibtsnicht", "a", "b"), DatenbankFehler);

    DbLauf lauf;
    lauf.db.SetzeDaten(tdb.Daten());
    lauf.db.Verbinde();
    lauf.umg.shop.prefix = "xt_";
    // The old entry must go: GetSprachenAction replaces the list instead of adding to it.
    lauf.umg.sprachen = {{"alt", 9}};
    GetSprachenAction(lauf.umg);
    ASSERT_EQ(lauf.umg.sprachen.size(), 3u);
    // The search ignores case: "deutsch" finds "Deutsch" with id 2.
    EXPECT_EQ(SucheInListe(lauf.umg.sprachen, "deutsch"), 2);
}

TEST(Datenbankhilfen, ServerHauptversion) {
    // The major version is the number before the first dot, and a bare "8" counts too. Anything
    // after the first number is ignored.
    EXPECT_EQ(ServerHauptversion("10.11.6-MariaDB"), 10);
    EXPECT_EQ(ServerHauptversion("10.11.19-MariaDB-0+deb12u1"), 10);
    EXPECT_EQ(ServerHauptversion("5.0.51a-community"), 5);
    EXPECT_EQ(ServerHauptversion("4.1.22"), 4);
    EXPECT_EQ(ServerHauptversion("8"), 8);
    // Text with no leading digit, an empty text, a leading dot, and a number too large for the
    // result all throw ZahlFehler.
    for (const char* schlecht : {"unbekannt", "", ".5", "99999999999"}) {
        EXPECT_THROW(ServerHauptversion(schlecht), ZahlFehler) << schlecht;
    }
}

TEST(PruefeShoptyp, NurOsCommerceUndXtCommerce) {
    DbLauf lauf;
    for (const Shoptyp typ : {Shoptyp::OsCommerce, Shoptyp::XtCommerce}) {
        lauf.umg.shop.typ = typ;
        EXPECT_TRUE(PruefeShoptyp(lauf.umg));
    }
    // Checking a supported type logs and shows nothing.
    EXPECT_TRUE(lauf.person.protokoll.empty());
    EXPECT_TRUE(lauf.LogZeilen().empty());
    lauf.umg.shop.typ = Shoptyp::VirtueMart;
    EXPECT_FALSE(PruefeShoptyp(lauf.umg));
    // The same sentence appears once as an error line and once in a box.
    const std::string text = "Der Shoptyp VirtueMart wird nicht unterstützt. Übertragung nicht möglich.";
    EXPECT_EQ(lauf.LogZeilen(), Zeilen{FehlerZeile(text)});
    EXPECT_EQ(lauf.person.Texte("Fehler"), Zeilen{text});
    // A value with no named type is reported with its number.
    lauf.umg.shop.typ = static_cast<Shoptyp>(0);
    EXPECT_FALSE(PruefeShoptyp(lauf.umg));
    EXPECT_EQ(lauf.LogZeilen().back(), FehlerZeile("Unbekannter Shoptyp 0. Übertragung nicht möglich."));
    // Both refusals count as errors: 2.
    EXPECT_EQ(lauf.log.Fehleranzahl(), 2);
}
