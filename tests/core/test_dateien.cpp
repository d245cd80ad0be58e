#include <gtest/gtest.h>

#include <functional>

#include "core/Dateien.h"
#include "core/plattform/Dateisystem.h"
#include "core/plattform/Verschieben.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using kolma::test::TempOrdner;

// Only existing regular files count, also when the path comes as cp1252 text
// (a script path from a settings file) and its name holds an umlaut.
TEST(IstDatei, NurVorhandeneDateienAuchAlsCp1252Text) {
    TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / fs::path(u8"Vorher-Übertragung.sql");
    SchreibeAtomar(datei, "SELECT 1;");
    fs::create_directory(ordner.Pfad() / "Scripte");
    fs::create_symlink(datei, ordner.Pfad() / "Verweis.sql");

    const std::string text = TextAusPfad(ordner.Pfad()) + "/Vorher-Übertragung.sql";
    ASSERT_EQ(text.back(), 'l');
    EXPECT_NE(text.find('\xDC'), std::string::npos);  // "Ü" as the engine holds it

    struct Fall {
        fs::path pfad;
        bool datei;
    };
    const Fall faelle[] = {
        {datei, true},
        {ordner.Pfad() / "Verweis.sql", true},
        {ordner.Pfad() / "Scripte", false},
        {ordner.Pfad() / "fehlt.sql", false},
        {fs::path(), false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(IstDatei(f.pfad), f.datei) << f.pfad;

    EXPECT_TRUE(IstDatei(text));
    EXPECT_FALSE(IstDatei(TextAusPfad(ordner.Pfad()) + "/Scripte"));
    EXPECT_FALSE(IstDatei(std::string()));
}

// A path put together from text with slashes (a setting, a file dialog's
// answer) reads on Windows as Windows writes paths: in messages, logs and the
// settings it is stored in.
TEST(TextAusPfad, MitDenTrennzeichenDesSystems) {
    // "\366" is the cp1252 "ö"
#ifdef _WIN32
    EXPECT_EQ(TextAusPfad(fs::path("C:/KOLMA/OSC") / "Log"), "C:\\KOLMA\\OSC\\Log");
    EXPECT_EQ(TextAusPfad(PfadAus("C:/KOLMA/M\366bel/a.sql")), "C:\\KOLMA\\M\366bel\\a.sql");
#else
    EXPECT_EQ(TextAusPfad(PfadAus("/opt/KOLMA/M\366bel") / "a.sql"), "/opt/KOLMA/M\366bel/a.sql");
#endif
}

// A folder in place of a file (a settings file replaced behind the program's
// back) cannot be read: the readers say so instead of throwing.
TEST(LeseDatei, OrdnerStattDateiIstUnlesbar) {
    TempOrdner ordner;
    fs::create_directories(ordner.Pfad() / "Shop.INI");
    EXPECT_FALSE(LeseDatei(ordner.Pfad() / "Shop.INI"));
    EXPECT_FALSE(LeseZeilen(ordner.Pfad() / "Shop.INI"));
    EXPECT_FALSE(LeseZeilenText(ordner.Pfad() / "Shop.INI"));
    EXPECT_FALSE(LeseDatei(ordner.Pfad() / "fehlt"));
}

// Every kind of line end becomes "\n"; the end of the last line is dropped,
// an empty line before it stays.
TEST(LeseZeilenText, ZeilenendenWerdenZuLf) {
    TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "Text.TXT";
    struct Fall {
        std::string inhalt;
        std::string text;
    };
    const Fall faelle[] = {
        {"", ""},
        {"eins", "eins"},
        {"eins\r\nzwei\r\n", "eins\nzwei"},
        {"eins\rzwei\ndrei", "eins\nzwei\ndrei"},
        {"eins\r\n\r\n", "eins\n"},
    };
    for (const Fall& f : faelle) {
        SchreibeAtomar(datei, f.inhalt);
        EXPECT_EQ(LeseZeilenText(datei), f.text) << f.inhalt;
    }
    EXPECT_FALSE(LeseZeilenText(ordner.Pfad() / "fehlt.TXT"));
}

// A move to a taken name replaces nothing, whatever holds the name (a file, a
// folder, a link that leads nowhere), and leaves the file where it was.
TEST(VerschiebeOhneErsetzen, ErsetztNichts) {
    TempOrdner ordner;
    const fs::path von = ordner.Pfad() / "ae_1.BES";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> belege;
    } faelle[] = {
        {"Datei", [](const fs::path& p) { SchreibeAtomar(p, "alt\r\n"); }},
        {"Ordner", [](const fs::path& p) { fs::create_directory(p); }},
        {"Link ins Leere", [&](const fs::path& p) { fs::create_symlink(ordner.Pfad() / "fehlt", p); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const fs::path nach = ordner.Pfad() / (std::string("Ziel ") + f.name);
        SchreibeAtomar(von, "neu\r\n");
        f.belege(nach);
        EXPECT_EQ(VerschiebeOhneErsetzen(von, nach), std::errc::file_exists);
        EXPECT_EQ(LeseDatei(von), "neu\r\n");
        if (fs::is_regular_file(nach)) {
            EXPECT_EQ(LeseDatei(nach), "alt\r\n");
        }
    }
    const fs::path frei = ordner.Pfad() / "frei.BES";
    EXPECT_FALSE(VerschiebeOhneErsetzen(von, frei));
    EXPECT_FALSE(fs::exists(von));
    EXPECT_EQ(LeseDatei(frei), "neu\r\n");
    EXPECT_TRUE(VerschiebeOhneErsetzen(ordner.Pfad() / "fehlt", ordner.Pfad() / "auch"));
}

// A writer that learns the name only at its end: the file appears under the
// name given last, nothing under the first; a read-only file of that name and
// a name in another folder are refused, and nothing is left behind.
TEST(AtomareDatei, ZielErstAmEndeGesetzt) {
    TempOrdner ordner;
    const fs::path vorlaeufig = ordner.Pfad() / "AE_.txt";
    const fs::path ziel = ordner.Pfad() / "AE_11121530.txt";
    {
        AtomareDatei d(vorlaeufig);
        d.SchreibeZeile("Zeile");
        d.BeginneAufPlatte();
        d.SchreibeZeile("noch eine");
        EXPECT_TRUE(d.Gut());
        d.SetzeZiel(ziel);
        d.Abschliessen();
    }
    EXPECT_EQ(LeseDatei(ziel), "Zeile\r\nnoch eine\r\n");
    EXPECT_FALSE(fs::exists(vorlaeufig));

    fs::create_directory(ordner.Pfad() / "anders");
    SchreibeAtomar(ziel, "alt\r\n");
    fs::permissions(ziel, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        AtomareDatei d(vorlaeufig);
        d.SchreibeZeile("neu");
        EXPECT_THROW(d.SetzeZiel(ordner.Pfad() / "anders" / "AE_11121530.txt"), std::logic_error);
        EXPECT_THROW(d.SetzeZiel(ziel), SchreibschutzFehler);
    }
    EXPECT_EQ(LeseDatei(ziel), "alt\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(ordner.Pfad()), fs::directory_iterator()), 2);
    fs::permissions(ziel, fs::perms::owner_read | fs::perms::owner_write);
}

// A rename replaces a read-only file as readily as any other: the writers ask
// first and leave such a file untouched, without a temporary file beside it.
// Every writer of settings, scripts, backups and transfer files goes through here.
TEST(AtomareDatei, SchreibgeschuetzteDateiBleibtUnveraendert) {
    TempOrdner ordner;
    const fs::path datei = ordner.Pfad() / "Shop.INI";
    const fs::perms nurLesen = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const struct {
        const char* name;
        std::function<void()> schreibe;
    } faelle[] = {
        {"SchreibeAtomar", [&] { SchreibeAtomar(datei, "neu\r\n"); }},
        {"AtomareDatei",
         [&] {
             AtomareDatei d(datei);
             d.SchreibeZeile("neu");
             d.Abschliessen();
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SchreibeAtomar(datei, "alt\r\n");
        fs::permissions(datei, nurLesen);
        ASSERT_TRUE(IstSchreibgeschuetzt(datei));
        try {
            f.schreibe();
            ADD_FAILURE() << "überschrieben";
        } catch (const SchreibschutzFehler& e) {
            EXPECT_NE(std::string(e.what()).find("Shop.INI ist schreibgesch\xFCtzt"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(LeseDatei(datei), "alt\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(ordner.Pfad()), fs::directory_iterator()), 1);
        fs::permissions(datei, nurLesen | fs::perms::owner_write);
        EXPECT_FALSE(IstSchreibgeschuetzt(datei));
        f.schreibe();
        EXPECT_EQ(LeseDatei(datei), "neu\r\n");
        fs::remove(datei);
    }

    // protected while it was being written: the rename does not happen
    SchreibeAtomar(datei, "alt\r\n");
    AtomareDatei d(datei);
    d.Schreibe("neu");
    fs::permissions(datei, nurLesen);
    EXPECT_THROW(d.Abschliessen(), SchreibschutzFehler);
    EXPECT_EQ(LeseDatei(datei), "alt\r\n");

    // neither a missing name nor a folder counts as protected
    EXPECT_FALSE(IstSchreibgeschuetzt(ordner.Pfad() / "fehlt.INI"));
    EXPECT_FALSE(IstSchreibgeschuetzt(ordner.Pfad()));
}
