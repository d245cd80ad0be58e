#include "tests/images/FtpTesthilfe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kolma::test {

namespace {
std::atomic<unsigned> gZaehler{0};

bool BeginntMitMarker(const std::string& z) {
    const std::string m = z.substr(0, 2);
    return m == ":)" || m == ":|" || m == ":@";
}
}  // namespace

Hintergrundprozess::Hintergrundprozess(const std::vector<std::string>& argumente) {
    std::vector<std::string> args = argumente;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0].c_str(), &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    pid_ = pid;
}

Hintergrundprozess::~Hintergrundprozess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

unsigned WarteAufPortdatei(const fs::path& datei) {
    for (int i = 0; i < 200; ++i) {
        if (const auto text = LeseDatei(datei); text && !text->empty())
            return static_cast<unsigned>(std::stoul(*text));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("no port in " + datei.string());
}

unsigned FreierPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    ::close(fd);
    return ntohs(a.sin_port);
}

void WarteAufPort(unsigned port) {
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (ok) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("nothing listens on port " + std::to_string(port));
}

FtpOrdner::FtpOrdner() {
    const auto ftp = TestFtp();
    if (!ftp) throw std::runtime_error("KOLMA_TEST_FTP_* not set");
    const std::string name = "kt_ftp_" + std::to_string(::getpid()) + "_" + std::to_string(gZaehler++);
    platte_ = ftp->wurzel / name;
    fs::remove_all(platte_);
    fs::create_directories(platte_);
    ftp_ = "/" + name;
}

FtpOrdner::~FtpOrdner() {
    std::error_code ec;
    fs::remove_all(platte_, ec);
}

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

SkriptServer::SkriptServer(const fs::path& wurzel, const std::vector<std::string>& optionen,
                           const std::string& host)
    : host_(host) {
    const fs::path portdatei = ordner_.Pfad() / "port";
    std::vector<std::string> args = {
        "/usr/bin/python3", std::string(KOLMA_IMAGES_TESTS) + "/ftp_testserver.py",
        "--portdatei",      portdatei.string(),
        "--wurzel",         wurzel.string(),
        "--benutzer",       "bilder",
        "--passwort",       "geheim",
        "--host",           host};
    args.insert(args.end(), optionen.begin(), optionen.end());
    prozess_.emplace(args);
    port_ = WarteAufPortdatei(portdatei);
}

FtpEinstellungen SkriptServer::Einstellungen(bool passiv) const {
    FtpEinstellungen e;
    e.server = host_;
    e.port = port_;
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
    IniDatei(ini).SchreibeInt("Verbindung", "Webshop", shoptyp);
    env.shop = LeseShopprofil(ini);
    log.SetzeLaufname("ae_test");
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
    ini.SchreibeBool("Proxy", "Aktiv", e.proxy.aktiv);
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
    for (std::size_t i = 0; i < groesse; ++i) inhalt[i] = static_cast<char>(saat + (i % 7));
    SchreibeAtomar(pfad, inhalt);
}

}  // namespace kolma::test
