#pragma once
// The setup dialog: the editor of the shop settings files. One shop at a time
// on eleven pages; the database and FTP tests and every list of the shop
// database use connections of the dialog's own with the values typed in.
// "&OK" saves the shop shown and closes, "&Abbrechen" closes; switching to
// another shop or creating one saves the shop left.

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "setup/SetupDatenbank.h"
#include "setup/SetupWerte.h"
#include "setup/Systeminfo.h"
#include "setup/ui/SetupDienste.h"

namespace kolma {

// An editable list that asks for its entries each time it opens ("Datenbank :").
class AufklappListe : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> vorAufklappen;
    void showPopup() override;
};

class TSetup : public QDialog {
    Q_OBJECT
  public:
    enum Seite {
        kShop = 0,
        kDb,
        kFtp,
        kPflege,
        kEinstellungen,
        kKdPreise,
        kDruck,
        kScript,
        kSicherung,
        kAuto,
        kInfo,
        kSeitenzahl
    };

    TSetup(fs::path programmOrdner, fs::path kolmaOrdner, std::string programmVersion, Rueckfrage& person,
           SetupDienste dienste = {}, QWidget* parent = nullptr);
    ~TSetup() override;

    // Opening: loads the program-level file, fills the shop list and shows the
    // first shop (which saves the program-level file once).
    void Oeffne();

    // "&OK": saves and closes; the dialog stays open when the save failed.
    void accept() override;
    // Shown at its own size or, on a smaller screen, at the size that fits it.
    void setVisible(bool sichtbar) override;
    static constexpr QSize kWunschgroesse{960, 640};

    // The current settings file; empty for a moment after a shop was deleted.
    const fs::path& AktuelleDatei() const { return aktuelleDatei_; }
    // Asks for the page change the user asked for; false when it is refused.
    bool WechsleSeite(int ziel);
    int AktuelleSeite() const { return seiten_->currentIndex(); }
    // Saves the shop shown into the current settings file; false (and said why) when that failed.
    bool Speichere();
    // Shop management of page "Shop".
    void NeuerShop();
    void LoescheShop();
    // The settings as the fields show them.
    SetupWerte Werte();
    // "Version :" on page "&Pflege" with its colour.
    void ZeigeVersion(const std::string& version);

    // Page "&Pflege", group " Sicherheitsgrenze ": the release of the next upload, or its withdrawal.
    void SchalteFreigabe();
    // Page "&Pflege", group " Datenbanksicherung ".
    void ErstelleSicherung();
    void StelleSicherungWiederHer();
    // Page "Script": the SQL editor on entry `eintrag`.
    void BearbeiteScript(std::size_t eintrag);
    // Page "Auto": the schedule as the dialog holds it, and its actions.
    const std::vector<AutoInfo>& Zeitplan() const { return werte_.zeiten; }
    void NeueZeit();
    void BearbeiteZeit();
    void LoescheZeit();

    QTabBar* Reiter = nullptr;

    // Page "Shop"
    QComboBox* ShopCombo = nullptr;
    QPlainTextEdit* BeschreibungMemo = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;

    // Page "&DB"
    QLineEdit* ServerEdit = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PasswortEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    AufklappListe* DatenbankCombo = nullptr;
    QPushButton* DbPruefenBtn = nullptr;
    QLineEdit* PrefixEdit = nullptr;
    QCheckBox* TrennenCheck = nullptr;
    QDoubleSpinBox* WiederverbindenSpin = nullptr;
    QRadioButton* OscRadio = nullptr;
    QRadioButton* XtcRadio = nullptr;
    QRadioButton* VmRadio = nullptr;
    QLineEdit* WebshopUrlEdit = nullptr;
    QLineEdit* AdminUrlEdit = nullptr;
    QComboBox* VerschluesselungCombo = nullptr;  // item data "0" to "2"
    QLineEdit* DbZertifikatEdit = nullptr;
    QPushButton* DbZertifikatBtn = nullptr;
    QLineEdit* DbFingerabdruckEdit =
        nullptr;  // read-only: set by the test's question, cleared by "Vergessen"
    QPushButton* DbVergessenBtn = nullptr;
    // group "SSH-Tunnel"
    QCheckBox* SshCheck = nullptr;
    QLineEdit* SshServerEdit = nullptr;
    QLineEdit* SshPortEdit = nullptr;
    QLineEdit* SshUserEdit = nullptr;
    QLineEdit* SshPasswortEdit = nullptr;
    QLineEdit* SshSchluesselEdit = nullptr;
    QPushButton* SshSchluesselBtn = nullptr;
    QLineEdit* SshFingerabdruckEdit = nullptr;
    QPushButton* SshVergessenBtn = nullptr;

