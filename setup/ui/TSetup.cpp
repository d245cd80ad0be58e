/*
 * A setup dialog that edits one shop's settings file at a time. Lade reads the file into werte_
 * and ZeigeWerte pushes it into the widgets. Werte collects the widgets back, starting from
 * werte_, so settings without a widget or with an unrecognised stored value are kept; Speichere
 * then writes them together with the shop description. VerbindeRegeln ties the fields to
 * FolgeFreigaben and FaerbeStatus, which keep enabled states and status-conflict colours in step.
 * Each tab change goes through WechsleSeite, which may create a missing shop file and loads
 * database data for the pages that need it, resetting the tab bar on failure. The shop-list
 * functions switch, create and delete shops, saving the shown shop before leaving it.
 */
#include "setup/ui/TSetup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>

#include "core/Datenbankhilfen.h"
#include "core/Einstellungen.h"
#include "core/Text.h"
#include "core/ui/QtText.h"
#include "setup/Autostart.h"
#include "setup/SetupRegeln.h"
#include "setup/Shopverwaltung.h"
#include "setup/ui/Auswahlfeld.h"
#include "setup/ui/Dialoghilfen.h"
#include "setup/ui/Hintergrund.h"
#include "setup/ui/TShopNeuDlg.h"

namespace kolma {

namespace {

// The colour of a conflicting order state field.
const QColor kKonfliktfarbe(255, 128, 128);

// Selects the entry whose data equals id with signals blocked, so the change triggers no handler;
// an id not in the list gives findData -1, which leaves no entry selected.
void WaehleId(QComboBox* liste, long long id) {
    const QSignalBlocker sperre(liste);
    liste->setCurrentIndex(liste->findData(id));
}

}  // namespace

// Uses the injected autostart service when one is given, otherwise SystemAutostart().
TSetup::TSetup(fs::path programmOrdner, fs::path kolmaOrdner, std::string programmVersion, Rueckfrage& person,
               SetupDienste dienste, QWidget* parent)
    : QDialog(parent),
      programmOrdner_(std::move(programmOrdner)),
      kolmaOrdner_(std::move(kolmaOrdner)),
      version_(std::move(programmVersion)),
      person_(person),
      dienste_(std::move(dienste)),
      autostart_(dienste_.autostart ? dienste_.autostart : SystemAutostart()) {
    setModal(true);
    BaueFenster();
    VerbindeRegeln();
    // These defaults apply before any shop is loaded; the explicit FolgeFreigaben call then sets
    // the enabled states to match them.
    OscRadio->setChecked(true);
    LeereWGRadio[1]->setChecked(true);
    FixePreisstufeRadio->setChecked(true);
    FolgeFreigaben();
}

TSetup::~TSetup() = default;

void TSetup::VerbindeRegeln() {
    for (QCheckBox* c : {TrennenCheck, ProxyCheck, OffeneCheck, VersandCheck, ShoppreiseCheck,
                         SichernArtikelCheck, SichernAuftragCheck, SshCheck}) {
        connect(c, &QCheckBox::toggled, this, &TSetup::FolgeFreigaben);
    }
    for (QCheckBox* c : ScriptCheck) connect(c, &QCheckBox::toggled, this, &TSetup::FolgeFreigaben);
    // The two optional status pairs affect both which spin boxes are enabled and the conflict
    // colouring, so both are rerun.
    for (QCheckBox* c : {Status2Check, Status3Check}) {
        connect(c, &QCheckBox::toggled, this, [this] {
            FolgeFreigaben();
            FaerbeStatus();
        });
    }
    for (QSpinBox* s : StatusSpin) connect(s, &QSpinBox::valueChanged, this, &TSetup::FaerbeStatus);
    for (QRadioButton* r : {KundenpreiseRadio, StaffelpreiseRadio, FixePreisstufeRadio}) {
        connect(r, &QRadioButton::toggled, this, &TSetup::FolgeFreigaben);
    }
    connect(VerschluesselungCombo, &QComboBox::currentIndexChanged, this, &TSetup::FolgeFreigaben);
    connect(ProtokollCombo, &QComboBox::currentIndexChanged, this, &TSetup::ProtokollGewaehlt);
    for (QLineEdit* e : {DbFingerabdruckEdit, FtpFingerabdruckEdit, SshFingerabdruckEdit}) {
        connect(e, &QLineEdit::textChanged, this, &TSetup::FolgeFreigaben);
    }
    for (auto [knopf, feld] :
         {std::pair{DbVergessenBtn, DbFingerabdruckEdit}, std::pair{FtpVergessenBtn, FtpFingerabdruckEdit},
          std::pair{SshVergessenBtn, SshFingerabdruckEdit}}) {
        // feld is captured by value, so each lambda keeps the field belonging to its own button.
        connect(knopf, &QPushButton::clicked, this, [this, feld = feld] { VergesseFingerabdruck(feld); });
    }
    connect(DbZertifikatBtn, &QPushButton::clicked, this,
            [this] { WaehleSchutzdatei(DbZertifikatEdit, true); });
    connect(FtpZertifikatBtn, &QPushButton::clicked, this,
            [this] { WaehleSchutzdatei(FtpZertifikatEdit, true); });
    connect(SshSchluesselBtn, &QPushButton::clicked, this,
            [this] { WaehleSchutzdatei(SshSchluesselEdit, false); });
    connect(StartverzEdit, &QLineEdit::textChanged, this, &TSetup::StartverzGeaendert);
    connect(StartverzEdit, &QLineEdit::editingFinished, this, &TSetup::StartverzVerlassen);
    // Language and tax choices go into werte_ only on activated, which user interaction emits, so
    // the programmatic selection in ZeigeWerte does not write back.
    for (std::size_t i = 0; i < SpracheCombo.size(); ++i) {
        connect(SpracheCombo[i], &QComboBox::activated, this,
                [this, i] { werte_.sprache[i] = SpracheCombo[i]->currentData().toLongLong(); });
    }
    for (std::size_t i = 0; i < SteuerCombo.size(); ++i) {
        connect(SteuerCombo[i], &QComboBox::activated, this,
                [this, i] { werte_.steuer[i] = SteuerCombo[i]->currentData().toLongLong(); });
    }
    connect(KdSpracheCombo, &QComboBox::activated, this, qOverload<>(&TSetup::FuelleKundenraster));
    // A tab click is first checked by WechsleSeite. On refusal the bar is set back with signals
    // blocked, so this handler does not run again. The QPointer guard stops any further access if
    // the dialog was destroyed while WechsleSeite asked questions or waited for the database.
    connect(Reiter, &QTabBar::currentChanged, this, [this](int ziel) {
        const int alt = seiten_->currentIndex();
        if (ziel == alt || ziel < 0) return;
        QPointer<TSetup> wache(this);
        const bool gewechselt = WechsleSeite(ziel);
        if (!wache) return;
        if (!gewechselt) {
            const QSignalBlocker sperre(Reiter);
            Reiter->setCurrentIndex(alt);
        }
    });
    connect(DbPruefenBtn, &QPushButton::clicked, this, &TSetup::PruefeDatenbank);
    // The database list is filled through the combo's vorAufklappen hook rather than when a shop
    // is loaded.
    DatenbankCombo->vorAufklappen = [this] { FuelleDatenbankliste(); };
    connect(FtpPruefenBtn, &QPushButton::clicked, this, &TSetup::PruefeFtp);
    connect(ResetBtn, &QPushButton::clicked, this, [this] { FuehreDatenbankAktionAus(true); });
    connect(ArtikelLoeschenBtn, &QPushButton::clicked, this, [this] { FuehreDatenbankAktionAus(false); });
    connect(StaffelLoeschenBtn, &QPushButton::clicked, this, &TSetup::LoescheStaffelpreiseAction);
    connect(ArtikelbildBtn, &QPushButton::clicked, this, [this] { WaehleStandardbild(ArtikelbildEdit); });
    connect(WagrubildBtn, &QPushButton::clicked, this, [this] { WaehleStandardbild(WagrubildEdit); });
    connect(CheckerAutostartBtn, &QPushButton::clicked, this, &TSetup::TrageCheckerEin);
    connect(FreigabeBtn, &QPushButton::clicked, this, &TSetup::SchalteFreigabe);
    connect(SicherungErstellenBtn, &QPushButton::clicked, this, &TSetup::ErstelleSicherung);
    connect(WiederherstellenBtn, &QPushButton::clicked, this, &TSetup::StelleSicherungWiederHer);
    connect(AutouploaderAutostartBtn, &QPushButton::clicked, this, &TSetup::TrageAutouploaderEin);
    connect(ZeitNeuBtn, &QPushButton::clicked, this, &TSetup::NeueZeit);
    connect(ZeitBearbeitenBtn, &QPushButton::clicked, this, &TSetup::BearbeiteZeit);
    connect(ZeitLoeschenBtn, &QPushButton::clicked, this, &TSetup::LoescheZeit);
    connect(ZeitNeuAction, &QAction::triggered, this, &TSetup::NeueZeit);
    connect(ZeitBearbeitenAction, &QAction::triggered, this, &TSetup::BearbeiteZeit);
    connect(ZeitLoeschenAction, &QAction::triggered, this, &TSetup::LoescheZeit);
    // A double click edits only when at least one time entry exists.
    connect(ZeitenTabelle, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!werte_.zeiten.empty()) BearbeiteZeit();
    });
    // Any change marks the value as edited. ZeigeWerte sets this field with signals blocked, so an
    // unreadable stored value is kept until the user touches the field.
    connect(LetzteUebertragungEdit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& zeit) {
        werte_.letzterUpload = Cp1252(zeit.toString("dd.MM.yyyy HH:mm:ss"));
        werte_.letzterUploadGeaendert = true;
    });
}

