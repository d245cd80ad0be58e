// The setup dialog's fields of TLS, FTPS/SFTP and the SSH tunnel, and its
// connection tests with a certificate or host key to confirm. The tests of
// the database and FTP are fakes that report what a server would.

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "core/ui/QtText.h"
#include "tests/setup/SetupFensterTesthilfe.h"
#include "tests/setup/SetupTesthilfe.h"

namespace kolma {
namespace {

using test::SetupFenster;

// Used as the fingerprints that the fake servers report and that the dialog stores. The tests only
// compare them as text, and the second differs from the first so that a changed certificate can be
// shown.
constexpr const char* kZertifikat = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
constexpr const char* kAndersZertifikat = "11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00";
constexpr const char* kHostschluessel = "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8";

// A test that hands out the reports queued and records what it was called with.
template <class Daten>
struct FalscherTest {
    // Stand is shared through the shared_ptr between the fake and every closure Dienst returns, so
    // the function handed to the dialog fills the same queue and call list that the test reads
    // afterwards. The mutex keeps recording a call and reading the list apart.
    struct Stand {
        std::mutex m;
        // Holds the reports queued with Melde. Each call takes the oldest one.
        std::deque<Verbindungsbericht> berichte;  // empty: success, unencrypted
        std::vector<Daten> aufrufe;
    };
    std::shared_ptr<Stand> stand = std::make_shared<Stand>();

