// The setup dialog against the real local servers: the database and FTP
// tests with their messages, the database list, the pages that read the shop
// database, the maintenance buttons and the label templates' page, with the
// services KOLMASHOP composes.

#include <gtest/gtest.h>

#include <QTableWidget>

#include "app/KOLMASHOP/SetupAction.h"
#include "core/ui/QtText.h"
#include "orders/EtikettenVorlage.h"
#include "orders/ui/TEtikettenSeite.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#include "tests/support/DbTesthilfe.h"

namespace kolma {
namespace {

using test::SetupFenster;
using test::TestDatenbank;

// Each test gets a fresh TestDatenbank of kind "xtc", a transfer log on a fixed clock and the real
// services from StandardSetupDienste. It also gets a shop file "Xtc" whose stored languages, tax
// classes, customer-price mapping and backup tables the tests read back. The connection data is
// written last, into that file, so it refers to this database.
struct DienstTest : ::testing::Test {
    void SetUp() override {
        KOLMA_BRAUCHT_DB();
        db = std::make_unique<TestDatenbank>("xtc");
        // The fixed clock keeps the log's time stamps the same in every run.
        log = std::make_unique<TransferLog>(f.programm, [] { return test::kTestZeit; });
        f.dienste = StandardSetupDienste(f.person, *log, f.programm);
        // The tests below rely on these values: Sprache1=2 picks Deutsch, Steuer1=1 matches
        // Standardsatz, Steuer2=7 matches no class, customer groups 1 and 3 map to 2 and 9, and
        // the product backup covers products and orders.
        SchreibeAtomar(f.Shop("Xtc"),
                       "[Setup]\r\nSprache1=2\r\nSteuer1=1\r\nSteuer2=7\r\nKundenpreise=1\r\n"
                       "[Kundenpreise]\r\n1=2\r\n3=9\r\n[Sicherung]\r\nArtikel=1\r\n"
                       "ArtikelTabellen=products,orders\r\n");
        test::SchreibeVerbindung(f.Ini("Xtc"), db->Daten(), 2);
    }
    // Counts rows through the test's own connection, apart from any connection the dialog opens.
    int Anzahl(const std::string& tabelle) {
        const Ergebnis e = db->Con().Abfrage("SELECT COUNT(*) AS n FROM " + tabelle);
        return static_cast<int>(e.Zahl(0, "n"));
    }
    SetupFenster f;
    std::unique_ptr<TestDatenbank> db;
    std::unique_ptr<TransferLog> log;
};

// The first click uses the stored connection and must succeed. Then a wrong password gives one
// error that starts with the fixed header and a "Meldung : " line, contains the server's "Access
// denied" text and never repeats the typed password.
TEST_F(DienstTest, DatenbanktestErfolgUndFehlschlag) {
    TSetup& s = f.Oeffne();
    s.DbPruefenBtn->click();
    // a shop file without "Verschlüsselung" stays unencrypted, and the message says so
    EXPECT_EQ(f.person.Texte("Information"),
              std::vector<std::string>{"Verbindungstest erfolgreich\r\n\r\nVerbindung: unverschlüsselt"});

    s.PasswortEdit->setText("falsches-Kennwort");
    s.DbPruefenBtn->click();
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    const std::string text = f.person.Texte("Fehler")[0];
    const std::string anfang =
        "Verbindungstest fehlgeschlagen !\r\nBitte überprüfen Sie Ihre Verbindungsdaten.\r\n\r\nMeldung : "
        "\r\n";
    EXPECT_EQ(text.substr(0, anfang.size()), anfang);
    EXPECT_NE(text.find("Access denied"), std::string::npos) << text;
    EXPECT_EQ(text.find("falsches-Kennwort"), std::string::npos);
}

TEST_F(DienstTest, DatenbanklisteDesServers) {
    TSetup& s = f.Oeffne();
    // Opening the popup fills the list from the server. The typed "getippt" must stay the current
    // text, and filling must show no message.
    s.DatenbankCombo->setEditText("getippt");
    s.DatenbankCombo->showPopup();
    s.DatenbankCombo->hidePopup();
    EXPECT_GE(s.DatenbankCombo->findText(QText(db->Name())), 0);
    EXPECT_EQ(s.DatenbankCombo->currentText(), QText("getippt"));
    EXPECT_TRUE(f.person.protokoll.empty());
}

// Pflege shows the server's own version() in the normal colour. With the xtc shop, LeereWGRadio[2]
// is enabled. After OscRadio is chosen with [2] ticked, returning to Pflege disables [2] and moves
// the choice to [0].
TEST_F(DienstTest, PflegeZeigtDieServerversion) {
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kPflege));
    const std::string version = db->Con().Abfrage("SELECT version() AS v").Text(0, "v");
    EXPECT_EQ(s.VersionLabel->text(), QText(version));
    EXPECT_EQ(s.VersionLabel->palette().color(QPalette::Window), s.palette().color(QPalette::Window));
    // xt:Commerce: empty categories may be deactivated
    EXPECT_TRUE(s.LeereWGRadio[2]->isEnabled());
    // osCommerce cannot: the option is ticked "ignorieren" instead
    ASSERT_TRUE(s.WechsleSeite(TSetup::kDb));
    // [2] is ticked before the type changes, so the test proves the change moves a checked choice.
    s.LeereWGRadio[2]->setChecked(true);
    s.OscRadio->setChecked(true);
    ASSERT_TRUE(s.WechsleSeite(TSetup::kPflege));
    EXPECT_FALSE(s.LeereWGRadio[2]->isEnabled());
    EXPECT_TRUE(s.LeereWGRadio[0]->isChecked());
}

