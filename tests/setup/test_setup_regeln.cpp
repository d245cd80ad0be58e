// The setup dialog's rules without windows: order state conflicts, FTP
// folders, version colours, shop names, default pictures, description files,
// deleting a shop and the system information.

#include <gtest/gtest.h>

#include "core/Einstellungen.h"
#include "core/Text.h"
#include "setup/SetupRegeln.h"
#include "setup/Shopverwaltung.h"
#include "setup/Systeminfo.h"
#include "setup/Wiederherstellung.h"
#include "tests/support/TestUmgebung.h"

namespace kolma {
namespace {

using test::TempOrdner;

struct StatusFall {
    std::array<Statuspaar, 3> paare;
    bool zwei;
    bool drei;
    std::array<bool, 6> rot;  // from 1, to 1, from 2, to 2, from 3, to 3
};

TEST(StatusKonflikte, NachDenRegelnDerDreiPaare) {
    const std::vector<StatusFall> faelle = {
        // 1 to 2 alone: no conflict; the unused pairs hold the same numbers and do not count
        {{{{1, 2}, {1, 2}, {1, 2}}}, false, false, {false, false, false, false, false, false}},
        // 1 to 2, 2 to 3: the to-state of pair 1 and the from-state of pair 2
        {{{{1, 2}, {2, 3}, {1, 2}}}, true, false, {false, true, true, false, false, false}},
        // a pair that moves to its own state
        {{{{4, 4}, {1, 2}, {1, 2}}}, false, false, {true, true, false, false, false, false}},
        // the same from-state in pairs 1 and 3
        {{{{1, 2}, {5, 6}, {1, 7}}}, true, true, {true, false, false, false, true, false}},
        // to-state of pair 2 equal to the from-state of pair 3 while pair 3 is not in use
        {{{{1, 2}, {5, 9}, {9, 7}}}, true, false, {false, false, false, true, false, false}},
        // from-state of pair 2 equal to the to-state of pair 3 only counts while pair 3 is in use
        {{{{1, 2}, {7, 8}, {9, 7}}}, true, false, {false, false, false, false, false, false}},
        {{{{1, 2}, {7, 8}, {9, 7}}}, true, true, {false, false, true, false, false, true}},
        // to-state of pair 1 equal to the to-state of pair 2: no rule names it
        {{{{1, 2}, {3, 2}, {1, 2}}}, true, false, {false, false, false, false, false, false}},
    };
    for (std::size_t i = 0; i < faelle.size(); ++i) {
        const auto& f = faelle[i];
        EXPECT_EQ(StatusKonflikte(f.paare, f.zwei, f.drei), f.rot) << "Fall " << i;
    }
}

TEST(FtpOrdner, StartUndBildverzeichnis) {
    EXPECT_EQ(NormiereStartpfad("shop\\www"), "shop/www/");
    EXPECT_EQ(NormiereStartpfad(""), "/");
    EXPECT_EQ(NormiereStartpfad("/a/"), "/a/");
    EXPECT_EQ(StandardBildpfad("shop/www/", 1), "shop/www/images/kolma");
    EXPECT_EQ(StandardBildpfad("/", 2), "/images/product_images/original_images");
    EXPECT_FALSE(StandardBildpfad("/", 3));
    EXPECT_EQ(OscBildpfad(""), "/images/kolma");
    EXPECT_EQ(OscBildpfad("/shop/"), "/shop/images/kolma");
    EXPECT_EQ(OscBildpfad("/shop"), "/shop/images/kolma");
}

TEST(Versionsfarbe, NachDerHauptversion) {
    EXPECT_EQ(FarbeDerVersion("4.1.22"), Versionsfarbe::Gelb);
    EXPECT_EQ(FarbeDerVersion("3.23"), Versionsfarbe::Rot);
    EXPECT_EQ(FarbeDerVersion("5.0.51"), Versionsfarbe::Normal);
    // MariaDB 10 sorts before "4" as text but is newer than both
    EXPECT_EQ(FarbeDerVersion("10.11.6-MariaDB-0+deb12u1"), Versionsfarbe::Normal);
    EXPECT_EQ(FarbeDerVersion("unbekannt"), Versionsfarbe::Normal);
}

TEST(Shopname, VerboteneNamenWerdenMitGrundAbgelehnt) {
    for (const std::string ok : {"Shop B", "Mein Shop (alt)", "Möbel-Laden", "a.b"}) {
        EXPECT_FALSE(PruefeShopname(ok)) << ok;
    }
    const std::vector<std::pair<std::string, std::string>> falsch = {
        {"", "Bitte geben Sie einen Namen"},
        {"   ", "Bitte geben Sie einen Namen"},
        {" Shop", "Leerzeichen"},
        {"Shop ", "Leerzeichen"},
        {"a/b", "Zeichen /"},
        {"a\\b", "Zeichen /"},
        {"C:Shop", "Zeichen /"},
        {"a*b", "Zeichen /"},
        {"a?b", "Zeichen /"},
        {"a\"b", "Zeichen /"},
        {"a<b", "Zeichen /"},
        {"a>b", "Zeichen /"},
        {"a|b", "Zeichen /"},
        {"a\tb", "Steuerzeichen"},
        {std::string("a\0b", 3), "Steuerzeichen"},
        {"..", "Punkten"},
        {std::string(300, 'x'), "zu lang"},
    };
    for (const auto& [name, grund] : falsch) {
        const auto text = PruefeShopname(name);
        ASSERT_TRUE(text) << name;
        EXPECT_NE(text->find(grund), std::string::npos) << name << ": " << *text;
    }
}

// The longest name the check lets through must give files that can all be
// written: settings, description, lock, a manual backup and their temporary
// names. One character more is refused with both numbers. Umlauts take two
// bytes where names are UTF-8.
TEST(Shopname, LaengsterErlaubterNameGibtSchreibbareDateien) {
    for (const char zeichen : {'x', '\xE4'}) {
        std::size_t laenge = 0;
        while (!PruefeShopname(std::string(laenge + 1, zeichen))) ++laenge;
        ASSERT_GT(laenge, 100u);
        const std::string name(laenge, zeichen);
        SCOPED_TRACE(laenge);

        TempOrdner t;
        const fs::path webshops = t.Pfad() / "Webshops";
        fs::create_directories(webshops);
        const fs::path ini = webshops / PfadAus(name + ".INI");
        EXPECT_NO_THROW(IniDatei(ini).SchreibeText("Verbindung", "Server", "localhost"));
        EXPECT_NO_THROW(SchreibeBeschreibung(ini, "Neuer Webshop"));
        {
            const DateiSperre sperre(ini);  // its lock file exists while the lock is held
            EXPECT_TRUE(fs::exists(DateiSperre::Sperrdatei(ini)));
        }
        EXPECT_NO_THROW(SchreibeAtomar(
            t.Pfad() / PfadAus(ManuelleSicherungsDateiname(name, Zeitpunkt{2026, 12, 13, 23, 59, 0})),
            "-- Sicherung\r\n"));

        const auto zuLang = PruefeShopname(name + zeichen);
        ASSERT_TRUE(zuLang);
        EXPECT_EQ(*zuLang, "Der Name des Webshops ist mit " + std::to_string(laenge + 1) +
                               " Zeichen zu lang. M\xF6glich sind h\xF6"
                               "chstens " +
                               std::to_string(laenge) +
                               " Zeichen, damit die Namen seiner Dateien (Einstellungen, Sicherungen) in das "
                               "Dateisystem passen.");
    }
    // the name that passed before: its settings file fits, its backups do not
    EXPECT_TRUE(PruefeShopname(std::string(240, 'x')));
}

// A file that cannot be made is reported under its own name, not under the
// temporary name it was being written to.
TEST(Shopname, FehlerNenntDieDateiNichtIhrenTemporaerenNamen) {
    TempOrdner t;
    const fs::path ziel = t.Pfad() / PfadAus(std::string(250, 'x') + ".INI");
    try {
        SchreibeAtomar(ziel, "x");
        ADD_FAILURE() << "geschrieben";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find(".tmp"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(250, 'x') + ".INI kann nicht angelegt werden: "), std::string::npos)
            << text;
    }
}

TEST(Standardbild, ImOrdnerKopierenOderUeberschreiben) {
    TempOrdner t;
    const fs::path webbild = t.Pfad() / "WEBBILD";
    fs::create_directories(webbild);
    fs::create_directories(t.Pfad() / "anders");
    SchreibeAtomar(webbild / "Tisch.JPG", "x");

    auto b = PruefeStandardbild(webbild / "Tisch.JPG", webbild);
    EXPECT_EQ(b.wahl, Bildwahl::ImOrdner);
    EXPECT_EQ(b.name, "Tisch.JPG");

    b = PruefeStandardbild(t.Pfad() / "anders" / "Stuhl.jpg", webbild);
    EXPECT_EQ(b.wahl, Bildwahl::Kopieren);
    EXPECT_EQ(b.ziel, webbild / "Stuhl.jpg");

    // a file of that name exists, whatever its case
    b = PruefeStandardbild(t.Pfad() / "anders" / "tisch.jpg", webbild);
    EXPECT_EQ(b.wahl, Bildwahl::Ueberschreiben);
    EXPECT_EQ(b.name, "tisch.jpg");
    EXPECT_EQ(b.ziel, webbild / "Tisch.JPG");
    EXPECT_NE(
        UeberschreibenFrage("tisch.jpg").find("Eine Datei mit dem Namen \"tisch.jpg\" existiert bereits !"),
        std::string::npos);
}

TEST(Beschreibung, ZeilenMitCrLfUndNurFuerDenBesitzer) {
    TempOrdner t;
    const fs::path ini = t.Pfad() / "Shop A.INI";
    EXPECT_EQ(LeseBeschreibung(ini), "");
    SchreibeBeschreibung(ini, "Erste Zeile\nzweite Zeile mit Ä");
    const fs::path txt = t.Pfad() / "Shop A.TXT";
    EXPECT_EQ(*LeseDatei(txt), "Erste Zeile\r\nzweite Zeile mit \xC4\r\n");
#ifndef _WIN32  // Windows: the folder's access list decides
    EXPECT_EQ(fs::status(txt).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
    EXPECT_EQ(LeseBeschreibung(ini), "Erste Zeile\nzweite Zeile mit Ä");
    SchreibeBeschreibung(ini, "");
    EXPECT_EQ(fs::file_size(txt), 0u);
}

TEST(ShopLoeschen, BeideDateienInDenPapierkorb) {
    TempOrdner t;
    const fs::path ini = t.Pfad() / "Shop A.INI";
    SchreibeAtomar(ini, "[Verbindung]\r\n");
    SchreibeBeschreibung(ini, std::string(kNeueBeschreibung));
    std::vector<fs::path> verschoben;
    const auto papierkorb = [&](const fs::path& p) {
        verschoben.push_back(p);
        fs::remove(p);
        return true;
    };
    EXPECT_FALSE(LoescheShopDateien(ini, papierkorb));
    EXPECT_EQ(verschoben, (std::vector<fs::path>{ini, t.Pfad() / "Shop A.TXT"}));
    // files already gone report nothing
    EXPECT_FALSE(LoescheShopDateien(ini, papierkorb));
    EXPECT_EQ(verschoben.size(), 2u);

    SchreibeAtomar(ini, "");
    const auto fehler = LoescheShopDateien(ini, [](const fs::path&) { return false; });
    ASSERT_TRUE(fehler);
    EXPECT_NE(fehler->find("Shop A.INI"), std::string::npos);
}

TEST(Shoptexte, Wortlaut) {
    EXPECT_EQ(LoeschFrage("Shop A"),
              "Sie wollen die Einstellungen für den Webshop\r\nShop A\r\nlöschen. Diese Daten können nicht "
              "wieder hergestellt werden.\r\n\r\nSind Sie sicher ?");
    EXPECT_EQ(
        AnlegenFrage("Shop A"),
        "Eine Einstellungsdatei für Shop\r\nShop A\r\nexistiert noch nicht.\r\nSoll diese Datei angelegt "
        "werden ? ");
    EXPECT_EQ(ShopExistiertText("Shop A"),
              "Ein Webshop mit der Bezeichnung \r\n\"Shop A\"\r\nexistiert bereits. Es wurde kein neuer "
              "Webshop angelegt.");
}

TEST(Systeminfo, ZeilenAusDenSystemdateien) {
    TempOrdner t;
    fs::create_directories(t.Pfad() / "etc");
    fs::create_directories(t.Pfad() / "proc");
    SchreibeAtomar(t.Pfad() / "etc/os-release",
                   "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    SchreibeAtomar(t.Pfad() / "proc/cpuinfo",
                   "processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2199.998\n\n"
                   "processor\t: 1\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 1800.000\n");
    SchreibeAtomar(t.Pfad() / "proc/meminfo",
                   "MemTotal:        8123456 kB\nMemFree:          123456 kB\nMemAvailable:    4000000 kB\n");
    Systemdaten d = LeseSystemdaten("/opt/KOLMA/OSC", t.Pfad());
    d.kernel = "Linux 6.1.0-18-amd64";
    d.kernelBuild = "#1 SMP Debian 6.1.76-1";
    d.bildschirm = Bildschirmdaten{1280, 800, 24, 59.94};
    EXPECT_EQ(SystemInfoText(d),
              "OS      \t\t : Debian GNU/Linux 12 (bookworm)\n"
              "\t\t   Linux 6.1.0-18-amd64 Build #1 SMP Debian 6.1.76-1\n"
              "CPU     \t\t : Intel(R) Xeon(R) CPU @ 2.20GHz\n"
              "\t\t   Freq : 2200\n"
              "Speicher\t : 8123456 (Frei:4000000)\n"
              "Monitor\t\t : 1280x800x24 @60Hz\n"
              "\n"
              "Installpfad\t : " +
                  TextAusPfad(fs::path("/opt/KOLMA/OSC")) + "\n");  // with the system's separators
}

TEST(Systeminfo, FehlendeAngabenSindUnbekannt) {
    TempOrdner t;
    const std::string text = SystemInfoText(LeseSystemdaten("/p", t.Pfad()));
    EXPECT_NE(text.find("CPU     \t\t : unbekannt\n"), std::string::npos);
    EXPECT_NE(text.find("Freq : unbekannt\n"), std::string::npos);
    EXPECT_NE(text.find("Speicher\t : unbekannt (Frei:unbekannt)\n"), std::string::npos);
    EXPECT_NE(text.find("Monitor\t\t : unbekannt\n"), std::string::npos);
}

}  // namespace
}  // namespace kolma
