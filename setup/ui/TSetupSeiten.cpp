// The pages of the setup dialog, built part by part.

#include <QApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <string>
#include <tuple>

#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"
#include "setup/ui/Dialoghilfen.h"
#include "setup/ui/TSetup.h"

namespace kolma {

namespace {

// A group box with the given title, owned by eltern.
QGroupBox* Gruppe(const char* titel, QWidget* eltern) {
    return new QGroupBox(QText(titel), eltern);
}

// The object name lets the widget be found among its parent's children with findChild.
QLineEdit* Feld(QWidget* eltern, const char* name) {
    auto* e = new QLineEdit(eltern);
    e->setObjectName(name);
    return e;
}

// Passwords are shown as "*".
QLineEdit* Passwortfeld(QWidget* eltern, const char* name) {
    auto* e = Feld(eltern, name);
    e->setEchoMode(QLineEdit::Password);
    // Character code 42 is "*", so the password field echoes that instead of the style's default
    // dot.
    e->setStyleSheet("lineedit-password-character: 42");
    return e;
}

QLineEdit* Ziffernfeld(QWidget* eltern, const char* name) {
    auto* e = Feld(eltern, name);
    // Only digits are accepted, and the empty text too; the validator is parented to the field, so
    // it is deleted with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    e->setMaximumWidth(80);
    return e;
}

// At most five digits; a value above 65535 is refused when testing and saving.
QLineEdit* Portfeld(QWidget* eltern, const char* name) {
    auto* e = Ziffernfeld(eltern, name);
    // Replaces the digits-only validator of Ziffernfeld; together with the length limit, 99999 can
    // still be typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), e));
    e->setMaxLength(5);
    return e;
}

// Server, user, password and port of one access (database, FTP, proxy), each
// with its row below `formular`; object names "<vorsilbe>ServerEdit" and so on.
std::tuple<QLineEdit*, QLineEdit*, QLineEdit*, QLineEdit*> Zugangsfelder(QWidget* eltern,
                                                                         QFormLayout* formular,
                                                                         const char* serverBeschriftung,
                                                                         const std::string& vorsilbe) {
    // The names are the prefix plus a fixed ending: the prefix "" gives "ServerEdit", "Ftp" gives
    // "FtpServerEdit".
    auto* server = Feld(eltern, (vorsilbe + "ServerEdit").c_str());
    auto* user = Feld(eltern, (vorsilbe + "UserEdit").c_str());
    auto* passwort = Passwortfeld(eltern, (vorsilbe + "PasswortEdit").c_str());
    auto* port = Portfeld(eltern, (vorsilbe + "PortEdit").c_str());
    // The four rows are appended below whatever the form already holds, in this order.
    formular->addRow(QText(serverBeschriftung), server);
    formular->addRow(QText("Username :"), user);
    formular->addRow(QText("Passwort :"), passwort);
    formular->addRow(QText("Port :"), port);
    return {server, user, passwort, port};
}

// Fields take all the width the form has; labels are right-aligned next to them.
QFormLayout* Formular(QWidget* w) {
    auto* f = new QFormLayout(w);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

QRadioButton* Option(const char* text, QWidget* eltern, const char* name) {
    auto* r = new QRadioButton(QText(text), eltern);
    r->setObjectName(name);
    return r;
}

QCheckBox* Haken(const char* text, QWidget* eltern, const char* name) {
    auto* c = new QCheckBox(QText(text), eltern);
    c->setObjectName(name);
    return c;
}

// Each status box takes values from 1 to 250 only.
QSpinBox* Statusfeld(QWidget* eltern) {
    auto* s = new QSpinBox(eltern);
    s->setRange(1, 250);
    s->setAutoFillBackground(true);
    return s;
}

// Each item carries its position as text data, "0" for the first, "1" for the next and so on; an
// empty list gives an empty combo that the caller fills itself.
QComboBox* Auswahl(QWidget* eltern, const char* name, std::initializer_list<const char*> eintraege) {
    auto* c = new QComboBox(eltern);
    c->setObjectName(name);
    int nummer = 0;
    for (const char* e : eintraege) c->addItem(QText(e), QString::number(nummer++));
    return c;
}

// A field with its button on the right ("...", "Vergessen").
QHBoxLayout* MitKnopf(QWidget* feld, QPushButton* knopf) {
    // The field gets stretch 1, so all spare width goes to it and the button keeps its own size.
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(feld, 1);
    zeile->addWidget(knopf);
    return zeile;
}

// A narrow "..." button whose hint is the tool tip.
QPushButton* Dateiknopf(QWidget* eltern, const char* name, const char* hinweis) {
    auto* k = Knopf("...", eltern, name);
    k->setToolTip(QText(hinweis));
    k->setMaximumWidth(36);
    return k;
}

// The fingerprint of an accepted certificate or host key: shown, never typed.
// It is longer than the field: the whole one in the tip, its start in view.
QLineEdit* Fingerabdruckfeld(QWidget* eltern, const char* name) {
    auto* e = Feld(eltern, name);
    SetzeNurLesbar(e, true);
    // On every change the whole text goes into the tool tip, and the cursor jumps to 0 so the
    // start of the text is in view.
    QObject::connect(e, &QLineEdit::textChanged, e, [e] {
        e->setToolTip(e->text());
        e->setCursorPosition(0);
    });
    return e;
}

QPushButton* Vergessenknopf(QWidget* eltern, const char* name) {
    auto* k = Knopf("Vergessen", eltern, name);
    k->setToolTip(QText("Den gespeicherten Fingerabdruck löschen; der nächste Verbindungstest fragt neu."));
    return k;
}

// The row "Zertifikat :": a CA file with its picker (<vorsilbe>ZertifikatEdit, ...Btn).
std::pair<QLineEdit*, QPushButton*> Zertifikatzeile(QWidget* eltern, QFormLayout* formular,
                                                    const std::string& vorsilbe) {
    auto* feld = Feld(eltern, (vorsilbe + "ZertifikatEdit").c_str());
    feld->setPlaceholderText(QText("leer: die Zertifizierungsstellen des Systems"));
    auto* knopf = Dateiknopf(eltern, (vorsilbe + "ZertifikatBtn").c_str(), "CA-Zertifikat (PEM) auswählen");
    formular->addRow(QText("Zertifikat :"), MitKnopf(feld, knopf));
    return {feld, knopf};
}

// The row "Fingerabdruck :": the accepted one and "Vergessen" (<vorsilbe>FingerabdruckEdit, ...VergessenBtn).
std::pair<QLineEdit*, QPushButton*> Fingerabdruckzeile(QWidget* eltern, QFormLayout* formular,
                                                       const std::string& vorsilbe) {
    auto* feld = Fingerabdruckfeld(eltern, (vorsilbe + "FingerabdruckEdit").c_str());
    auto* knopf = Vergessenknopf(eltern, (vorsilbe + "VergessenBtn").c_str());
    formular->addRow(QText("Fingerabdruck :"), MitKnopf(feld, knopf));
    return {feld, knopf};
}

}  // namespace

// vorAufklappen runs before the list opens, so anything it changes in the items is already in
// place when the list appears; without one the combo behaves as usual.
void AufklappListe::showPopup() {
    if (vorAufklappen) vorAufklappen();
    QComboBox::showPopup();
}

// A tab bar above a stacked widget, with each page in a scroll area; tab index and stack index
// match because both are added in the same loop.
void TSetup::BaueFenster() {
    setObjectName("Setup");
    setWindowTitle(QText("Setup Ver. " + version_));
    auto* layout = new QVBoxLayout(this);

    Reiter = new QTabBar(this);
    Reiter->setObjectName("Reiter");
    Reiter->setExpanding(false);
    Reiter->setUsesScrollButtons(true);
    seiten_ = new QStackedWidget(this);
    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::StyledPanel);
    auto* rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->addWidget(seiten_);