// Einstellungen fills two languages and the shop's tax classes. Sprache1=2 gives Deutsch, the
// missing Sprache2 falls back to 1 (English) and Steuer1=1 gives Standardsatz. Steuer2=7 and the
// absent Steuer0 match no class, so those combos stay at -1.
TEST_F(DienstTest, EinstellungenFuellenSprachenUndSteuerklassen) {
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kEinstellungen));
    ASSERT_EQ(s.SpracheCombo[0]->count(), 2);
    EXPECT_EQ(s.SpracheCombo[0]->currentText(), QText("Deutsch"));  // Sprache1=2
    EXPECT_EQ(s.SpracheCombo[1]->currentText(), QText("English"));  // default 1
    EXPECT_EQ(s.SteuerCombo[1]->currentText(), QText("Standardsatz"));
    EXPECT_EQ(s.SteuerCombo[2]->currentIndex(), -1);  // 7 is no tax class of the shop
    EXPECT_EQ(s.SteuerCombo[0]->currentIndex(), -1);  // 0 neither
    EXPECT_TRUE(s.StaffelpreiseRadio->isEnabled());
    EXPECT_TRUE(s.StaffelLoeschenBtn->isEnabled());

    // a pick changes the identifier; the ones not picked are saved as they stand
    s.SpracheCombo[0]->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, Qt's signal for a user's pick. Emitting it by hand
    // makes the dialog take the pick, so Sprache1 becomes "1".
    emit s.SpracheCombo[0]->activated(0);
    s.accept();
    EXPECT_EQ(f.Ini("Xtc").LeseText("Setup", "Sprache1"), "1");
    // An unpicked identifier is saved as it stood: 7 stays, and the absent Steuer0 is written as
    // "0".
    EXPECT_EQ(f.Ini("Xtc").LeseText("Setup", "Steuer2"), "7");
    EXPECT_EQ(f.Ini("Xtc").LeseText("Setup", "Steuer0"), "0");
}