// ---- opening, loading, saving ----

void TSetup::Oeffne() {
    {
        // The tab bar and the page stack are set separately. Blocking the bar keeps currentChanged
        // from running WechsleSeite, which could ask questions or read the database during
        // opening.
        const QSignalBlocker sperre(Reiter);
        Reiter->setCurrentIndex(kShop);
    }
    seiten_->setCurrentIndex(kShop);
    // Starts on the program's own KOLMASHOP.INI. FuelleShopliste then selects a shop, and
    // ShopGewaehlt saves this file first, since aktuelleDatei_ is no longer empty.
    aktuelleDatei_ = programmOrdner_ / "KOLMASHOP.INI";
    gezeigterShop_.clear();
    ZeigeSysteminfo();
    Lade();
    FuelleShopliste();
}

void TSetup::Lade() {
    // werte_ is the baseline that Werte starts from. Resetting tabellenGefuellt_ makes Werte keep
    // the stored table names until the lists are read again.
    werte_ = LadeSetupWerte(IniDatei(aktuelleDatei_));
    tabellenGefuellt_ = false;
    ZeigeWerte(werte_);
    ZeigeRaster({});
    FolgeFreigaben();
    FaerbeStatus();
    LadeKundenraster();
    ZeigeFreigabe();
}

void TSetup::ZeigeWerte(const SetupWerte& w) {
    ServerEdit->setText(QText(w.server));
    UserEdit->setText(QText(w.user));
    PasswortEdit->setText(QText(w.passwort));
    PortEdit->setText(QText(w.port));
    DatenbankCombo->setEditText(QText(w.datenbank));
    PrefixEdit->setText(QText(w.prefix));
    TrennenCheck->setChecked(w.trennen);
    WiederverbindenSpin->setValue(w.wiederverbinden);
    // another number leaves the option buttons as they are
    if (w.webshop == 1) OscRadio->setChecked(true);
    if (w.webshop == 2) XtcRadio->setChecked(true);
    if (w.webshop == 3) VmRadio->setChecked(true);
    WebshopUrlEdit->setText(QText(w.webshopUrl));
    AdminUrlEdit->setText(QText(w.adminUrl));
    ZeigeAuswahl(VerschluesselungCombo, w.verschluesselung);
    DbZertifikatEdit->setText(QText(w.dbZertifikat));
    DbFingerabdruckEdit->setText(QText(w.dbFingerabdruck));
    DbFingerabdruckEdit->setCursorPosition(0);  // the same text again moves the cursor to its end
    SshCheck->setChecked(w.sshAktiv);
    SshServerEdit->setText(QText(w.sshServer));
    SshPortEdit->setText(QText(w.sshPort));
    SshUserEdit->setText(QText(w.sshUser));
    SshPasswortEdit->setText(QText(w.sshPasswort));
    SshSchluesselEdit->setText(QText(w.sshSchluessel));
    SshFingerabdruckEdit->setText(QText(w.sshFingerabdruck));
    SshFingerabdruckEdit->setCursorPosition(0);

    FtpServerEdit->setText(QText(w.ftpServer));
    FtpUserEdit->setText(QText(w.ftpUser));
    FtpPasswortEdit->setText(QText(w.ftpPasswort));
    FtpPortEdit->setText(QText(w.ftpPort));
    {
        // Blocked so that StartverzGeaendert runs once, through the explicit call below, before
        // the stored picture folder is set. For webshop type 1 that call overwrites the field, and
        // the next line restores the stored value.
        const QSignalBlocker sperre(StartverzEdit);
        StartverzEdit->setText(QText(w.startpfad));
    }
    StartverzGeaendert();  // the picture folder's rule, then the stored picture folder
    BilderverzEdit->setText(QText(w.bildpfad));
    BildtransferCheck->setChecked(w.bildtransfer);
    {
        // loading proposes no port
        const QSignalBlocker sperre(ProtokollCombo);
        // An empty or blank stored protocol shows as FTP. protokoll_ records the protocol now
        // shown, which ProtokollGewaehlt compares against.
        ZeigeAuswahlText(ProtokollCombo, Trimme(w.ftpProtokoll).empty() ? "FTP" : w.ftpProtokoll);
        protokoll_ = ProtokollCombo->currentData().toString();
    }
    FtpZertifikatEdit->setText(QText(w.ftpZertifikat));
    FtpFingerabdruckEdit->setText(QText(w.ftpFingerabdruck));
    FtpFingerabdruckEdit->setCursorPosition(0);
    ProxyCheck->setChecked(w.proxy);
    ProxyServerEdit->setText(QText(w.proxyServer));
    ProxyUserEdit->setText(QText(w.proxyUser));
    ProxyPasswortEdit->setText(QText(w.proxyPasswort));
    ProxyPortEdit->setText(QText(w.proxyPort));
    ZeigeAuswahl(ProxytypCombo, w.proxytyp);

    const auto inaktiv = LeseGanzzahl(w.inaktiveArtikel);
    QButtonGroup* inaktivGruppe = InaktivRadio[0]->group();
    // Only 0 to 3 map to an option; "7" or "x" leave all four unticked and show the warning, and
    // Werte then saves the stored text, since checkedId is -1. Exclusivity is switched off
    // meanwhile because an exclusive group will not uncheck its last checked button.
    if (inaktiv && *inaktiv >= 0 && *inaktiv <= 3) {
        InaktivRadio[static_cast<std::size_t>(*inaktiv)]->setChecked(true);
        InaktivWarnung->hide();
    } else {
        // a stored number without option: none ticked, saved unchanged until one is
        inaktivGruppe->setExclusive(false);
        for (QRadioButton* r : InaktivRadio) r->setChecked(false);
        inaktivGruppe->setExclusive(true);
        InaktivWarnung->setText(QText("Gespeichert ist \"" + w.inaktiveArtikel +
                                      "\"; der Wert bleibt, bis Sie eine Option wählen."));
        InaktivWarnung->show();
    }
    LeereWGRadio[static_cast<std::size_t>(w.leereWGLoeschen)]->setChecked(true);
    CheckerCheck->setChecked(w.checker);
    KennungEdit->setText(QText(w.kennung));
    // Each pair sits at 2p (von) and 2p+1 (nach). Signals are blocked so FaerbeStatus does not run
    // on half-set pairs; Lade calls it once afterwards.
    for (std::size_t p = 0; p < 3; ++p) {
        const QSignalBlocker a(StatusSpin[2 * p]);
        const QSignalBlocker b(StatusSpin[2 * p + 1]);
        StatusSpin[2 * p]->setValue(static_cast<int>(w.status[p].von));
        StatusSpin[2 * p + 1]->setValue(static_cast<int>(w.status[p].nach));
    }
    Status2Check->setChecked(w.status2);
    Status3Check->setChecked(w.status3);
    OffeneCheck->setChecked(w.offeneAbziehen);
    OffeneStatusEdit->setText(QText(w.offeneStatus));

    for (std::size_t i = 0; i < 3; ++i) {
        WaehleId(SpracheCombo[i], w.sprache[i]);
        WaehleId(SteuerCombo[i], w.steuer[i]);
    }
    UebergeordnetEdit->setText(QText(w.uebergeordneteWG));
    LeereWGEdit->setText(QText(w.leereWG));
    ArtikelbildEdit->setText(QText(w.artikelbilder));
    WagrubildEdit->setText(QText(w.wagrubilder));
    // Fixed price level is the fallback: it is set first and replaced only when the stored kind is
    // one of the other two.
    FixePreisstufeRadio->setChecked(true);
    if (w.preisart == Preisart::Staffelpreise) StaffelpreiseRadio->setChecked(true);
    if (w.preisart == Preisart::Kundenpreise) KundenpreiseRadio->setChecked(true);
    ZeigeAuswahl(PreisstufeCombo, w.standardpreisstufe);
    FixCheck->setChecked(w.fix);
    // Clamped to -1..10000 before the int cast; for example, 20000 shows as 10000, and that is
    // what Werte reads back.
    FixAnzahlSpin->setValue(static_cast<int>(std::clamp<long long>(w.fixAnzahl, -1, 10000)));
    ShoppreiseCheck->setChecked(w.shoppreise);
    VersandCheck->setChecked(w.versandkosten);
    VersandArtikelEdit->setText(QText(w.versandkostenArtikel));
    VersandSteuerSpin->setValue(w.versandkostenSteuer);
    HtmlCheck->setChecked(w.htmlLangtexte);
    LangtexteCheck->setChecked(w.langtexteAktualisieren);
    NurAenderungenCheck->setChecked(w.nurAenderungen);
    ZeigeAuswahl(KurzCombo, w.kurzbeschreibung);

    for (std::size_t i = 0; i < w.scripte.size(); ++i) {
        // A script counts as active when its name is non-empty; Werte writes an empty name for an
        // unticked one, so the two stay consistent.
        ScriptCheck[i]->setChecked(!w.scripte[i].empty());
        ScriptEdit[i]->setText(QText(w.scripte[i]));
    }

    SichernArtikelCheck->setChecked(w.sicherungArtikel);
    SichernAuftragCheck->setChecked(w.sicherungAuftrag);
    // Cleared here; the lists are filled only when the Sicherung page reads the database.
    ArtikelTabellenListe->clear();
    AuftragTabellenListe->clear();

    AutouploadCheck->setChecked(w.autoupload);
    std::vector<std::string> meldungen = w.zeitplanMeldungen;
    {
        const QSignalBlocker sperre(LetzteUebertragungEdit);
        const auto letzter = LeseDatumZeitDeutsch(w.letzterUpload);
        // Without a readable stored time the field shows 30.12.1899 00:00:00 and a note is added.
        // Signals are blocked, so letzterUploadGeaendert stays false and the stored text is saved
        // unchanged.
        const Zeitpunkt z = letzter.value_or(Zeitpunkt{1899, 12, 30, 0, 0, 0});
        LetzteUebertragungEdit->setDateTime(
            QDateTime(QDate(z.jahr, z.monat, z.tag), QTime(z.stunde, z.minute, z.sekunde)));
        if (!letzter) {
            meldungen.push_back(
                "Letzter Upload : \"" + w.letzterUpload +
                "\" ist kein gültiger Zeitpunkt. Der Wert bleibt gespeichert, bis Sie das Feld "
                "ändern.");
        }
    }
    std::string text;
    // Notes are joined with newlines, and the label is hidden when there are none.
    for (const auto& m : meldungen) text += (text.empty() ? "" : "\n") + m;
    ZeitplanMeldung->setText(QText(text));
    ZeitplanMeldung->setVisible(!text.empty());
    ZeigeZeitplan();
}