    // The pages are built in this order, left to right; an array with fewer initializers than
    // kSeitenzahl would leave null pages at the end, so the list and kSeitenzahl must change
    // together.
    const std::array<std::pair<const char*, QWidget*>, kSeitenzahl> seiten = {{
        {"Shop", BaueShopSeite()},
        {"&DB", BaueDbSeite()},
        {"&FTP/ Proxy", BaueFtpSeite()},
        {"&Pflege", BauePflegeSeite()},
        {"&Einstellungen", BaueEinstellungenSeite()},
        {"Kd-Preise", BaueKdPreiseSeite()},
        {"Druck", BaueDruckSeite()},
        {"Script", BaueScriptSeite()},
        {"Sicherung", BaueSicherungSeite()},
        {"Auto", BaueAutoSeite()},
        {"&Info", BaueInfoSeite()},
    }};
    for (const auto& [titel, seite] : seiten) {
        Reiter->addTab(QText(titel));
        // a page that does not fit a small screen scrolls; the dialog stays within it
        auto* rolle = new QScrollArea;
        rolle->setFrameShape(QFrame::NoFrame);
        rolle->setWidgetResizable(true);
        rolle->setWidget(seite);
        // The scroll area takes over the page; SeitenWidget reaches the page again through it.
        seiten_->addWidget(rolle);
    }
    // The "Kd-Preise" tab is hidden, but its page stays in the stack, so the indices of all later
    // pages are unchanged.
    Reiter->setTabVisible(kKdPreise, false);
    layout->addWidget(Reiter);
    layout->addWidget(rahmen, 1);

    // OK and Cancel are added to the main layout below the page frame.
    const OkAbbrechenKnoepfe knoepfe = OkAbbrechen(this, layout);
    OkBtn = knoepfe.ok;
    AbbrechenBtn = knoepfe.abbrechen;
}

// The size is fitted only on the first showing; eingepasst_ keeps a later showing from undoing a
// size the user has set.
void TSetup::setVisible(bool sichtbar) {
    // sized to the screen before the dialog centres itself on it
    if (sichtbar && !eingepasst_) {
        eingepasst_ = true;
        PasseInBildschirm(this, kWunschgroesse);
    }
    QDialog::setVisible(sichtbar);
}

// Returns the page inside the scroll area for an index; for an index without a page, widget()
// gives null and so does this.
QWidget* TSetup::SeitenWidget(int seite) const {
    const auto* rolle = qobject_cast<const QScrollArea*>(seiten_->widget(seite));
    return rolle ? rolle->widget() : nullptr;
}

QWidget* TSetup::BaueShopSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);
    layout->addWidget(new QLabel(QText("Shopauswahl :"), seite), 0, 0);
    ShopCombo = new QComboBox(seite);
    ShopCombo->setObjectName("ShopCombo");
    ShopCombo->setMinimumWidth(320);
    layout->addWidget(ShopCombo, 0, 1);
    NeuBtn = Knopf("Neuer Webshop", seite, "NeuBtn");
    // The theme icon is used where the system has one, otherwise the style's standard icon.
    NeuBtn->setIcon(QIcon::fromTheme("document-new", style()->standardIcon(QStyle::SP_FileIcon)));
    NeuBtn->setToolTip(QText("Neuen Webshop anlegen"));
    LoeschenBtn = Knopf("Webshop löschen", seite, "LoeschenBtn");
    LoeschenBtn->setIcon(QIcon::fromTheme("edit-delete", style()->standardIcon(QStyle::SP_TrashIcon)));
    LoeschenBtn->setToolTip(QText("Einstellungen dieses Webshops in den Papierkorb verschieben"));
    layout->addWidget(NeuBtn, 0, 2);
    layout->addWidget(LoeschenBtn, 0, 3);
    layout->addWidget(new QLabel(QText("Beschreibung :"), seite), 1, 0, Qt::AlignTop);
    BeschreibungMemo = new QPlainTextEdit(seite);
    BeschreibungMemo->setObjectName("BeschreibungMemo");
    layout->addWidget(BeschreibungMemo, 1, 1, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    // Choosing a shop, creating one and deleting one are wired here, since these widgets exist
    // only on this page.
    connect(ShopCombo, &QComboBox::currentIndexChanged, this, &TSetup::ShopGewaehlt);
    connect(NeuBtn, &QPushButton::clicked, this, &TSetup::NeuerShop);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TSetup::LoescheShop);
    return seite;
}