// The grid has four customer groups, and the languages are ordered by sort_order. Group 0 has no
// mapping and shows "Preise ignorieren". Group 1 maps to 2 and shows "Preisgruppe 2". Group 3 maps
// to 9, which is no price group.
TEST_F(DienstTest, KundenpreiseRasterMitGespeicherterZuordnung) {
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.Reiter->isTabVisible(TSetup::kKdPreise));
    ASSERT_TRUE(s.WechsleSeite(TSetup::kKdPreise));
    EXPECT_EQ(s.KdSpracheCombo->itemText(0), QText("Deutsch"));  // by sort_order
    QTableWidget* raster = s.KundenTabelle;
    ASSERT_EQ(raster->rowCount(), 4);
    const auto gruppe = [&](int zeile) { return qobject_cast<QComboBox*>(raster->cellWidget(zeile, 2)); };
    EXPECT_EQ(raster->item(3, 1)->text(), QText("Händler"));
    EXPECT_EQ(gruppe(0)->currentText(), QText("Preise ignorieren"));
    EXPECT_EQ(gruppe(1)->currentText(), QText("Preisgruppe 2"));
    EXPECT_EQ(gruppe(3)->currentText(), QText("9"));  // stored, no entry: kept with a warning mark
    EXPECT_FALSE(gruppe(3)->itemIcon(gruppe(3)->currentIndex()).isNull());

    // Index 5 reads "Preisgruppe 5". A language switch relabels the group names (Händler becomes
    // Merchant) but must keep this pick.
    gruppe(2)->setCurrentIndex(5);
    // another language keeps the picks made
    s.KdSpracheCombo->setCurrentIndex(1);
    emit s.KdSpracheCombo->activated(1);
    EXPECT_EQ(raster->item(3, 1)->text(), QText("Merchant"));
    EXPECT_EQ(gruppe(2)->currentText(), QText("Preisgruppe 5"));
    s.accept();
    // Every row is saved, in row order 0 to 3: the unmapped group 0 as "0", the stored 9
    // unchanged.
    const auto sektion = f.Ini("Xtc").LeseSektion("Kundenpreise");
    EXPECT_EQ(sektion, (std::vector<std::pair<std::string, std::string>>{
                           {"0", "0"}, {"1", "2"}, {"2", "5"}, {"3", "9"}}));
    EXPECT_EQ(f.Ini("Xtc").LeseText("Setup", "Kundenpreise"), "1");
}

// The page lists more than ten tables from the server, and the stored ArtikelTabellen ticks orders
// and products. The order list stays disabled because its backup tick is off, and it saves an
// empty, present key. The saved value follows the list's order, not the order of the clicks.
TEST_F(DienstTest, SicherungTabellenlistenUndIhreSpeicherung) {
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kSicherung));
    QListWidget* liste = s.ArtikelTabellenListe;
    ASSERT_GT(liste->count(), 10);
    std::vector<std::string> angehakt;
    for (int i = 0; i < liste->count(); ++i) {
        if (liste->item(i)->checkState() == Qt::Checked) angehakt.push_back(Cp1252(liste->item(i)->text()));
    }
    std::sort(angehakt.begin(), angehakt.end());
    EXPECT_EQ(angehakt, (std::vector<std::string>{"orders", "products"}));
    EXPECT_TRUE(liste->isEnabled());
    EXPECT_FALSE(s.AuftragTabellenListe->isEnabled());

    liste->findItems("orders", Qt::MatchExactly)[0]->setCheckState(Qt::Unchecked);
    liste->findItems("customers", Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    // a second visit keeps the ticks
    ASSERT_TRUE(s.WechsleSeite(TSetup::kDb));
    // Leaving and returning must not reload the stored ticks over the changes just made.
    ASSERT_TRUE(s.WechsleSeite(TSetup::kSicherung));
    s.accept();
    EXPECT_EQ(f.Ini("Xtc").LeseText("Sicherung", "ArtikelTabellen"), "customers,products");  // list order
    EXPECT_EQ(f.Ini("Xtc").LeseText("Sicherung", "AuftragTabellen", "x"), "");
}