    // Page "&FTP/ Proxy"
    QLineEdit* FtpServerEdit = nullptr;
    QLineEdit* FtpUserEdit = nullptr;
    QLineEdit* FtpPasswortEdit = nullptr;
    QLineEdit* FtpPortEdit = nullptr;
    QLineEdit* StartverzEdit = nullptr;
    QLineEdit* BilderverzEdit = nullptr;
    QPushButton* FtpPruefenBtn = nullptr;
    QCheckBox* BildtransferCheck = nullptr;
    QComboBox* ProtokollCombo = nullptr;  // item data "FTP", "FTPS", "SFTP"
    QLineEdit* FtpZertifikatEdit = nullptr;
    QPushButton* FtpZertifikatBtn = nullptr;
    QLineEdit* FtpFingerabdruckEdit = nullptr;
    QPushButton* FtpVergessenBtn = nullptr;
    QGroupBox* ProxyGruppe = nullptr;
    QCheckBox* ProxyCheck = nullptr;
    QLineEdit* ProxyServerEdit = nullptr;
    QLineEdit* ProxyUserEdit = nullptr;
    QLineEdit* ProxyPasswortEdit = nullptr;
    QLineEdit* ProxyPortEdit = nullptr;
    QComboBox* ProxytypCombo = nullptr;

    // Page "&Pflege"
    std::array<QRadioButton*, 4> InaktivRadio{};  // ignorieren, löschen, aktivieren, auflisten
    QLabel* InaktivWarnung = nullptr;
    QPushButton* ResetBtn = nullptr;
    QPushButton* ArtikelLoeschenBtn = nullptr;
    QLineEdit* KennungEdit = nullptr;
    std::array<QSpinBox*, 6> StatusSpin{};  // from 1, to 1, from 2, to 2, from 3, to 3
    QCheckBox* Status2Check = nullptr;
    QCheckBox* Status3Check = nullptr;
    QCheckBox* CheckerCheck = nullptr;
    QPushButton* CheckerAutostartBtn = nullptr;
    QLabel* VersionLabel = nullptr;
    std::array<QRadioButton*, 3> LeereWGRadio{};  // ignorieren, löschen, deaktivieren
    QPushButton* SicherungErstellenBtn = nullptr;
    QPushButton* WiederherstellenBtn = nullptr;
    QCheckBox* OffeneCheck = nullptr;
    QLineEdit* OffeneStatusEdit = nullptr;
    QLabel* FreigabeLabel = nullptr;  // group " Sicherheitsgrenze "
    QPushButton* FreigabeBtn = nullptr;