QWidget* TSetup::BaueDbSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);

    auto* db = Gruppe(" Datenbank - Verbindung ", seite);
    auto* f = Formular(db);
    // The empty prefix gives the plain names ServerEdit, UserEdit, PasswortEdit and PortEdit for
    // the database access.
    std::tie(ServerEdit, UserEdit, PasswortEdit, PortEdit) = Zugangsfelder(db, f, "MySQL-Server :", "");
    // An AufklappListe, so the owner can act just before the database list opens.
    DatenbankCombo = new AufklappListe(db);
    DatenbankCombo->setObjectName("DatenbankCombo");
    DatenbankCombo->setEditable(true);
    // A typed database name stays as the combo's text and is not added to the list when Enter is
    // pressed.
    DatenbankCombo->setInsertPolicy(QComboBox::NoInsert);
    DbPruefenBtn = Knopf("Verbindung prüfen", db, "DbPruefenBtn");
    PrefixEdit = Feld(db, "PrefixEdit");
    auto* dbZeile = new QHBoxLayout;
    dbZeile->addWidget(DatenbankCombo, 1);
    dbZeile->addWidget(DbPruefenBtn);
    f->addRow(QText("Datenbank :"), dbZeile);
    f->addRow(QText("Prefix :"), PrefixEdit);
    TrennenCheck = Haken("Verbindung zu MySQL-Server trennen und neu aufbauen nach ", db, "TrennenCheck");
    WiederverbindenSpin = new QDoubleSpinBox(db);
    WiederverbindenSpin->setObjectName("WiederverbindenSpin");
    // The reconnect delay runs from 0.5 to 30 seconds in steps of 0.1.
    WiederverbindenSpin->setRange(0.5, 30);
    WiederverbindenSpin->setSingleStep(0.1);
    WiederverbindenSpin->setDecimals(1);
    auto* trennen = new QHBoxLayout;
    trennen->addWidget(TrennenCheck);
    trennen->addWidget(WiederverbindenSpin);
    trennen->addWidget(new QLabel(QText("Sekunden"), db));
    trennen->addStretch();
    f->addRow(trennen);
    // Through Auswahl the three modes carry the data "0", "1" and "2" in this order.
    VerschluesselungCombo =
        Auswahl(db, "VerschluesselungCombo",
                {"aus", "wenn vom Server angeboten", "erforderlich (Zertifikat geprüft)"});
    f->addRow(QText("Verschlüsselung :"), VerschluesselungCombo);
    std::tie(DbZertifikatEdit, DbZertifikatBtn) = Zertifikatzeile(db, f, "Db");
    std::tie(DbFingerabdruckEdit, DbVergessenBtn) = Fingerabdruckzeile(db, f, "Db");
    // The database group spans rows 0 to 2 of the left column; the shop, homepage and SSH groups
    // fill those rows on the right.
    layout->addWidget(db, 0, 0, 3, 1);

    auto* shop = Gruppe(" Webshop ", seite);
    auto* s = new QVBoxLayout(shop);
    OscRadio = Option("osCommerce", shop, "OscRadio");
    XtcRadio = Option("xtCommerce", shop, "XtcRadio");
    VmRadio = Option("VirtueMart", shop, "VmRadio");
    VmRadio->setEnabled(false);  // shown when a file holds it, never chosen here
    s->addWidget(OscRadio);
    s->addWidget(XtcRadio);
    s->addWidget(VmRadio);
    layout->addWidget(shop, 0, 1);

    auto* home = Gruppe(" Homepages ", seite);
    auto* h = Formular(home);
    WebshopUrlEdit = Feld(home, "WebshopUrlEdit");
    AdminUrlEdit = Feld(home, "AdminUrlEdit");
    h->addRow(QText("Webshop :"), WebshopUrlEdit);
    h->addRow(QText("Admin :"), AdminUrlEdit);
    layout->addWidget(home, 1, 1);

    auto* ssh = Gruppe(" SSH-Tunnel ", seite);
    auto* t = Formular(ssh);
    SshCheck = Haken("Aktiv", ssh, "SshCheck");
    SshCheck->setToolTip(
        QText("Die Datenbank über einen SSH-Tunnel erreichen; MySQL-Server und Port "
              "gelten dann vom SSH-Server aus (oft 127.0.0.1 und 3306)."));
    t->addRow(SshCheck);
    std::tie(SshServerEdit, SshUserEdit, SshPasswortEdit, SshPortEdit) =
        Zugangsfelder(ssh, t, "SSH-Server :", "Ssh");
    SshPasswortEdit->setToolTip(QText("Mit Schlüsseldatei: die Passphrase des Schlüssels"));
    SshSchluesselEdit = Feld(ssh, "SshSchluesselEdit");
    SshSchluesselEdit->setPlaceholderText(QText("leer: nur Passwort"));
    SshSchluesselBtn = Dateiknopf(ssh, "SshSchluesselBtn", "Privaten Schlüssel auswählen");
    t->addRow(QText("Schlüssel :"), MitKnopf(SshSchluesselEdit, SshSchluesselBtn));
    // The SSH server's accepted host key gets its own fingerprint row, apart from the database's.
    std::tie(SshFingerabdruckEdit, SshVergessenBtn) = Fingerabdruckzeile(ssh, t, "Ssh");
    layout->addWidget(ssh, 2, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    // The empty row 3 takes the spare height, so the groups stay at the top.
    layout->setRowStretch(3, 1);
    return seite;
}

