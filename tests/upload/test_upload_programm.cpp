// The real KOLMASHOP without a person on a generated KOLMA folder: mode A
// uploads the transfer file; a file of a wrong column count changes nothing.

#include <gtest/gtest.h>

#include "tests/support/Prozess.h"
#include "tests/upload/UploadTesthilfe.h"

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
        std::string text;
        for (const auto& a : artikel) text += Transferzeile(spalten, a);
        SchreibeAtomar(kolma.Kolma() / "WEBEXP" / name, text);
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

}  // namespace
}  // namespace kolma
