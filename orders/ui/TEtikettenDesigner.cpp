/*
 * A modal editor for one label template that is saved to a fixed file. The constructor builds four
 * groups of controls, the preview and the buttons, lays them out in a scroll area, loads the
 * template with ZeigeVorlage and only then connects the signals. Every edit leads to
 * MarkiereAenderung, which rebuilds the template from the controls with Vorlage, marks the title
 * and redraws the hints and the preview. The laedt_ flag stops these reactions while the code
 * writes controls itself. Speichere writes Vorlage() to datei_, and reject asks about unsaved
 * changes before closing.
 */
#include "orders/ui/TEtikettenDesigner.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

#include "core/ui/QtText.h"
#include "orders/DemoAdrTable.h"

namespace kolma {

namespace {

// A millimetre field with two decimals and half-millimetre steps, limited to min..max.
QDoubleSpinBox* Mass(QWidget* eltern, double min, double max) {
    auto* s = new QDoubleSpinBox(eltern);
    s->setRange(min, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QText(" mm"));
    return s;
}

QSpinBox* Anzahl(QWidget* eltern, int min, int max) {
    auto* s = new QSpinBox(eltern);
    s->setRange(min, max);
    return s;
}

// `form` is an out parameter; the form layout is installed on the new group box.
QGroupBox* Gruppe(const char* titel, QWidget* eltern, QFormLayout*& form) {
    auto* g = new QGroupBox(QText(titel), eltern);
    form = new QFormLayout(g);
    return g;
}

}  // namespace

TEtikettenDesigner::TEtikettenDesigner(const EtikettenVorlage& vorlage, fs::path datei, Rueckfrage& person,
                                       QWidget* parent)
    : QDialog(parent), datei_(std::move(datei)), person_(person) {
    setModal(true);
    setSizeGripEnabled(true);
    QGroupBox* seite = BaueSeite();
    QGroupBox* raster = BaueRaster();
    QGroupBox* schrift = BaueSchrift();
    QGroupBox* text = BaueText();
    BaueVorschauUndKnoepfe();
    // OrdneAn comes last because it places widgets from every Baue step, including the buttons.
    OrdneAn(seite, raster, schrift, text);
    // 1150 x 720 where the screen has room; a smaller screen (1920 x 1080 at 150 %) gets what
    // it has and scrolls the rest.
    QSize groesse(1150, 720);
    // Without a primary screen the full 1150 x 720 is used. With 1280 x 680 available, 95 % is
    // 1216 x 646, so the dialog gets 1150 x 646.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        groesse = groesse.boundedTo(bildschirm->availableGeometry().size() * 0.95);
    }
    // Never smaller than the layout's minimum, which includes the scroll area's 480 x 320 and the
    // button row.
    resize(groesse.expandedTo(minimumSizeHint()));

    // The template is loaded before the signals are connected, so filling the controls triggers no
    // handler, and ZeigeVorlage draws the first preview itself.
    ZeigeVorlage(vorlage);
    VerbindeSignale();
}

// " Seite ": paper, its size, orientation and margins.
QGroupBox* TEtikettenDesigner::BaueSeite() {
    QFormLayout* form = nullptr;
    QGroupBox* seite = Gruppe(" Seite ", this, form);
    PapierBox = new QComboBox(seite);
    // Each entry carries its format number as data; ZeigeVorlage finds it with findData and
    // Vorlage reads it back.
    for (const Papierformat& p : Papierformate()) PapierBox->addItem(QText(p.name), p.nummer);
    PapierBreiteEdit = Mass(seite, 10, 2000);
    PapierHoeheEdit = Mass(seite, 10, 2000);
    AusrichtungBox = new QComboBox(seite);
    // Index 0 is portrait and 1 is landscape; ZeigeVorlage and Vorlage depend on this order.
    AusrichtungBox->addItems({QText("Hochformat"), QText("Querformat")});
    RandLinksEdit = Mass(seite, 0, 1000);
    RandObenEdit = Mass(seite, 0, 1000);
    RandRechtsEdit = Mass(seite, 0, 1000);
    RandUntenEdit = Mass(seite, 0, 1000);
    form->addRow(QText("Papier :"), PapierBox);
    form->addRow(QText("Breite :"), PapierBreiteEdit);
    form->addRow(QText("Höhe :"), PapierHoeheEdit);
    form->addRow(QText("Ausrichtung :"), AusrichtungBox);
    form->addRow(QText("Rand links :"), RandLinksEdit);
    form->addRow(QText("Rand oben :"), RandObenEdit);
    form->addRow(QText("Rand rechts :"), RandRechtsEdit);
    form->addRow(QText("Rand unten :"), RandUntenEdit);
    return seite;
}