QWidget* TSetup::BaueFtpSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);

    auto* ftp = Gruppe(" FTP ", seite);
    auto* f = Formular(ftp);
    ProtokollCombo = new QComboBox(ftp);
    ProtokollCombo->setObjectName("ProtokollCombo");
    // The text is what is shown; the data is the short protocol key "FTP", "FTPS" or "SFTP".
    for (const auto& [text, wert] : {std::pair{"FTP", "FTP"}, std::pair{"FTPS (FTP mit TLS)", "FTPS"},
                                     std::pair{"SFTP (über SSH)", "SFTP"}}) {
        ProtokollCombo->addItem(QText(text), QText(wert));
    }
    f->addRow(QText("Protokoll :"), ProtokollCombo);
    std::tie(FtpServerEdit, FtpUserEdit, FtpPasswortEdit, FtpPortEdit) =
        Zugangsfelder(ftp, f, "FTP-Server :", "Ftp");
    StartverzEdit = Feld(ftp, "StartverzEdit");
    BilderverzEdit = Feld(ftp, "BilderverzEdit");
    FtpPruefenBtn = Knopf("Verbindung prüfen", ftp, "FtpPruefenBtn");
    BildtransferCheck = Haken("Vor Bilderübertragung nachfragen", ftp, "BildtransferCheck");
    f->addRow(QText("Startverz. :"), StartverzEdit);
    f->addRow(QText("Bilderverz. :"), BilderverzEdit);
    std::tie(FtpZertifikatEdit, FtpZertifikatBtn) = Zertifikatzeile(ftp, f, "Ftp");
    std::tie(FtpFingerabdruckEdit, FtpVergessenBtn) = Fingerabdruckzeile(ftp, f, "Ftp");
    auto* pruefen = new QHBoxLayout;
    pruefen->addWidget(BildtransferCheck);
    pruefen->addStretch();
    pruefen->addWidget(FtpPruefenBtn);
    f->addRow(pruefen);
    layout->addWidget(ftp, 0, 0, 2, 1);

    ProxyCheck = Haken("Proxy", seite, "ProxyCheck");
    layout->addWidget(ProxyCheck, 0, 1);
    // The proxy group has an empty title; the "Proxy" check box above it serves as its heading.
    auto* proxy = Gruppe("", seite);
    ProxyGruppe = proxy;
    auto* p = Formular(proxy);
    std::tie(ProxyServerEdit, ProxyUserEdit, ProxyPasswortEdit, ProxyPortEdit) =
        Zugangsfelder(proxy, p, "Proxy-Server :", "Proxy");
    // The seven types carry the data "0" to "6" in this order.
    ProxytypCombo =
        Auswahl(proxy, "ProxytypCombo",
                {"Keiner", "UserSite", "Site", "Offen", "UserPass", "Transparent", "HTTP Proxy mit FTP"});
    p->addRow(QText("Proxy-Typ :"), ProxytypCombo);
    layout->addWidget(proxy, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    return seite;
}

