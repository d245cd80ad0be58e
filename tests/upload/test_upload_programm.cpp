// The real KOLMASHOP without a person on a generated KOLMA folder: mode A
// uploads the transfer file; a file of a wrong column count changes nothing.

#include <gtest/gtest.h>

#include "tests/support/Prozess.h"
#include "tests/upload/UploadTesthilfe.h"
#include "upload/Transferdatei.h"

namespace kolma {
namespace {

using namespace kolma::test;

struct Installation {
    Installation() : db("xtc"), kolma(ordner.Pfad()) {
        const IniDatei ini(kolma.SchreibeShop("Mein Shop", db.Daten(), 2));
        ini.SchreibeInt("Setup", "Steuer1", 1);
        ini.SchreibeInt("Setup", "Steuer2", 2);
        ini.SchreibeInt("Setup", "Inaktive Artikel", 0);
        ini.SchreibeBool("FTP", "Bildtransfer", true);  // without a person: no picture synchronisation
    }
    void SchreibeDatei(const std::string& name, int spalten, const std::vector<Artikelwerte>& artikel) const {
        SchreibeAtomar(kolma.Kolma() / "WEBEXP" / name, Transfertext(spalten, artikel));
    }
    ProzessErgebnis Starte(const std::string& lauf) const {
        return StarteProgramm(kolma.Programm("KOLMASHOP"), {lauf, "A", "Mein Shop"}, OhnePerson());
    }
    std::string Log(const std::string& name) const {
        return LeseDatei(kolma.Osc() / "Log" / name).value_or("<fehlt>");
    }
    std::vector<std::string> Artikel() {
        std::vector<std::string> r;
        for (const auto& z : db.Con().Abfrage("SELECT * FROM products ORDER BY products_id").zeilen) {
            std::string t;
            for (const auto& f : z) t += (f ? *f : "NULL") + "|";
            r.push_back(t);
        }
        return r;
    }

    TestDatenbank db;
    TempOrdner ordner;
    KolmaInstallation kolma;
};

TEST(UploadProgramm, HeadlessModeAUploadsTheTransferFileAndExitsWithoutErrors) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    ASSERT_TRUE(fs::exists(i.kolma.Programm("KOLMASHOP")));
    i.SchreibeDatei("AE_11121530.txt", 33,
                    {Artikelzeile("A-1"), Artikelzeile("A-2", {{Spalte::Mwst, "7"}}), Artikelzeile("A-3")});

    const auto r = i.Starte("AE_11121530");
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    const std::string log = i.Log("ae_11121530.LOG");
    EXPECT_EQ(log.find(":@"), std::string::npos) << log;
    EXPECT_NE(log.find("Artikelexport : Anzahl der Datenspalten : 33"), std::string::npos) << log;
    EXPECT_NE(log.find("SQL-Ausf\xFChrung abgeschlossen"), std::string::npos) << log;
    EXPECT_EQ(
        i.db.Con()
            .Abfrage("SELECT GROUP_CONCAT(products_model, ':', products_tax_class_id, ':', products_status "
                     "ORDER BY products_id) AS a FROM products")
            .Text(0, "a"),
        "A-1:1:1,A-2:2:1,A-3:1:1");
    EXPECT_EQ(i.db.Con().Abfrage("SELECT COUNT(*) AS n FROM products_description").Zahl(0, "n"), 6);
    EXPECT_FALSE(
        IniDatei(ShopPfad(i.kolma.Osc(), "Mein Shop")).LeseText("Autoupload", "Letzter Upload").empty());
    EXPECT_TRUE(fs::exists(i.kolma.Osc() / "KOLMASHOP.SQL"));
    EXPECT_FALSE(fs::is_empty(i.kolma.Osc() / "Sicherungen"));