// " Etiketten ": the grid of labels on the sheet.
QGroupBox* TEtikettenDesigner::BaueRaster() {
    QFormLayout* form = nullptr;
    QGroupBox* raster = Gruppe(" Etiketten ", this, form);
    SpaltenEdit = Anzahl(raster, 1, 100);
    ReihenEdit = Anzahl(raster, 1, 100);
    // The 0.1 mm minimum keeps label sizes and pitches above zero.
    BreiteEdit = Mass(raster, 0.1, 2000);
    HoeheEdit = Mass(raster, 0.1, 2000);
    // The pitches include the label itself: labels 70 mm wide with 5 mm between them have a
    // horizontal pitch of 75 mm.
    AbstandWaagerechtEdit = Mass(raster, 0.1, 2000);
    AbstandSenkrechtEdit = Mass(raster, 0.1, 2000);
    InnenrandEdit = Mass(raster, 0, 100);
    AbstandWaagerechtEdit->setToolTip(QText("Vom linken Rand eines Etiketts zum linken Rand des nächsten"));
    AbstandSenkrechtEdit->setToolTip(QText("Vom oberen Rand eines Etiketts zum oberen Rand des nächsten"));
    form->addRow(QText("Spalten :"), SpaltenEdit);
    form->addRow(QText("Reihen :"), ReihenEdit);
    form->addRow(QText("Breite :"), BreiteEdit);
    form->addRow(QText("Höhe :"), HoeheEdit);
    form->addRow(QText("Abstand waagerecht :"), AbstandWaagerechtEdit);
    form->addRow(QText("Abstand senkrecht :"), AbstandSenkrechtEdit);
    form->addRow(QText("Innenrand :"), InnenrandEdit);
    return raster;
}

// " Schrift ": font, size and weight of the lines.
QGroupBox* TEtikettenDesigner::BaueSchrift() {
    QFormLayout* form = nullptr;
    QGroupBox* schrift = Gruppe(" Schrift ", this, form);
    // Editable, so a font this computer lacks keeps its name in the template.
    SchriftBox = new QComboBox(schrift);
    SchriftBox->setEditable(true);
    SchriftBox->addItems(QFontDatabase::families());
    GroesseEdit = new QDoubleSpinBox(schrift);
    GroesseEdit->setRange(1, 400);
    GroesseEdit->setDecimals(1);
    GroesseEdit->setSuffix(QText(" pt"));
    FettBox = new QCheckBox(QText("Fett"), schrift);
    form->addRow(QText("Schriftart :"), SchriftBox);
    form->addRow(QText("Größe :"), GroesseEdit);
    form->addRow(QString(), FettBox);
    return schrift;
}