QWidget* TSetup::BauePflegeSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);

    auto* inaktiv = Gruppe(" Inaktive Artikel ", seite);
    auto* i = new QVBoxLayout(inaktiv);
    const std::array<const char*, 4> inaktivTexte = {"ignorieren (Artikel verbleiben in der DB)", "löschen",
                                                     "aktivieren", "auflisten"};
    auto* inaktivGruppe = new QButtonGroup(inaktiv);
    // The loop runs over InaktivRadio and reads inaktivTexte by the same index, so both must have
    // the same size; the group ids 0 to 3 equal the position in the list.
    for (std::size_t n = 0; n < InaktivRadio.size(); ++n) {
        InaktivRadio[n] = Option(inaktivTexte[n], inaktiv, ("InaktivRadio" + std::to_string(n)).c_str());
        inaktivGruppe->addButton(InaktivRadio[n], static_cast<int>(n));
        i->addWidget(InaktivRadio[n]);
    }
    InaktivWarnung = new QLabel(inaktiv);
    InaktivWarnung->setWordWrap(true);
    InaktivWarnung->hide();
    i->addWidget(InaktivWarnung);
    layout->addWidget(inaktiv, 0, 0);

    auto* eintraege = Gruppe(" Datenbankeinträge ", seite);
    auto* e = new QVBoxLayout(eintraege);
    ResetBtn = Knopf("Datenbank initialisieren", eintraege, "ResetBtn");
    ArtikelLoeschenBtn = Knopf("Artikel löschen", eintraege, "ArtikelLoeschenBtn");
    e->addWidget(ResetBtn);
    e->addWidget(ArtikelLoeschenBtn);
    layout->addWidget(eintraege, 1, 0);

    auto* kennung = Gruppe(" Userkennung ", seite);
    auto* k = Formular(kennung);
    KennungEdit = Feld(kennung, "KennungEdit");
    k->addRow(QText("Kennung :"), KennungEdit);
    layout->addWidget(kennung, 2, 0);

    auto* status = Gruppe(" Importstatus ", seite);
    auto* st = new QGridLayout(status);
    // Six boxes in three rows: row z uses StatusSpin[2z] for "Von" and StatusSpin[2z + 1] for
    // "Nach", so row 1 uses 2 and 3. Row 0 has a fixed label "1"; rows 1 and 2 have the check
    // boxes.
    for (auto& s : StatusSpin) s = Statusfeld(status);
    Status2Check = Haken("2", status, "Status2Check");
    Status3Check = Haken("3", status, "Status3Check");
    st->addWidget(new QLabel(QText("1"), status), 0, 0);
    st->addWidget(Status2Check, 1, 0);
    st->addWidget(Status3Check, 2, 0);
    for (int zeile = 0; zeile < 3; ++zeile) {
        st->addWidget(new QLabel(QText("Von :"), status), zeile, 1, Qt::AlignRight);
        st->addWidget(StatusSpin[static_cast<std::size_t>(2 * zeile)], zeile, 2);
        st->addWidget(new QLabel(QText("Nach :"), status), zeile, 3, Qt::AlignRight);
        st->addWidget(StatusSpin[static_cast<std::size_t>(2 * zeile + 1)], zeile, 4);
    }
    layout->addWidget(status, 0, 1);

    auto* sonstiges = Gruppe(" Sonstiges ", seite);
    auto* so = new QVBoxLayout(sonstiges);
    CheckerCheck = Haken("Mit KOLMASHOP-Checker überwachen", sonstiges, "CheckerCheck");
    CheckerAutostartBtn = Knopf("in Autostartgruppe eintragen", sonstiges, "CheckerAutostartBtn");
    so->addWidget(CheckerCheck);
    so->addWidget(CheckerAutostartBtn);
    layout->addWidget(sonstiges, 1, 1);

    auto* info = Gruppe("MySQL-Serverinfo", seite);
    auto* in = new QHBoxLayout(info);
    VersionLabel = new QLabel(QText("unbekannt"), info);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setAutoFillBackground(true);
    VersionLabel->setMargin(2);
    in->addWidget(new QLabel(QText("Version :"), info));
    in->addWidget(VersionLabel, 1);
    layout->addWidget(info, 2, 1);

    auto* leere = Gruppe(" Leere Warengruppen ", seite);
    auto* l = new QVBoxLayout(leere);
    const std::array<const char*, 3> leereTexte = {"ignorieren", "löschen", "deaktivieren"};
    // These radios get no button group; having the same parent makes them exclusive among
    // themselves anyway.
    for (std::size_t n = 0; n < LeereWGRadio.size(); ++n) {
        LeereWGRadio[n] = Option(leereTexte[n], leere, ("LeereWGRadio" + std::to_string(n)).c_str());
        l->addWidget(LeereWGRadio[n]);
    }
    layout->addWidget(leere, 0, 2);

    auto* sicherung = Gruppe(" Datenbanksicherung ", seite);
    auto* si = new QVBoxLayout(sicherung);
    SicherungErstellenBtn = Knopf("Sicherung erstellen", sicherung, "SicherungErstellenBtn");
    WiederherstellenBtn = Knopf("Wiederherstellen", sicherung, "WiederherstellenBtn");
    si->addWidget(SicherungErstellenBtn);
    si->addWidget(WiederherstellenBtn);
    layout->addWidget(sicherung, 1, 2);

    auto* bestand = Gruppe(" Bestand anpassen ", seite);
    auto* b = new QVBoxLayout(bestand);
    OffeneCheck = Haken("Offene Bestellungen von Bestand abziehen", bestand, "OffeneCheck");
    OffeneCheck->setToolTip(
        QText("Beim Upload der Artikeldaten wird der Bestand aktualisiert. Hier können noch nicht "
              "importierte Bestellungen vom Bestand abgezogen werden um den tatsächlichen Bestand zu "
              "ermitteln"));
    OffeneStatusEdit = Feld(bestand, "OffeneStatusEdit");
    OffeneStatusEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9,]*"), OffeneStatusEdit));
    auto* offen = new QHBoxLayout;
    offen->addWidget(new QLabel(QText("Status offen :"), bestand));
    offen->addWidget(OffeneStatusEdit, 1);
    b->addWidget(OffeneCheck);
    b->addLayout(offen);
    layout->addWidget(bestand, 2, 2);

    auto* grenze = Gruppe(" Sicherheitsgrenze ", seite);
    auto* g = new QHBoxLayout(grenze);
    FreigabeLabel = new QLabel(grenze);
    FreigabeLabel->setObjectName("FreigabeLabel");
    FreigabeLabel->setWordWrap(true);
    FreigabeBtn = Knopf("Freigabe", grenze, "FreigabeBtn");
    g->addWidget(FreigabeLabel, 1);
    g->addWidget(FreigabeBtn, 0, Qt::AlignTop);
    // The safety limit group spans all three columns of row 3.
    layout->addWidget(grenze, 3, 0, 1, 3);

    for (int spalte = 0; spalte < 3; ++spalte) layout->setColumnStretch(spalte, 1);
    // The empty row 4 takes the spare height.
    layout->setRowStretch(4, 1);
    return seite;
}

