// The inactive-article dialog "ArtikelListe" offscreen, on a shop database,
// with a scripted person: the list, its buttons and the refresh to the remembered row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "app/KOLMASHOP/QtPerson.h"
#include "core/ui/QtText.h"
#include "tests/support/QtTesthilfe.h"
#include "tests/upload/PflegeShop.h"
#include "upload/ArtikelListe.h"
#include "upload/ArtikelListeRueckfrage.h"
#include "upload/Inaktiv.h"
#include "upload/ui/TArtikelListe.h"

using namespace kolma;
using namespace kolma::test;
using Ids = std::vector<long long>;
using Zeilen = std::vector<std::string>;

namespace {

QApplication& App() {
    return TestApp(false);
}

// Articles 1 to 4 inactive with names in languages 1 and 2; 5 inactive with a
// name only in language 2 (not listed for "Sprache1" 1); 6 active.
std::string Bestand(Shoptyp art) {
    std::string sql;
    for (int i = 1; i <= 6; ++i) {
        Artikel a;
        a.id = i;
        a.nummer = std::to_string(10000 + i);
        a.name = "Artikel " + std::to_string(i);
        a.preis = 10.0 + 2.5 * i;
        a.bestand = 3 * i;
        a.status = i == 6 ? 1 : 3;
        if (i == 5) a.sprachen = {2};
        sql += ArtikelSql(art, a);
    }
    return sql;
}

class Dialog : public ::testing::TestWithParam<Shoptyp> {
  protected:
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        App();
        shop = std::make_unique<PflegeShop>(GetParam(), GetParam() == Shoptyp::XtCommerce ? "xt_" : "");
        shop->Lade(Bestand(GetParam()));
        liste = std::make_unique<ArtikelListe>(shop->lauf.umg, 1);
        dlg = std::make_unique<TArtikelListe>(*liste);
        dlg->show();
    }
    PflegeShop& S() { return *shop; }
    Ids Gelistet() const {
        Ids ids;
        for (const auto& a : liste->Zeilen()) ids.push_back(a.id);
        return ids;
    }
    Ids Status(int status) {
        return S().Ids("SELECT products_id FROM " + S().T("products") +
                       " WHERE products_status=" + std::to_string(status));
    }
    Ids Vorhanden() { return S().Ids("SELECT products_id FROM " + S().T("products")); }
    void Markiere(std::initializer_list<int> zeilen) {
        for (const int z : zeilen) dlg->Grid->item(z, 0)->setCheckState(Qt::Checked);
    }
    std::string Zelle(int zeile, int spalte) const { return Cp1252(dlg->Grid->item(zeile, spalte)->text()); }

    std::unique_ptr<PflegeShop> shop;
    std::unique_ptr<ArtikelListe> liste;
    std::unique_ptr<TArtikelListe> dlg;
};

std::string ParamName(const ::testing::TestParamInfo<Shoptyp>& i) {
    return ShopName(i.param);
}

}  // namespace

TEST(ArtikelListe, ZielZeileUndPreis) {
    EXPECT_EQ(ArtikelListe::ZielZeile(2, 5), 2u);
    EXPECT_EQ(ArtikelListe::ZielZeile(4, 2), 1u);
    EXPECT_EQ(ArtikelListe::ZielZeile(0, 0), std::nullopt);
    EXPECT_EQ(ArtikelListe::PreisText(12.5), "12,50");
    EXPECT_EQ(ArtikelListe::PreisText(0), "0,00");
    EXPECT_EQ(ArtikelListe::PreisText(1234.5678), "1234,57");
}