    // Page "&Einstellungen"
    std::array<QComboBox*, 3> SpracheCombo{};
    QLineEdit* UebergeordnetEdit = nullptr;
    QLineEdit* LeereWGEdit = nullptr;
    std::array<QComboBox*, 3> SteuerCombo{};  // "Steuer0", "Steuer1", "Steuer2"
    QLineEdit* ArtikelbildEdit = nullptr;
    QPushButton* ArtikelbildBtn = nullptr;
    QLineEdit* WagrubildEdit = nullptr;
    QPushButton* WagrubildBtn = nullptr;
    QPushButton* StaffelLoeschenBtn = nullptr;
    QComboBox* PreisstufeCombo = nullptr;
    QRadioButton* KundenpreiseRadio = nullptr;
    QRadioButton* StaffelpreiseRadio = nullptr;
    QRadioButton* FixePreisstufeRadio = nullptr;
    QCheckBox* FixCheck = nullptr;
    QSpinBox* FixAnzahlSpin = nullptr;
    QCheckBox* HtmlCheck = nullptr;
    QCheckBox* LangtexteCheck = nullptr;
    QCheckBox* NurAenderungenCheck = nullptr;
    QComboBox* KurzCombo = nullptr;
    QCheckBox* ShoppreiseCheck = nullptr;
    QCheckBox* VersandCheck = nullptr;
    QLineEdit* VersandArtikelEdit = nullptr;
    QDoubleSpinBox* VersandSteuerSpin = nullptr;

    // Page "Kd-Preise"
    QComboBox* KdSpracheCombo = nullptr;
    QTableWidget* KundenTabelle = nullptr;

    // Page "Script", in the order of kScriptSchluessel
    std::array<QCheckBox*, 6> ScriptCheck{};
    std::array<QLineEdit*, 6> ScriptEdit{};
    std::array<QPushButton*, 6> ScriptWaehlenBtn{};
    std::array<QPushButton*, 6> ScriptBearbeitenBtn{};

    // Page "Sicherung"
    QCheckBox* SichernArtikelCheck = nullptr;
    QListWidget* ArtikelTabellenListe = nullptr;
    QCheckBox* SichernAuftragCheck = nullptr;
    QListWidget* AuftragTabellenListe = nullptr;

    // Page "Auto"
    QCheckBox* AutouploadCheck = nullptr;
    QDateTimeEdit* LetzteUebertragungEdit = nullptr;
    QTableWidget* ZeitenTabelle = nullptr;
    QLabel* ZeitplanMeldung = nullptr;  // what loading could not take over
    QAction* ZeitNeuAction = nullptr;
    QAction* ZeitBearbeitenAction = nullptr;
    QAction* ZeitLoeschenAction = nullptr;
    QPushButton* ZeitNeuBtn = nullptr;
    QPushButton* ZeitBearbeitenBtn = nullptr;
    QPushButton* ZeitLoeschenBtn = nullptr;
    QLabel* AutoHinweis = nullptr;
    QPushButton* AutouploaderAutostartBtn = nullptr;

    // Page "&Info"
    QLabel* VersionInfoLabel = nullptr;
    QPlainTextEdit* SysteminfoMemo = nullptr;

    QPushButton* OkBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;

    // The page widgets, by Seite.
    QWidget* SeitenWidget(int seite) const;

  private:
    // The dialog, built part by part in this order by the constructor.
    void BaueFenster();
    QWidget* BaueShopSeite();
    QWidget* BaueDbSeite();
    QWidget* BaueFtpSeite();
    QWidget* BauePflegeSeite();
    QWidget* BaueEinstellungenSeite();
    QWidget* BaueKdPreiseSeite();
    QWidget* BaueDruckSeite();
    QWidget* BaueScriptSeite();
    QWidget* BaueSicherungSeite();
    QWidget* BaueAutoSeite();
    QWidget* BaueInfoSeite();
    void VerbindeRegeln();
    // The trash of the services, or the system's.
    InPapierkorb Papierkorb() const;

    // Loading and the rules that follow the fields.
    void Lade();
    void ZeigeWerte(const SetupWerte& w);
    void FolgeFreigaben();
    void FaerbeStatus();
    void StartverzGeaendert();
    void StartverzVerlassen();
    void ZeigeSysteminfo();

    // Shop management.
    void FuelleShopliste(std::optional<std::string> auswahl = std::nullopt);
    void ShopGewaehlt(int index);
    // Shop change without saving the shop left.
    void ZeigeShop(const std::string& name);
    bool SeiteShopVerlassen();