// When none of the three buttons is checked, the loaded number is returned, so an unknown webshop
// number survives saving.
int TSetup::Webshop() const {
    if (OscRadio->isChecked()) return 1;
    if (XtcRadio->isChecked()) return 2;
    if (VmRadio->isChecked()) return 3;
    return werte_.webshop;
}

std::string TSetup::Prefix() const {
    return Cp1252(PrefixEdit->text());
}

namespace {

// Joins the texts of checked items with commas; for example, "a,c" when the first and third of
// three are ticked, and empty when none is.
std::string Angehakt(const QListWidget* liste) {
    std::string namen;
    for (int i = 0; i < liste->count(); ++i) {
        if (liste->item(i)->checkState() != Qt::Checked) continue;
        if (!namen.empty()) namen += ',';
        namen += Cp1252(liste->item(i)->text());
    }
    return namen;
}

}  // namespace

// Starts from the loaded werte_ and overwrites only values that have a widget. Combo boxes are
// read through LeseAuswahl, with the loaded value as the second argument.
SetupWerte TSetup::Werte() {
    SetupWerte w = werte_;
    w.server = Cp1252(ServerEdit->text());
    w.user = Cp1252(UserEdit->text());
    w.passwort = Cp1252(PasswortEdit->text());
    w.port = Cp1252(PortEdit->text());
    w.datenbank = Cp1252(DatenbankCombo->currentText());
    w.prefix = Prefix();
    w.trennen = TrennenCheck->isChecked();
    w.wiederverbinden = WiederverbindenSpin->value();
    w.webshop = Webshop();
    w.webshopUrl = Cp1252(WebshopUrlEdit->text());
    w.adminUrl = Cp1252(AdminUrlEdit->text());
    w.verschluesselung = LeseAuswahl(VerschluesselungCombo, werte_.verschluesselung);
    w.dbZertifikat = Cp1252(DbZertifikatEdit->text());
    w.dbFingerabdruck = Cp1252(DbFingerabdruckEdit->text());
    w.sshAktiv = SshCheck->isChecked();
    w.sshServer = Cp1252(SshServerEdit->text());
    w.sshPort = Cp1252(SshPortEdit->text());
    w.sshUser = Cp1252(SshUserEdit->text());
    w.sshPasswort = Cp1252(SshPasswortEdit->text());
    w.sshSchluessel = Cp1252(SshSchluesselEdit->text());
    w.sshFingerabdruck = Cp1252(SshFingerabdruckEdit->text());

    w.ftpServer = Cp1252(FtpServerEdit->text());
    w.ftpUser = Cp1252(FtpUserEdit->text());
    w.ftpPasswort = Cp1252(FtpPasswortEdit->text());
    w.ftpPort = Cp1252(FtpPortEdit->text());
    w.startpfad = Cp1252(StartverzEdit->text());
    w.bildpfad = Cp1252(BilderverzEdit->text());
    w.bildtransfer = BildtransferCheck->isChecked();
    w.ftpProtokoll = LeseAuswahl(ProtokollCombo, werte_.ftpProtokoll);
    w.ftpZertifikat = Cp1252(FtpZertifikatEdit->text());
    w.ftpFingerabdruck = Cp1252(FtpFingerabdruckEdit->text());
    w.proxy = ProxyCheck->isChecked();
    w.proxyServer = Cp1252(ProxyServerEdit->text());
    w.proxyUser = Cp1252(ProxyUserEdit->text());
    w.proxyPasswort = Cp1252(ProxyPasswortEdit->text());
    w.proxyPort = Cp1252(ProxyPortEdit->text());
    w.proxytyp = LeseAuswahl(ProxytypCombo, werte_.proxytyp);

    const int inaktiv = InaktivRadio[0]->group()->checkedId();
    // checkedId is -1 when no option is ticked, and then the stored text is kept as it was.
    w.inaktiveArtikel = inaktiv >= 0 ? std::to_string(inaktiv) : werte_.inaktiveArtikel;
    for (std::size_t i = 0; i < LeereWGRadio.size(); ++i) {
        if (LeereWGRadio[i]->isChecked()) w.leereWGLoeschen = static_cast<int>(i);
    }
    w.checker = CheckerCheck->isChecked();
    w.kennung = Cp1252(KennungEdit->text());
    for (std::size_t p = 0; p < 3; ++p)
        w.status[p] = {StatusSpin[2 * p]->value(), StatusSpin[2 * p + 1]->value()};
    w.status2 = Status2Check->isChecked();
    w.status3 = Status3Check->isChecked();
    w.offeneAbziehen = OffeneCheck->isChecked();
    w.offeneStatus = Cp1252(OffeneStatusEdit->text());

    w.uebergeordneteWG = Cp1252(UebergeordnetEdit->text());
    w.leereWG = Cp1252(LeereWGEdit->text());
    w.artikelbilder = Cp1252(ArtikelbildEdit->text());
    w.wagrubilder = Cp1252(WagrubildEdit->text());
    w.preisart = KundenpreiseRadio->isChecked()    ? Preisart::Kundenpreise
                 : StaffelpreiseRadio->isChecked() ? Preisart::Staffelpreise
                                                   : Preisart::FixePreisstufe;
    w.standardpreisstufe = LeseAuswahl(PreisstufeCombo, werte_.standardpreisstufe);
    w.fix = FixCheck->isChecked();
    w.fixAnzahl = FixAnzahlSpin->value();
    w.shoppreise = ShoppreiseCheck->isChecked();
    w.versandkosten = VersandCheck->isChecked();
    w.versandkostenArtikel = Cp1252(VersandArtikelEdit->text());
    w.versandkostenSteuer = VersandSteuerSpin->value();
    w.htmlLangtexte = HtmlCheck->isChecked();
    w.langtexteAktualisieren = LangtexteCheck->isChecked();
    w.nurAenderungen = NurAenderungenCheck->isChecked();
    w.kurzbeschreibung = LeseAuswahl(KurzCombo, werte_.kurzbeschreibung);

    for (std::size_t i = 0; i < w.scripte.size(); ++i) {
        w.scripte[i] = ScriptCheck[i]->isChecked() ? Cp1252(ScriptEdit[i]->text()) : std::string();
    }

    w.autoupload = AutouploadCheck->isChecked();
    w.sicherungArtikel = SichernArtikelCheck->isChecked();
    w.sicherungAuftrag = SichernAuftragCheck->isChecked();
    // Table names are taken only when the lists were filled from the database; otherwise the
    // stored names are kept instead of being replaced by an empty string.
    if (tabellenGefuellt_) {
        w.artikelTabellen = Angehakt(ArtikelTabellenListe);
        w.auftragTabellen = Angehakt(AuftragTabellenListe);
    }

    // Column 2 of row i holds the price group combo of customer group i; a row without a combo
    // keeps its stored value.
    if (w.kundengruppen) {
        for (std::size_t i = 0; i < w.kundengruppen->size(); ++i) {
            auto* liste = qobject_cast<QComboBox*>(KundenTabelle->cellWidget(static_cast<int>(i), 2));
            if (liste)
                (*w.kundengruppen)[i].preisgruppe = LeseAuswahl(liste, (*w.kundengruppen)[i].preisgruppe);
        }
    }
    return w;
}

