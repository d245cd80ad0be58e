/*
 * Builds what the FTP tests run on: background programs started from an argument list, paths as
 * those programs see them, free and listening ports, throwaway folders in a server's root, server
 * settings read from KOLMA_TEST_* environment variables, a scripted Python FTP server, and a
 * temporary transfer run with its settings file and log. A SkriptServer starts its script through
 * Hintergrundprozess and then blocks in WarteAufPortdatei until the script writes its port, so its
 * port is only known after construction. On Windows, programs run through a Linux starter script
 * and paths go through wine's mapping; elsewhere programs are spawned directly and paths pass
 * unchanged.
 */
#include "tests/images/FtpTesthilfe.h"

#ifdef _WIN32
#include <windows.h>

#include "core/plattform/WindowsText.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "core/plattform/Prozess.h"
#include "core/plattform/Sockets.h"

namespace kolma::test {

namespace {
// Together with the process id this counter makes each FtpOrdner name unique within and across
// test processes; it is atomic so folders created from several threads still get distinct numbers.
std::atomic<unsigned> gZaehler{0};

// Lines that start with one of these three two-character markers are the ones LogZeilen shortens;
// a line shorter than two characters gives a shorter substring and never matches.
bool BeginntMitMarker(const std::string& z) {
    const std::string m = z.substr(0, 2);
    return m == ":)" || m == ":|" || m == ":@";
}
}  // namespace

#ifdef _WIN32

// Under wine a Windows program can start a Linux program but gets no handle
// that waits for it or ends it. A small Linux starter runs the program and
// ends it when the stop file appears (or after an hour, so nothing outlives
// a crashed test), then writes "<stop file>.ende".
Hintergrundprozess::Hintergrundprozess(const std::vector<std::string>& argumente) {
    // Process id plus this counter gives each object its own stop file, e.g. kt_stop_4711_0 and
    // then kt_stop_4711_1.
    static std::atomic<unsigned> zaehler{0};
    stopdatei_ = fs::temp_directory_path() /
                 ("kt_stop_" + std::to_string(EigeneProzessnummer()) + "_" + std::to_string(zaehler++));
    std::error_code ec;
    // Leftovers of an earlier run with the same name are removed first, so the starter does not
    // find a stop file or end marker at once.
    fs::remove(stopdatei_, ec);
    fs::remove(fs::path(stopdatei_).concat(".ende"), ec);
    // The starter gets the stop file's Unix path and a limit of 3600 seconds, then the program and
    // its arguments; each argument is converted from UTF-8 to wide characters and quoted into one
    // command line.
    std::vector<std::string> aufruf = {"/usr/bin/python3", std::string(KOLMA_IMAGES_TESTS) + "/unixstart.py",
                                       UnixPfad(stopdatei_), "3600"};
    aufruf.insert(aufruf.end(), argumente.begin(), argumente.end());
    std::wstring zeile;
    for (const auto& a : aufruf) {
        zeile += (zeile.empty() ? L"" : L" ") + KommandozeilenArgument(BreitAusCodepage(a, CP_UTF8));
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION pi{};
    // Only the start of the starter is checked here; whether the Linux program itself runs is not
    // seen, which is why SkriptServer waits for its port file.
    if (!CreateProcessW(nullptr, zeile.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &pi))
        throw std::runtime_error("cannot start " + argumente.at(0));
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    // This is the Windows id of the process CreateProcessW started; the destructor ends the
    // program through the stop file, not through this id.
    pid_ = static_cast<int>(pi.dwProcessId);
}

Hintergrundprozess::~Hintergrundprozess() {
    if (stopdatei_.empty()) return;
    SchreibeAtomar(stopdatei_, "");
    const fs::path ende = fs::path(stopdatei_).concat(".ende");
    std::error_code ec;
    // Waits at most 200 × 50 ms, about 10 seconds, for the starter's .ende file; if it never
    // appears, the destructor goes on and removes both files anyway.
    for (int i = 0; i < 200 && !fs::exists(ende, ec); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::remove(stopdatei_, ec);
    fs::remove(ende, ec);
}

std::string UnixPfad(const fs::path& pfad) {
    using Umrechnung = char*(__cdecl*)(const wchar_t*);
    // Looked up once per process in kernel32; when the export is missing, as outside wine, every
    // call throws.
    static const auto umrechnen = reinterpret_cast<Umrechnung>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!umrechnen) throw std::runtime_error("Linux programs in tests need wine");
    char* unix = umrechnen(fs::absolute(pfad).wstring().c_str());
    if (!unix) throw std::runtime_error("no Linux path for " + TextAusPfad(pfad));
    std::string r(unix);
    // The returned string lives on the process heap, so it is copied into r before being freed
    // there.
    HeapFree(GetProcessHeap(), 0, unix);
    return r;
}

#else

Hintergrundprozess::Hintergrundprozess(const std::vector<std::string>& argumente) {
    // argv needs writable char pointers, so the arguments are copied and argv points into the
    // copies' buffers; args must outlive the spawn call, and argv ends with the null entry the
    // spawned program expects.
    std::vector<std::string> args = argumente;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // Stdin and stdout go to /dev/null, so the program reads nothing from the test's own streams
    // and writes no output over them; stderr stays inherited.
    posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the executable, such as
    // /usr/bin/python3; the argument list must not be empty.
    const int rc = posix_spawn(&pid, args[0].c_str(), &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    pid_ = pid;
}

Hintergrundprozess::~Hintergrundprozess() {
    // SIGTERM is followed by a blocking waitpid, which waits until the child has ended and reaps
    // it, so no zombie remains after the test.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::string UnixPfad(const fs::path& pfad) {
    // Native builds share their file system with the Linux programs, so the path is passed on as
    // it is.
    return pfad.string();
}

#endif

unsigned WarteAufPortdatei(const fs::path& datei) {
    // Polls every 50 ms for up to 200 tries, about 10 seconds; a missing or empty file means the
    // script does not listen yet. Text such as "40123\n" gives 40123, because stoul stops at the
    // newline.
    for (int i = 0; i < 200; ++i) {
        if (const auto text = LeseDatei(datei); text && !text->empty())
            return static_cast<unsigned>(std::stoul(*text));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("no port in " + datei.string());
}

namespace {
// Resolves the IPv4 loopback address with the given port and takes the first result; a failed
// lookup throws with the resolver's message.
SocketAdresse Schleife(unsigned port) {
    std::string fehler;
    const auto adressen = LoeseAuf("127.0.0.1", port, fehler);
    if (adressen.empty()) throw std::runtime_error("127.0.0.1: " + fehler);
    return adressen.front();
}
}  // namespace

unsigned FreierPort() {
    // Port 0 lets the system choose a free port when the socket listens; the chosen port is then
    // read back from the socket's local address.
    const SocketAdresse a = Schleife(0);
    const Socket s = NeuerTcpSocket(a);
    SocketAdresse lokal;
    const bool ok = s != kKeinSocket && LauscheAuf(s, a) && LokaleAdresse(s, lokal);
    // The socket is closed before returning, so the port is free again for the program that is
    // given it, though another process may take it in between.
    if (s != kKeinSocket) SchliesseSocket(s);
    if (!ok) throw std::runtime_error("no free port: " + SocketfehlerText(LetzterSocketfehler()));
    return lokal.Port();
}

void WarteAufPort(unsigned port) {
    const SocketAdresse ziel = Schleife(port);
    // Up to 200 connection attempts 50 ms apart; the first accepted connection ends the wait, and
    // each probe socket is closed either way.
    for (int i = 0; i < 200; ++i) {
        const Socket s = NeuerTcpSocket(ziel);
        const bool ok = s != kKeinSocket && VerbindeSocket(s, ziel);
        if (s != kKeinSocket) SchliesseSocket(s);
        if (ok) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("nothing listens on port " + std::to_string(port));
}

namespace {
fs::path TestFtpWurzel() {
    const auto ftp = TestFtp();
    // The default FtpOrdner needs the test FTP server's variables; without them construction
    // throws instead of creating a folder.
    if (!ftp) throw std::runtime_error("KOLMA_TEST_FTP_* not set");
    return ftp->wurzel;
}
}  // namespace

FtpOrdner::FtpOrdner() : FtpOrdner(TestFtpWurzel()) {}

FtpOrdner::FtpOrdner(const fs::path& wurzel, const std::string& entfernt) {
    // The name comes from process id and counter, e.g. kt_ftp_4711_3; any leftover folder of that
    // name is removed and then created fresh.
    const std::string name =
        "kt_ftp_" + std::to_string(EigeneProzessnummer()) + "_" + std::to_string(gZaehler++);
    platte_ = wurzel / name;
    fs::remove_all(platte_);
    fs::create_directories(platte_);
    // With entfernt empty the server path is "/kt_ftp_..."; for SFTP it is the disk path of the
    // root followed by the name.
    ftp_ = entfernt + "/" + name;
    Freigeben();
}

void FtpOrdner::Freigeben() const {
    std::error_code ec;
    // All errors are swallowed: the root gets all rights, folders below get all rights, and files
    // get read and write for owner, group and others but no execute bit; the walk stops at the
    // iterator's first error.
    fs::permissions(platte_, fs::perms::all, ec);
    for (fs::recursive_directory_iterator it(platte_, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::error_code ec2;
        const bool ordner = it->is_directory(ec2);
        const fs::perms rechte = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
        fs::permissions(it->path(), ordner ? fs::perms::all : rechte, ec2);
    }
}

FtpOrdner::~FtpOrdner() {
    std::error_code ec;
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(platte_, ec);
}

bool HatEintrag(const fs::path& ordner, const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        // Listing the folder and comparing strings keeps letter case significant; a folder that
        // cannot be listed yields false.
        if (TextAusPfad(it->path().filename()) == name) return true;
    }
    return false;
}

// Protocol and TLS settings keep FtpEinstellungen's defaults; only the connection data and the
// passive flag come from the variables.
FtpEinstellungen TestFtpEinstellungen(bool passiv) {
    const auto ftp = TestFtp();
    if (!ftp) throw std::runtime_error("KOLMA_TEST_FTP_* not set");
    FtpEinstellungen e;
    e.server = ftp->host;
    e.port = ftp->port;
    e.benutzer = ftp->benutzer;
    e.passwort = ftp->passwort;
    e.passiv = passiv;
    return e;
}

// Unlike TestFtpEinstellungen, this also carries protocol and trust, so FTPS and SFTP servers get
// their CA file or fingerprint.
FtpEinstellungen Bildserver::Einstellungen(bool passiv) const {
    FtpEinstellungen e;
    e.server = host;
    e.port = port;
    e.benutzer = benutzer;
    e.passwort = passwort;
    e.passiv = passiv;
    e.protokoll = protokoll;
    e.tls = tls;
    return e;
}

namespace {
// One line for each transport: its name, protocol, the prefix of its
// variables (KOLMA_TEST_<prefix>_HOST, _PORT, _USER, _PASSWORD, _ROOT, and for
// the trust _CA or _FINGERPRINT).
struct Transport {
    const char* name;
    FtpProtokoll protokoll;
    const char* umgebung;
};
// Bildservernamen returns the names in this order; names are matched exactly, so "FTP" finds no
// entry.
constexpr Transport kTransporte[] = {
    {"ftp", FtpProtokoll::Ftp, "FTP"},
    {"ftps", FtpProtokoll::Ftps, "FTPS"},
    {"sftp", FtpProtokoll::Sftp, "SSH"},
};

// An unset variable and an empty one both read as an empty string.
std::string Variable(const std::string& prefix, const char* name) {
    const char* v = std::getenv(("KOLMA_TEST_" + prefix + "_" + name).c_str());
    return v ? v : "";
}
}  // namespace

std::vector<std::string> Bildservernamen() {
    std::vector<std::string> namen;
    for (const Transport& t : kTransporte) namen.emplace_back(t.name);
    return namen;
}

std::optional<Bildserver> TestBildserver(const std::string& name) {
    for (const Transport& t : kTransporte) {
        if (name != t.name) continue;
        const std::string p = t.umgebung;
        // A transport without a HOST variable counts as not running here; a name outside the table
        // throws after the loop.
        if (Variable(p, "HOST").empty()) return std::nullopt;
        Bildserver s;
        s.name = t.name;
        s.protokoll = t.protokoll;
        s.host = Variable(p, "HOST");
        // atoi gives 0 for a missing or non-numeric PORT, and that 0 is passed on unchecked.
        s.port = static_cast<unsigned>(std::atoi(Variable(p, "PORT").c_str()));
        s.benutzer = Variable(p, "USER");
        s.passwort = Variable(p, "PASSWORD");
        s.wurzel = Variable(p, "ROOT");
        s.tls.zertifikat = Variable(p, "CA");
        // a CA vouches where there is one; the fingerprint pins the rest (SSH host keys)
        if (s.tls.zertifikat.empty()) s.tls.fingerabdruck = Variable(p, "FINGERPRINT");
        // SSH shows the whole file system, not a root of its own
        if (s.protokoll == FtpProtokoll::Sftp) s.entfernteWurzel = s.wurzel.generic_string();
        return s;
    }
    throw std::runtime_error("no transport " + name);
}

SkriptServer::SkriptServer(const fs::path& wurzel, const std::vector<std::string>& optionen,
                           const std::string& host)
    : host_(host) {
    // The port file sits in this server's own temporary folder, so servers started side by side
    // never read each other's port.
    const fs::path portdatei = ordner_.Pfad() / "port";
    std::vector<std::string> args = {
        "/usr/bin/python3", std::string(KOLMA_IMAGES_TESTS) + "/ftp_testserver.py",
        "--portdatei",      UnixPfad(portdatei),
        "--wurzel",         UnixPfad(wurzel),
        "--benutzer",       "bilder",
        "--passwort",       "geheim",
        "--host",           host};
    args.insert(args.end(), optionen.begin(), optionen.end());
    // Once started, WarteAufPortdatei blocks until the script has written its port and throws
    // after about 10 seconds; since prozess_ is declared after ordner_, the script is stopped
    // before its folder is removed.
    prozess_.emplace(args);
    port_ = WarteAufPortdatei(portdatei);
}

FtpEinstellungen SkriptServer::Einstellungen(bool passiv) const {
    FtpEinstellungen e;
    e.server = host_;
    e.port = port_;
    // These must match the --benutzer and --passwort values given to the script in the
    // constructor.
    e.benutzer = "bilder";
    e.passwort = "geheim";
    e.passiv = passiv;
    return e;
}

std::vector<std::string> LogZeilen(const TransferLog& log) {
    std::vector<std::string> zeilen;
    const auto roh = LeseZeilen(log.LogPfad());
    if (!roh) return zeilen;
    for (const auto& z : *roh) {
        // A marker line ":) <time> : Verbunden" becomes ":) Verbunden"; a marker line without " :
        // " keeps its whole text behind the marker, so ":)x" becomes ":) :)x"; other lines pass
        // unchanged, and a missing log gives no lines.
        if (z.size() >= 2 && (BeginntMitMarker(z))) {
            const auto trenner = z.find(" : ");
            zeilen.push_back(z.substr(0, 2) + " " +
                             (trenner == std::string::npos ? z : z.substr(trenner + 3)));
        } else {
            zeilen.push_back(z);
        }
    }
    return zeilen;
}

TestLauf::TestLauf(int shoptyp)
    : log(ordner.Pfad() / "KOLMA" / "OSC"), env(ordner.Pfad() / "KOLMA" / "OSC", log, person, db) {
    env.kolmaOrdner = ordner.Pfad() / "KOLMA";
    fs::create_directories(env.kolmaOrdner / "WEBBILD");
    fs::create_directories(env.programmOrdner / "Webshops");
    const fs::path ini = env.programmOrdner / "Webshops" / "Test.INI";
    // The fresh settings file holds just the shop type when the profile is read from it.
    IniDatei(ini).SchreibeInt("Verbindung", "Webshop", shoptyp);
    env.shop = LeseShopprofil(ini);
    log.SetzeLaufname("ae_test");
    // The progress callback captures this, so the TestLauf must stay at its address while
    // env.fortschritt lives; each call of the callback lets the scripted person act.
    env.fortschritt = std::make_unique<kolma::Fortschritt>(env.programmVersion, std::to_string(shoptyp),
                                                           person.ErzeugeFortschrittAnzeige(),
                                                           [this] { person.Arbeite(); });
    env.fortschritt->ZeigeMitZeilen({Schritt::UploadArtikel, Schritt::UploadArtikelbilder});
}

void TestLauf::SchreibeFtp(const FtpEinstellungen& e) const {
    const IniDatei ini = Ini();
    ini.SchreibeText("FTP", "Server", e.server);
    ini.SchreibeText("FTP", "Port", std::to_string(e.port));
    ini.SchreibeText("FTP", "User", e.benutzer);
    ini.SchreibeText("FTP", "Passwort", e.passwort);
    ini.SchreibeBool("FTP", "Passiv", e.passiv);
    ini.SchreibeText("FTP", "Protokoll", std::string(FtpProtokollText(e.protokoll)));
    ini.SchreibeText("FTP", "Zertifikat", e.tls.zertifikat);
    ini.SchreibeText("FTP", "Fingerabdruck", e.tls.fingerabdruck);
    ini.SchreibeBool("Proxy", "Aktiv", e.proxy.aktiv);
    // Proxy details are written only when the proxy is active; an inactive proxy leaves any
    // earlier Server, Port, User, Passwort and Proxytyp keys in place.
    if (e.proxy.aktiv) {
        ini.SchreibeText("Proxy", "Server", e.proxy.server);
        ini.SchreibeText("Proxy", "Port", std::to_string(e.proxy.port));
        ini.SchreibeText("Proxy", "User", e.proxy.benutzer);
        ini.SchreibeText("Proxy", "Passwort", e.proxy.passwort);
        ini.SchreibeInt("Proxy", "Proxytyp", e.proxy.typ);
    }
}

void SchreibeDatei(const fs::path& pfad, std::size_t groesse, char saat) {
    std::string inhalt(groesse, saat);
    // Byte i is saat + i % 7, so 10 bytes with 'a' give "abcdefgabc"; a size of 0 writes an empty
    // file.
    for (std::size_t i = 0; i < groesse; ++i) inhalt[i] = static_cast<char>(saat + (i % 7));
    SchreibeAtomar(pfad, inhalt);
}

}  // namespace kolma::test