    // Queues the report for a later call. Reports go out first in, first out, one per call.
    void Melde(Verbindungsbericht b) { stand->berichte.push_back(std::move(b)); }
    // The closure copies the shared_ptr, so it keeps the state alive on its own. Each call records
    // its input first. With nothing queued it answers with success and the unencrypted protection
    // text, so a test that queues nothing sees every test pass.
    std::function<Verbindungsbericht(const Daten&)> Dienst() const {
        return [stand = stand](const Daten& d) {
            const std::lock_guard<std::mutex> sperre(stand->m);
            stand->aufrufe.push_back(d);
            if (stand->berichte.empty())
                return Verbindungsbericht{std::nullopt, std::string(kUnverschluesselt), {}};
            Verbindungsbericht b = std::move(stand->berichte.front());
            stand->berichte.pop_front();
            return b;
        };
    }
    // Returns a copy taken under the lock, so the caller can inspect it without holding the mutex.
    std::vector<Daten> Aufrufe() const {
        const std::lock_guard<std::mutex> sperre(stand->m);
        return stand->aufrufe;
    }
};

// Builds the report a service gives for a key that is not yet confirmed: the exception's message
// as the error, an empty protection text, and the confirmation data that AlsUnbestaetigt takes
// from it. An empty gespeichert means no key stored so far, a non-empty one a changed key. The
// server is always "shop.example", which the questions are checked for.
Verbindungsbericht Unbestaetigt(Schluesselart art, const std::string& sektion, const std::string& gespeichert,
                                const std::string& aktuell) {
    const UnbekannterSchluessel u(art, sektion, "shop.example", gespeichert, aktuell);
    return {std::string(u.what()), "", AlsUnbestaetigt(u)};
}

bool Enthaelt(const std::string& text, const std::string& teil) {
    return text.find(teil) != std::string::npos;
}

// An earlier version's shop: none of the new keys.
void SchreibeAltenShop(SetupFenster& f) {
    // Writes only the connection and FTP sections, without encryption, protocol, certificate,
    // fingerprint or SSH keys. The tests use it to check that loading and saving such a file adds
    // none of them.
    SchreibeAtomar(
        f.Shop("Alt"),
        "[Verbindung]\r\nServer=db.example\r\nUser=u\r\nPort=3306\r\n[FTP]\r\nServer=ftp.example\r\n"
        "Port=21\r\n");
}

// An old file opens with encryption off, plain FTP, SSH unchecked and port 22 shown. Saving it
// unchanged adds no new keys. After every field is filled, accept writes exactly the listed values
// and nothing else.
TEST(SetupSchutz, FelderWerdenWieEingegebenGespeichertEineAlteDateiBleibtOhneSie) {
    SetupFenster f;
    SchreibeAltenShop(f);
    TSetup& s = f.Oeffne();
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Alt"));
    EXPECT_EQ(s.VerschluesselungCombo->currentText(), QText("aus"));
    EXPECT_EQ(s.ProtokollCombo->currentData().toString(), "FTP");
    EXPECT_FALSE(s.SshCheck->isChecked());
    EXPECT_EQ(s.SshPortEdit->text(), "22");
    // Speichere writes without closing the dialog. gespeichert is the snapshot after this
    // unchanged save and serves as the baseline at the end.
    ASSERT_TRUE(s.Speichere());
    const auto gespeichert = test::AlleWerte(f.Shop("Alt"));
    for (const auto& sektion : {"Verbindung", "FTP"}) {
        for (const auto& schluessel : {"Verschlüsselung", "Protokoll", "Zertifikat", "Fingerabdruck"})
            EXPECT_EQ(gespeichert.at(sektion).count(schluessel), 0u) << sektion << "/" << schluessel;
    }
    EXPECT_EQ(gespeichert.count("SSH"), 0u);

    // Index 2 is stored as "2". In the key tests it reaches the database service as
    // DbVerschluesselung::Pflicht, while index 1 is a new shop's default.
    s.VerschluesselungCombo->setCurrentIndex(2);
    s.DbZertifikatEdit->setText("/etc/ssl/shop-ca.pem");
    s.DbFingerabdruckEdit->setText(kZertifikat);
    s.SshCheck->setChecked(true);
    s.SshServerEdit->setText("ssh.example");
    s.SshPortEdit->setText("2222");
    s.SshUserEdit->setText("tunnel");
    s.SshPasswortEdit->setText(QText("Kennwort ä"));
    s.SshSchluesselEdit->setText("/home/k/.ssh/id_ed25519");
    s.SshFingerabdruckEdit->setText(kHostschluessel);
    s.ProtokollCombo->setCurrentIndex(s.ProtokollCombo->findData("FTPS"));
    s.FtpZertifikatEdit->setText("/etc/ssl/ftp-ca.pem");
    s.FtpFingerabdruckEdit->setText(kAndersZertifikat);
    // accept saves and closes. Only an Accepted result means the file below was written by it.
    s.accept();
    ASSERT_EQ(s.result(), QDialog::Accepted);
    const IniDatei ini = f.Ini("Alt");
    const std::vector<std::tuple<std::string, std::string, std::string>> erwartet = {
        {"Verbindung", "Verschlüsselung", "2"},
        {"Verbindung", "Zertifikat", "/etc/ssl/shop-ca.pem"},
        {"Verbindung", "Fingerabdruck", kZertifikat},
        {"FTP", "Protokoll", "FTPS"},
        {"FTP", "Zertifikat", "/etc/ssl/ftp-ca.pem"},
        {"FTP", "Fingerabdruck", kAndersZertifikat},
        {"SSH", "Aktiv", "1"},
        {"SSH", "Server", "ssh.example"},
        {"SSH", "Port", "2222"},
        {"SSH", "User", "tunnel"},
        {"SSH", "Passwort", "Kennwort ä"},
        {"SSH", "Schlüssel", "/home/k/.ssh/id_ed25519"},
        {"SSH", "Fingerabdruck", kHostschluessel},
    };
    for (const auto& [sektion, schluessel, wert] : erwartet)
        EXPECT_EQ(ini.LeseText(sektion, schluessel, "fehlt"), wert) << sektion << "/" << schluessel;
    // everything else as before
    auto nachher = test::AlleWerte(f.Shop("Alt"));
    // Removing every expected key and the whole SSH section must leave exactly the baseline, so
    // accept changed no other entry.
    for (const auto& [sektion, schluessel, wert] : erwartet) nachher[sektion].erase(schluessel);
    nachher.erase("SSH");
    EXPECT_EQ(nachher, gespeichert);
    // No message box appeared in the whole test.
    EXPECT_TRUE(f.person.protokoll.empty());
}

TEST(SetupSchutz, NeuerShopVerschluesseltWennAngeboten) {
    SetupFenster f;
    TSetup& s = f.Oeffne();  // the empty "Standard Webshop"
    EXPECT_EQ(s.VerschluesselungCombo->currentText(), QText("wenn vom Server angeboten"));
    s.accept();
    // The default index 1 of a new shop is written as "1".
    EXPECT_EQ(f.Ini("Standard Webshop").LeseText("Verbindung", "Verschlüsselung"), "1");
}

TEST(SetupSchutz, FelderFolgenIhrenSchaltern) {
    SetupFenster f;
    TSetup& s = f.Oeffne();
    // The fingerprints are filled first, because a forget button stays disabled while its
    // fingerprint is empty (checked below). That would hide the effect of the switches.
    s.DbFingerabdruckEdit->setText(kZertifikat);
    s.SshFingerabdruckEdit->setText(kHostschluessel);
    s.FtpFingerabdruckEdit->setText(kAndersZertifikat);

    // Index 0 ("aus") disables the certificate path, its button, the fingerprint and the forget
    // button. Indices 1 and 2 enable all four.
    const std::vector<QWidget*> tls = {s.DbZertifikatEdit, s.DbZertifikatBtn, s.DbFingerabdruckEdit,
                                       s.DbVergessenBtn};
    for (const auto& [index, an] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
        s.VerschluesselungCombo->setCurrentIndex(index);
        for (QWidget* w : tls) EXPECT_EQ(w->isEnabled(), an) << index << " " << w->objectName().toStdString();
    }

    const std::vector<QWidget*> ssh = {s.SshServerEdit,        s.SshPortEdit,       s.SshUserEdit,
                                       s.SshPasswortEdit,      s.SshSchluesselEdit, s.SshSchluesselBtn,
                                       s.SshFingerabdruckEdit, s.SshVergessenBtn};
    // The SSH checkbox turns all eight tunnel widgets on or off together.
    for (const bool an : {true, false}) {
        s.SshCheck->setChecked(an);
        for (QWidget* w : ssh) EXPECT_EQ(w->isEnabled(), an) << w->objectName().toStdString();
    }

    // protocol: CA file for FTPS only, fingerprint for FTPS and SFTP, no proxy for SFTP
    s.ProxyCheck->setChecked(true);
    // The proxy box is checked beforehand, so that box alone would enable the proxy server and
    // type fields, and only the protocol can turn them off. For SFTP all three proxy widgets are
    // off.
    struct Fall {
        const char* protokoll;
        bool zertifikat;
        bool fingerabdruck;
        bool proxy;
    };
    for (const Fall& fall : {Fall{"FTP", false, false, true}, Fall{"FTPS", true, true, true},
                             Fall{"SFTP", false, true, false}}) {
        SCOPED_TRACE(fall.protokoll);
        s.ProtokollCombo->setCurrentIndex(s.ProtokollCombo->findData(fall.protokoll));
        EXPECT_EQ(s.FtpZertifikatEdit->isEnabled(), fall.zertifikat);
        EXPECT_EQ(s.FtpZertifikatBtn->isEnabled(), fall.zertifikat);
        EXPECT_EQ(s.FtpFingerabdruckEdit->isEnabled(), fall.fingerabdruck);
        EXPECT_EQ(s.FtpVergessenBtn->isEnabled(), fall.fingerabdruck);
        EXPECT_EQ(s.ProxyCheck->isEnabled(), fall.proxy);
        EXPECT_EQ(s.ProxyServerEdit->isEnabled(), fall.proxy);
        EXPECT_EQ(s.ProxytypCombo->isEnabled(), fall.proxy);
    }

    // nothing to forget without a fingerprint; the fingerprints are shown, never typed
    s.ProtokollCombo->setCurrentIndex(s.ProtokollCombo->findData("FTPS"));
    // Under FTPS the forget button would follow the protocol. Emptying the fingerprint shows that
    // it also needs one.
    s.FtpFingerabdruckEdit->clear();
    EXPECT_FALSE(s.FtpVergessenBtn->isEnabled());
    for (QLineEdit* e : {s.DbFingerabdruckEdit, s.FtpFingerabdruckEdit, s.SshFingerabdruckEdit})
        EXPECT_TRUE(e->isReadOnly());
    EXPECT_EQ(s.SshPasswortEdit->echoMode(), QLineEdit::Password);
}

// Choosing SFTP proposes 22, and going back to FTP or FTPS proposes 21. This happens only while
// the port field holds the value the dialog itself would propose. Loading a shop takes protocol
// and port from the file without proposing anything.
TEST(SetupSchutz, SftpSchlaegtPort22VorUndZurueck) {
    SetupFenster f;
    SchreibeAltenShop(f);
    // The protocol is stored in lower case with a port other than 22. Once loaded, the combo still
    // shows "SFTP" and the port stays 2200.
    SchreibeAtomar(f.Shop("Sftp"), "[FTP]\r\nProtokoll=sftp\r\nPort=2200\r\n");
    TSetup& s = f.Oeffne();
    // "Alt" is the shop open at first. "Sftp" is only loaded at the end, with WaehleShop.
    ASSERT_EQ(s.AktuelleDatei(), f.Shop("Alt"));
    const auto waehle = [&](const char* p) {
        s.ProtokollCombo->setCurrentIndex(s.ProtokollCombo->findData(p));
    };
    waehle("SFTP");
    EXPECT_EQ(s.FtpPortEdit->text(), "22");
    waehle("FTPS");
    EXPECT_EQ(s.FtpPortEdit->text(), "21");
    // a port typed by hand stays
    s.FtpPortEdit->setText("990");
    waehle("SFTP");
    EXPECT_EQ(s.FtpPortEdit->text(), "990");
    // Under SFTP, a 22 typed by hand equals that protocol's proposal, so going to FTP replaces it
    // with 21.
    s.FtpPortEdit->setText("22");
    waehle("FTP");
    EXPECT_EQ(s.FtpPortEdit->text(), "21");
    // FTP to FTPS leaves 22 alone (only SFTP proposed it)
    s.FtpPortEdit->setText("22");
    waehle("FTPS");
    EXPECT_EQ(s.FtpPortEdit->text(), "22");

    // loading a SFTP shop proposes nothing
    f.WaehleShop("Sftp");
    EXPECT_EQ(s.ProtokollCombo->currentData().toString(), "SFTP");
    EXPECT_EQ(s.FtpPortEdit->text(), "2200");
}

// An unknown protocol "SCP" and encryption value 7 are shown, and they are written back unchanged
// when the dialog is accepted without touching them.
TEST(SetupSchutz, UnbekanntesProtokollBleibtBisZurWahl) {
    SetupFenster f;
    SchreibeAtomar(f.Shop("Seltsam"), "[FTP]\r\nProtokoll=SCP\r\n[Verbindung]\r\nVerschlüsselung=7\r\n");
    TSetup& s = f.Oeffne();
    EXPECT_EQ(s.ProtokollCombo->currentText(), "SCP");
    // a run reads 7 as "erforderlich": the TLS fields stay usable
    EXPECT_TRUE(s.DbZertifikatEdit->isEnabled());
    s.accept();
    EXPECT_EQ(f.Ini("Seltsam").LeseText("FTP", "Protokoll"), "SCP");
    EXPECT_EQ(f.Ini("Seltsam").LeseText("Verbindung", "Verschlüsselung"), "7");
}

// ---- the tests and the question on a key ----

struct Schluesselumgebung {
    // Writes the old shop and puts both fakes in as the dialog's services before the dialog opens,
    // so every test button reaches a fake.
    Schluesselumgebung() {
        SchreibeAltenShop(f);
        f.dienste.pruefeDatenbank = db.Dienst();
        f.dienste.pruefeFtp = ftp.Dienst();
    }
    // Sets index 2, so the TLS fields are usable and the database test is asked with encryption
    // required.
    TSetup& Oeffne() {
        TSetup& s = f.Oeffne();
        s.VerschluesselungCombo->setCurrentIndex(2);
        return s;
    }
    SetupFenster f;
    // The database fake receives Verbindungsdaten, the FTP fake the dialog's whole SetupWerte.
    FalscherTest<Verbindungsdaten> db;
    FalscherTest<SetupWerte> ftp;
};

// A fixture for single tests. JaSpeichertImRichtigenFeldUndPrueftNochmal instead builds a
// Schluesselumgebung for each case, so that every case starts fresh.
struct SchluesselTest : ::testing::Test, Schluesselumgebung {};

TEST_F(SchluesselTest, ErfolgNenntDenSchutz) {
    TSetup& s = Oeffne();
    // The first database test reports TLS 1.3. The second runs with the tunnel and reports
    // unencrypted, but its message adds a tunnel line with the server and the default port 22. The
    // FTP test reports SSH.
    db.Melde({std::nullopt, SchutztextTls("TLSv1.3"), {}});
    s.DbPruefenBtn->click();
    s.SshCheck->setChecked(true);
    s.SshServerEdit->setText("ssh.example");
    s.SshPasswortEdit->setText("tunnel-kennwort");
    db.Melde({std::nullopt, std::string(kUnverschluesselt), {}});
    s.DbPruefenBtn->click();
    ftp.Melde({std::nullopt, std::string(kSchutzSsh), {}});
    s.FtpPruefenBtn->click();
    EXPECT_EQ(
        f.person.Texte("Information"),
        (std::vector<std::string>{
            "Verbindungstest erfolgreich\r\n\r\nVerbindung: verschlüsselt (TLS 1.3)",
            "Verbindungstest erfolgreich\r\n\r\nVerbindung: unverschlüsselt\r\nSSH-Tunnel: verschlüsselt "
            "(SSH), über ssh.example:22",
            "FTP-Verbindungstest erfolgreich!\r\n\r\nVerbindung: verschlüsselt (SSH)"}));
    // the test connected with what was typed
    const auto aufrufe = db.Aufrufe();
    // The first call came without a tunnel and with the encryption from index 2. The second
    // carried the typed password, which no message may show.
    ASSERT_EQ(aufrufe.size(), 2u);
    EXPECT_EQ(aufrufe[0].verschluesselung, DbVerschluesselung::Pflicht);
    EXPECT_FALSE(aufrufe[0].ssh.aktiv);
    EXPECT_TRUE(aufrufe[1].ssh.aktiv);
    EXPECT_EQ(aufrufe[1].ssh.passwort, "tunnel-kennwort");
    for (const auto& a : f.person.protokoll) EXPECT_FALSE(Enthaelt(a.text, "tunnel-kennwort"));
}

// One row per key the dialog can confirm: which test raises it, its kind, the section its
// fingerprint belongs to, and the fingerprint reported.
struct Bestaetigungsfall {
    const char* name;
    bool datenbank;  // else the FTP test
    Schluesselart art;
    const char* sektion;
    const char* aktuell;
};

// With no answer queued, the question gets its default answer. The key then stays unconfirmed: one
// question, then the failure naming the fingerprint, and no retry.
TEST_F(SchluesselTest, NeinOderEnterSpeichertNichts) {
    TSetup& s = Oeffne();
    for (const bool datenbank : {true, false}) {
        SCOPED_TRACE(datenbank ? "DB" : "FTP");
        f.person.protokoll.clear();
        if (datenbank) {
            db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", "", kZertifikat));
            s.DbPruefenBtn->click();
        } else {
            ftp.Melde(Unbestaetigt(Schluesselart::Hostschluessel, "FTP", "", kHostschluessel));
            s.FtpPruefenBtn->click();
        }
        // asked once (no answer queued: the default, as Enter gives), then the failure shown
        ASSERT_EQ(f.person.protokoll.size(), 2u);
        EXPECT_EQ(f.person.protokoll[0].art, "Frage");
        EXPECT_EQ(f.person.protokoll[1].art, "Fehler");
        EXPECT_TRUE(Enthaelt(f.person.protokoll[1].text, datenbank ? kZertifikat : kHostschluessel));
    }
    // Each service ran once, so No started no second test.
    EXPECT_EQ(db.Aufrufe().size(), 1u);
    EXPECT_EQ(ftp.Aufrufe().size(), 1u);
    // No fingerprint field was filled, and after accept neither section holds a fingerprint.
    for (QLineEdit* e : {s.DbFingerabdruckEdit, s.FtpFingerabdruckEdit, s.SshFingerabdruckEdit})
        EXPECT_TRUE(e->text().isEmpty());
    s.accept();
    EXPECT_FALSE(f.Ini("Alt").HatSchluessel("Verbindung", "Fingerabdruck"));
    EXPECT_FALSE(f.Ini("Alt").HatSchluessel("FTP", "Fingerabdruck"));
}

// A Yes puts the fingerprint into the field of the key's section and runs the test again with it.
// The queue is empty by then, so the second call succeeds.
TEST_F(SchluesselTest, JaSpeichertImRichtigenFeldUndPrueftNochmal) {
    const Bestaetigungsfall faelle[] = {
        {"DB-Zertifikat", true, Schluesselart::Zertifikat, "Verbindung", kZertifikat},
        {"Tunnel", true, Schluesselart::Hostschluessel, "SSH", kHostschluessel},
        {"FTPS", false, Schluesselart::Zertifikat, "FTP", kAndersZertifikat},
        {"SFTP", false, Schluesselart::Hostschluessel, "FTP", kHostschluessel},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Schluesselumgebung t;
        TSetup& s = t.Oeffne();
        s.SshCheck->setChecked(true);
        s.SshServerEdit->setText("ssh.example");
        const Verbindungsbericht b = Unbestaetigt(fall.art, fall.sektion, "", fall.aktuell);
        // One Yes is queued for the single question.
        t.f.person.antworten = {true};
        if (fall.datenbank) {
            t.db.Melde(b);
            s.DbPruefenBtn->click();
        } else {
            t.ftp.Melde(b);
            s.FtpPruefenBtn->click();
        }
        // the question names server, kind and fingerprint
        const auto fragen = t.f.person.Texte("Frage");
        ASSERT_EQ(fragen.size(), 1u);
        EXPECT_TRUE(Enthaelt(fragen[0], "shop.example"));
        EXPECT_TRUE(Enthaelt(fragen[0], fall.art == Schluesselart::Zertifikat ? "Art : Zertifikat"
                                                                              : "Art : SSH-Hostschlüssel"));
        EXPECT_TRUE(Enthaelt(fragen[0], fall.aktuell));
        // tested again, this time with the fingerprint, and that one succeeded
        ASSERT_EQ(t.f.person.Texte("Information").size(), 1u);
        // For the database, a tunnel key goes to ssh.fingerabdruck and a certificate to
        // tls.fingerabdruck. Both FTPS and SFTP keys go to ftpFingerabdruck.
        if (fall.datenbank) {
            const auto aufrufe = t.db.Aufrufe();
            ASSERT_EQ(aufrufe.size(), 2u);
            const auto& zweiter = aufrufe[1];
            EXPECT_EQ(
                std::string(fall.sektion) == "SSH" ? zweiter.ssh.fingerabdruck : zweiter.tls.fingerabdruck,
                fall.aktuell);
        } else {
            const auto aufrufe = t.ftp.Aufrufe();
            ASSERT_EQ(aufrufe.size(), 2u);
            EXPECT_EQ(aufrufe[1].ftpFingerabdruck, fall.aktuell);
        }
        s.accept();
        const IniDatei ini = t.f.Ini("Alt");
        // After accept, only the case's own section holds the fingerprint. The other two stay
        // empty.
        for (const char* sektion : {"Verbindung", "SSH", "FTP"}) {
            EXPECT_EQ(ini.LeseText(sektion, "Fingerabdruck"),
                      std::string(sektion) == fall.sektion ? fall.aktuell : "")
                << sektion;
        }
    }
}

// The tunnel's host key first, then the database's certificate behind it.
TEST_F(SchluesselTest, TunnelUndZertifikatNacheinander) {
    // Call 1 reports the host key. Call 2, with the host key confirmed, reports the certificate.
    // Call 3 finds the queue empty and succeeds. That makes three calls, two questions and one
    // success.
    TSetup& s = Oeffne();
    s.SshCheck->setChecked(true);
    db.Melde(Unbestaetigt(Schluesselart::Hostschluessel, "SSH", "", kHostschluessel));
    db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", "", kZertifikat));
    f.person.antworten = {true, true};
    s.DbPruefenBtn->click();
    EXPECT_EQ(f.person.Texte("Frage").size(), 2u);
    EXPECT_EQ(db.Aufrufe().size(), 3u);
    EXPECT_EQ(f.person.Texte("Information").size(), 1u);
    EXPECT_EQ(s.SshFingerabdruckEdit->text(), kHostschluessel);
    EXPECT_EQ(s.DbFingerabdruckEdit->text(), kZertifikat);
}

// A server that shows another key at every try is not asked about without end.
TEST_F(SchluesselTest, ImmerNeueSchluesselEndenMitFehler) {
    // Ten different keys and ten Yes answers are queued. The dialog stops after at most five calls
    // and shows a single failure instead of success.
    TSetup& s = Oeffne();
    for (int i = 0; i < 10; ++i) {
        db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", "", "AA:" + std::to_string(i)));
        f.person.antworten.push_back(true);
    }
    s.DbPruefenBtn->click();
    EXPECT_LE(db.Aufrufe().size(), 5u);
    EXPECT_EQ(f.person.Texte("Fehler").size(), 1u);
    EXPECT_TRUE(f.person.Texte("Information").empty());
}

// The same key reported again after it was accepted: not asked a second time.
TEST_F(SchluesselTest, DerselbeSchluesselWirdNichtNochmalGefragt) {
    // Once kZertifikat is accepted, call 2 reports the same key again. The dialog shows an error
    // instead of asking, so there are 2 calls, 1 question and 1 error.
    TSetup& s = Oeffne();
    db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", "", kZertifikat));
    db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", "", kZertifikat));
    f.person.antworten = {true, true};
    s.DbPruefenBtn->click();
    EXPECT_EQ(f.person.Texte("Frage").size(), 1u);
    EXPECT_EQ(db.Aufrufe().size(), 2u);
    EXPECT_EQ(f.person.Texte("Fehler").size(), 1u);
}

// The stored fingerprint is loaded into the field, and the server reports another one. The
// question shows both and carries a warning. On No the field keeps the stored key.
TEST_F(SchluesselTest, GeaenderterSchluesselZeigtBeideUndWarnt) {
    SchreibeAtomar(f.Shop("Alt"), "[Verbindung]\r\nServer=db.example\r\nVerschlüsselung=2\r\nFingerabdruck=" +
                                      std::string(kZertifikat) + "\r\n");
    TSetup& s = f.Oeffne();
    ASSERT_EQ(s.DbFingerabdruckEdit->text(), kZertifikat);
    db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", kZertifikat, kAndersZertifikat));
    s.DbPruefenBtn->click();  // no answer: the default No
    const auto fragen = f.person.Texte("Frage");
    ASSERT_EQ(fragen.size(), 1u);
    EXPECT_TRUE(Enthaelt(fragen[0], kZertifikat));
    EXPECT_TRUE(Enthaelt(fragen[0], kAndersZertifikat));
    EXPECT_TRUE(Enthaelt(fragen[0], "Angriff"));
    EXPECT_EQ(s.DbFingerabdruckEdit->text(), kZertifikat);

    // Yes replaces the stored one
    db.Melde(Unbestaetigt(Schluesselart::Zertifikat, "Verbindung", kZertifikat, kAndersZertifikat));
    // Yes replaces the field with the reported fingerprint.
    f.person.antworten = {true};
    s.DbPruefenBtn->click();
    EXPECT_EQ(s.DbFingerabdruckEdit->text(), kAndersZertifikat);
}

// Forget asks first. No keeps the fingerprint, Yes clears it. Since "fehlt" is the default for a
// missing key, the empty result shows that accept writes the key with an empty value.
TEST_F(SchluesselTest, VergessenNurNachJa) {
    SchreibeAtomar(f.Shop("Alt"),
                   "[Verbindung]\r\nVerschlüsselung=1\r\nFingerabdruck=" + std::string(kZertifikat) + "\r\n");
    TSetup& s = f.Oeffne();
    ASSERT_TRUE(s.DbVergessenBtn->isEnabled());
    s.DbVergessenBtn->click();  // no answer: No
    EXPECT_EQ(s.DbFingerabdruckEdit->text(), kZertifikat);
    f.person.antworten = {true};
    s.DbVergessenBtn->click();
    EXPECT_TRUE(s.DbFingerabdruckEdit->text().isEmpty());
    EXPECT_EQ(f.person.Texte("Frage").size(), 2u);
    s.accept();
    EXPECT_EQ(f.Ini("Alt").LeseText("Verbindung", "Fingerabdruck", "fehlt"), "");
}

// The certificate picker returns a path, which lands in its field. The SSH picker cancels and
// leaves the typed path alone. The SSH picker was started at the path already in its field.
TEST_F(SchluesselTest, DateiknoepfeSetzenDenGewaehltenPfad) {
    std::vector<fs::path> starts;
    f.dienste.waehleZertifikat = [&](const fs::path& start) {
        starts.push_back(start);
        return std::optional<fs::path>(f.programm / "ca.pem");
    };
    f.dienste.waehleSshSchluessel = [&](const fs::path& start) {
        starts.push_back(start);
        return std::optional<fs::path>();  // cancelled
    };
    TSetup& s = Oeffne();
    s.SshCheck->setChecked(true);
    s.SshSchluesselEdit->setText("/k/id_rsa");
    s.DbZertifikatBtn->click();
    s.SshSchluesselBtn->click();
    EXPECT_EQ(s.DbZertifikatEdit->text(), QPfad(f.programm / "ca.pem"));
    EXPECT_EQ(s.SshSchluesselEdit->text(), "/k/id_rsa");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], fs::path("/k/id_rsa"));
}

}  // namespace
}  // namespace kolma