QWidget* TSetup::BaueEinstellungenSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);

    auto* sprachen = Gruppe(" Sprachen ", seite);
    auto* sp = Formular(sprachen);
    for (std::size_t n = 0; n < SpracheCombo.size(); ++n) {
        SpracheCombo[n] = new QComboBox(sprachen);
        SpracheCombo[n]->setObjectName(("SpracheCombo" + std::to_string(n + 1)).c_str());
        sp->addRow(QText("Sprache " + std::to_string(n + 1) + " :"), SpracheCombo[n]);
    }
    // only the first language is used by the transfers
    SpracheCombo[1]->setEnabled(false);
    // Languages 2 and 3 stay visible but cannot be changed.
    SpracheCombo[2]->setEnabled(false);
    layout->addWidget(sprachen, 0, 0);

    auto* wg = Gruppe(" Warengruppen ", seite);
    auto* w = Formular(wg);
    UebergeordnetEdit = Feld(wg, "UebergeordnetEdit");
    LeereWGEdit = Feld(wg, "LeereWGEdit");
    w->addRow(QText("Übergeordnet :"), UebergeordnetEdit);
    w->addRow(QText("Leere WG1 :"), LeereWGEdit);
    layout->addWidget(wg, 1, 0);

    auto* steuer = Gruppe(" Steuerklassen ", seite);
    auto* st = Formular(steuer);
    for (std::size_t n = 0; n < SteuerCombo.size(); ++n) {
        SteuerCombo[n] = new QComboBox(steuer);
        SteuerCombo[n]->setObjectName(("SteuerCombo" + std::to_string(n)).c_str());
    }
    // The rows are in the order free, 7%, 19%, while the combos are indexed 0 free, 1 for 19% and
    // 2 for 7%.
    st->addRow(QText("MwSt-Frei :"), SteuerCombo[0]);
    st->addRow(QText("7% MwSt :"), SteuerCombo[2]);
    st->addRow(QText("19% MwSt :"), SteuerCombo[1]);
    // Tab goes down the rows as they stand, not in the order of the keys
    QWidget::setTabOrder(SteuerCombo[0], SteuerCombo[2]);
    QWidget::setTabOrder(SteuerCombo[2], SteuerCombo[1]);
    layout->addWidget(steuer, 2, 0);

    auto* bilder = Gruppe(" Standardbilder ", seite);
    auto* bi = Formular(bilder);
    // The same field with a narrow "..." button as Dateiknopf and MitKnopf give, built by hand;
    // the lambda writes into the members passed by reference.
    const auto bildzeile = [&](QLineEdit*& feld, QPushButton*& knopf, const char* name,
                               const char* knopfname) {
        feld = Feld(bilder, name);
        knopf = Knopf("...", bilder, knopfname);
        knopf->setToolTip(QText("Bild auswählen"));
        knopf->setMaximumWidth(36);
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(feld, 1);
        zeile->addWidget(knopf);
        return zeile;
    };
    bi->addRow(QText("Artikel :"),
               bildzeile(ArtikelbildEdit, ArtikelbildBtn, "ArtikelbildEdit", "ArtikelbildBtn"));
    bi->addRow(QText("Warengruppe :"),
               bildzeile(WagrubildEdit, WagrubildBtn, "WagrubildEdit", "WagrubildBtn"));
    layout->addWidget(bilder, 0, 1);

    auto* staffel = Gruppe(" Staffelpreise ", seite);
    auto* sf = new QGridLayout(staffel);
    StaffelLoeschenBtn = Knopf("Staffelpreise löschen", staffel, "StaffelLoeschenBtn");
    // Auswahl with no entries gives an empty combo; the levels 1 to 5 then carry their own number
    // as data, not their position.
    PreisstufeCombo = Auswahl(staffel, "PreisstufeCombo", {});
    for (int stufe = 1; stufe <= 5; ++stufe)
        PreisstufeCombo->addItem(QString::number(stufe), QString::number(stufe));
    KundenpreiseRadio = Option("Kundenpreise", staffel, "KundenpreiseRadio");
    StaffelpreiseRadio = Option("Staffelpreise", staffel, "StaffelpreiseRadio");
    FixePreisstufeRadio = Option("fixe Preisstufe", staffel, "FixePreisstufeRadio");
    sf->addWidget(KundenpreiseRadio, 0, 0);
    sf->addWidget(StaffelpreiseRadio, 1, 0);
    sf->addWidget(FixePreisstufeRadio, 2, 0);
    sf->addWidget(PreisstufeCombo, 2, 1);
    sf->addWidget(StaffelLoeschenBtn, 3, 0, 1, 2);
    layout->addWidget(staffel, 1, 1);

    auto* bestand = Gruppe(" Artikelbestand ", seite);
    auto* be = new QHBoxLayout(bestand);
    FixCheck = Haken("Fixe Anzahl", bestand, "FixCheck");
    FixAnzahlSpin = new QSpinBox(bestand);
    FixAnzahlSpin->setObjectName("FixAnzahlSpin");
    // The fixed count runs from -1 to 10000.
    FixAnzahlSpin->setRange(-1, 10000);
    be->addWidget(FixCheck);
    be->addWidget(FixAnzahlSpin);
    be->addStretch();
    layout->addWidget(bestand, 2, 1);

    auto* lang = Gruppe(" Langtexte ", seite);
    auto* la = new QVBoxLayout(lang);
    HtmlCheck = Haken("HTML Langtexte verwenden (falls vorhanden)", lang, "HtmlCheck");
    LangtexteCheck = Haken("Langtexte aktualisieren", lang, "LangtexteCheck");
    KurzCombo = Auswahl(lang, "KurzCombo",
                        {"Artikelname, Zusatz, Zusatz1", "Zusatz, Zusatz1", "Langtext bis Trennzeichen"});
    auto* kurz = new QHBoxLayout;
    kurz->addWidget(new QLabel(QText("Kurzbeschreib. :"), lang));
    kurz->addWidget(KurzCombo, 1);
    la->addWidget(HtmlCheck);
    la->addWidget(LangtexteCheck);
    la->addLayout(kurz);
    layout->addWidget(lang, 0, 2);

    auto* preise = Gruppe(" Preise ", seite);
    auto* pr = new QGridLayout(preise);
    ShoppreiseCheck = Haken("Shoppreise übernehmen", preise, "ShoppreiseCheck");
    VersandCheck = Haken("Versandkosten als Artikel", preise, "VersandCheck");
    VersandArtikelEdit = Feld(preise, "VersandArtikelEdit");
    VersandArtikelEdit->setMaxLength(20);
    VersandArtikelEdit->setToolTip(QText("Achtung : Diese Artikelnummer muss in der KOLMA existieren"));
    VersandSteuerSpin = new QDoubleSpinBox(preise);
    VersandSteuerSpin->setObjectName("VersandSteuerSpin");
    VersandSteuerSpin->setDecimals(2);
    // The shipping tax runs from 0 to 100 percent with two decimals.
    VersandSteuerSpin->setRange(0, 100);
    pr->addWidget(ShoppreiseCheck, 0, 0, 1, 2);
    pr->addWidget(VersandCheck, 1, 0, 1, 2);
    auto* artikelnummer = new QLabel(QText("Artikelnummer :"), preise);
    artikelnummer->setObjectName("VersandArtikelLabel");
    // The label is linked to the shipping item field as its buddy.
    artikelnummer->setBuddy(VersandArtikelEdit);
    pr->addWidget(artikelnummer, 2, 0, Qt::AlignRight);
    pr->addWidget(VersandArtikelEdit, 2, 1);
    pr->addWidget(new QLabel(QText("Steuer in % :"), preise), 3, 0, Qt::AlignRight);
    pr->addWidget(VersandSteuerSpin, 3, 1);
    NurAenderungenCheck = Haken("Nur Änderungen übertragen", preise, "NurAenderungenCheck");
    NurAenderungenCheck->setToolTip(
        QText("Der Upload vergleicht mit dem Shop und schreibt nur geänderte Artikel; kein Artikel "
              "verschwindet währenddessen aus dem Shop."));
    pr->addWidget(NurAenderungenCheck, 4, 0, 1, 2);
    // The prices group spans rows 1 and 2 of the right column.
    layout->addWidget(preise, 1, 2, 2, 1);

    for (int spalte = 0; spalte < 3; ++spalte) layout->setColumnStretch(spalte, 1);
    layout->setRowStretch(3, 1);
    return seite;
}