bool TSetup::Speichere() {
    // With no shop file chosen, for example right after a deletion, this counts as success, so
    // closing and switching go on without writing.
    if (aktuelleDatei_.empty()) return true;
    try {
        const SetupWerte w = Werte();
        // A port error stops the save before anything is written, so the description and the
        // settings stay in step.
        if (const auto fehler = PortFehler(w)) {
            Meldung(Meldungsart::Fehler, "Die Einstellungen wurden nicht gespeichert.\r\n\r\n" + *fehler);
            return false;
        }
        SchreibeBeschreibung(aktuelleDatei_, Cp1252(BeschreibungMemo->toPlainText()));
        SpeichereSetupWerte(IniDatei(aktuelleDatei_), w);
        return true;
    } catch (const std::exception& e) {
        Meldung(Meldungsart::Fehler, "Die Einstellungen des Webshops \"" + gezeigterShop_ +
                                         "\" konnten nicht gespeichert werden.\r\n\r\nMeldung : \r\n" +
                                         std::string(e.what()));
        return false;
    }
}

// OK closes only after a successful save; otherwise the dialog stays open with its entries.
void TSetup::accept() {
    if (Speichere()) QDialog::accept();
}

// ---- rules that follow the fields ----

void TSetup::FolgeFreigaben() {
    WiederverbindenSpin->setEnabled(TrennenCheck->isChecked());
    // a stored mode without entry counts as on (a run reads it as "erforderlich")
    const bool tls = VerschluesselungCombo->currentData().toString() != "0";
    for (QWidget* w : std::initializer_list<QWidget*>{DbZertifikatEdit, DbZertifikatBtn, DbFingerabdruckEdit})
        w->setEnabled(tls);
    // Each forget button is enabled only when its fingerprint field holds text.
    DbVergessenBtn->setEnabled(tls && !DbFingerabdruckEdit->text().isEmpty());
    const bool ssh = SshCheck->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{SshServerEdit, SshPortEdit, SshUserEdit, SshPasswortEdit,
                                         SshSchluesselEdit, SshSchluesselBtn, SshFingerabdruckEdit})
        w->setEnabled(ssh);
    SshVergessenBtn->setEnabled(ssh && !SshFingerabdruckEdit->text().isEmpty());
    const QString protokoll = ProtokollCombo->currentData().toString();
    const bool ftp = protokoll == "FTP";
    const bool sftp = protokoll == "SFTP";
    // SFTP checks the host key by its fingerprint alone; no CA file, no FTP proxy
    FtpZertifikatEdit->setEnabled(!ftp && !sftp);
    FtpZertifikatBtn->setEnabled(!ftp && !sftp);
    FtpFingerabdruckEdit->setEnabled(!ftp);
    FtpVergessenBtn->setEnabled(!ftp && !FtpFingerabdruckEdit->text().isEmpty());
    ProxyCheck->setEnabled(!sftp);
    ProxyGruppe->setEnabled(!sftp);
    for (QWidget* w : std::initializer_list<QWidget*>{ProxyServerEdit, ProxyUserEdit, ProxyPasswortEdit,
                                                      ProxyPortEdit, ProxytypCombo}) {
        w->setEnabled(ProxyCheck->isChecked());
    }
    // Pairs 2 and 3 (indices 2–3 and 4–5) follow their check boxes; the first pair is never
    // disabled here.
    StatusSpin[2]->setEnabled(Status2Check->isChecked());
    StatusSpin[3]->setEnabled(Status2Check->isChecked());
    StatusSpin[4]->setEnabled(Status3Check->isChecked());
    StatusSpin[5]->setEnabled(Status3Check->isChecked());
    OffeneStatusEdit->setEnabled(OffeneCheck->isChecked());
    PreisstufeCombo->setEnabled(FixePreisstufeRadio->isChecked());
    // The customer price tab is shown only while Kundenpreise is chosen.
    ZeigeReiter(Reiter, kKdPreise, KundenpreiseRadio->isChecked());
    VersandArtikelEdit->setEnabled(VersandCheck->isChecked());
    // The shipping tax needs both shipping costs and shop prices switched on.
    VersandSteuerSpin->setEnabled(VersandCheck->isChecked() && ShoppreiseCheck->isChecked());
    for (std::size_t i = 0; i < ScriptCheck.size(); ++i) {
        ScriptEdit[i]->setEnabled(ScriptCheck[i]->isChecked());
        ScriptWaehlenBtn[i]->setEnabled(ScriptCheck[i]->isChecked());
        ScriptBearbeitenBtn[i]->setEnabled(ScriptCheck[i]->isChecked());
    }
    ArtikelTabellenListe->setEnabled(SichernArtikelCheck->isChecked());
    AuftragTabellenListe->setEnabled(SichernAuftragCheck->isChecked());
}