TEST_P(Dialog, ZeigtDieInaktivenArtikelDerSprache) {
    EXPECT_EQ(dlg->windowTitle(), "ArtikelListe");
    EXPECT_EQ(dlg->minimumSize(), QSize(550, 300));
    EXPECT_EQ(Cp1252(dlg->InfoLabel->text()),
              "Die folgenden Artikel wurden inaktiv, d.h Sie sind noch in der Datenbank vorhanden, werden "
              "aber nicht "
              "mehr angezeigt.\n\rDiese Artikel können endgültig gelöscht oder aktiviert werden.");
    Zeilen koepfe;
    for (int c = 0; c < dlg->Grid->columnCount(); ++c)
        koepfe.push_back(Cp1252(dlg->Grid->horizontalHeaderItem(c)->text()));
    EXPECT_EQ(koepfe, (Zeilen{"ID", "ArtikelNr.", "Produkt", "Bestand", "Preis"}));
    EXPECT_EQ(Cp1252(dlg->AktivierenBtn->text()), "Artikel &aktivieren");
    EXPECT_EQ(Cp1252(dlg->AlleAktivierenBtn->text()), "A&lle aktivieren");
    EXPECT_EQ(Cp1252(dlg->LoeschenBtn->text()), "Artikel lösch&en");
    EXPECT_EQ(Cp1252(dlg->AlleLoeschenBtn->text()), "Alle lös&chen");
    EXPECT_EQ(Cp1252(dlg->SchliessenBtn->text()), "&Schliessen");

    ASSERT_EQ(dlg->Grid->rowCount(), 4);
    EXPECT_EQ(Gelistet(), (Ids{1, 2, 3, 4}));
    EXPECT_EQ((Zeilen{Zelle(1, 0), Zelle(1, 1), Zelle(1, 2), Zelle(1, 3), Zelle(1, 4)}),
              (Zeilen{"2", "10002", "Artikel 2", "6", "15,00"}));
    EXPECT_EQ(dlg->Grid->item(1, 3)->textAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_TRUE(dlg->MarkierteZeilen().empty());
    EXPECT_EQ(dlg->AktuelleZeile(), 0u);
    // no editing in the grid
    EXPECT_FALSE(dlg->Grid->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(dlg->Grid->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
}

// Enter in the table closes the list and changes nothing; Tab leaves the
// table; every button has its own accelerator; every column shows.
TEST_P(Dialog, SichereTasten) {
    QApplication::setActiveWindow(dlg.get());
    dlg->Grid->setFocus();
    dlg->Grid->setCurrentCell(1, 2);
    QTest::keyClick(dlg->Grid, Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(Status(1), (Ids{6}));
    EXPECT_FALSE(dlg->Geaendert());

    dlg->show();
    dlg->Grid->setFocus();
    QTest::keyClick(dlg->Grid, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), dlg->Grid);

    ErwarteEigeneTasten(*dlg);
    int spalten = 0;
    for (int c = 0; c < dlg->Grid->columnCount(); ++c) spalten += dlg->Grid->columnWidth(c);
    EXPECT_LE(spalten, dlg->Grid->viewport()->width());
    EXPECT_GE(dlg->Grid->columnWidth(2), dlg->Grid->columnWidth(1));  // the name takes the extra width
}

// Checked rows: activated, the checks cleared, back on the remembered row or the last one.
TEST_P(Dialog, AktivierenMarkierte) {
    Markiere({0, 2});
    dlg->Grid->setCurrentCell(3, 0);
    dlg->AktivierenBtn->click();
    EXPECT_EQ(Status(1), (Ids{1, 3, 6}));
    EXPECT_EQ(Gelistet(), (Ids{2, 4}));
    EXPECT_EQ(dlg->Grid->rowCount(), 2);
    EXPECT_TRUE(dlg->MarkierteZeilen().empty());
    EXPECT_EQ(dlg->AktuelleZeile(), 1u);  // row 3 is gone: the last row
    EXPECT_TRUE(dlg->Geaendert());
    EXPECT_TRUE(S().NeueZeilen().empty());  // activations write no log line
}

TEST_P(Dialog, AktivierenOhneMarkierungNimmtDieAktuelleZeile) {
    dlg->Grid->setCurrentCell(1, 2);
    dlg->AktivierenBtn->click();
    EXPECT_EQ(Status(1), (Ids{2, 6}));
    EXPECT_EQ(Gelistet(), (Ids{1, 3, 4}));
    EXPECT_EQ(dlg->AktuelleZeile(), 1u);
    EXPECT_EQ(Zelle(1, 0), "3");
}

// The checked rows go from the last checked to the first.
TEST_P(Dialog, LoeschenMarkierte) {
    Markiere({0, 2});
    dlg->LoeschenBtn->click();
    EXPECT_EQ(S().NeueZeilen(), Zeilen{InfoZeile("Lösche Artikel : 3,1")});
    EXPECT_EQ(Vorhanden(), (Ids{2, 4, 5, 6}));
    EXPECT_EQ(S().Ids("SELECT DISTINCT products_id FROM " + S().T("products_description")),
              (Ids{2, 4, 5, 6}));
    EXPECT_EQ(Gelistet(), (Ids{2, 4}));
    EXPECT_EQ(dlg->AktuelleZeile(), 0u);
}

TEST_P(Dialog, LoeschenOhneMarkierungNimmtDieAktuelleZeile) {
    dlg->Grid->setCurrentCell(2, 0);
    dlg->LoeschenBtn->click();
    EXPECT_EQ(S().NeueZeilen(), Zeilen{InfoZeile("Lösche Artikel : 3")});
    EXPECT_EQ(Vorhanden(), (Ids{1, 2, 4, 5, 6}));
    EXPECT_EQ(dlg->AktuelleZeile(), 2u);
    EXPECT_EQ(Zelle(2, 0), "4");
}

// "Alle aktivieren" takes every inactive article, also those the list does not show.
TEST_P(Dialog, AlleAktivieren) {
    dlg->Grid->setCurrentCell(2, 0);
    dlg->AlleAktivierenBtn->click();
    EXPECT_EQ(Status(3), Ids{});
    EXPECT_EQ(dlg->Grid->rowCount(), 0);
    EXPECT_EQ(dlg->AktuelleZeile(), std::nullopt);
}

// "Alle löschen" takes the listed rows, from the first to the last.
TEST_P(Dialog, AlleLoeschen) {
    Markiere({1});
    dlg->AlleLoeschenBtn->click();
    EXPECT_EQ(S().NeueZeilen(), Zeilen{InfoZeile("Lösche Artikel : 1, 2, 3, 4")});
    EXPECT_EQ(Vorhanden(), (Ids{5, 6}));
    EXPECT_EQ(dlg->Grid->rowCount(), 0);
}

// Before each statement the connection is made sure of: a closed one is opened again.
TEST_P(Dialog, VerbindetVorJedemStatement) {
    S().lauf.db.Trenne();
    const int vorher = S().lauf.person.arbeitet;
    dlg->Grid->setCurrentCell(0, 0);
    dlg->AktivierenBtn->click();
    EXPECT_TRUE(S().lauf.db.Verbunden());
    EXPECT_EQ(Status(1), (Ids{1, 6}));
    EXPECT_GT(S().lauf.person.arbeitet, vorher);
}

// A failing statement is shown; the dialog stays open with its list.
TEST_P(Dialog, FehlerBleibtImDialog) {
    S().tdb.Con().Ausfuehren("RENAME TABLE " + S().T("products") + " TO weg");
    dlg->AktivierenBtn->click();
    ASSERT_EQ(S().lauf.person.Texte("Fehler").size(), 1u);
    // our sentence first, the server's text after it
    EXPECT_TRUE(
        S().lauf.person.Texte("Fehler")[0].starts_with("Die Artikel konnten nicht geändert werden.\r\n"))
        << S().lauf.person.Texte("Fehler")[0];
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->Grid->rowCount(), 4);
    EXPECT_FALSE(dlg->Geaendert());
}

// The real person shows the dialog modally; closing it ends the step.
TEST_P(Dialog, QtPersonZeigtModal) {
    dlg.reset();
    QtPerson person;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TArtikelListe*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->AlleLoeschenBtn->click();
        d->SchliessenBtn->click();
    });
    EXPECT_TRUE(FrageArtikelListe(person, *liste));
    EXPECT_EQ(Vorhanden(), (Ids{5, 6}));
}