QWidget* TSetup::BaueKdPreiseSeite() {
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* zeile = new QHBoxLayout;
    KdSpracheCombo = new QComboBox(seite);
    KdSpracheCombo->setObjectName("KdSpracheCombo");
    KdSpracheCombo->setMinimumWidth(200);
    zeile->addWidget(new QLabel(QText("Sprache :"), seite));
    zeile->addWidget(KdSpracheCombo);
    zeile->addStretch();
    layout->addLayout(zeile);
    KundenTabelle = new QTableWidget(1, 3, seite);
    KundenTabelle->setObjectName("KundenTabelle");
    KundenTabelle->setHorizontalHeaderLabels({QText("KG-ID"), QText("Kundengruppe"), QText("Preisgruppe")});
    KundenTabelle->verticalHeader()->hide();
    KundenTabelle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    KundenTabelle->setColumnWidth(2, 200);
    KundenTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(KundenTabelle, 1);
    return seite;
}

QWidget* TSetup::BaueDruckSeite() {
    // A print page from dienste_ is used when the service exists and returns a page; druckseite_
    // keeps the whole result. It is built without a parent because the scroll area in BaueFenster
    // takes it over.
    if (dienste_.druckseite) {
        druckseite_ = dienste_.druckseite(nullptr);
        if (druckseite_.seite) return druckseite_.seite;
    }
    // Without such a page a plain notice takes its place, so the tab still has a page and the
    // indices stay in line.
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    layout->addWidget(
        new QLabel(QText("Die Etikettenvorlagen sind in dieser Umgebung nicht verfügbar."), seite));
    layout->addStretch();
    return seite;
}

QWidget* TSetup::BaueScriptSeite() {
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* hinweis = new QLabel(
        QText("Scripte sind eine Reihe von SQL-Befehlen, die nacheinander ausgeführt werden. Die Verwendung "
              "von "
              "Scripten sollte nur von erfahrenen Anwendern durchgeführt werden und geschieht auf eigene "
              "Verantwortung."),
        seite);
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    const std::array<const char*, 3> gruppen = {" Artikelexport ", " Auftragsimport ", "Scripterweiterung"};
    const std::array<const char*, 6> eintraege = {
        "Vor Export ausführen :",  "Nach Export ausführen :", "Vor Import ausführen :",
        "Nach Import ausführen :", "Vor Script ausführen :",  "Nach Script ausführen :"};
    for (std::size_t g = 0; g < gruppen.size(); ++g) {
        auto* gruppe = Gruppe(gruppen[g], seite);
        auto* gl = new QGridLayout(gruppe);
        // Group g holds entries 2g and 2g + 1: g = 1 gives entries 2 and 3 (import), in grid rows
        // 0 and 1.
        for (std::size_t n = 2 * g; n < 2 * g + 2; ++n) {
            const int z = static_cast<int>(n - 2 * g);
            ScriptCheck[n] = Haken(eintraege[n], gruppe, ("ScriptCheck" + std::to_string(n)).c_str());
            ScriptEdit[n] = Feld(gruppe, ("ScriptEdit" + std::to_string(n)).c_str());
            ScriptWaehlenBtn[n] = Knopf("...", gruppe, ("ScriptWaehlenBtn" + std::to_string(n)).c_str());
            ScriptWaehlenBtn[n]->setToolTip(QText("Scriptdatei auswählen"));
            ScriptWaehlenBtn[n]->setMaximumWidth(36);
            ScriptBearbeitenBtn[n] =
                Knopf("Bearbeiten", gruppe, ("ScriptBearbeitenBtn" + std::to_string(n)).c_str());
            ScriptBearbeitenBtn[n]->setToolTip(QText("Script im SQL Editor bearbeiten"));
            gl->addWidget(ScriptCheck[n], z, 0);
            gl->addWidget(ScriptEdit[n], z, 1);
            gl->addWidget(ScriptWaehlenBtn[n], z, 2);
            gl->addWidget(ScriptBearbeitenBtn[n], z, 3);
            // Each lambda holds its own copy of n, so every button acts on its own entry.
            connect(ScriptWaehlenBtn[n], &QPushButton::clicked, this, [this, n] { WaehleScript(n); });
            connect(ScriptBearbeitenBtn[n], &QPushButton::clicked, this, [this, n] { BearbeiteScript(n); });
        }
        gl->setColumnStretch(1, 1);
        layout->addWidget(gruppe);
    }
    layout->addStretch();
    return seite;
}

QWidget* TSetup::BaueSicherungSeite() {
    auto* seite = new QWidget;
    auto* layout = new QGridLayout(seite);
    SichernArtikelCheck = Haken("Sichern vor Artikel-Export", seite, "SichernArtikelCheck");
    SichernAuftragCheck = Haken("Sichern vor Auftrag-Import", seite, "SichernAuftragCheck");
    ArtikelTabellenListe = new QListWidget(seite);
    ArtikelTabellenListe->setObjectName("ArtikelTabellenListe");
    AuftragTabellenListe = new QListWidget(seite);
    AuftragTabellenListe->setObjectName("AuftragTabellenListe");
    layout->addWidget(SichernArtikelCheck, 0, 0);
    layout->addWidget(SichernAuftragCheck, 0, 1);
    layout->addWidget(ArtikelTabellenListe, 1, 0);
    layout->addWidget(AuftragTabellenListe, 1, 1);
    layout->setRowStretch(1, 1);
    return seite;
}

