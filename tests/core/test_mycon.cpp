/*
 * Tests the database connection: SQL escaping, text conversion, tolerance of old schemas, and how
 * client and server errors map to causes with German explanations. It also covers statement
 * batches and what happens when the connection is lost. Tests that need a live server start with
 * KOLMA_BRAUCHT_DB. To cause a loss they kill their own connection from a second admin connection.
 * A Wiederholregel chooses, for each cause of loss, whether to reconnect and repeat, reconnect
 * then raise, or only raise. Round-trip and connection counters let tests prove that a batch went
 * in one exchange and that a reconnect took place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/MyCon.h"
#include "core/Verbindungsfehler.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TestDatenbank;

TEST(EscapeSql, MaskiertSteuerzeichenUndAnfuehrungszeichen) {
    // The NUL byte is added with push_back because a string literal would end at it.
    std::string roh = "a'b\"c\\d\ne\rf\x1a";
    roh.push_back('\0');
    // Each quote, the backslash, LF, CR, 0x1A and NUL get a backslash escape (0x1A as \Z, NUL as
    // \0). Bytes above 0x7F pass through unchanged, as the second check shows.
    EXPECT_EQ(EscapeSql(roh), "a\\'b\\\"c\\\\d\\ne\\rf\\Z\\0");
    EXPECT_EQ(EscapeSql("Gr\xF6\xDF"
                        "e"),
              "Gr\xF6\xDF"
              "e");
}

// Text sent through the connection comes back byte for byte in its single-byte form, even though
// the table stores it in a multi-byte character set.
TEST(MyCon, TexteKommenAlsCp1252ZurueckAuchAusUtf8Tabellen) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren(
        "CREATE TABLE t8 (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20)) CHARACTER SET utf8mb4");
    const std::string text = "M\xFCller \x80 \"'\\;";
    // The value is quoted with double quotes, so EscapeSql must also escape the double quote
    // inside the text.
    c.Ausfuehren("INSERT INTO t8 (name) VALUES (\"" + EscapeSql(text) + "\")");
    // LetzteId gives the auto-increment id of the last insert, here the first row.
    EXPECT_EQ(c.LetzteId(), 1u);
    const auto e = c.Abfrage("SELECT id, name, NULL AS leer FROM t8");
    ASSERT_EQ(e.Anzahl(), 1u);
    // Looking up a column by name ignores case, so "NAME" finds the column name.
    EXPECT_EQ(e.Text(0, "NAME"), text);
    // SQL NULL comes back as an empty optional, not as an empty string.
    EXPECT_FALSE(e.Feld(0, "leer").has_value());
    EXPECT_EQ(e.Zahl(0, "id"), 1);
    const auto hex = c.Abfrage("SELECT HEX(name) FROM t8");
    EXPECT_EQ(*hex.zeilen[0][0], "4DC3BC6C6C657220E282AC2022275C3B");  // stored as UTF-8 by the server
}

// A strict server must still accept older schemas. The INSERT leaves out a NOT NULL column with no
// default, the model value is too long, and the GROUP BY selects a column that is not grouped.
TEST(MyCon, AlteSchemasUnterStrengemServerModus) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    // NOT NULL without default, left out by the INSERT; and a loose GROUP BY
    c.Ausfuehren(
        "CREATE TABLE p (id INT AUTO_INCREMENT PRIMARY KEY, model VARCHAR(12) NOT NULL, "
        "pflicht VARCHAR(10) NOT NULL, menge INT NOT NULL) ENGINE=MyISAM");
    EXPECT_NO_THROW(c.Ausfuehren("INSERT INTO p (model, menge) VALUES (\"12345678901234\", 1)"));
    EXPECT_NO_THROW(c.Abfrage("SELECT id, model, SUM(menge) FROM p GROUP BY model"));
    // The 14-character value is cut to the column's 12 characters instead of being rejected.
    EXPECT_EQ(c.Abfrage("SELECT model FROM p").Text(0, "model"), "123456789012");
}

// The texts of the server and of the client library as they come (Connector/C
// on Linux and on Windows, MariaDB and MySQL servers), and the cause they tell.
TEST(Verbindungsfehler, UrsacheNachNummerUndText) {
    using U = Verbindungsursache;
    // The cause depends on both the code and the text. The same 2002 or 2003 gives Abgelehnt,
    // NichtErreichbar or Zeitueberschreitung depending on the number in parentheses. 2026 is Tls
    // unless the text reports an unexpected eof, and 2013 counts as a timeout only when a system
    // error follows.
    const struct {
        unsigned code;
        const char* text;
        U ursache;
    } faelle[] = {
        {2005, "Unknown server host 'shop.example.invalid' (-2)", U::HostUnbekannt},
        {2005, "Unknown MySQL server host 'x' (11001)", U::HostUnbekannt},
        {2002, "Can't connect to server on '127.0.0.1' (111)", U::Abgelehnt},
        {2003, "Can't connect to MySQL server on 'db' (10061)", U::Abgelehnt},
        {2002, "Can't connect to server on '127.0.0.1' (115)", U::NichtErreichbar},
        {2002, "Can't connect to local server through socket '/run/mysqld/mysqld.sock' (2)",
         U::NichtErreichbar},
        {2003, "Can't connect to MySQL server on '10.0.0.9' (110)", U::Zeitueberschreitung},
        {2003, "Can't connect to MySQL server on '10.0.0.9' (10060)", U::Zeitueberschreitung},
        {2013,
         "Lost connection to server at 'handshake: reading initial communication packet', system error: 110",
         U::Zeitueberschreitung},
        {1045, "Access denied for user 'shop'@'10.0.0.2' (using password: YES)", U::ZugriffVerweigert},
        {1044, "Access denied for user 'shop'@'%' to database 'xtc'", U::ZugriffVerweigert},
        {1698, "Access denied for user 'root'@'localhost'", U::ZugriffVerweigert},
        {2013, "Lost connection to server during query", U::Verbindungsabbruch},
        {2055, "Lost connection to server at 'reading authorization packet', system error: 104",
         U::Verbindungsabbruch},
        {2006, "Server has gone away", U::Verbindungsabbruch},
        {1927, "Connection was killed", U::Verbindungsabbruch},
        {4031, "The client was disconnected by the server because of inactivity.", U::Verbindungsabbruch},
        {2026, "TLS/SSL error: self-signed certificate in certificate chain", U::Tls},
        {2026, "SSL connection error: error:00000001:lib(0):func(0):reason(1)", U::Tls},
        {2026, "TLS/SSL error: unexpected eof while reading", U::Verbindungsabbruch},
        {3159, "Connections using insecure transport are prohibited while --require_secure_transport=ON.",
         U::NurVerschluesselt},
        {1064, "You have an error in your SQL syntax; check the manual", U::Sonstige},
        {1146, "Table 'xtc.products' doesn't exist", U::Sonstige},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(UrsacheDesDatenbankfehlers(f.code, f.text), f.ursache);
        const std::string erklaert = ErklaereVerbindungsfehler(f.ursache, f.text);
        // For Sonstige the explanation is the server text exactly as it came.
        if (f.ursache == U::Sonstige) {
            EXPECT_EQ(erklaert, f.text);
        } else {
            // a German sentence first, the original whole in parentheses at the end
            EXPECT_TRUE(erklaert.starts_with("Der ") || erklaert.starts_with("Die ")) << erklaert;
            EXPECT_TRUE(erklaert.ends_with(" (" + std::string(f.text) + ")")) << erklaert;
        }
    }
    // each cause a sentence of its own
    std::set<std::string> saetze;
    // The seven causes below, each explained with an empty text, must give seven different
    // sentences, as the set size shows.
    for (const U u : {U::HostUnbekannt, U::Abgelehnt, U::NichtErreichbar, U::Zeitueberschreitung,
                      U::ZugriffVerweigert, U::Verbindungsabbruch, U::Tls})
        saetze.insert(ErklaereVerbindungsfehler(u, ""));
    EXPECT_EQ(saetze.size(), 7u);
}

// What the setup and the log show when the connection cannot be made.
TEST(MyCon, VerbindungsfehlerMitDeutschemSatz) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    const struct {
        const char* name;
        std::function<void(Verbindungsdaten&)> aendere;
        const char* satz;
        const char* original;
    } faelle[] = {
        {"Passwort", [](Verbindungsdaten& d) { d.passwort += "falsch"; }, "Der Server verweigert den Zugriff",
         "(Access denied for user "},
        // nothing listens on port 1 (tcpmux)
        {"Port",
         [](Verbindungsdaten& d) {
             d.server = "127.0.0.1";
             d.port = 1;
         },
         "Der Server ", "(Can't connect to server on '"},
        {"Host", [](Verbindungsdaten& d) { d.server = "shop.example.invalid"; },
         "Der Name des Servers ist unbekannt", "(Unknown server host 'shop.example.invalid'"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Verbindungsdaten d = db.Daten();
        // A short timeout keeps the port and host cases from holding the test for long.
        d.timeoutSekunden = 5;
        f.aendere(d);
        MyCon con;
        con.SetzeDaten(d);
        try {
            con.Verbinde();
            // Reaching this line means the broken data still connected, which fails the case.
            ADD_FAILURE() << "verbunden";
        } catch (const DatenbankFehler& e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.starts_with(f.satz)) << text;
            EXPECT_NE(text.find(f.original), std::string::npos) << text;
        }
    }
}

TEST(MyCon, FehlerUndStapel) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    EXPECT_THROW(c.Ausfuehren("SELEC kaputt"), DatenbankFehler);
    c.Ausfuehren("CREATE TABLE s (id INT PRIMARY KEY)");
    std::optional<DatenbankFehler> fehler;
    // AusfuehrenStapel returns how many statements ran before the first failure. It reports that
    // failure through the optional out parameter instead of throwing.
    EXPECT_EQ(c.AusfuehrenStapel("INSERT INTO s VALUES (1);INSERT INTO s VALUES (2)", fehler), 2u);
    EXPECT_FALSE(fehler);
    // Value 3 runs, value 1 hits a duplicate key (1062), and value 4 is never sent, so the count
    // is 1.
    EXPECT_EQ(c.AusfuehrenStapel("INSERT INTO s VALUES (3);INSERT INTO s VALUES (1);INSERT INTO s VALUES (4)",
                                 fehler),
              1u);
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->Code(), 1062u);
    // Three rows means 1, 2 and 3. Row 4 is missing, which proves the batch stopped at the failing
    // statement.
    EXPECT_EQ(c.Abfrage("SELECT COUNT(*) AS n FROM s").Zahl(0, "n"), 3);
    // the connection is usable after a failed batch
    EXPECT_NO_THROW(c.Abfrage("SELECT 1"));
}

TEST(MyCon, VerlorenerVerbindungWirdNachModusBehandelt) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    MyCon c;
    c.SetzeDaten(db.Daten());
    std::vector<Verlustursache> ursachen;
    std::vector<Verbindungsereignis> ereignisse;
    Wiederholmodus modus = Wiederholmodus::VerbindenUndWiederholen;
    // beiVerlust is called once for each loss, with its cause.
    c.beiVerlust = [&](Verlustursache u) { ursachen.push_back(u); };
    // The lambda reads modus by reference at each loss, so the assignments further down take
    // effect at the next loss.
    const Wiederholregel regel(c, [&](Verlustursache) { return modus; });
    c.beiEreignis = [&](Verbindungsereignis e) { ereignisse.push_back(e); };
    c.Verbinde();
    auto toete = [&] {
        const auto id = c.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
        db.Con().Ausfuehren("KILL " + std::to_string(id));
    };

    toete();  // Open: reconnect and repeat
    // The query still gives 7 because the killed connection is reopened and the query repeated.
    // The single loss is reported with the cause Open.
    EXPECT_EQ(c.Abfrage("SELECT 7 AS x").Zahl(0, "x"), 7);
    ASSERT_EQ(ursachen.size(), 1u);
    EXPECT_EQ(ursachen[0], Verlustursache::Open);
    EXPECT_TRUE(c.Verbunden());

    toete();  // Execute with mode 1: reconnect, then raise
    modus = Wiederholmodus::VerbindenDannAusloesen;
    // The connection is reopened but the statement is not repeated, so the error reaches the
    // caller while Verbunden is already true again.
    EXPECT_THROW(c.Ausfuehren("DO 1"), DatenbankFehler);
    EXPECT_TRUE(c.Verbunden());
    EXPECT_EQ(ursachen.back(), Verlustursache::Execute);

    toete();  // mode 0: raise, connection closed
    modus = Wiederholmodus::Ausloesen;
    EXPECT_THROW(c.Ausfuehren("DO 1"), DatenbankFehler);
    // Ausloesen does not reconnect, so the connection stays closed. Each of the three losses was
    // reported once.
    EXPECT_FALSE(c.Verbunden());
    EXPECT_EQ(ursachen.size(), 3u);
}

// Without a rule, Open reconnects and repeats, while Execute reconnects and then raises. A rule
// applies while it exists and takes either a fixed mode or a function of the cause. An inner rule
// hides the outer one, and once the inner rule is destroyed the outer one applies again.
TEST(Wiederholregel, GiltInIhremBereichUndVerschachtelt) {
    using U = Verlustursache;
    using W = Wiederholmodus;
    MyCon c;
    EXPECT_EQ(c.ModusFuer(U::Open), W::VerbindenUndWiederholen);
    EXPECT_EQ(c.ModusFuer(U::Execute), W::VerbindenDannAusloesen);
    {
        const Wiederholregel aussen(c, W::Ausloesen);
        EXPECT_EQ(c.ModusFuer(U::Open), W::Ausloesen);
        {
            const Wiederholregel innen(c, [](U u) {
                return u == U::Execute ? W::VerbindenUndWiederholen : W::VerbindenDannAusloesen;
            });
            EXPECT_EQ(c.ModusFuer(U::Execute), W::VerbindenUndWiederholen);
            EXPECT_EQ(c.ModusFuer(U::Open), W::VerbindenDannAusloesen);
        }
        // Once the inner rule is gone, the outer fixed mode answers again for every cause.
        EXPECT_EQ(c.ModusFuer(U::Execute), W::Ausloesen);
    }
    EXPECT_EQ(c.ModusFuer(U::Open), W::VerbindenUndWiederholen);
    EXPECT_EQ(c.ModusFuer(U::Execute), W::VerbindenDannAusloesen);
}

namespace {
// Table z of 65,536 rows, 16 MB: more than the link holds, so a kill at the
// first row comes long before the last.
void LegeGrosseTabelleAn(MyCon& admin) {
    admin.Ausfuehren("CREATE TABLE z (id INT AUTO_INCREMENT PRIMARY KEY, t VARCHAR(250))");
    admin.Ausfuehren("INSERT INTO z (t) VALUES (REPEAT('x', 250))");
    // Each INSERT ... SELECT doubles the rows: 1 row doubled 16 times gives 2^16 = 65,536 rows of
    // 250 bytes each.
    for (int i = 0; i < 16; ++i) admin.Ausfuehren("INSERT INTO z (t) SELECT t FROM z");  // 65,536 rows, 16 MB
}
}  // namespace

TEST(MyCon, ZeilenweiseAbfrageLiefertNachVerlustKeineZeileDoppelt) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& admin = db.Con();
    LegeGrosseTabelleAn(admin);
    MyCon c;
    c.SetzeDaten(db.Daten());
    // Even under reconnect-and-repeat, a row-by-row read lost in mid-stream is not started again,
    // since rows already handed to the callback would come a second time.
    const Wiederholregel regel(c, Wiederholmodus::VerbindenUndWiederholen);
    c.Verbinde();
    const auto id = c.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
    long long zeilen = 0;
    EXPECT_THROW(c.AbfrageZeilenweise("SELECT id, t FROM z",
                                      [&](const Zeilenansicht&) {
                                          // The kill happens at the first row, from the admin
                                          // connection. Returning true asks for more rows.
                                          if (++zeilen == 1) admin.Ausfuehren("KILL " + std::to_string(id));
                                          return true;
                                      }),
                 DatenbankFehler);
    // Seeing fewer than all rows shows the read broke off rather than starting over.
    EXPECT_LT(zeilen, 65536);
    EXPECT_TRUE(c.Verbunden());  // reconnected for the next statement, but not repeated
}

// Several queries in one round trip: the rows of each under its number, an
// empty result and a stop within one query leave the others whole, a failing
// query throws and the connection serves the next statement.
TEST(MyCon, MehrereAbfragenInEinerRundreise) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& c = db.Con();
    c.Ausfuehren("CREATE TABLE m (id INT PRIMARY KEY, t VARCHAR(20))");
    c.Ausfuehren("INSERT INTO m VALUES (1, 'a'), (2, NULL), (3, 'c')");
    std::vector<std::string> gesehen;
    const std::size_t vorher = c.Rundreisen();
    c.AbfragenZeilenweise(
        "SELECT id, t FROM m ORDER BY id;SELECT id FROM m WHERE id>9;SELECT t, id FROM m ORDER BY id DESC",
        [&](std::size_t nummer, const Zeilenansicht& z) {
            gesehen.push_back(std::to_string(nummer) + ":" + (*z.spalten)[0] + "=" +
                              std::string(z.felder[0].value_or("NULL")) + "," +
                              std::string(z.felder[1].value_or("NULL")));
            // Returning false at id 2 drops row 3 of query 0 only. Query 1 has no rows and never
            // calls the callback, while query 2 still delivers all three rows.
            return !(nummer == 0 && z.felder[0] == "2");  // the rest of the first query is skipped
        });
    // All three queries went to the server in a single round trip.
    EXPECT_EQ(c.Rundreisen() - vorher, 1u);
    const std::vector<std::string> erwartet = {"0:id=1,a", "0:id=2,NULL", "2:t=c,3", "2:t=NULL,2", "2:t=a,1"};
    EXPECT_EQ(gesehen, erwartet);

    gesehen.clear();
    EXPECT_THROW(c.AbfragenZeilenweise("SELECT id FROM m WHERE id=1;SELECT nichtda FROM m;SELECT id FROM m",
                                       [&](std::size_t nummer, const Zeilenansicht&) {
                                           gesehen.push_back(std::to_string(nummer));
                                           return true;
                                       }),
                 DatenbankFehler);
    // Only query 0 delivered its row before query 1 failed, and query 2 never ran.
    EXPECT_EQ(gesehen, std::vector<std::string>{"0"});
    EXPECT_EQ(c.Abfrage("SELECT COUNT(*) AS n FROM m").Zahl(0, "n"), 3);
}

// Queries and self-checking writes in one round trip: every answer in order
// (rows, or the rows a write changed), a failing statement throws and the
// connection serves the next; lost before the answer, the whole batch comes again.
TEST(MyCon, SammelabfrageInEinerRundreise) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& admin = db.Con();
    admin.Ausfuehren("CREATE TABLE s (id INT PRIMARY KEY, t VARCHAR(20))");
    admin.Ausfuehren("INSERT INTO s VALUES (1, 'a'), (2, NULL)");
    MyCon c;
    c.SetzeDaten(db.Daten());
    c.Verbinde();
    c.Abfrage("SELECT 1");  // the session's settings sent
    // The INSERT guards itself with NOT EXISTS. Sent twice, it adds its row at most once, which is
    // what makes resending the whole batch harmless.
    const std::vector<std::string> stapel = {
        "SELECT id, t FROM s ORDER BY id",
        "INSERT INTO s SELECT 3, 'c' FROM DUAL WHERE NOT EXISTS (SELECT 1 "
        "FROM s WHERE id=3)",
        "SELECT id FROM s WHERE id>9", "SELECT COUNT(*) AS n FROM s"};
    const std::size_t vorher = c.Rundreisen();
    auto r = c.Sammelabfrage(stapel);
    EXPECT_EQ(c.Rundreisen() - vorher, 1u);
    ASSERT_EQ(r.size(), 4u);
    ASSERT_TRUE(r[0].zeilen);
    EXPECT_EQ(r[0].zeilen->Anzahl(), 2u);
    EXPECT_FALSE(r[0].zeilen->Feld(1, "t").has_value());
    // The write has no row set, and its changed-row count of 1 is the new row with id 3.
    EXPECT_FALSE(r[1].zeilen);
    EXPECT_EQ(r[1].betroffen, 1u);
    ASSERT_TRUE(r[2].zeilen);
    EXPECT_TRUE(r[2].zeilen->Leer());
    EXPECT_EQ(r[2].zeilen->spalten, std::vector<std::string>{"id"});
    EXPECT_EQ(r[3].zeilen->Zahl(0, "n"), 3);

    // The failing middle statement throws, the data stays unchanged, and the connection answers
    // the next query.
    EXPECT_THROW(c.Sammelabfrage({"SELECT 1", "SELECT nichtda FROM s", "SELECT 2"}), DatenbankFehler);
    EXPECT_EQ(c.Abfrage("SELECT COUNT(*) AS n FROM s").Zahl(0, "n"), 3);

    // killed before the batch: sent again on a new connection, the write finds its work done
    admin.Ausfuehren("KILL " + std::to_string(c.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id")));
    const std::size_t verbindungen = c.Verbindungsnummer();
    // The batch meets the dead connection, reconnects (the connection number rises by one) and is
    // sent again whole. This time the guarded insert changes 0 rows.
    r = c.Sammelabfrage(stapel);
    EXPECT_EQ(c.Verbindungsnummer(), verbindungen + 1);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].betroffen, 0u);
    EXPECT_EQ(r[3].zeilen->Zahl(0, "n"), 3);

    admin.Ausfuehren("KILL " + std::to_string(c.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id")));
    // With reconnect-then-raise, the same loss throws instead of resending the batch.
    const Wiederholregel regel(c, Wiederholmodus::VerbindenDannAusloesen);
    EXPECT_THROW(c.Sammelabfrage(stapel), DatenbankFehler);
}

// A reader that can start over: after a loss in the middle of the rows it
// forgets what it had, and the queries come again whole on a new connection.
TEST(MyCon, ZeilenweiseAbfragenBeginnenNachVerlustVonVorn) {
    KOLMA_BRAUCHT_DB();
    TestDatenbank db;
    auto& admin = db.Con();
    LegeGrosseTabelleAn(admin);
    MyCon c;
    c.SetzeDaten(db.Daten());
    c.Verbinde();
    const auto id = c.Abfrage("SELECT CONNECTION_ID() AS id").Zahl(0, "id");
    const std::size_t verbindungen = c.Verbindungsnummer();
    std::vector<long long> zeilen(2, 0);
    int anfaenge = 0;
    // The third argument is called each time the queries start over. Without an explicit rule, the
    // default modes decide here.
    c.AbfragenZeilenweise(
        "SELECT COUNT(*) FROM z;SELECT id, t FROM z",
        [&](std::size_t nummer, const Zeilenansicht&) {
            // The kill happens only at the first row of query 1 during the first attempt, so the
            // second attempt runs to the end.
            if (++zeilen[nummer] == 1 && nummer == 1 && anfaenge == 0) {
                admin.Ausfuehren("KILL " + std::to_string(id));
            }
            return true;
        },
        [&] {
            ++anfaenge;
            // Clearing the counts here makes the final totals match one complete pass.
            zeilen.assign(2, 0);
        });
    EXPECT_EQ(anfaenge, 1);
    // One row from COUNT(*) and all 65,536 rows of z, on exactly one new connection.
    EXPECT_EQ(zeilen, (std::vector<long long>{1, 65536}));
    EXPECT_EQ(c.Verbindungsnummer(), verbindungen + 1);
}