// Each click asks one question. With no answer queued nothing is deleted. With one yes queued
// every product is deleted, the log records completion, and two questions have been asked in all.
TEST_F(DienstTest, ArtikelLoeschenUndResetMitEigenerVerbindung) {
    db->Con().Ausfuehren(test::BeispielShopSql(Shoptyp::XtCommerce, test::Umfang{4, 6, 8, 1}));
    ASSERT_GT(Anzahl("products"), 0);
    const int artikel = Anzahl("products");
    TSetup& s = f.Oeffne();
    // No: nothing is deleted
    s.ArtikelLoeschenBtn->click();
    EXPECT_EQ(Anzahl("products"), artikel);
    f.person.antworten = {true};
    s.ArtikelLoeschenBtn->click();
    EXPECT_EQ(Anzahl("products"), 0);
    EXPECT_EQ(f.person.Texte("Frage").size(), 2u);
    EXPECT_NE(LeseDatei(log->LogPfad()).value_or("").find("Artikel-Löschung abgeschlossen."),
              std::string::npos);

    f.person.protokoll.clear();
    // With port 1 the reset reports one error and asks nothing, so the failing connection ends it
    // before any question.
    s.PortEdit->setText("1");
    s.ResetBtn->click();
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    EXPECT_TRUE(f.person.Texte("Frage").empty());
}

// The first click, with no answer queued, keeps the inserted row, and a yes deletes it. With port
// 1 a queued yes still ends in the exact connection error text.
TEST_F(DienstTest, StaffelpreiseLoeschenNachRueckfrage) {
    db->Con().Ausfuehren(
        "INSERT INTO personal_offers_by_customers_status_2 (products_id, quantity, personal_offer) VALUES "
        "(1, 5, "
        "3)");
    TSetup& s = f.Oeffne();
    s.StaffelLoeschenBtn->click();
    EXPECT_EQ(Anzahl("personal_offers_by_customers_status_2"), 1);
    f.person.antworten = {true};
    s.StaffelLoeschenBtn->click();
    EXPECT_EQ(Anzahl("personal_offers_by_customers_status_2"), 0);
    f.person.antworten = {true};
    s.PortEdit->setText("1");
    s.StaffelLoeschenBtn->click();
    EXPECT_EQ(f.person.Texte("Fehler"),
              std::vector<std::string>{
                  "Verbindungsaufbau fehlgeschlagen!\r\nBitte überprüfen Sie die Zugangsdaten!"});
}

TEST_F(DienstTest, DruckseiteZeigtDieVorlagen) {
    fs::create_directories(f.programm / "Etiketten");
    // The two templates are written as standard templates. "Brief" is saved second yet is the one
    // chosen, so the choice does not follow saving order.
    SpeichereVorlage(f.programm / "Etiketten" / "Paket.fr3", StandardVorlage());
    SpeichereVorlage(f.programm / "Etiketten" / "Brief.fr3", StandardVorlage());
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.WechsleSeite(TSetup::kDruck));
    auto* seite = qobject_cast<TEtikettenSeite*>(s.SeitenWidget(TSetup::kDruck));
    ASSERT_NE(seite, nullptr);
    ASSERT_EQ(seite->VorlagenListe->count(), 2);
    EXPECT_EQ(seite->GewaehlteVorlage(), "Brief");
    EXPECT_GE(seite->Ansicht->Seiten(), 1);
    // The spin is in percent: 50 gives a zoom factor of 0.5.
    seite->ZoomSpin->setValue(50);
    EXPECT_NEAR(seite->Ansicht->Zoom(), 0.5, 1e-9);
}

// The FTP tests need a test FTP server but no database, and use the same real services.
struct FtpDienstTest : ::testing::Test {
    void SetUp() override {
        KOLMA_BRAUCHT_FTP();
        log = std::make_unique<TransferLog>(f.programm, [] { return test::kTestZeit; });
        f.dienste = StandardSetupDienste(f.person, *log, f.programm);
    }
    SetupFenster f;
    std::unique_ptr<TransferLog> log;
};