// SFTP's port is 22: picking it proposes 22 where the FTP port stands, and back.
void TSetup::ProtokollGewaehlt() {
    const QString neu = ProtokollCombo->currentData().toString();
    const QString port = FtpPortEdit->text().trimmed();
    // Only the standard ports are swapped: switching from FTP to SFTP turns 21 into 22, but 2121
    // stays. protokoll_ holds the previous choice, since the signal reports only the new index.
    if (neu == "SFTP" && protokoll_ != "SFTP" && port == "21") FtpPortEdit->setText("22");
    if (neu != "SFTP" && protokoll_ == "SFTP" && port == "22") FtpPortEdit->setText("21");
    protokoll_ = neu;
    FolgeFreigaben();
}

void TSetup::VergesseFingerabdruck(QLineEdit* feld) {
    if (feld->text().isEmpty()) return;
    // The field is cleared only on yes; clearing it emits textChanged, so FolgeFreigaben then
    // disables the forget button.
    if (!person_.FrageJaNein("Den gespeicherten Fingerabdruck vergessen ?\r\n\r\n" + Cp1252(feld->text()) +
                                 "\r\n\r\nDer nächste Verbindungstest zeigt den Fingerabdruck des Servers "
                                 "wieder zur Bestätigung an; bis dahin kommt keine Verbindung zustande, "
                                 "die ihn braucht.",
                             false)) {
        return;
    }
    feld->clear();
}