// " Text ": the lines of a label, their buttons and the field to insert.
QGroupBox* TEtikettenDesigner::BaueText() {
    auto* text = new QGroupBox(QText(" Text "), this);
    // Column 0 holds the line text and column 1 the checkbox; Vorlage and SetzeZeile use these
    // indices.
    ZeilenTabelle = new QTableWidget(0, 2, text);
    ZeilenTabelle->setHorizontalHeaderLabels({QText("Zeile"), QText("Leer weglassen")});
    ZeilenTabelle->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ZeilenTabelle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ZeilenTabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    ZeilenTabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    ZeilenTabelle->setToolTip(
        QText("Eine Zeile mit \"Leer weglassen\" entfällt, wenn alle ihre Felder leer sind."));
    ZeileNeuBtn = new QPushButton(QText("Zeile &einfügen"), text);
    ZeileLoeschenBtn = new QPushButton(QText("Zeile entfe&rnen"), text);
    ZeileAufBtn = new QPushButton(QText("Nach &oben"), text);
    ZeileAbBtn = new QPushButton(QText("Nach &unten"), text);
    FeldBox = new QComboBox(text);
    for (const AbwAdrFeld& f : AbwAdrTable::Felder()) {
        // The entry shows label and name, but only the name is kept as data, and FuegeFeldEin
        // turns it into a placeholder.
        FeldBox->addItem(QText(std::string(f.label) + " (" + std::string(f.name) + ")"), QText(f.name));
    }
    FeldBtn = new QPushButton(QText("&Feld einfügen"), text);
    auto* zeilenKnoepfe = new QHBoxLayout;
    for (auto* b : {ZeileNeuBtn, ZeileLoeschenBtn, ZeileAufBtn, ZeileAbBtn}) zeilenKnoepfe->addWidget(b);
    auto* feldLeiste = new QHBoxLayout;
    feldLeiste->addWidget(new QLabel(QText("Feld :"), text));
    feldLeiste->addWidget(FeldBox, 1);
    feldLeiste->addWidget(FeldBtn);
    auto* textLayout = new QVBoxLayout(text);
    textLayout->addWidget(ZeilenTabelle);
    textLayout->addLayout(zeilenKnoepfe);
    textLayout->addLayout(feldLeiste);
    return text;
}

// The hints of what does not fit, the live preview, "Speichern" and "Schließen".
void TEtikettenDesigner::BaueVorschauUndKnoepfe() {
    HinweisLabel = new QLabel(this);
    HinweisLabel->setWordWrap(true);
    HinweisLabel->setStyleSheet(QText("color: darkred"));

    Ansicht = new TEtikettenAnsicht(this);
    Ansicht->setMinimumSize(240, 300);

    SpeichernBtn = new QPushButton(QText("&Speichern"), this);
    SchliessenBtn = new QPushButton(QText("Sch&ließen"), this);
}

// The groups at the left, the text in the middle with the hints below, the
// preview at the right, the buttons along the bottom.
void TEtikettenDesigner::OrdneAn(QGroupBox* seite, QGroupBox* raster, QGroupBox* schrift, QGroupBox* text) {
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(SpeichernBtn);
    knoepfe->addWidget(SchliessenBtn);

    auto* links = new QVBoxLayout;
    links->addWidget(seite);
    links->addWidget(raster);
    links->addWidget(schrift);
    links->addStretch();
    auto* mitte = new QVBoxLayout;
    mitte->addWidget(text, 1);
    mitte->addWidget(HinweisLabel);
    // Everything but the buttons scrolls when the screen is smaller than the groups need.
    auto* inhalt = new QWidget;
    auto* gitter = new QGridLayout(inhalt);
    gitter->setContentsMargins(0, 0, 0, 0);
    gitter->addLayout(links, 0, 0);
    gitter->addLayout(mitte, 0, 1);
    gitter->addWidget(Ansicht, 0, 2);
    // The left groups keep their natural width, and the text and the preview share the extra space
    // equally.
    gitter->setColumnStretch(1, 1);
    gitter->setColumnStretch(2, 1);
    Rollbereich = new QScrollArea(this);
    Rollbereich->setWidgetResizable(true);
    Rollbereich->setFrameShape(QFrame::NoFrame);
    Rollbereich->setWidget(inhalt);
    Rollbereich->setMinimumSize(480, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Rollbereich, 1);
    layout->addLayout(knoepfe);
}