// The typed settings come from TestFtp, and the test expects an unencrypted success message. A
// wrong password gives one error with the fixed header and a "Meldung :" line followed by the
// server's text, which must not contain the password.
TEST_F(FtpDienstTest, FtpTestErfolgUndFehlschlag) {
    const auto ftp = *test::TestFtp();
    TSetup& s = f.Oeffne();
    s.FtpServerEdit->setText(QText(ftp.host));
    s.FtpPortEdit->setText(QString::number(ftp.port));
    s.FtpUserEdit->setText(QText(ftp.benutzer));
    s.FtpPasswortEdit->setText(QText(ftp.passwort));
    s.FtpPruefenBtn->click();
    EXPECT_EQ(
        f.person.Texte("Information"),
        std::vector<std::string>{"FTP-Verbindungstest erfolgreich!\r\n\r\nVerbindung: unverschlüsselt"});

    s.FtpPasswortEdit->setText("kein-Kennwort");
    s.FtpPruefenBtn->click();
    ASSERT_EQ(f.person.Texte("Fehler").size(), 1u);
    const std::string text = f.person.Texte("Fehler")[0];
    const std::string anfang =
        "FTP-Verbindungstest fehlgeschlagen!\r\nBitte überprüfen Sie Ihre Zugangs- und Proxydaten.\r\n\r\n"
        "Meldung :\r\n";
    EXPECT_EQ(text.substr(0, anfang.size()), anfang);
    EXPECT_GT(text.size(), anfang.size());
    EXPECT_EQ(text.find("kein-Kennwort"), std::string::npos) << text;
}

// The server is trimmed (" ftp.example " becomes "ftp.example") and the port is parsed. Proxy
// fields are ignored while proxy is off, even with a server typed. Proxytyp is taken as a plain
// number, 12 included, and an empty port falls back to 21.
TEST(FtpEinstellungenAusSetup, GetippteWerteMitProxy) {
    SetupWerte w;
    w.ftpServer = " ftp.example ";
    w.ftpPort = "2121";
    w.ftpUser = "u";
    w.ftpPasswort = "p";
    w.proxy = false;
    w.proxyServer = "proxy";
    EXPECT_EQ(FtpEinstellungenAus(w).proxy.server, "");
    w.proxy = true;
    w.proxyPort = "8080";
    w.proxytyp = "6";
    const FtpEinstellungen e = FtpEinstellungenAus(w);
    EXPECT_EQ(e.server, "ftp.example");
    EXPECT_EQ(e.port, 2121u);
    EXPECT_EQ(e.proxy.server, "proxy");
    EXPECT_EQ(e.proxy.port, 8080u);
    EXPECT_EQ(e.proxy.typ, 6);
    w.proxytyp = "12";
    w.ftpPort = "";
    EXPECT_EQ(FtpEinstellungenAus(w).proxy.typ, 12);
    EXPECT_EQ(FtpEinstellungenAus(w).port, 21u);
}

// The FTP test connects with the protocol, CA file and fingerprint typed, as a run would read them.
TEST(FtpEinstellungenAusSetup, ProtokollUndVertrauen) {
    // Protocol text ignores case ("sftp" gives Sftp), and empty means plain FTP. An unknown value
    // such as "SCP" sets protokollFehler, and the message names the text.
    struct Fall {
        std::string text;
        std::optional<FtpProtokoll> erwartet;  // empty: refused with a message
    };
    for (const Fall& fall :
         {Fall{"FTP", FtpProtokoll::Ftp}, Fall{"", FtpProtokoll::Ftp}, Fall{"FTPS", FtpProtokoll::Ftps},
          Fall{"sftp", FtpProtokoll::Sftp}, Fall{"SCP", std::nullopt}}) {
        SetupWerte w;
        w.ftpProtokoll = fall.text;
        const FtpEinstellungen e = FtpEinstellungenAus(w);
        if (fall.erwartet) {
            EXPECT_EQ(e.protokoll, *fall.erwartet) << fall.text;
            EXPECT_FALSE(e.protokollFehler) << fall.text;
        } else {
            ASSERT_TRUE(e.protokollFehler) << fall.text;
            EXPECT_NE(e.protokollFehler->find("SCP"), std::string::npos);
        }
    }
    SetupWerte w;
    w.ftpZertifikat = "/etc/ca.pem";
    // The CA path is kept as typed; the fingerprint loses its trailing space.
    w.ftpFingerabdruck = "SHA256:abc ";
    const FtpEinstellungen e = FtpEinstellungenAus(w);
    EXPECT_EQ(e.tls.zertifikat, "/etc/ca.pem");
    EXPECT_EQ(e.tls.fingerabdruck, "SHA256:abc");
}

}  // namespace
}  // namespace kolma
