// The mode letters Q and R in a whole run: the real KOLMASHOP without a person,
// and the run driver with a person who answers.

#include <gtest/gtest.h>

#include "app/KOLMASHOP/Lauf.h"
#include "app/KOLMASHOP/Programm.h"
#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/Prozess.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;

namespace {

long long Anzahl(TestDatenbank& db, const std::string& tabelle) {
    return db.Con().Abfrage("SELECT COUNT(*) AS n FROM " + tabelle).Zahl(0, "n");
}

struct Shop {
    explicit Shop(Shoptyp art) : art(art), db(art == Shoptyp::OsCommerce ? "osc" : "xtc") {
        db.Con().Ausfuehren(BeispielShopSql(art, Umfang{}));
        kolma.SchreibeShop("Mein Shop", db.Daten(), art == Shoptyp::OsCommerce ? 1 : 2);
    }
    std::string Log(const std::string& name) const {
        return LeseDatei(kolma.Osc() / "Log" / name).value_or("<fehlt>");
    }
    Shoptyp art;
    TestDatenbank db;
    TempOrdner ordner;
    KolmaInstallation kolma{ordner.Pfad()};
};

// standard error is UTF-8
const std::string kFrageUtf8 =
    "Frage: Die Artikeldaten und Warengruppen werden \\r\\nunwiederbringlich gel\xC3\xB6"
    "scht.\\r\\n\\r\\nSind Sie sicher ? "
    "-> Nein\n";

}  // namespace

// Without a person Q asks, takes No and leaves the shop as it is; R does not wipe it either.
TEST(ModusQR, OhnePersonBleibtDerShopUnveraendert) {
    KOLMA_BRAUCHT_DB();
    Shop s(Shoptyp::OsCommerce);
    const auto q = StarteProgramm(s.kolma.Programm("KOLMASHOP"), {"AE_1", "QS", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(q.exitCode, 0) << q.fehlerAusgabe;
    EXPECT_NE(q.fehlerAusgabe.find(kFrageUtf8), std::string::npos) << q.fehlerAusgabe;
    EXPECT_EQ(Anzahl(s.db, "products"), 8);
    EXPECT_EQ(Anzahl(s.db, "categories"), 4);
    EXPECT_EQ(s.Log("ae_1.LOG").find("Artikel-L\xF6schung"), std::string::npos);

    const auto r = StarteProgramm(s.kolma.Programm("KOLMASHOP"), {"AE_2", "R", "Mein Shop"}, OhnePerson());
    EXPECT_EQ(r.exitCode, 0) << r.fehlerAusgabe;
    EXPECT_NE(r.fehlerAusgabe.find("Frage: Die Daten in der Datenbank werden "), std::string::npos);
    EXPECT_NE(s.Log("ae_2.LOG").find(":|  "), std::string::npos);
    EXPECT_NE(s.Log("ae_2.LOG").find("Datenbank-Reset ohne Benutzer nicht ausgef\xFChrt"), std::string::npos);
    EXPECT_EQ(Anzahl(s.db, "products"), 8);
    EXPECT_EQ(Anzahl(s.db, "languages"), 2);
}

// A person answers Yes: Q empties the article tables (also in silent mode, where it still asks).
TEST(ModusQR, MitPersonLeertJaDieArtikeltabellen) {
    KOLMA_BRAUCHT_DB();
    for (const Shoptyp art : {Shoptyp::OsCommerce, Shoptyp::XtCommerce}) {
        Shop s(art);
        GeskriptetePerson person;
        person.antworten = {true};
        TDMod dmod(s.kolma.Osc(), person);
        dmod.DataModuleCreate();
        const auto r = FuehreLaufAus(dmod, {"AE_3", "QS", "Mein Shop"}, nullptr);
        EXPECT_EQ(r.art, LaufArt::Transfer);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(person.Texte("Frage").size(), 1u);
        for (const char* t : {"products", "products_description", "products_to_categories", "categories",
                              "categories_description"}) {
            EXPECT_EQ(Anzahl(s.db, t), 0) << t;
        }
        EXPECT_EQ(Anzahl(s.db, "customers"), 4);
        const std::string log = s.Log("ae_3.LOG");
        EXPECT_LT(log.find(" : Beginne Artikel-L\xF6schung...\r\n"),
                  log.find(" : Artikel-L\xF6schung abgeschlossen.\r\n"));
        EXPECT_NE(log.find(" : Artikel-L\xF6schung abgeschlossen.\r\n"), std::string::npos);
        // the connection is the run's: no step closes it
        EXPECT_TRUE(dmod.umg.db.Verbunden());
    }
}