    // The database: the values typed in for a connection of the dialog's own;
    // empty (and `fehler` says why) when they cannot make one.
    std::optional<Verbindungsdaten> Zugangsdaten(std::string& fehler);
    // A connection made off the window thread while the dialog waits; empty when
    // it failed (`fehler` says why) or the person cancelled (`fehler` stays empty).
    std::shared_ptr<SetupVerbindung> Verbinde(std::string& fehler);
    bool SeiteMitDatenbank(int ziel);
    void FuelleSprachenUndSteuern(const std::vector<IdName>& sprachen, const std::vector<IdName>& steuern);
    void FuelleKdSprachen(const std::vector<IdName>& sprachen, long long gewaehlt);
    // The grid of customer groups in the language chosen, read while the dialog waits.
    void FuelleKundenraster();
    // The same when a shop is loaded, without waiting: the grid fills when the
    // answer comes (a later load or fill drops it).
    void LadeKundenraster();
    void ZeigeKundengruppen(const std::vector<IdName>& gruppen);
    // Empties the grid when the shop is no xt:Commerce (true then).
    bool KundenrasterOhneGruppen();
    void FuelleTabellenlisten(const std::vector<std::string>& tabellen);
    void ZeigeRaster(const std::vector<Kundengruppe>& gruppen);

    // Handlers of the buttons.
    // A connection test while the person waits. When it reports a certificate
    // or host key to confirm and the person accepts it, its fingerprint goes
    // into its field and the test runs again (the tunnel's key and the
    // database's certificate may come one after the other). Empty when cancelled.
    std::optional<Verbindungsbericht> PruefeMitBestaetigung(
        const char* wartetext, const std::function<Verbindungsbericht(const SetupWerte&)>& pruefe);
    // Asks whether to trust the key; on Yes its fingerprint is in its field.
    bool BestaetigeSchluessel(const Verbindungsbericht::Unbestaetigt& u);
    QLineEdit* FingerabdruckFeld(std::string_view sektion) const;
    void VergesseFingerabdruck(QLineEdit* feld);
    void WaehleSchutzdatei(QLineEdit* feld, bool zertifikat);
    void ProtokollGewaehlt();
    void PruefeDatenbank();
    void FuelleDatenbankliste();
    void PruefeFtp();
    void FuehreDatenbankAktionAus(bool reset);
    void LoescheStaffelpreiseAction();
    void WaehleStandardbild(QLineEdit* feld);
    void WaehleScript(std::size_t eintrag);
    void TrageCheckerEin();
    void ZeigeFreigabe();
    void TrageAutouploaderEin();
    void ZeigeZeitplan();
    void FolgeZeitauswahl();
    void WaehleZeit(const AutoInfo& eintrag);
    bool FrageZeit(AutoInfo& eintrag);

    int Webshop() const;
    std::string Prefix() const;
    void Meldung(Meldungsart art, const std::string& text);
    // The error box of a failing handler.
    void ZeigeFehler(const std::exception& e);

    fs::path programmOrdner_;
    fs::path kolmaOrdner_;
    std::string version_;
    Rueckfrage& person_;
    SetupDienste dienste_;

    QStackedWidget* seiten_ = nullptr;
    Druckseite druckseite_;
    fs::path aktuelleDatei_;
    std::string gezeigterShop_;
    SetupWerte werte_;  // as loaded, with the identifiers picked since
    std::vector<IdName> sprachen_;
    std::vector<IdName> steuerklassen_;
    std::shared_ptr<Autostartgruppe> autostart_;
    bool tabellenGefuellt_ = false;  // the backup check lists show the current shop's tables
    bool eingepasst_ = false;        // sized to the screen at the first showing
    QPointer<QObject> rasterLaden_;  // the grid's load of LadeKundenraster while it runs
    QString protokoll_;              // the protocol chosen before the last change, for the port proposal
};

}  // namespace kolma