void TEtikettenDesigner::VerbindeSignale() {
    // Every numeric field leads straight to MarkiereAenderung, so each step of a spin box redraws
    // the preview.
    for (auto* s :
         {PapierBreiteEdit, PapierHoeheEdit, RandLinksEdit, RandObenEdit, RandRechtsEdit, RandUntenEdit,
          BreiteEdit, HoeheEdit, AbstandWaagerechtEdit, AbstandSenkrechtEdit, InnenrandEdit, GroesseEdit}) {
        connect(s, &QDoubleSpinBox::valueChanged, this, &TEtikettenDesigner::MarkiereAenderung);
    }
    for (auto* s : {SpaltenEdit, ReihenEdit}) {
        connect(s, &QSpinBox::valueChanged, this, &TEtikettenDesigner::MarkiereAenderung);
    }
    // The paper goes through PapierGewaehlt, which first fills in the format's size.
    connect(PapierBox, &QComboBox::currentIndexChanged, this, &TEtikettenDesigner::PapierGewaehlt);
    connect(AusrichtungBox, &QComboBox::currentIndexChanged, this, &TEtikettenDesigner::MarkiereAenderung);
    connect(SchriftBox, &QComboBox::currentTextChanged, this, &TEtikettenDesigner::MarkiereAenderung);
    connect(FettBox, &QCheckBox::toggled, this, &TEtikettenDesigner::MarkiereAenderung);
    // itemChanged covers both typed text and checkbox clicks in column 1; FuegeFeldEin relies on
    // it to mark the change.
    connect(ZeilenTabelle, &QTableWidget::itemChanged, this, &TEtikettenDesigner::MarkiereAenderung);
    connect(ZeileNeuBtn, &QPushButton::clicked, this, &TEtikettenDesigner::NeueZeile);
    connect(ZeileLoeschenBtn, &QPushButton::clicked, this, &TEtikettenDesigner::LoescheZeile);
    connect(ZeileAufBtn, &QPushButton::clicked, this, [this] { VerschiebeZeile(-1); });
    connect(ZeileAbBtn, &QPushButton::clicked, this, [this] { VerschiebeZeile(1); });
    connect(FeldBtn, &QPushButton::clicked, this, &TEtikettenDesigner::FuegeFeldEin);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TEtikettenDesigner::Speichere);
    // Schließen uses the same reject override as Escape and the window's close button, so all
    // three ask about changes.
    connect(SchliessenBtn, &QPushButton::clicked, this, &TEtikettenDesigner::reject);
}

void TEtikettenDesigner::ZeigeVorlage(const EtikettenVorlage& v) {
    // laedt_ keeps handlers from reacting while the controls are filled.
    laedt_ = true;
    const int papier = PapierBox->findData(v.papier);
    // A paper number that is not listed falls back to the custom-paper entry, so the stored width
    // and height are still shown.
    PapierBox->setCurrentIndex(papier >= 0 ? papier : PapierBox->findData(kEigenesPapier));
    PapierBreiteEdit->setValue(v.papierBreite);
    PapierHoeheEdit->setValue(v.papierHoehe);
    // Width and height can be edited only for custom paper; a listed format supplies them.
    PapierBreiteEdit->setEnabled(v.papier == kEigenesPapier);
    PapierHoeheEdit->setEnabled(v.papier == kEigenesPapier);
    AusrichtungBox->setCurrentIndex(v.querformat ? 1 : 0);
    RandLinksEdit->setValue(v.randLinks);
    RandObenEdit->setValue(v.randOben);
    RandRechtsEdit->setValue(v.randRechts);
    RandUntenEdit->setValue(v.randUnten);
    SpaltenEdit->setValue(v.spalten);
    ReihenEdit->setValue(v.reihen);
    BreiteEdit->setValue(v.breite);
    HoeheEdit->setValue(v.hoehe);
    AbstandWaagerechtEdit->setValue(v.abstandWaagerecht);
    AbstandSenkrechtEdit->setValue(v.abstandSenkrecht);
    InnenrandEdit->setValue(v.innenrand);
    SchriftBox->setCurrentText(QText(v.schrift));
    GroesseEdit->setValue(v.schriftgroesse);
    FettBox->setChecked(v.fett);
    // The table is emptied first, then one row is inserted and filled for each line.
    ZeilenTabelle->setRowCount(0);
    for (const EtikettenZeile& z : v.zeilen) {
        const int zeile = ZeilenTabelle->rowCount();
        ZeilenTabelle->insertRow(zeile);
        SetzeZeile(zeile, z);
    }
    laedt_ = false;
    // Cleared after loading, so a freshly opened template shows no asterisk in the title.
    geaendert_ = false;
    AktualisiereTitel();
    // The preview uses the given template directly rather than reading it back from the controls.
    ZeigeVorschau(v);
}

