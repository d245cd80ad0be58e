#pragma once
// Temporary folders and private databases for tests. The services are started
// by scripts/services.sh; tests read their addresses from KOLMA_TEST_* variables.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/MyCon.h"

namespace kolma::test {

// A fresh folder below the system's temp folder, removed with the object.
class TempOrdner {
  public:
    TempOrdner();
    ~TempOrdner();
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;
    const fs::path& Pfad() const { return pfad_; }
    operator const fs::path&() const { return pfad_; }

  private:
    fs::path pfad_;
};

// Access data of the test server (without a database); empty when the variables are not set.
std::optional<Verbindungsdaten> TestServer();

// The second test server, which takes TLS connections only
// (scripts/services.d/tlsdb.sh): its access data, its CA, a CA that did not
// sign its certificate, the certificate's SHA-256 fingerprint as openssl
// prints it, and an address of the server that its certificate does not name.
struct TlsTestServer {
    Verbindungsdaten daten;
    std::string ca;
    std::string fremdeCa;
    std::string sha256;
    std::string andererHost;
};
std::optional<TlsTestServer> TestTlsServer();

// "Verbindung" of a shop settings file: server, port, user, password and
// database of `d`, and the shop type when given (else "Webshop" stays as it is).
void SchreibeVerbindung(const IniDatei& ini, const Verbindungsdaten& d, std::optional<int> webshop);

// A private database on the test server, dropped with the object. With a
// fixture name ("osc" or "xtc") the schema tests/fixtures/<name>.sql is loaded.
class TestDatenbank {
  public:
    // `name`: a database of this name instead of a fresh unique one (one that
    // exists is dropped first), for pictures of the windows.
    explicit TestDatenbank(const std::string& fixture = "", const std::string& name = "");
    // The same on another server (the TLS test server), with its access data
    // and TLS settings.
    TestDatenbank(const Verbindungsdaten& server, const std::string& fixture);
    ~TestDatenbank();
    TestDatenbank(const TestDatenbank&) = delete;
    TestDatenbank& operator=(const TestDatenbank&) = delete;

    const Verbindungsdaten& Daten() const { return daten_; }
    const std::string& Name() const { return daten_.datenbank; }
    // A connection of the test's own (for setting up and checking).
    MyCon& Con() { return con_; }
    // Runs a file of statements (for fixtures and test data).
    void LadeDatei(const fs::path& datei);

  private:
    void Lege(const Verbindungsdaten& server, const std::string& fixture, const std::string& name);

    Verbindungsdaten daten_;
    MyCon con_;
};

struct FtpTestDaten {
    std::string host;
    unsigned port = 21;
    std::string benutzer;
    std::string passwort;
    fs::path wurzel;  // the FTP home folder on disk
};
std::optional<FtpTestDaten> TestFtp();

fs::path FixturePfad(const std::string& name);

// The tables of the connection's database, in the server's order.
std::vector<std::string> Tabellen(MyCon& con);
// Checksums of the tables: equal checksums mean equal rows.
std::map<std::string, std::string> Pruefsummen(MyCon& con, const std::vector<std::string>& tabellen);

// Switches the C library to a German locale (decimal comma); `ordner` takes a
// locale built with localedef when the system has none. False when there is
// none to be had. SetzeLocaleZurueck returns to "C".
bool SetzeDeutschesLocale(const fs::path& ordner);
void SetzeLocaleZurueck();

// Sets or removes a variable of the process's environment (both systems).
void SetzeUmgebung(const char* name, const std::string& wert);
void LoescheUmgebung(const char* name);

}  // namespace kolma::test

// Skips a test when the services are not running (scripts/test.sh starts them).
#define KOLMA_BRAUCHT_DB() \
    if (!::kolma::test::TestServer()) GTEST_SKIP() << "KOLMA_TEST_DB_* not set (scripts/services.sh)"
#define KOLMA_BRAUCHT_TLSDB() \
    if (!::kolma::test::TestTlsServer()) GTEST_SKIP() << "KOLMA_TEST_TLSDB_* not set (scripts/services.sh)"
#define KOLMA_BRAUCHT_FTP() \
    if (!::kolma::test::TestFtp()) GTEST_SKIP() << "KOLMA_TEST_FTP_* not set (scripts/services.sh)"
