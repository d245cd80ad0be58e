/*
 * Gives tests private temporary folders and databases, reads the addresses of the test services
 * from KOLMA_TEST_* variables, and switches the locale and environment. TempOrdner and
 * TestDatenbank build their names from the process number, the shared counter and a random part,
 * so parallel test processes and several objects in one process get different names. TestDatenbank
 * creates its database over a separate admin connection, then connects con_ to it and loads the
 * fixture; the destructor drops it again. TestServer, TestTlsServer and TestFtp return nullopt
 * when their host variable is empty, which the KOLMA_BRAUCHT_* macros use to skip a test.
 */
#include "tests/support/TestUmgebung.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "core/Text.h"
#include "core/plattform/Prozess.h"

namespace kolma::test {

namespace {
// Shared by folder and database names; atomic so objects made on several threads still get
// distinct numbers (the post-increment hands out the old value).
std::atomic<unsigned> gZaehler{0};

// An unset variable becomes "", so callers test presence with empty(); a variable set to an empty
// value counts as unset too.
std::string Umgebung(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A value from 0 to 999999, e.g. rd() = 1234567 gives "234567"; it separates names where process
// number and counter repeat across runs.
std::string Zufall() {
    std::random_device rd;
    return std::to_string(rd() % 1000000);
}
}  // namespace

TempOrdner::TempOrdner() {
    // a new folder of our own: create_directory fails on a name that exists
    for (int versuch = 0;; ++versuch) {
        // The counter changes the name on every try; after 101 failures (versuch 0 to 100) the
        // last error is thrown.
        const fs::path kandidat =
            fs::temp_directory_path() / ("kolma_test_" + std::to_string(EigeneProzessnummer()) + "_" +
                                         std::to_string(gZaehler++) + "_" + Zufall());
        std::error_code ec;
        if (fs::create_directory(kandidat, ec)) {
            pfad_ = kandidat;
            break;
        }
        if (versuch == 100) throw std::runtime_error("temporary folder cannot be created: " + ec.message());
    }
    // Sets the mode to 0755 whatever the umask made of it.
    fs::permissions(pfad_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

// The error_code overload keeps the destructor from throwing when removal fails.
TempOrdner::~TempOrdner() {
    std::error_code ec;
    fs::remove_all(pfad_, ec);
}

// Only the host decides; atoi turns a missing or non-numeric port into 0. The database name stays
// empty here and is filled by TestDatenbank.
std::optional<Verbindungsdaten> TestServer() {
    if (Umgebung("KOLMA_TEST_DB_HOST").empty()) return std::nullopt;
    Verbindungsdaten d;
    d.server = Umgebung("KOLMA_TEST_DB_HOST");
    d.port = static_cast<unsigned>(std::atoi(Umgebung("KOLMA_TEST_DB_PORT").c_str()));
    d.benutzer = Umgebung("KOLMA_TEST_DB_USER");
    d.passwort = Umgebung("KOLMA_TEST_DB_PASSWORD");
    d.timeoutSekunden = 10;
    return d;
}

std::optional<TlsTestServer> TestTlsServer() {
    if (Umgebung("KOLMA_TEST_TLSDB_HOST").empty()) return std::nullopt;
    TlsTestServer t;
    t.daten.server = Umgebung("KOLMA_TEST_TLSDB_HOST");
    t.daten.port = static_cast<unsigned>(std::atoi(Umgebung("KOLMA_TEST_TLSDB_PORT").c_str()));
    t.daten.benutzer = Umgebung("KOLMA_TEST_TLSDB_USER");
    t.daten.passwort = Umgebung("KOLMA_TEST_TLSDB_PASSWORD");
    t.daten.timeoutSekunden = 10;
    t.ca = Umgebung("KOLMA_TEST_TLSDB_CA");
    t.fremdeCa = Umgebung("KOLMA_TEST_TLSDB_FREMD_CA");
    // An unset variable or unreadable file leaves sha256 empty.
    const auto sha = LeseDatei(fs::path(Umgebung("KOLMA_TEST_TLSDB_SHA256")));
    t.sha256 = sha ? Trimme(*sha) : std::string();
    t.andererHost = Umgebung("KOLMA_TEST_TLSDB_ANDERER_HOST");
    return t;
}

void SchreibeVerbindung(const IniDatei& ini, const Verbindungsdaten& d, std::optional<int> webshop) {
    ini.SchreibeText("Verbindung", "Server", d.server);
    ini.SchreibeInt("Verbindung", "Port", d.port);
    ini.SchreibeText("Verbindung", "User", d.benutzer);
    ini.SchreibeText("Verbindung", "Passwort", d.passwort);
    ini.SchreibeText("Verbindung", "Datenbank", d.datenbank);
    if (webshop) ini.SchreibeInt("Verbindung", "Webshop", *webshop);
}

fs::path FixturePfad(const std::string& name) {
    return fs::path(KOLMA_FIXTURES_DIR) / name;
}

// Throws instead of skipping, so tests check KOLMA_BRAUCHT_DB first.
TestDatenbank::TestDatenbank(const std::string& fixture, const std::string& name) {
    const auto server = TestServer();
    if (!server) throw std::runtime_error("KOLMA_TEST_DB_* not set");
    Lege(*server, fixture, name);
}

TestDatenbank::TestDatenbank(const Verbindungsdaten& server, const std::string& fixture) {
    Lege(server, fixture, "");
}

void TestDatenbank::Lege(const Verbindungsdaten& server, const std::string& fixture,
                         const std::string& name) {
    daten_ = server;
    // A fresh name looks like "kt_4711_3_52019"; only a caller-given name is dropped first below.
    daten_.datenbank = !name.empty() ? name
                                     : "kt_" + std::to_string(EigeneProzessnummer()) + "_" +
                                           std::to_string(gZaehler++) + "_" + Zufall();
    {
        // Scoped so the admin connection closes before con_ connects to the new database.
        MyCon admin;
        admin.SetzeDaten(server);
        admin.Verbinde();
        if (!name.empty()) admin.Ausfuehren("DROP DATABASE IF EXISTS `" + daten_.datenbank + "`");
        admin.Ausfuehren("CREATE DATABASE `" + daten_.datenbank + "` CHARACTER SET latin1");
    }
    con_.SetzeDaten(daten_);
    con_.Verbinde();
    // Fixture "osc" loads KOLMA_FIXTURES_DIR/osc.sql.
    if (!fixture.empty()) LadeDatei(FixturePfad(fixture + ".sql"));
}

// Reconnects if con_ was lost; any exception is swallowed because it must not leave a destructor.
TestDatenbank::~TestDatenbank() {
    try {
        if (!con_.Verbunden()) con_.Verbinde();
        con_.Ausfuehren("DROP DATABASE IF EXISTS `" + daten_.datenbank + "`");
    } catch (const std::exception&) {
        // a test that killed the server leaves the database behind; the server's data folder is temporary
    }
}

void TestDatenbank::LadeDatei(const fs::path& datei) {
    const auto inhalt = LeseDatei(datei);
    if (!inhalt) throw std::runtime_error("cannot read " + datei.string());
    // The whole file goes to the server in one Ausfuehren call.
    con_.Ausfuehren(*inhalt);
}

std::vector<std::string> Tabellen(MyCon& con) {
    std::vector<std::string> r;
    for (const auto& z : con.Abfrage("SHOW TABLES").zeilen) r.push_back(*z[0]);
    return r;
}

std::map<std::string, std::string> Pruefsummen(MyCon& con, const std::vector<std::string>& tabellen) {
    std::map<std::string, std::string> r;
    // Reads the "Checksum" column of CHECKSUM TABLE's single row.
    for (const auto& t : tabellen) r[t] = con.Abfrage("CHECKSUM TABLE `" + t + "`").Text(0, "Checksum");
    return r;
}

std::optional<FtpTestDaten> TestFtp() {
    if (Umgebung("KOLMA_TEST_FTP_HOST").empty()) return std::nullopt;
    FtpTestDaten d;
    d.host = Umgebung("KOLMA_TEST_FTP_HOST");
    d.port = static_cast<unsigned>(std::atoi(Umgebung("KOLMA_TEST_FTP_PORT").c_str()));
    d.benutzer = Umgebung("KOLMA_TEST_FTP_USER");
    d.passwort = Umgebung("KOLMA_TEST_FTP_PASSWORD");
    d.wurzel = Umgebung("KOLMA_TEST_FTP_ROOT");
    return d;
}

bool SetzeDeutschesLocale(const fs::path& ordner) {
#ifdef _WIN32
    (void)ordner;
    return std::setlocale(LC_ALL, "German_Germany.1252") != nullptr;
#else
    // The system locale is tried first; only when it is missing is it built into `ordner` and
    // found through LOCPATH.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return true;
    if (std::system(
            ("localedef -i de_DE -f UTF-8 '" + (ordner / "de_DE.UTF-8").string() + "' >/dev/null 2>&1")
                .c_str()) != 0)
        return false;
    // built into a private folder when the system does not have it
    ::setenv("LOCPATH", ordner.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#endif
}

void SetzeUmgebung(const char* name, const std::string& wert) {
#ifdef _WIN32
    ::_putenv_s(name, wert.c_str());
#else
    ::setenv(name, wert.c_str(), 1);
#endif
}

void LoescheUmgebung(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

// Removing LOCPATH makes later setlocale calls use the system's locales again.
void SetzeLocaleZurueck() {
    std::setlocale(LC_ALL, "C");
#ifndef _WIN32
    ::unsetenv("LOCPATH");
#endif
}

}  // namespace kolma::test