// Sections are compared without regard to case; an unknown section gives nullptr, which callers
// must check.
QLineEdit* TSetup::FingerabdruckFeld(std::string_view sektion) const {
    if (GleichOhneGross(sektion, Schluessel::Verbindung::kSektion)) return DbFingerabdruckEdit;
    if (GleichOhneGross(sektion, Schluessel::Ftp::kSektion)) return FtpFingerabdruckEdit;
    if (GleichOhneGross(sektion, Schluessel::Ssh::kSektion)) return SshFingerabdruckEdit;
    return nullptr;
}

void TSetup::FaerbeStatus() {
    std::array<Statuspaar, 3> paare{};
    for (std::size_t p = 0; p < 3; ++p)
        paare[p] = {StatusSpin[2 * p]->value(), StatusSpin[2 * p + 1]->value()};
    const auto konflikte = StatusKonflikte(paare, Status2Check->isChecked(), Status3Check->isChecked());
    for (std::size_t i = 0; i < StatusSpin.size(); ++i) {
        // Each spin box gets the dialog's palette, with Base recoloured where StatusKonflikte
        // marks its index; taking the plain palette again removes an old mark.
        QPalette farben = palette();
        if (konflikte[i]) farben.setColor(QPalette::Base, kKonfliktfarbe);
        StatusSpin[i]->setPalette(farben);
    }
}

void TSetup::StartverzGeaendert() {
    // For webshop type 1 the picture folder is derived from the start path and made read-only;
    // type 2 makes it editable again; any other type leaves the field as it is.
    const int typ = Webshop();
    if (typ == 1) {
        SetzeNurLesbar(BilderverzEdit, true);
        BilderverzEdit->setText(QText(OscBildpfad(Cp1252(StartverzEdit->text()))));
    } else if (typ == 2) {
        SetzeNurLesbar(BilderverzEdit, false);
    }
}

void TSetup::StartverzVerlassen() {
    // When the field is left, the path is normalised and written back only if it changed. An empty
    // picture folder then gets the default StandardBildpfad gives, if it gives one.
    const QString normiert = QText(NormiereStartpfad(Cp1252(StartverzEdit->text())));
    if (normiert != StartverzEdit->text()) StartverzEdit->setText(normiert);
    if (BilderverzEdit->text().isEmpty()) {
        if (const auto bildpfad = StandardBildpfad(Cp1252(normiert), Webshop())) {
            BilderverzEdit->setText(QText(*bildpfad));
        }
    }
}

void TSetup::ZeigeSysteminfo() {
    Systemdaten d = LeseSystemdaten(programmOrdner_);
    // Without a primary screen, the screen data stay as LeseSystemdaten returned them.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        d.bildschirm = Bildschirmdaten{bildschirm->size().width(), bildschirm->size().height(),
                                       bildschirm->depth(), bildschirm->refreshRate()};
    }
    SysteminfoMemo->setPlainText(QText(RichteDoppelpunkteAus(SystemInfoText(d))));
}

void TSetup::ZeigeVersion(const std::string& version) {
    VersionLabel->setText(QText(version));
    QPalette farben = palette();
    const Versionsfarbe farbe = FarbeDerVersion(version);
    // Only the yellow and red states fill the background; the normal state keeps the dialog's
    // palette.
    VersionLabel->setAutoFillBackground(farbe != Versionsfarbe::Normal);
    switch (farbe) {
        case Versionsfarbe::Normal:
            break;
        case Versionsfarbe::Gelb:
            farben.setColor(QPalette::Window, QColor(255, 255, 0));
            farben.setColor(QPalette::WindowText, Qt::black);
            break;
        case Versionsfarbe::Rot:
            farben.setColor(QPalette::Window, QColor(255, 0, 0));
            farben.setColor(QPalette::WindowText, Qt::white);
            break;
    }
    VersionLabel->setPalette(farben);
}