void TEtikettenDesigner::SetzeZeile(int zeile, const EtikettenZeile& z) {
    // The previous value is restored because SetzeZeile runs both while loading (already true) and
    // from NeueZeile and VerschiebeZeile, where each setItem's itemChanged must not start
    // MarkiereAenderung on a half-built row.
    const bool vorher = laedt_;
    laedt_ = true;
    ZeilenTabelle->setItem(zeile, 0, new QTableWidgetItem(QText(z.text)));
    auto* weglassen = new QTableWidgetItem;
    // Not editable as text, only checkable.
    weglassen->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    weglassen->setCheckState(z.leerWeglassen ? Qt::Checked : Qt::Unchecked);
    ZeilenTabelle->setItem(zeile, 1, weglassen);
    laedt_ = vorher;
}

EtikettenVorlage TEtikettenDesigner::Vorlage() const {
    EtikettenVorlage v;
    v.papier = PapierBox->currentData().toInt();
    v.papierBreite = PapierBreiteEdit->value();
    v.papierHoehe = PapierHoeheEdit->value();
    v.querformat = AusrichtungBox->currentIndex() == 1;
    v.randLinks = RandLinksEdit->value();
    v.randOben = RandObenEdit->value();
    v.randRechts = RandRechtsEdit->value();
    v.randUnten = RandUntenEdit->value();
    v.spalten = SpaltenEdit->value();
    v.reihen = ReihenEdit->value();
    v.breite = BreiteEdit->value();
    v.hoehe = HoeheEdit->value();
    v.abstandWaagerecht = AbstandWaagerechtEdit->value();
    v.abstandSenkrecht = AbstandSenkrechtEdit->value();
    v.innenrand = InnenrandEdit->value();
    // A blank font name leaves v.schrift at EtikettenVorlage's default.
    const std::string schrift = Trimme(Cp1252(SchriftBox->currentText()));
    if (!schrift.empty()) v.schrift = schrift;
    v.schriftgroesse = GroesseEdit->value();
    v.fett = FettBox->isChecked();
    for (int i = 0; i < ZeilenTabelle->rowCount(); ++i) {
        const auto* text = ZeilenTabelle->item(i, 0);
        const auto* weglassen = ZeilenTabelle->item(i, 1);
        // A missing text item gives an empty line, and a missing checkbox counts as checked.
        v.zeilen.push_back({text ? Cp1252(text->text()) : std::string(),
                            !weglassen || weglassen->checkState() == Qt::Checked});
    }
    return v;
}

void TEtikettenDesigner::PapierGewaehlt() {
    // Index changes made while loading, including those made by ZeigeVorlage, are ignored.
    if (laedt_) return;
    const Papierformat* p = SuchePapier(PapierBox->currentData().toInt());
    // A number that SuchePapier does not find is treated as custom paper.
    const bool eigenes = !p || p->nummer == kEigenesPapier;
    if (!eigenes) {
        // laedt_ keeps the two value changes from each redrawing; the MarkiereAenderung call at
        // the end does it once.
        laedt_ = true;
        PapierBreiteEdit->setValue(p->breite);
        PapierHoeheEdit->setValue(p->hoehe);
        laedt_ = false;
    }
    PapierBreiteEdit->setEnabled(eigenes);
    PapierHoeheEdit->setEnabled(eigenes);
    MarkiereAenderung();
}

void TEtikettenDesigner::MarkiereAenderung() {
    if (laedt_) return;
    geaendert_ = true;
    AktualisiereTitel();
    // Each change rebuilds the whole template from the controls, so the hints and preview always
    // match what is shown.
    ZeigeVorschau(Vorlage());
}

void TEtikettenDesigner::ZeigeVorschau(const EtikettenVorlage& v) {
    QStringList hinweise;
    for (const auto& h : PruefeVorlage(v)) hinweise << QText(h);
    // One hint per line; an empty list clears the label.
    HinweisLabel->setText(hinweise.join(QText("\n")));
    Ansicht->Zeige(v, DemoAdrTable().Zeilen());
}

