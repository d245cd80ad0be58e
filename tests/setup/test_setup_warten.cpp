// The setup dialog while a server is silent: the window goes on answering, the
// person can cancel, a result nobody waits for is dropped; and ports that are
// no ports are refused instead of replaced.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>

#include "app/KOLMASHOP/SetupAction.h"
#include "core/plattform/Sockets.h"
#include "core/ui/QtText.h"
#include "images/FTPConnectAction.h"
#include "setup/ui/Hintergrund.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#include "tests/support/DbTesthilfe.h"

namespace kolma {
namespace {

using test::SetupFenster;

// A server that takes connections and never says a word: the system completes
// the handshake, nobody accepts. Closing it ends the clients still waiting.
class StummerServer {
  public:
    StummerServer() {
        std::string fehler;
        const auto adressen = LoeseAuf("127.0.0.1", 0, fehler);
        if (adressen.empty()) throw std::runtime_error(fehler);
        lauscher_ = NeuerTcpSocket(adressen.front());
        SocketAdresse a;
        if (!LauscheAuf(lauscher_, adressen.front(), 16) || !LokaleAdresse(lauscher_, a))
            throw std::runtime_error("kein Lauscher");
        port_ = a.Port();
    }
    ~StummerServer() {
        SchliesseSocket(lauscher_);
        // the workers still waiting for it end now; none outlives the test
        hintergrund::WarteAufArbeiter(30000);
    }
    StummerServer(const StummerServer&) = delete;
    StummerServer& operator=(const StummerServer&) = delete;
    QString Port() const { return QString::number(port_); }

  private:
    Socket lauscher_ = kKeinSocket;
    unsigned port_ = 0;
};

// The longest pause of the window thread's event loop: a timer every 10 ms
// notes the time since its last tick.
class Taktmesser {
  public:
    Taktmesser() {
        uhr_.start();
        QObject::connect(&takt_, &QTimer::timeout, [this] {
            const qint64 jetzt = uhr_.elapsed();
            luecke_ = std::max(luecke_, jetzt - letzter_);
            letzter_ = jetzt;
        });
        takt_.start(10);
    }
    qint64 GroessteLuecke() const { return std::max(luecke_, uhr_.elapsed() - letzter_); }