    // A file of a wrong column count: the message, and the shop stays as it was.
    const auto vorher = i.Artikel();
    std::string zeile = Transferzeile(33, Artikelzeile("A-1", {{Spalte::Bestand, "99"}}));
    zeile.insert(zeile.size() - 2, ";\"x\";\"y\"");
    SchreibeAtomar(i.kolma.Kolma() / "WEBEXP" / "AE_11121531.txt", zeile);
    const auto falsch = i.Starte("AE_11121531");
    EXPECT_NE(falsch.fehlerAusgabe.find("Fehler: Die Anzahl der \xC3\xBC"
                                        "bertragenen Spalten stimmt nicht mit den "
                                        "Vorgaben \xC3\xBC"
                                        "berein."),
              std::string::npos)
        << falsch.fehlerAusgabe;
    EXPECT_EQ(i.Artikel(), vorher);
    EXPECT_NE(i.Log("ae_11121531.LOG").find("Artikelexport : Anzahl der Datenspalten : 35"),
              std::string::npos);
}

// A transfer file that cannot be read, holds no article or is no transfer file
// at all: KOLMASHOP reports the failure (error line, exit code 1) and the shop
// stays as it was, although the inactive articles would be deleted.
TEST(UploadProgramm, AFileThatChangesNothingIsAFailureAndLeavesTheShopAlone) {
    KOLMA_BRAUCHT_DB();
    Installation i;
    i.SchreibeDatei("AE_1.txt", 33, {Artikelzeile("A-1"), Artikelzeile("A-2"), Artikelzeile("A-3")});
    ASSERT_EQ(i.Starte("AE_1").exitCode, 0);
    IniDatei(ShopPfad(i.kolma.Osc(), "Mein Shop")).SchreibeInt("Setup", "Inaktive Artikel", 1);
    const auto vorher = i.Artikel();

    const std::string gut = Transferzeile(33, Artikelzeile("A-1"));
    struct Fall {
        std::string name;
        std::optional<std::string> inhalt;  // none: no file
        std::string logzeile;               // part of an error line
    };
    const std::vector<Fall> faelle = {
        {"fehlt", std::nullopt,
         "kann nicht ge\xF6"
         "ffnet werden"},
        {"leer", "", "Die Exportdatei ist leer"},
        {"nur Leerzeilen", "\r\n\r\n", "Die Exportdatei ist leer"},
        {"Text", "Hallo,\r\ndies ist keine Exportdatei.\r\n", "Spalten; das ist kein Format"},
        {"Binaerdaten", std::string("PK\x03\x04\x14\x00\x08\x00;\xFF\x00\x9C", 14),
         "Spalten; das ist kein Format"},
        {"Nullbytes am Ende", gut + std::string(4096, '\0'),
         "Exportdatei konnte nicht ge\xF6"
         "ffnet werden"},
        {"Zeile zu lang",
         gut +
             Transferzeile(33, Artikelzeile("A-2", {{Spalte::Langtext, std::string(kMaxZeilenlaenge, 'x')}})),
         "Exportdatei konnte nicht ge\xF6"
         "ffnet werden"},
        {"ohne Artikelnummern", Transferzeile(33, Artikelzeile("", {})) + Transferzeile(33, {}),
         "keinen Artikel mit Artikelnummer"},
    };
    int n = 2;
    for (const auto& f : faelle) {
        const std::string lauf = "AE_" + std::to_string(n++);
        if (f.inhalt) SchreibeAtomar(i.kolma.Kolma() / "WEBEXP" / (lauf + ".txt"), *f.inhalt);
        const auto r = i.Starte(lauf);
        EXPECT_EQ(r.exitCode, 1) << f.name << r.fehlerAusgabe;
        EXPECT_EQ(r.fehlerAusgabe.find("Datentransfer abgeschlossen"), std::string::npos) << f.name;
        const std::string log = i.Log(Klein(lauf) + ".LOG");
        const auto fehler = log.find(":@");
        EXPECT_NE(fehler, std::string::npos) << f.name << log;
        EXPECT_NE(log.find(f.logzeile, fehler == std::string::npos ? 0 : fehler), std::string::npos)
            << f.name << log;
        EXPECT_EQ(log.find("Setze alle Artikel auf Status"), std::string::npos) << f.name << log;
        EXPECT_EQ(i.Artikel(), vorher) << f.name;
    }
}

}  // namespace
}  // namespace kolma