// A person without the dialog (no windows) closes it without action.
TEST_P(Dialog, OhneDialogBleibtAllesStehen) {
    dlg.reset();
    std::FILE* aus = std::tmpfile();
    ASSERT_NE(aus, nullptr);
    HeadlessPerson person(aus);
    EXPECT_FALSE(FrageArtikelListe(person, *liste));
    std::fclose(aus);
    EXPECT_EQ(Vorhanden(), (Ids{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Status(3), (Ids{1, 2, 3, 4, 5}));
}

// The run lost its shop lock while the list was open (another run took it
// over): a button changes nothing, the dialog closes without a message of its
// own, and the step fails with the reason, which the run driver logs.
TEST_P(Dialog, VerloreneSperreSchliesstDenDialogUndDerSchrittScheitert) {
    dlg.reset();
    struct Fall {
        const char* knopf;
        std::function<QPushButton*(TArtikelListe&)> waehle;
    };
    const Fall faelle[] = {
        {"aktivieren", [](TArtikelListe& d) { return d.AktivierenBtn; }},
        {"alle aktivieren", [](TArtikelListe& d) { return d.AlleAktivierenBtn; }},
        {"loeschen", [](TArtikelListe& d) { return d.LoeschenBtn; }},
        {"alle loeschen", [](TArtikelListe& d) { return d.AlleLoeschenBtn; }},
    };
    Umgebung& umg = S().lauf.umg;
    umg.still = false;
    S().lauf.Ini().SchreibeInt("Setup", "Inaktive Artikel", 3);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        bool gehalten = true;
        umg.haeltSperre = [&] { return gehalten; };
        bool offen = true;
        S().lauf.person.artikelListe = [&](ArtikelListe& l) {
            TArtikelListe d(l);
            d.show();
            d.Grid->setCurrentCell(0, 0);
            gehalten = false;
            f.waehle(d)->click();
            offen = d.isVisible();
            return d.Geaendert();
        };
        EXPECT_THROW(BehandleInaktiveArtikelAction(umg), SperreVerloren);
        umg.haeltSperre = nullptr;
        EXPECT_FALSE(offen);
        EXPECT_EQ(Status(3), (Ids{1, 2, 3, 4, 5}));
        EXPECT_EQ(Vorhanden(), (Ids{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(S().lauf.person.Texte("Fehler").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Shops, Dialog, ::testing::Values(Shoptyp::OsCommerce, Shoptyp::XtCommerce),
                         ParamName);