QWidget* TSetup::BaueAutoSeite() {
    auto* seite = new QWidget;
    seite->setObjectName("AutouploadPage");
    auto* layout = new QGridLayout(seite);

    AutouploadCheck = Haken("Automatischer Upload", seite, "AutouploadCheck");
    layout->addWidget(AutouploadCheck, 0, 0, 1, 2);
    auto* letzte = new QHBoxLayout;
    LetzteUebertragungEdit = new QDateTimeEdit(seite);
    LetzteUebertragungEdit->setObjectName("LetzteUebertragungEdit");
    LetzteUebertragungEdit->setDisplayFormat("dd.MM.yyyy HH:mm:ss");
    LetzteUebertragungEdit->setMinimumDate(QDate(1899, 12, 30));
    letzte->addWidget(new QLabel(QText("Letzte Übertragung :"), seite));
    letzte->addWidget(LetzteUebertragungEdit);
    letzte->addStretch();
    layout->addLayout(letzte, 1, 0, 1, 2);

    layout->addWidget(new QLabel(QText("Upload-Zeiten :"), seite), 2, 0, 1, 2);
    // The table starts with one row; ZeigeZeitplan sets the real row count each time it fills it.
    ZeitenTabelle = new QTableWidget(1, 3, seite);
    ZeitenTabelle->setObjectName("ZeitenTabelle");
    ZeitenTabelle->setHorizontalHeaderLabels({QText("Nr."), QText("Aktiv"), QText("Zeit")});
    ZeitenTabelle->verticalHeader()->hide();
    // Whole rows, one at a time, with no editing in cells: times change only through Neu,
    // Bearbeiten and Löschen.
    ZeitenTabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    ZeitenTabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    ZeitenTabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZeitenTabelle->horizontalHeader()->setStretchLastSection(true);
    // The actions added below show as the table's right-click menu.
    ZeitenTabelle->setContextMenuPolicy(Qt::ActionsContextMenu);
    ZeitNeuAction = new QAction(QText("Neu"), ZeitenTabelle);
    ZeitBearbeitenAction = new QAction(QText("Bearbeiten"), ZeitenTabelle);
    ZeitLoeschenAction = new QAction(QText("Löschen"), ZeitenTabelle);
    ZeitenTabelle->addActions({ZeitNeuAction, ZeitBearbeitenAction, ZeitLoeschenAction});
    // Every move of the current cell turns "Bearbeiten" and "Löschen" on or off.
    connect(ZeitenTabelle, &QTableWidget::currentCellChanged, this, &TSetup::FolgeZeitauswahl);
    layout->addWidget(ZeitenTabelle, 3, 0);

    auto* knoepfe = new QVBoxLayout;
    ZeitNeuBtn = Knopf("Neu", seite, "ZeitNeuBtn");
    ZeitBearbeitenBtn = Knopf("Bearbeiten", seite, "ZeitBearbeitenBtn");
    ZeitLoeschenBtn = Knopf("Löschen", seite, "ZeitLoeschenBtn");
    knoepfe->addWidget(ZeitNeuBtn);
    knoepfe->addWidget(ZeitBearbeitenBtn);
    knoepfe->addWidget(ZeitLoeschenBtn);
    knoepfe->addStretch();
    layout->addLayout(knoepfe, 3, 1);

    ZeitplanMeldung = new QLabel(seite);
    ZeitplanMeldung->setObjectName("ZeitplanMeldung");
    ZeitplanMeldung->setWordWrap(true);
    // Plain text, so a message is shown as written and never read as markup; the hint below uses
    // rich text for its line breaks and bold words.
    ZeitplanMeldung->setTextFormat(Qt::PlainText);
    ZeitplanMeldung->setStyleSheet("color: #b00000");
    ZeitplanMeldung->hide();
    layout->addWidget(ZeitplanMeldung, 4, 0, 1, 2);

    AutoHinweis = new QLabel(seite);
    AutoHinweis->setObjectName("AutoHinweis");
    AutoHinweis->setTextFormat(Qt::RichText);
    AutoHinweis->setAlignment(Qt::AlignCenter);
    AutoHinweis->setWordWrap(true);
    AutoHinweis->setText(
        QText("Hier können die Zeiten für den automatischen Artikelabgleich eingetragen werden.<br>"
              "Diese Zeiten werden vom KOLMASHOP-Autouploader verwendet.<br><br>"
              "Führen Sie den Autouploader nur an <b>einem einzigen</b> PC aus<br>"
              "(vorzugsweise an dem PC, auf dem die KOLMA installiert wurde),<br>"
              "da es ansonsten zu Mehrfachübertragungen und Zugriffsfehlern kommen kann !"));
    layout->addWidget(AutoHinweis, 5, 0, 1, 2);

    AutouploaderAutostartBtn =
        Knopf("KOLMASHOP Autouploader in Autostartgruppe eintragen", seite, "AutouploaderAutostartBtn");
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(AutouploaderAutostartBtn);
    unten->addStretch();
    layout->addLayout(unten, 6, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);
    return seite;
}

QWidget* TSetup::BaueInfoSeite() {
    auto* seite = new QWidget;
    auto* layout = new QVBoxLayout(seite);
    auto* titel = new QLabel(QText("KOLMA 2 osCommerce V2"), seite);
    QFont schrift = titel->font();
    // The title is 1.6 times the label's default size and bold.
    schrift.setPointSizeF(schrift.pointSizeF() * 1.6);
    schrift.setBold(true);
    titel->setFont(schrift);
    layout->addWidget(titel);
    VersionInfoLabel = new QLabel(QText("Programmversion : " + version_), seite);
    VersionInfoLabel->setObjectName("VersionInfoLabel");
    layout->addWidget(VersionInfoLabel);
    layout->addWidget(new QLabel(QText("Systeminfo :"), seite));
    SysteminfoMemo = new QPlainTextEdit(seite);
    SysteminfoMemo->setObjectName("SysteminfoMemo");
    SysteminfoMemo->setReadOnly(true);
    SysteminfoMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    SysteminfoMemo->setFont(FesteSystemschrift());
    // A tab stop is eight spaces of the fixed font wide, so tab-separated system info lines up.
    SysteminfoMemo->setTabStopDistance(SysteminfoMemo->fontMetrics().horizontalAdvance(' ') * 8);
    layout->addWidget(SysteminfoMemo, 1);
    return seite;
}

}  // namespace kolma