  private:
    QTimer takt_;
    QElapsedTimer uhr_;
    qint64 letzter_ = 0;
    qint64 luecke_ = 0;
};

constexpr qint64 kHoechstePauseMs = 200;

QProgressDialog* Wartefenster(QWidget& w) {
    return w.findChild<QProgressDialog*>("Wartefenster");
}

// Clicks "Abbrechen" of the busy window as a person does.
void BrichAb(QProgressDialog* w) {
    ASSERT_NE(w, nullptr);
    QPushButton* knopf = w->findChild<QPushButton*>();
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->text(), QText("Abbrechen"));
    knopf->click();
}

void Verarbeite(int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct WartenTest : ::testing::Test {
    void SetUp() override {
        f.dienste.pruefeFtp = [](const SetupWerte& w) { return PruefeFtpVerbindung(FtpEinstellungenAus(w)); };
    }
    TSetup& Oeffne() {
        TSetup& s = f.Oeffne();
        s.show();
        s.ServerEdit->setText("127.0.0.1");
        s.PortEdit->setText(stumm.Port());
        s.FtpServerEdit->setText("127.0.0.1");
        s.FtpPortEdit->setText(stumm.Port());
        return s;
    }
    StummerServer stumm;
    SetupFenster f;
};

// Every action that connects, against a server that never answers: the event
// loop never pauses longer than 0.2 s, the busy window shows, and "Abbrechen"
// ends the wait without a word.
TEST_F(WartenTest, JedeVerbindendeHandlungLaesstDasFensterAntwortenUndIstAbbrechbar) {
    struct Fall {
        const char* name;
        std::function<void(TSetup&)> handlung;
    };
    const std::vector<Fall> faelle = {
        {"Datenbanktest", [](TSetup& s) { s.DbPruefenBtn->click(); }},
        {"FTP-Test", [](TSetup& s) { s.FtpPruefenBtn->click(); }},
        {"Seite Einstellungen", [](TSetup& s) { EXPECT_FALSE(s.WechsleSeite(TSetup::kEinstellungen)); }},
        {"Seite Sicherung", [](TSetup& s) { EXPECT_FALSE(s.WechsleSeite(TSetup::kSicherung)); }},
        {"Datenbankliste", [](TSetup& s) { s.DatenbankCombo->vorAufklappen(); }},
        {"Sicherung erstellen", [](TSetup& s) { s.SicherungErstellenBtn->click(); }},
    };
    for (const Fall& fall : faelle) {
        TSetup& s = Oeffne();
        bool gesehen = false;
        QTimer::singleShot(600, &s, [&] {
            QProgressDialog* w = Wartefenster(s);
            gesehen = w && w->isVisible() && w->labelText().size() > 0;
            BrichAb(w);
        });
        Taktmesser takt;
        fall.handlung(s);
        EXPECT_LT(takt.GroessteLuecke(), kHoechstePauseMs) << fall.name;
        EXPECT_TRUE(gesehen) << fall.name;
        EXPECT_EQ(Wartefenster(s), nullptr) << fall.name;
        EXPECT_TRUE(f.person.protokoll.empty()) << fall.name;
        EXPECT_EQ(s.AktuelleSeite(), TSetup::kShop) << fall.name;
        f.setup.reset();
    }
}

// Left alone, the tests end by themselves after their short limits, and say so.
TEST_F(WartenTest, OhneAbbruchEndenDieTestsMitIhrerKurzenFrist) {
    TSetup& s = Oeffne();
    Taktmesser takt;
    s.DbPruefenBtn->click();
    s.FtpPruefenBtn->click();
    EXPECT_LT(takt.GroessteLuecke(), kHoechstePauseMs);
    const auto fehler = f.person.Texte("Fehler");
    ASSERT_EQ(fehler.size(), 2u);
    EXPECT_EQ(fehler[0].rfind("Verbindungstest fehlgeschlagen !", 0), 0u) << fehler[0];
    EXPECT_NE(fehler[1].find("Der FTP-Server hat sich nach 5 Sekunden nicht gemeldet"), std::string::npos)
        << fehler[1];
}

// "Abbrechen" stops the waiting, not the worker: the click returns while the
// worker still runs, and its late result finds nobody, also when the dialog has
// been closed and destroyed meanwhile.
TEST_F(WartenTest, AbbruchWartetNichtUndSpaetesErgebnisTrifftNiemanden) {
    std::promise<void> freigabe;
    std::shared_future<void> frei = freigabe.get_future().share();
    auto schritte = std::make_shared<std::atomic<int>>(0);
    f.dienste.pruefeFtp = [frei, schritte](const SetupWerte&) {
        ++*schritte;
        frei.wait();
        ++*schritte;
        Verbindungsbericht b;
        b.fehler = "spät";
        return b;
    };
    TSetup& s = Oeffne();
    QTimer::singleShot(100, &s, [&] { BrichAb(Wartefenster(s)); });
    s.FtpPruefenBtn->click();
    EXPECT_EQ(schritte->load(), 1);
    f.setup.reset();
    freigabe.set_value();
    ASSERT_TRUE(hintergrund::WarteAufArbeiter(10000));
    Verarbeite(50);
    EXPECT_EQ(schritte->load(), 2);
    EXPECT_TRUE(f.person.protokoll.empty());
}

// An xt:Commerce shop first in the list whose server is silent: opening the
// dialog does not wait for it.
TEST_F(WartenTest, OeffnenMitStummemServerDesErstenShops) {
    SchreibeAtomar(f.Shop("Erster"), "[Verbindung]\r\nWebshop=2\r\nServer=127.0.0.1\r\nPort=" +
                                         stumm.Port().toStdString() + "\r\n");
    Taktmesser takt;
    Verarbeite(30);
    f.Oeffne();
    Verarbeite(30);
    EXPECT_LT(takt.GroessteLuecke(), kHoechstePauseMs);
    EXPECT_EQ(f.setup->AktuelleDatei(), f.Shop("Erster"));
    EXPECT_TRUE(f.person.protokoll.empty());
}

// The grid of customer groups of a reachable shop still fills after opening, without a page visit.
TEST(SetupWarten, KundenrasterFuelltSichNachDemOeffnen) {
    KOLMA_BRAUCHT_DB();
    test::TestDatenbank db("xtc");
    SetupFenster f;
    SchreibeAtomar(f.Shop("Xtc"), "[Setup]\r\nKundenpreise=1\r\n[Kundenpreise]\r\n1=2\r\n");
    test::SchreibeVerbindung(f.Ini("Xtc"), db.Daten(), 2);
    TSetup& s = f.Oeffne();
    QElapsedTimer uhr;
    uhr.start();
    while (s.KundenTabelle->rowCount() < 4 && uhr.elapsed() < 10000) Verarbeite(10);
    ASSERT_EQ(s.KundenTabelle->rowCount(), 4);
    s.accept();
    EXPECT_EQ(f.Ini("Xtc").LeseText("Kundenpreise", "2"), "0");
    EXPECT_EQ(f.Ini("Xtc").LeseText("Kundenpreise", "1"), "2");
}

// ---- ports

// A port field that holds no port: OK refuses with the field and the value
// and leaves the file as it was; an empty field is the default.
TEST(SetupPorts, OkVerweigertUngueltigePorts) {
    struct Fall {
        QLineEdit* TSetup::*feld;
        const char* text;
        const char* wo;
        bool proxy = false;
    };
    const std::vector<Fall> faelle = {
        {&TSetup::PortEdit, "70000", "Seite \"DB\", Port"},
        {&TSetup::PortEdit, "0", "Seite \"DB\", Port"},
        {&TSetup::FtpPortEdit, "65536", "Seite \"FTP/ Proxy\", FTP-Port"},
        {&TSetup::ProxyPortEdit, "99999", "Seite \"FTP/ Proxy\", Proxy-Port", true},
    };
    for (const Fall& fall : faelle) {
        SetupFenster f;
        TSetup& s = f.Oeffne();
        s.accept();
        const auto vorher = test::Dateiinhalte(f.programm);
        f.Oeffne();
        TSetup& t = *f.setup;
        t.ProxyCheck->setChecked(fall.proxy);
        (t.*fall.feld)->setText(fall.text);
        t.accept();
        EXPECT_NE(t.result(), QDialog::Accepted) << fall.text;
        EXPECT_EQ(test::Dateiinhalte(f.programm), vorher) << fall.text;
        const auto fehler = f.person.Texte("Fehler");
        ASSERT_EQ(fehler.size(), 1u) << fall.text;
        EXPECT_NE(fehler[0].find("Ungültiger Port \"" + std::string(fall.text) + "\" (" + fall.wo + ")"),
                  std::string::npos)
            << fehler[0];
    }
    SetupFenster f;
    TSetup& s = f.Oeffne();
    s.PortEdit->clear();
    s.FtpPortEdit->setText("65535");
    s.ProxyPortEdit->setText("99999");  // the proxy is off: its field is not in use
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_TRUE(f.person.protokoll.empty());
}

// The tests connect to the port typed or to none: a port above 65535 is
// named, never replaced by 3306 or 21.
TEST(SetupPorts, TestsNennenDenUngueltigenPort) {
    SetupFenster f;
    f.dienste.pruefeFtp = [](const SetupWerte& w) { return PruefeFtpVerbindung(FtpEinstellungenAus(w)); };
    TSetup& s = f.Oeffne();
    s.ServerEdit->setText("127.0.0.1");
    s.PortEdit->setText("70000");
    s.FtpServerEdit->setText("127.0.0.1");
    s.FtpPortEdit->setText("65536");
    s.DbPruefenBtn->click();
    s.FtpPruefenBtn->click();
    const auto fehler = f.person.Texte("Fehler");
    ASSERT_EQ(fehler.size(), 2u);
    EXPECT_NE(fehler[0].find("Ungültiger Port \"70000\" (Seite \"DB\", Port)"), std::string::npos)
        << fehler[0];
    EXPECT_NE(fehler[1].find("Ungültiger Port \"65536\" (Seite \"FTP/ Proxy\", FTP-Port)"), std::string::npos)
        << fehler[1];
}

TEST(SetupPorts, FeldNimmtHoechstensFuenfZiffern) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    s.ProxyCheck->setChecked(true);
    s.show();
    for (QLineEdit* feld : {s.PortEdit, s.FtpPortEdit, s.ProxyPortEdit}) {
        feld->clear();
        QTest::keyClicks(feld, "12a34567");
        EXPECT_EQ(feld->text(), QText("12345")) << feld->objectName().toStdString();
    }
}

}  // namespace
}  // namespace kolma