void TEtikettenDesigner::AktualisiereTitel() {
    // For a file Etiketten3.fr3 with unsaved changes the title reads "Etikettendesigner -
    // Etiketten3 *".
    setWindowTitle(QText("Etikettendesigner - ") + QText(TextAusPfad(datei_.stem())) +
                   (geaendert_ ? QText(" *") : QString()));
}

void TEtikettenDesigner::NeueZeile() {
    // With no current row the line is appended; otherwise it goes below: with three rows and row 1
    // current, it becomes row 2 and the old row 2 moves to 3.
    const int zeile =
        ZeilenTabelle->currentRow() < 0 ? ZeilenTabelle->rowCount() : ZeilenTabelle->currentRow() + 1;
    ZeilenTabelle->insertRow(zeile);
    SetzeZeile(zeile, EtikettenZeile{});
    // The new row becomes current, so FuegeFeldEin, which may have called this, writes into it.
    ZeilenTabelle->setCurrentCell(zeile, 0);
    MarkiereAenderung();
}

void TEtikettenDesigner::LoescheZeile() {
    const int zeile = ZeilenTabelle->currentRow();
    if (zeile < 0) return;
    ZeilenTabelle->removeRow(zeile);
    MarkiereAenderung();
}

void TEtikettenDesigner::VerschiebeZeile(int richtung) {
    const int zeile = ZeilenTabelle->currentRow();
    const int ziel = zeile + richtung;
    // Moving the first line up or the last one down, or having no current row, does nothing.
    if (zeile < 0 || ziel < 0 || ziel >= ZeilenTabelle->rowCount()) return;
    // The swap reads a snapshot of all lines, whose indices match the table rows one to one, and
    // rewrites both rows from it.
    const EtikettenVorlage v = Vorlage();
    SetzeZeile(zeile, v.zeilen[static_cast<std::size_t>(ziel)]);
    SetzeZeile(ziel, v.zeilen[static_cast<std::size_t>(zeile)]);
    ZeilenTabelle->setCurrentCell(ziel, 0);
    MarkiereAenderung();
}

void TEtikettenDesigner::FuegeFeldEin() {
    // NeueZeile sets the current cell, so the row read next is valid.
    if (ZeilenTabelle->currentRow() < 0) NeueZeile();
    const int zeile = ZeilenTabelle->currentRow();
    // Rows are only inserted together with SetzeZeile, which always sets the column 0 item.
    QTableWidgetItem* item = ZeilenTabelle->item(zeile, 0);
    const QString feld = QText(Platzhalter(Cp1252(FeldBox->currentData().toString())));
    const QString alt = item->text();
    // A space is added only between existing text and the placeholder: "Herr" gets a space first,
    // while an empty line or one ending in a space gets the placeholder directly.
    item->setText(alt.isEmpty() || alt.endsWith(' ') ? alt + feld
                                                     : alt + ' ' + feld);  // itemChanged marks it
}

bool TEtikettenDesigner::Speichere() {
    try {
        // What is saved is read from the controls at this moment.
        SpeichereVorlage(datei_, Vorlage());
    } catch (const std::exception& e) {
        person_.Meldung(Meldungsart::Fehler,
                        "Die Vorlage kann nicht gespeichert werden:\r\n" + std::string(e.what()));
        return false;
    }
    geaendert_ = false;
    // Stays true after the first successful save, so the caller can tell the file was written even
    // if later changes were thrown away.
    gespeichert_ = true;
    AktualisiereTitel();
    return true;
}

void TEtikettenDesigner::reject() {
    // Without changes the dialog closes without asking.
    if (geaendert_) {
        switch (person_.FrageJaNeinAbbrechen(
            "Die Vorlage wurde geändert.\r\nSollen die Änderungen gespeichert werden ?")) {
            case Antwort::Ja:
                if (!Speichere()) return;  // stays open with the changes
                break;
            // Nein throws the edits away; the file stays as it was last saved, or is not created
            // at all.
            case Antwort::Nein:
                break;
            // Abbrechen keeps the dialog open with its changes.
            case Antwort::Abbrechen:
                return;
        }
    }
    QDialog::reject();
}

}  // namespace kolma