// ---- pages ----

bool TSetup::WechsleSeite(int ziel) {
    const int alt = seiten_->currentIndex();
    if (ziel == alt) return true;
    // Disabled or hidden tabs are refused, such as the customer price tab while FolgeFreigaben
    // hides it.
    if (ziel < 0 || ziel >= kSeitenzahl || !Reiter->isTabEnabled(ziel) || !Reiter->isTabVisible(ziel))
        return false;
    // Leaving the shop page may need a shop file; a no keeps the user on the page.
    if (alt == kShop && !SeiteShopVerlassen()) return false;
    // Database pages are loaded before the switch; a failure or a cancel leaves the old page
    // shown.
    if (!SeiteMitDatenbank(ziel)) return false;
    {
        const QSignalBlocker sperre(Reiter);
        Reiter->setCurrentIndex(ziel);
    }
    seiten_->setCurrentIndex(ziel);
    // On the maintenance page the third empty-group option exists only for webshop 2. If it was
    // chosen for another type, the first option is ticked instead.
    if (ziel == kPflege) {
        const bool xtc = Webshop() == 2;
        LeereWGRadio[2]->setEnabled(xtc);
        if (!xtc && LeereWGRadio[2]->isChecked()) LeereWGRadio[0]->setChecked(true);
        // Each autostart button is disabled once its entry is already registered.
        CheckerAutostartBtn->setEnabled(!IstEingetragen(*autostart_, kCheckerAutostart));
        ZeigeFreigabe();
    }
    if (ziel == kAuto)
        AutouploaderAutostartBtn->setEnabled(!IstEingetragen(*autostart_, kAutouploaderAutostart));
    // gezeigt is an optional callback, run each time the print page is shown.
    if (ziel == kDruck && druckseite_.gezeigt) druckseite_.gezeigt();
    return true;
}

bool TSetup::SeiteShopVerlassen() {
    // Nothing to do when there is no file or the file exists; otherwise the user is asked, and a
    // yes runs NeuerShop and reloads the current file.
    if (aktuelleDatei_.empty() || IstDatei(aktuelleDatei_)) return true;
    if (!person_.FrageJaNein(AnlegenFrage(gezeigterShop_), false)) return false;
    NeuerShop();
    Lade();
    return true;
}

bool TSetup::SeiteMitDatenbank(int ziel) {
    // Only these four pages need the database; every other page switches at once.
    if (ziel != kPflege && ziel != kEinstellungen && ziel != kKdPreise && ziel != kSicherung) return true;
    const bool xtc = Webshop() == 2;
    Seitenbedarf bedarf;
    bedarf.prefix = Prefix();
    bedarf.sprachenUndSteuern = ziel == kEinstellungen || ziel == kSicherung;
    bedarf.tabellen = ziel == kSicherung;
    if (ziel == kKdPreise) {
        bedarf.kdSprachen = true;
        bedarf.kundengruppen = xtc;
        if (KdSpracheCombo->currentIndex() >= 0)
            bedarf.kdSprache = KdSpracheCombo->currentData().toLongLong();
    }
    std::string fehler;
    std::optional<Seitendaten> daten;
    // When Zugangsdaten gives nothing, it has filled fehler; daten then stays empty and the error
    // below is shown.
    if (const auto zugang = Zugangsdaten(fehler)) {
        QPointer<TSetup> wache(this);
        // LeseSeitendaten gets copies of the access data and the needs, not the dialog. An empty
        // result means the wait was cancelled.
        auto ergebnis =
            WarteAuf<Seitendaten>(this, QText("Die Shop-Datenbank wird gelesen ..."),
                                  [zugang = *zugang, bedarf] { return LeseSeitendaten(zugang, bedarf); });
        // The guard is checked first because the dialog may have been destroyed while waiting.
        if (!wache) return false;
        if (!ergebnis) return false;  // cancelled: the page stays as it is
        if (ergebnis->wert) {
            daten = std::move(ergebnis->wert);
        } else {
            fehler = ergebnis->fehler;
        }
    }
    if (!daten) {
        // On failure the version shows as "unbekannt"; the & is removed from the tab text because
        // it only marks a shortcut.
        ZeigeVersion("unbekannt");
        QString seite = Reiter->tabText(ziel);
        seite.remove('&');
        Meldung(Meldungsart::Fehler,
                "Die Seite \"" + Cp1252(seite) +
                    "\" braucht die Shop-Datenbank, die Verbindung ist fehlgeschlagen.\r\n"
                    "Bitte überprüfen Sie die Verbindungsdaten auf der Seite \"DB\".\r\n\r\n"
                    "Meldung : \r\n" +
                    fehler);
        return false;
    }
    ZeigeVersion(daten->version);
    if (ziel == kEinstellungen) {
        if (daten->sprachenGelesen) FuelleSprachenUndSteuern(daten->sprachen, daten->steuerklassen);
        StaffelpreiseRadio->setEnabled(xtc);
        KundenpreiseRadio->setEnabled(xtc);
        StaffelLoeschenBtn->setEnabled(xtc);
    } else if (ziel == kKdPreise) {
        KundenpreiseRadio->setEnabled(xtc);
        KdSpracheCombo->setEnabled(xtc);
        KundenTabelle->setEnabled(xtc);
        if (daten->kdSprachenGelesen) FuelleKdSprachen(daten->kdSprachen, daten->kdSprache);
        if (daten->kundengruppenGelesen) {
            // Deleting through the QPointer's data does nothing when it already points to nothing.
            delete rasterLaden_.data();
            ZeigeKundengruppen(daten->kundengruppen);
        } else if (!xtc) {
            KundenrasterOhneGruppen();
        }
    } else if (ziel == kSicherung) {
        if (daten->sprachenGelesen) FuelleSprachenUndSteuern(daten->sprachen, daten->steuerklassen);
        if (daten->tabellenGelesen) FuelleTabellenlisten(daten->tabellen);
    }
    // A partial error is reported after the page has been filled; the switch still succeeds.
    if (daten->fehler) ZeigeFehler(std::runtime_error(*daten->fehler));
    return true;
}

