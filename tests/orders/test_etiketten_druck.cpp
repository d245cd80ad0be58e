// Labels drawn into PDF files (QPrinter, offscreen) and read back with
// pdftotext: the order of the addresses, blank labels, pages, paper.

#include <gtest/gtest.h>

#include <QPageLayout>

#include "core/Einstellungen.h"
#include "orders/AdrDruck.h"
#include "orders/DemoAdrTable.h"
#include "orders/ui/EtikettenDruck.h"
#include "tests/orders/EtikettenTesthilfe.h"
#include "tests/support/GeskriptetePerson.h"
#include "tests/support/TestUmgebung.h"

using namespace kolma;
using namespace kolma::test;
using Texte = std::vector<std::string>;

namespace {

class EtikettenPdf : public ::testing::Test {
  protected:
    void SetUp() override { App(); }

    fs::path Drucke(const EtikettenVorlage& v, const std::vector<AbwAdresse>& zeilen) {
        const fs::path pdf = ordner.Pfad() / ("druck" + std::to_string(++nummer) + ".pdf");
        EXPECT_TRUE(SchreibeEtikettenPdf(QString::fromStdString(pdf.string()), v, zeilen));
        return pdf;
    }

    TempOrdner ordner;
    int nummer = 0;
};

}  // namespace

TEST_F(EtikettenPdf, AdressenInIhrerReihenfolge) {
    const EtikettenVorlage v = StandardVorlage();
    AbwAdrTable t;
    t.Fuege(Anschrift(12, "Zander, Zoe"));
    t.Fuege(Anschrift(3, "Müller, Jürgen", "Köln"));
    t.Fuege(Anschrift(7, "Berg, Anna"));
    t.Fuege(Anschrift(7, "Berg, Anton"));
    const fs::path pdf = Drucke(v, t.Zeilen());
    EXPECT_EQ(PdfSeiten(pdf), 1);
    EXPECT_EQ(EtikettText(pdf, v, 1, 0), (Texte{"Müller, Jürgen", "Weg 3", "10003 Köln", "Deutschland"}));
    EXPECT_EQ(EtikettText(pdf, v, 1, 1).at(0), "Berg, Anna");
    EXPECT_EQ(EtikettText(pdf, v, 1, 2).at(0), "Berg, Anton");
    EXPECT_EQ(EtikettText(pdf, v, 1, 3).at(0), "Zander, Zoe");  // the second row of the sheet
    EXPECT_TRUE(EtikettText(pdf, v, 1, 4).empty());
}

// "Beginnen bei Etikett :" 3 leaves the first two labels of the sheet empty;
// printing again with 1 starts at the first label, the earlier blanks gone.
TEST_F(EtikettenPdf, LeereEtikettenUndErneuterDruck) {
    const EtikettenVorlage v = StandardVorlage();
    TempOrdner programm;
    TransferLog log(programm.Pfad());
    GeskriptetePerson person;
    MyCon db;
    Umgebung umg(programm.Pfad(), log, person, db);
    AbwAdrTable t;
    t.Fuege(Anschrift(1, "Erste, Erna"));
    t.Fuege(Anschrift(2, "Zweiter, Zeno"));
    const AdrDruck druck(umg, t);

    druck.SetzeLeere(3);
    fs::path pdf = Drucke(v, t.Zeilen());
    EXPECT_TRUE(EtikettText(pdf, v, 1, 0).empty());
    EXPECT_TRUE(EtikettText(pdf, v, 1, 1).empty());
    EXPECT_EQ(EtikettText(pdf, v, 1, 2).at(0), "Erste, Erna");
    EXPECT_EQ(EtikettText(pdf, v, 1, 3).at(0), "Zweiter, Zeno");

    druck.SetzeLeere(1);
    pdf = Drucke(v, t.Zeilen());
    EXPECT_EQ(EtikettText(pdf, v, 1, 0).at(0), "Erste, Erna");
    EXPECT_EQ(EtikettText(pdf, v, 1, 1).at(0), "Zweiter, Zeno");
    EXPECT_TRUE(EtikettText(pdf, v, 1, 2).empty());
}

TEST_F(EtikettenPdf, WeitereSeitenNachEinemVollenBogen) {
    EtikettenVorlage v = StandardVorlage();
    v.spalten = 2;
    v.reihen = 2;
    v.breite = 90;
    v.abstandWaagerecht = 95;
    v.hoehe = 60;
    v.abstandSenkrecht = 70;
    std::vector<AbwAdresse> zeilen{AbwAdresse{}};  // one blank label
    for (int i = 1; i <= 4; ++i) zeilen.push_back(Anschrift(i, "Kunde " + std::to_string(i)));
    const fs::path pdf = Drucke(v, zeilen);
    EXPECT_EQ(PdfSeiten(pdf), 2);
    EXPECT_TRUE(EtikettText(pdf, v, 1, 0).empty());
    EXPECT_EQ(EtikettText(pdf, v, 1, 3).at(0), "Kunde 3");
    EXPECT_EQ(EtikettText(pdf, v, 2, 0).at(0), "Kunde 4");
    EXPECT_TRUE(EtikettText(pdf, v, 2, 1).empty());
}

TEST_F(EtikettenPdf, PapierUndAusrichtungDerVorlage) {
    EXPECT_EQ(PdfSeitengroesse(Drucke(StandardVorlage(), {})), "595 x 842 pts (A4)");
    EtikettenVorlage v = StandardVorlage();
    v.papier = kEigenesPapier;
    v.papierBreite = 100;
    v.papierHoehe = 150;
    v.querformat = true;
    v.spalten = 1;
    v.reihen = 1;
    v.randLinks = 5;
    v.randOben = 5;
    const fs::path pdf = Drucke(v, DemoAdrTable().Zeilen());
    EXPECT_EQ(PdfSeitengroesse(pdf), "425 x 283 pts");  // 150 x 100 mm
    EXPECT_EQ(PdfSeiten(pdf), 2);
    EXPECT_EQ(EtikettText(pdf, v, 2, 0).at(0), "Mustermann, Maria");
}

// Font, inner margin and the label's edges: text that does not fit stays on its label.
TEST_F(EtikettenPdf, TextBleibtAufSeinemEtikett) {
    EtikettenVorlage v = StandardVorlage();
    v.schriftgroesse = 14;
    v.fett = true;
    v.hoehe = 16;  // room for two lines of 14 pt
    v.abstandSenkrecht = 40;
    v.innenrand = 2;
    const fs::path pdf = Drucke(v, {Anschrift(1, "Eins"), Anschrift(2, "Zwei")});
    EXPECT_EQ(EtikettText(pdf, v, 1, 0), (Texte{"Eins", "Weg 1"}));
    // The gap below the label stays empty.
    EXPECT_TRUE(PdfText(pdf, 1, v.randLinks, v.randOben + v.hoehe + 1, v.breite, 20).empty());
}
