// Loading and saving what the setup dialog edits: the dialog's defaults, a
// file that survives a load and a save unchanged, the customer-group prices
// and the schedule.

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "setup/SetupDatenbank.h"
#include "setup/SetupWerte.h"
#include "tests/setup/SetupTesthilfe.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::TempOrdner;
using Paare = std::vector<std::pair<std::string, std::string>>;

// Loads a file that has no keys, so every field takes its default; the second half saves those
// defaults and checks that each key reaches the file.
TEST(SetupWerte, DateiOhneSchluesselGibtDieVorgabenDesSetups) {
    TempOrdner t;
    const IniDatei ini(t.Pfad() / "leer.INI");
    const SetupWerte w = LadeSetupWerte(ini);
    EXPECT_EQ(w.port, "3306");
    EXPECT_EQ(w.ftpPort, "21");
    EXPECT_EQ(w.startpfad, "/");
    EXPECT_EQ(w.bildpfad, "/images/");
    EXPECT_EQ(w.proxyPort, "");
    EXPECT_EQ(w.inaktiveArtikel, "3");
    EXPECT_EQ(w.leereWGLoeschen, 1);
    EXPECT_EQ(w.kennung, "Webshop");
    // Status is a list of entries; the first maps status 1 to status 2, and saving writes it as
    // "Status von" and "Status nach".
    EXPECT_EQ(w.status[0].von, 1);
    EXPECT_EQ(w.status[0].nach, 2);
    EXPECT_EQ(w.leereWG, "Sonstiges");
    EXPECT_TRUE(w.checker);
    EXPECT_EQ(w.kurzbeschreibung, "0");
    EXPECT_EQ(w.standardpreisstufe, "1");
    EXPECT_TRUE(w.shoppreise);
    // The shipping tax is a floating value, so it is compared with EXPECT_DOUBLE_EQ; saved, it
    // appears as "19" with no decimal part.
    EXPECT_DOUBLE_EQ(w.versandkostenSteuer, 19);
    EXPECT_TRUE(w.htmlLangtexte);
    EXPECT_TRUE(w.langtexteAktualisieren);
    EXPECT_EQ(w.webshopUrl, "http://");
    EXPECT_FALSE(w.sicherungArtikel);
    EXPECT_EQ(w.letzterUpload, "30.12.1899 00:00:00");

    // saved, the file holds every key with the dialog's default
    SpeichereSetupWerte(ini, w);
    // Each tuple is section, key and expected text; "Wiederverbinden" holds "0,5" with a comma as
    // decimal separator, and "Server" must be present even though its value is empty.
    const std::vector<std::tuple<std::string, std::string, std::string>> erwartet = {
        {"Verbindung", "Port", "3306"},
        {"Verbindung", "Webshop", "1"},
        {"Verbindung", "Server", ""},
        {"Verbindung", "Wiederverbinden", "0,5"},
        {"FTP", "Port", "21"},
        {"FTP", "Startpfad", "/"},
        {"FTP", "Bildpfad", "/images/"},
        {"Proxy", "Port", ""},
        {"Proxy", "Proxytyp", "0"},
        {"Setup", "Inaktive Artikel", "3"},
        {"Setup", "Leere WG löschen", "1"},
        {"Setup", "Kennung", "Webshop"},
        {"Setup", "Status von", "1"},
        {"Setup", "Status nach", "2"},
        {"Setup", "Status 3 nach", "2"},
        {"Setup", "Steuer2", "2"},
        {"Setup", "Standardpreisstufe", "1"},
        {"Setup", "Shoppreise importieren", "1"},
        {"Setup", "Kundenpreise", "0"},
        {"Setup", "Versandkosten Steuer", "19"},
        {"Setup", "Nur Änderungen", "1"},
        {"SQL", "Vor Export", ""},
        {"Sicherung", "Artikel", "0"},
        {"Autoupload", "Zeiten", "0"},
        {"Autoupload", "Letzter Upload", "30.12.1899 00:00:00"},
    };
    // Presence is asserted before the value, because for keys whose expected text is empty, such
    // as Server or the proxy port, only this check tells a written empty key from an absent one.
    for (const auto& [sektion, schluessel, wert] : erwartet) {
        ASSERT_TRUE(ini.HatSchluessel(sektion, schluessel)) << sektion << "/" << schluessel;
        EXPECT_EQ(ini.LeseText(sektion, schluessel), wert) << sektion << "/" << schluessel;
    }
    // A save of defaults adds no keys outside the dialog's own set: "Startverzeichnis" and
    // "Finalpreis inkl Steuer" stay absent.
    EXPECT_FALSE(ini.HatSchluessel("FTP", "Startverzeichnis"));
    EXPECT_FALSE(ini.HatSchluessel("Setup", "Finalpreis inkl Steuer"));
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(ini.Pfad()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// "Nur Änderungen": on for a new shop, off for an existing file without the key.
TEST(SetupWerte, NurAenderungenNurFuerEinenNeuenShop) {
    // Three starting points: no file, an empty file, and a file with one key; only the last counts
    // as an existing shop.
    TempOrdner t;
    EXPECT_TRUE(LadeSetupWerte(IniDatei(t.Pfad() / "neu.INI")).nurAenderungen);
    // The empty file exists but holds no keys, and it must still load as a new shop.
    SchreibeAtomar(t.Pfad() / "leer.INI", "");  // as the shop list makes "Standard Webshop"
    EXPECT_TRUE(LadeSetupWerte(IniDatei(t.Pfad() / "leer.INI")).nurAenderungen);
    const IniDatei alt(t.Pfad() / "alt.INI");
    // One unrelated key is enough to make the file an existing one, so the absent "Nur Änderungen"
    // then loads as false.
    alt.SchreibeText("Verbindung", "Server", "shop.example.com");
    EXPECT_FALSE(LadeSetupWerte(alt).nurAenderungen);
    // A key written explicitly wins over the new-or-existing rule.
    alt.SchreibeBool("Setup", "Nur Änderungen", true);
    EXPECT_TRUE(LadeSetupWerte(alt).nurAenderungen);
}

// The keys of TLS, FTPS/SFTP and the tunnel came later: a file of an earlier
// version keeps meaning what it meant, and stays as it is, after a load and a
// save; a new shop gets TLS when its server offers it.
TEST(SetupWerte, SchutzschluesselNurWoSieStehenOderEtwasBedeuten) {
    TempOrdner t;
    // Names in "Section/Key" form; the lambda below splits them at the first slash.
    const std::vector<std::string> neueSchluessel = {"Verbindung/Verschlüsselung",
                                                     "Verbindung/Zertifikat",
                                                     "Verbindung/Fingerabdruck",
                                                     "FTP/Protokoll",
                                                     "FTP/Zertifikat",
                                                     "FTP/Fingerabdruck"};
    // Splits a "Section/Key" name at its first slash and asks the file whether that key is
    // present.
    const auto hat = [](const IniDatei& ini, const std::string& name) {
        const auto strich = name.find('/');
        return ini.HatSchluessel(name.substr(0, strich), name.substr(strich + 1));
    };

    // An older file with a single Server key: after a load and a save, none of the security keys
    // and no SSH section may appear.
    const IniDatei alt(t.Pfad() / "alt.INI");
    alt.SchreibeText("Verbindung", "Server", "shop.example");
    SpeichereSetupWerte(alt, LadeSetupWerte(alt));
    for (const auto& name : neueSchluessel) EXPECT_FALSE(hat(alt, name)) << name;
    EXPECT_TRUE(alt.LeseSektion("SSH").empty());

    // A new file loads TLS mode "1" and the save writes it; "FTP/Protokoll" stays absent, which
    // means plain FTP.
    const IniDatei neu(t.Pfad() / "neu.INI");
    const SetupWerte w = LadeSetupWerte(neu);
    EXPECT_EQ(w.verschluesselung, "1");
    SpeichereSetupWerte(neu, w);
    EXPECT_EQ(neu.LeseText("Verbindung", "Verschlüsselung"), "1");
    EXPECT_FALSE(hat(neu, "FTP/Protokoll"));  // FTP, as without the key
    EXPECT_TRUE(neu.LeseSektion("SSH").empty());
}

// Every security and tunnel field is set to a non-default value and must be written exactly as
// given, including backslashes and a password containing ';' and '#', characters INI files often
// treat as comment starts.
TEST(SetupWerte, SchutzschluesselWerdenWieEingegebenGeschrieben) {
    TempOrdner t;
    const IniDatei ini(t.Pfad() / "alt.INI");
    ini.SchreibeText("Verbindung", "Server", "shop.example");
    SetupWerte w = LadeSetupWerte(ini);
    w.verschluesselung = "2";
    w.dbZertifikat = "C:\\Zertifikate\\ca.pem";
    w.dbFingerabdruck = "AB:CD:EF";
    w.ftpProtokoll = "SFTP";
    w.ftpZertifikat = "/etc/ca.pem";
    w.ftpFingerabdruck = "SHA256:abc";
    w.sshAktiv = true;
    w.sshServer = "ssh.example";
    w.sshPort = "2222";
    w.sshUser = "tunnel";
    w.sshPasswort = "geheim;#";
    w.sshSchluessel = "/home/k/.ssh/id_ed25519";
    w.sshFingerabdruck = "SHA256:def";
    SpeichereSetupWerte(ini, w);
    const std::vector<std::tuple<std::string, std::string, std::string>> erwartet = {
        {"Verbindung", "Verschlüsselung", "2"},
        {"Verbindung", "Zertifikat", "C:\\Zertifikate\\ca.pem"},
        {"Verbindung", "Fingerabdruck", "AB:CD:EF"},
        {"FTP", "Protokoll", "SFTP"},
        {"FTP", "Zertifikat", "/etc/ca.pem"},
        {"FTP", "Fingerabdruck", "SHA256:abc"},
        {"SSH", "Aktiv", "1"},
        {"SSH", "Server", "ssh.example"},
        {"SSH", "Port", "2222"},
        {"SSH", "User", "tunnel"},
        {"SSH", "Passwort", "geheim;#"},
        {"SSH", "Schlüssel", "/home/k/.ssh/id_ed25519"},
        {"SSH", "Fingerabdruck", "SHA256:def"},
    };
    // The default "fehlt" tells a missing key from an empty value.
    for (const auto& [sektion, schluessel, wert] : erwartet)
        EXPECT_EQ(ini.LeseText(sektion, schluessel, "fehlt"), wert) << sektion << "/" << schluessel;

    // read back as written; switched off again, the keys now in the file are kept, not removed
    const SetupWerte gelesen = LadeSetupWerte(ini);
    // Reading the password back with ";#" intact shows those characters survive a save and a load.
    EXPECT_EQ(gelesen.sshPasswort, "geheim;#");
    EXPECT_EQ(gelesen.sshFingerabdruck, "SHA256:def");
    // Switching off rewrites the values ("0" or empty) instead of deleting keys; the empty
    // fingerprint reads as "" despite the default "fehlt", so its key is still present.
    w.sshAktiv = false;
    w.verschluesselung = "0";
    w.dbFingerabdruck.clear();
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("SSH", "Aktiv", "fehlt"), "0");
    EXPECT_EQ(ini.LeseText("Verbindung", "Verschlüsselung", "fehlt"), "0");
    EXPECT_EQ(ini.LeseText("Verbindung", "Fingerabdruck", "fehlt"), "");
}

// The database test connects with what is typed: TLS mode as a run reads it, the tunnel only while it is on.
TEST(SetupWerte, VerbindungsdatenTragenTlsUndTunnel) {
    // Maps the text mode to the enum: "0" is Aus, "1" Bevorzugt, "2" Pflicht; another number such
    // as "7" counts as Pflicht, and a non-number such as "x" as Aus.
    struct Fall {
        std::string modus;
        DbVerschluesselung erwartet;
    };
    for (const Fall& fall : {Fall{"0", DbVerschluesselung::Aus}, Fall{"1", DbVerschluesselung::Bevorzugt},
                             Fall{"2", DbVerschluesselung::Pflicht}, Fall{"7", DbVerschluesselung::Pflicht},
                             Fall{"x", DbVerschluesselung::Aus}}) {
        SetupWerte w;
        w.verschluesselung = fall.modus;
        EXPECT_EQ(SetupVerbindungsdaten(w).verschluesselung, fall.erwartet) << fall.modus;
    }
    SetupWerte w;
    w.server = "127.0.0.1";
    w.dbZertifikat = "/etc/ca.pem";
    // Spaces around the fingerprint and the SSH server are trimmed: " AB:CD " arrives as "AB:CD".
    w.dbFingerabdruck = " AB:CD ";
    w.sshServer = " ssh.example ";
    w.sshPort = "2222";
    w.sshUser = "tunnel";
    w.sshPasswort = "pw";
    w.sshSchluessel = "/k/id";
    w.sshFingerabdruck = "SHA256:x";
    Verbindungsdaten d = SetupVerbindungsdaten(w);
    EXPECT_EQ(d.tls.zertifikat, "/etc/ca.pem");
    EXPECT_EQ(d.tls.fingerabdruck, "AB:CD");
    // While sshAktiv is false the tunnel fields are not carried over: the server comes out empty
    // although sshServer is set.
    EXPECT_FALSE(d.ssh.aktiv);
    EXPECT_EQ(d.ssh.server, "");

    w.sshAktiv = true;
    d = SetupVerbindungsdaten(w);
    EXPECT_TRUE(d.ssh.aktiv);
    EXPECT_EQ(d.ssh.server, "ssh.example");
    EXPECT_EQ(d.ssh.port, 2222u);
    EXPECT_EQ(d.ssh.benutzer, "tunnel");
    EXPECT_EQ(d.ssh.passwort, "pw");
    EXPECT_EQ(d.ssh.schluessel, "/k/id");
    EXPECT_EQ(d.ssh.fingerabdruck, "SHA256:x");
    // With the tunnel on, d.server keeps the database host and the SSH server goes into d.ssh.
    EXPECT_EQ(d.server, "127.0.0.1");  // the database as seen from the SSH server

    // a port field that holds no port stops the test and saving, but only while the tunnel is on
    w.sshPort = "99999";
    // 99999 lies above 65535: with the tunnel on, building the connection data throws and
    // PortFehler names "SSH-Port"; with it off, neither complains and PortFehler returns an empty
    // optional.
    EXPECT_THROW(SetupVerbindungsdaten(w), std::runtime_error);
    EXPECT_NE(PortFehler(w).value_or("").find("SSH-Port"), std::string::npos);
    w.sshAktiv = false;
    EXPECT_NO_THROW(SetupVerbindungsdaten(w));
    EXPECT_FALSE(PortFehler(w));
}

// "Verschlüsselung": a new shop is saved with 1 (TLS when the server offers
// it); an existing file keeps what it has, an absent key stays absent (0).
TEST(SetupWerte, VerschluesselungNurFuerEinenNeuenShop) {
    // Each case holds a file name, the content to write before loading, and the expected mode;
    // nullopt means the key must stay absent.
    TempOrdner t;
    const struct {
        const char* name;
        const char* inhalt;  // nullptr: no file yet
        std::optional<long long> erwartet;
    } faelle[] = {
        {"neu", nullptr, 1},
        {"leer", "", 1},  // as the shop list makes "Standard Webshop"
        {"alt", "[Verbindung]\r\nServer=shop.example.com\r\n", std::nullopt},
        {"aus", "[Verbindung]\r\nVerschl\xFCsselung=0\r\n", 0},
        {"Pflicht", "[Verbindung]\r\nVerschl\xFCsselung=2\r\n", 2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const fs::path pfad = t.Pfad() / (std::string(f.name) + ".INI");
        // For the nullptr case nothing is written, so the path does not exist when it is loaded.
        if (f.inhalt) SchreibeAtomar(pfad, f.inhalt);
        const IniDatei ini(pfad);
        SpeichereSetupWerte(ini, LadeSetupWerte(ini));
        namespace V = Schluessel::Verbindung;
        // An absent key reads as 0 through Lese, which is why the check after the second save uses
        // value_or(0).
        if (f.erwartet) {
            EXPECT_EQ(ini.Lese(V::kVerschluesselung), *f.erwartet);
        } else {
            EXPECT_FALSE(ini.HatSchluessel(V::kSektion, V::kVerschluesselung.name));
        }
        // saving again changes nothing
        SpeichereSetupWerte(ini, LadeSetupWerte(ini));
        // After the first save "neu" and "leer" hold the key 1 and are now existing files, so a
        // second round keeps 1; "alt" stays without the key and reads 0.
        EXPECT_EQ(ini.Lese(V::kVerschluesselung), f.erwartet.value_or(0));
    }
}

// A file with every key filled must hold the same keys and values after a load and a save, and its
// owner-only permissions must remain.
TEST(SetupWerte, JederSchluesselUeberstehtLadenUndSpeichernUnveraendert) {
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Voll.INI";
    test::SchreibeVolleDatei(pfad);
    // The permissions are set here, so the check after the save shows that saving keeps them,
    // independent of how the file was first written.
    fs::permissions(pfad, fs::perms::owner_read | fs::perms::owner_write);
    const auto vorher = test::AlleWerte(pfad);

    SpeichereSetupWerte(IniDatei(pfad), LadeSetupWerte(IniDatei(pfad)));

    EXPECT_EQ(test::AlleWerte(pfad), vorher);
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(pfad).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Values outside the dialog's choices, such as price level 7, 9 inactive articles, "x" and proxy
// type 12, pass through a load and a save unchanged; only "Leere WG löschen" is normalised, 5
// loading as 0 and saving as "0".
TEST(SetupWerte, WerteOhnePassendenEintragBleibenUnveraendert) {
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Seltsam.INI";
    SchreibeAtomar(pfad,
                   "[Setup]\r\nStandardpreisstufe=7\r\nInaktive Artikel=9\r\nKurzbeschreibung=x\r\n"
                   "Leere WG löschen=5\r\n[Proxy]\r\nProxytyp=12\r\n");
    const IniDatei ini(pfad);
    const SetupWerte w = LadeSetupWerte(ini);
    EXPECT_EQ(w.standardpreisstufe, "7");
    EXPECT_EQ(w.leereWGLoeschen, 0);  // any other number is "ignorieren"
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("Setup", "Standardpreisstufe"), "7");
    EXPECT_EQ(ini.LeseText("Setup", "Inaktive Artikel"), "9");
    EXPECT_EQ(ini.LeseText("Setup", "Kurzbeschreibung"), "x");
    EXPECT_EQ(ini.LeseText("Proxy", "Proxytyp"), "12");
    EXPECT_EQ(ini.LeseText("Setup", "Leere WG löschen"), "0");
}

// One row of the parameterised test: the section holds ordered id and value pairs, and a setupKp
// of nullopt means the key must be absent.
struct KundenpreisFall {
    const char* name;
    int webshop;
    std::optional<std::vector<Kundengruppe>> raster;
    Preisart preisart;
    Paare sektion;                       // "Kundenpreise" after the save
    std::optional<std::string> setupKp;  // "Setup"/"Kundenpreise" after the save
    std::string staffel;                 // "Setup"/"Staffelpreise" after the save
};

class Kundenpreise : public ::testing::TestWithParam<KundenpreisFall> {};

// Every case starts from the same file, with customer prices on, group 1 on level 2 and group 3 on
// level 9; the case then sets shop type, grid and price mode and saves.
TEST_P(Kundenpreise, WerdenNachShoptypUndRasterGeschrieben) {
    const auto& f = GetParam();
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Kp.INI";
    SchreibeAtomar(pfad, "[Setup]\r\nKundenpreise=1\r\n[Kundenpreise]\r\n1=2\r\n3=9\r\n");
    const IniDatei ini(pfad);
    SetupWerte w = LadeSetupWerte(ini);
    w.webshop = f.webshop;
    w.kundengruppen = f.raster;
    w.preisart = f.preisart;
    SpeichereSetupWerte(ini, w);
    // The section is compared as an ordered list of pairs, so the order of rows counts as well.
    EXPECT_EQ(ini.LeseSektion("Kundenpreise"), f.sektion);
    if (f.setupKp) {
        EXPECT_EQ(ini.LeseText("Setup", "Kundenpreise", "fehlt"), *f.setupKp);
    } else {
        EXPECT_FALSE(ini.HatSchluessel("Setup", "Kundenpreise"));
    }
    EXPECT_EQ(ini.LeseText("Setup", "Staffelpreise"), f.staffel);
}

// Each group is its id, name and price level as text; a save writes it as id=level, for example
// 1=3.
const std::vector<Kundengruppe> kRaster = {{0, "Admin", "0"}, {1, "Gast", "3"}, {3, "Händler", "9"}};

// Example: xtcRaster replaces the stored 1=2 and 3=9 with 0=0, 1=3 and 3=9 from the grid;
// xtcStaffel writes the same rows but sets Kundenpreise to 0 and Staffelpreise to 1; with no grid
// the stored rows stay, and an empty grid removes the section.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Kundenpreise,
    ::testing::Values(
        // osCommerce: no section, "0", whatever the grid shows
        KundenpreisFall{"osCommerce", 1, kRaster, Preisart::Kundenpreise, {}, "0", "0"},
        KundenpreisFall{"osCommerceOhneRaster", 1, std::nullopt, Preisart::FixePreisstufe, {}, "0", "0"},
        // xt:Commerce with the grid: its rows and the option button
        KundenpreisFall{
            "xtcRaster", 2, kRaster, Preisart::Kundenpreise, {{"0", "0"}, {"1", "3"}, {"3", "9"}}, "1", "0"},
        KundenpreisFall{"xtcStaffel",
                        2,
                        kRaster,
                        Preisart::Staffelpreise,
                        {{"0", "0"}, {"1", "3"}, {"3", "9"}},
                        "0",
                        "1"},
        // database unreachable: the stored assignment exactly as loaded
        KundenpreisFall{"xtcOhneDatenbank",
                        2,
                        std::nullopt,
                        Preisart::FixePreisstufe,
                        {{"1", "2"}, {"3", "9"}},
                        "1",
                        "0"},
        // the shop has no customer groups: the section goes, the key stays
        KundenpreisFall{
            "xtcOhneGruppen", 2, std::vector<Kundengruppe>{}, Preisart::Kundenpreise, {}, "1", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three schedule entries; the second is inactive and its time "12:00" has no seconds, yet it still
// loads with hour 12.
TEST(SetupWerte, ZeitplanWirdNeuGeschriebenOhneAlteEintraege) {
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Zeit.INI";
    SchreibeAtomar(pfad,
                   "[Autoupload]\r\nAktiv=1\r\nZeiten=3\r\n[Auto1]\r\nAktiv=1\r\nZeit=06:00:00\r\n"
                   "[Auto2]\r\nAktiv=0\r\nZeit=12:00\r\n[Auto3]\r\nAktiv=1\r\nZeit=18:00:00\r\n");
    const IniDatei ini(pfad);
    SetupWerte w = LadeSetupWerte(ini);
    ASSERT_EQ(w.zeiten.size(), 3u);
    EXPECT_FALSE(w.zeiten[1].aktiv);
    EXPECT_EQ(w.zeiten[1].zeit.stunde, 12);

    // Keeps only the first entry: the save writes a count of 1 and leaves no keys in the sections
    // of entries 2 and 3.
    w.zeiten.erase(w.zeiten.begin() + 1, w.zeiten.end());
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("Autoupload", "Zeiten"), "1");
    EXPECT_EQ(ini.LeseText("Auto1", "Zeit"), "06:00:00");
    EXPECT_FALSE(ini.HatSchluessel("Auto2", "Zeit"));
    EXPECT_FALSE(ini.HatSchluessel("Auto3", "Aktiv"));

    // An empty list writes a count of 0 and clears the section of entry 1 too.
    w.zeiten.clear();
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("Autoupload", "Zeiten"), "0");
    EXPECT_TRUE(ini.LeseSektion("Auto1").empty());
}

// The last upload is written only when letzterUploadGeaendert is set; otherwise a value a run
// wrote to the file after the load is kept, not overwritten with the older value loaded earlier.
TEST(SetupWerte, LetzterUploadDesLaufsBleibtBeimSpeichern) {
    TempOrdner t;
    const fs::path pfad = t.Pfad() / "Lauf.INI";
    SchreibeAtomar(pfad, "[Autoupload]\r\nLetzter Upload=01.03.2026 06:00:00\r\n");
    const IniDatei ini(pfad);
    SetupWerte w = LadeSetupWerte(ini);
    // an upload ends while the dialog is open
    ini.SchreibeText("Autoupload", "Letzter Upload", "01.03.2026 18:00:00");
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("Autoupload", "Letzter Upload"), "01.03.2026 18:00:00");
    // changed in the dialog: written
    w.letzterUpload = "02.03.2026 07:00:00";
    w.letzterUploadGeaendert = true;
    SpeichereSetupWerte(ini, w);
    EXPECT_EQ(ini.LeseText("Autoupload", "Letzter Upload"), "02.03.2026 07:00:00");
}

}  // namespace
}  // namespace kolma