// ---- shop management ----

void TSetup::FuelleShopliste(std::optional<std::string> auswahl) {
    // The name to reselect is the given one, or else the current text; if it is not found after
    // refilling, the first entry is taken.
    const QString gemerkt = auswahl ? QText(*auswahl) : ShopCombo->currentText();
    std::vector<std::string> shops;
    try {
        // On a read error the list stays empty, so the combo is cleared and ShopGewaehlt receives
        // -1 and does nothing.
        shops = ShopListe(programmOrdner_);
    } catch (const std::exception& e) {
        ZeigeFehler(e);
    }
    {
        const QSignalBlocker sperre(ShopCombo);
        ShopCombo->clear();
        for (const auto& s : shops) ShopCombo->addItem(QText(s));
        const int index = ShopCombo->findText(gemerkt);
        ShopCombo->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Called directly because the combo's signals were blocked while refilling.
    ShopGewaehlt(ShopCombo->currentIndex());
}

void TSetup::ShopGewaehlt(int index) {
    if (index < 0) return;
    const std::string name = Cp1252(ShopCombo->itemText(index));
    // The shown shop is saved before switching; if that fails, the combo goes back to the shown
    // shop and nothing is loaded.
    if (!aktuelleDatei_.empty() && !Speichere()) {
        // the dialog stays on the shop shown
        const QSignalBlocker sperre(ShopCombo);
        ShopCombo->setCurrentIndex(ShopCombo->findText(QText(gezeigterShop_)));
        return;
    }
    ZeigeShop(name);
}

void TSetup::ZeigeShop(const std::string& name) {
    aktuelleDatei_ = ShopPfad(programmOrdner_, name);
    gezeigterShop_ = name;
    BeschreibungMemo->setPlainText(QText(LeseBeschreibung(aktuelleDatei_)));
    Lade();
    // Deleting is possible only when the shop's file exists.
    LoeschenBtn->setEnabled(IstDatei(aktuelleDatei_));
}

void TSetup::NeuerShop() {
    std::optional<std::string> name;
    if (dienste_.frageShopname) {
        name = dienste_.frageShopname();
    } else {
        TShopNeuDlg dlg(person_, this);
        if (dlg.exec() == QDialog::Accepted) name = dlg.Name();
    }
    if (!name) return;
    // PruefeShopname returns a reason when it refuses the name.
    if (const auto grund = PruefeShopname(*name)) {
        Meldung(Meldungsart::Warnung, *grund);
        return;
    }
    const fs::path pfad = ShopPfad(programmOrdner_, *name);
    if (IstDatei(pfad)) {
        Meldung(Meldungsart::Warnung, ShopExistiertText(*name));
        // the existing shop is shown, without saving the shop left
        const std::string vorhanden = TextAusPfad(pfad.stem());
        {
            const QSignalBlocker sperre(ShopCombo);
            // If the existing shop is missing from the list, it is appended so that the combo can
            // show it.
            int index = ShopCombo->findText(QText(vorhanden));
            if (index < 0) {
                ShopCombo->addItem(QText(vorhanden));
                index = ShopCombo->count() - 1;
            }
            ShopCombo->setCurrentIndex(index);
        }
        ZeigeShop(vorhanden);
        return;
    }
    // The previous file and name are kept so that a failed save can return to them.
    const fs::path vorher = aktuelleDatei_;
    const std::string vorherName = gezeigterShop_;
    // Whether a description file already existed decides whether a failed save may remove it.
    const bool beschreibungDa = IstDatei(BeschreibungsPfad(pfad));
    aktuelleDatei_ = pfad;
    gezeigterShop_ = *name;
    BeschreibungMemo->setPlainText(QText(kNeueBeschreibung));
    Lade();
    if (!Speichere()) {
        std::error_code ec;
        // Removes only a description file this attempt created, and only when the settings file
        // was not written; the error_code overload does not throw.
        if (!beschreibungDa && !IstDatei(pfad)) fs::remove(BeschreibungsPfad(pfad), ec);
        // back to the shop shown before; its changes since the last save are gone
        aktuelleDatei_ = vorher;
        gezeigterShop_ = vorherName;
        BeschreibungMemo->setPlainText(QText(LeseBeschreibung(vorher)));
        Lade();
        return;
    }
    // The first shop of the owner's own: the empty "Standard Webshop" of the first start goes.
    if (const auto standard = UeberzaehligerStandardWebshop(programmOrdner_, *name)) {
        if (const auto fehler = LoescheShopDateien(*standard, Papierkorb()))
            Meldung(Meldungsart::Warnung, *fehler);
    }
    // The refill selects the new shop; since aktuelleDatei_ already points to it, ShopGewaehlt
    // saves it once more first.
    FuelleShopliste(*name);
}

InPapierkorb TSetup::Papierkorb() const {
    // The default moves a file to the system trash with QFile::moveToTrash.
    if (dienste_.papierkorb) return dienste_.papierkorb;
    return [](const fs::path& datei) {
        // the trash lives below the user's data folder, which a new account may not have yet
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        return QFile::moveToTrash(QPfad(datei));
    };
}

void TSetup::LoescheShop() {
    if (aktuelleDatei_.empty() || !IstDatei(aktuelleDatei_)) return;
    if (!person_.FrageJaNein(LoeschFrage(gezeigterShop_), false)) return;
    if (const auto fehler = LoescheShopDateien(aktuelleDatei_, Papierkorb())) {
        Meldung(Meldungsart::Fehler, *fehler);
        // If the shop file is still there after an error, the shop stays shown; otherwise it is
        // treated as deleted.
        if (IstDatei(aktuelleDatei_)) return;
    }
    // the refill must not save the deleted shop again
    aktuelleDatei_.clear();
    FuelleShopliste();
}

void TSetup::Meldung(Meldungsart art, const std::string& text) {
    person_.Meldung(art, text);
}

// The server's or the file system's text (often English) comes after a German sentence.
void TSetup::ZeigeFehler(const std::exception& e) {
    Meldung(Meldungsart::Fehler,
            std::string("Der Vorgang konnte nicht ausgeführt werden.\r\n\r\nMeldung :\r\n") + e.what());
}

}  // namespace kolma
