/*
 * A modal dialog for choosing a label template, managing templates and setting the first label,
 * shown over an AdrDruck engine that is held only while Zeige runs. Zeige fills the list from the
 * engine's templates and its preselection, runs exec, and forgets the engine afterwards. Every
 * close passes through done, which hands the shown name to the engine's Schliesse. The template
 * buttons call the shared actions of Etikettenaktionen and refill the list afterwards.
 * DruckeAdressen chains the dialog, the blank labels, loading the template and the preview.
 */
#include "orders/ui/TAdrDruckDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "core/ui/QtText.h"

namespace kolma {

TAdrDruckDlg::TAdrDruckDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QText("Abweichende Adressen drucken"));
    setModal(true);

    InfoLabel = new QLabel(this);
    InfoLabel->setWordWrap(true);
    VorlagenBox = new QComboBox(this);
    VorlagenBox->setEditable(false);
    VorlagenBox->setMinimumWidth(220);
    NeuBtn = new QPushButton(QText("&Neu"), this);
    BearbeitenBtn = new QPushButton(QText("Bearbeiten"), this);
    LoeschenBtn = new QPushButton(QText("Löschen"), this);
    StartEdit = new QSpinBox(this);
    // The first label to print can be 1 to 100.
    StartEdit->setRange(1, 100);
    StartEdit->setValue(1);
    DruckenBtn = new QPushButton(QText("Drucken"), this);
    SchliessenBtn = new QPushButton(QText("Schließen"), this);
    DruckenBtn->setDefault(true);

    auto* gitter = new QGridLayout(this);
    gitter->addWidget(InfoLabel, 0, 0, 1, 5);
    gitter->addWidget(new QLabel(QText("Vorlage :"), this), 1, 0);
    gitter->addWidget(VorlagenBox, 1, 1);
    gitter->addWidget(NeuBtn, 1, 2);
    gitter->addWidget(BearbeitenBtn, 1, 3);
    gitter->addWidget(LoeschenBtn, 1, 4);
    gitter->addWidget(new QLabel(QText("Beginnen bei Etikett :"), this), 2, 0);
    gitter->addWidget(StartEdit, 2, 1, Qt::AlignLeft);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(DruckenBtn);
    knoepfe->addWidget(SchliessenBtn);
    gitter->addLayout(knoepfe, 3, 0, 1, 5);

    // The button lambdas use druck_, which is set only while Zeige is inside exec, the only time
    // the buttons can be clicked.
    connect(NeuBtn, &QPushButton::clicked, this, [this] {
        // The name is read before the designer runs, so after a new file appears FuelleListe keeps
        // the earlier template selected instead of the new one.
        const std::string gezeigt = GezeigteVorlage();
        NeueAdrEtikettenAction(druck_->ProgrammOrdner(), druck_->Umg().person, Designer());
        FuelleListe(gezeigt);
    });
    connect(BearbeitenBtn, &QPushButton::clicked, this, [this] {
        BearbeiteAdrEtiketten(druck_->ProgrammOrdner(), GezeigteVorlage(), druck_->Umg().person, Designer());
    });
    connect(LoeschenBtn, &QPushButton::clicked, this, [this] {
        const std::string gezeigt = GezeigteVorlage();
        // Also guarded here, although Löschen is disabled when nothing is selected.
        if (gezeigt.empty()) return;
        LoescheAdrEtiketten(druck_->ProgrammOrdner(), gezeigt, druck_->Umg().person);
        // When the file was really removed the name is gone from the list, and FuelleListe falls
        // back to the first entry, or to no selection when the list is empty.
        FuelleListe(gezeigt);
    });
    // Also fires when clear and setCurrentIndex in Zeige and FuelleListe change the index, which
    // keeps the buttons in step.
    connect(VorlagenBox, &QComboBox::currentIndexChanged, this, &TAdrDruckDlg::AktualisiereKnoepfe);
    connect(DruckenBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(SchliessenBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAdrDruckDlg::Zeige(AdrDruck& druck) {
    druck_ = &druck;
    // The engine's line breaks are LF CR; a label breaks at the LF.
    InfoLabel->setText(QText(ErsetzeAlle(druck.Infotext(), "\n\r", "\n")));
    const std::vector<std::string> vorlagen = druck.Vorlagen();
    VorlagenBox->clear();
    for (const auto& v : vorlagen) VorlagenBox->addItem(QText(v));
    const auto auswahl = druck.Vorauswahl(vorlagen);
    // Without a preselection the index is -1, and Bearbeiten, Löschen and Drucken are disabled.
    VorlagenBox->setCurrentIndex(auswahl ? static_cast<int>(*auswahl) : -1);
    // Called directly because setCurrentIndex(-1) right after clear does not change the index and
    // so emits nothing.
    AktualisiereKnoepfe();
    const bool drucken = exec() == QDialog::Accepted;
    // done runs inside exec, so druck_ is still set there; it is cleared only once the dialog has
    // closed.
    druck_ = nullptr;
    return drucken;
}

std::string TAdrDruckDlg::GezeigteVorlage() const {
    // Index -1 gives an empty name; otherwise the shown text goes back to Cp1252, the form the
    // engine's names have.
    return VorlagenBox->currentIndex() < 0 ? std::string() : Cp1252(VorlagenBox->currentText());
}

void TAdrDruckDlg::done(int ergebnis) {
    if (druck_) {
        try {
            // If Schliesse fails, the error is shown and the dialog still closes.
            druck_->Schliesse(GezeigteVorlage());
        } catch (const std::exception& e) {
            druck_->Umg().person.Meldung(Meldungsart::Fehler, e.what());
        }
    }
    QDialog::done(ergebnis);
}

void TAdrDruckDlg::FuelleListe(const std::string& behalte) {
    const std::vector<std::string> vorlagen = druck_->Vorlagen();
    VorlagenBox->clear();
    // Start at the first entry, or at -1 for an empty list, so a `behalte` that is gone does not
    // leave the box without a selection.
    int auswahl = vorlagen.empty() ? -1 : 0;
    for (std::size_t i = 0; i < vorlagen.size(); ++i) {
        VorlagenBox->addItem(QText(vorlagen[i]));
        if (vorlagen[i] == behalte) auswahl = static_cast<int>(i);
    }
    VorlagenBox->setCurrentIndex(auswahl);
    AktualisiereKnoepfe();
}

void TAdrDruckDlg::AktualisiereKnoepfe() {
    // Without a template there is nothing to edit, delete or print with.
    const bool gewaehlt = VorlagenBox->currentIndex() >= 0;
    BearbeitenBtn->setEnabled(gewaehlt);
    LoeschenBtn->setEnabled(gewaehlt);
    DruckenBtn->setEnabled(gewaehlt);
}

DesignerOeffner TAdrDruckDlg::Designer() {
    // A caller may set `designer`, for example to open no window; otherwise a fresh real designer,
    // parented to this dialog, is made on each click.
    return designer ? designer : StandardDesigner(druck_->Umg().person, this);
}

bool DruckeAdressen(TAdrDruckDlg& dialog, AdrDruck& druck, QWidget* eltern,
                    const std::function<void(TEtikettenVorschau&)>& zeige) {
    // Schließen, Escape or closing the window return false; from here on the result is true, even
    // when the template cannot be loaded.
    if (!dialog.Zeige(druck)) return false;
    // The start label goes to the engine before the rows for the preview are read from Tabelle().
    druck.SetzeLeere(dialog.BeginnenBei());
    const auto vorlage =
        LadeAdrEtiketten(druck.ProgrammOrdner(), dialog.GezeigteVorlage(), druck.Umg().person);
    // LadeAdrEtiketten has already shown the reason.
    if (!vorlage) return true;
    TEtikettenVorschau vorschau(*vorlage, druck.Tabelle().Zeilen(), eltern);
    // A caller-given `zeige` takes over showing the preview; without one it runs modally.
    if (zeige) {
        zeige(vorschau);
    } else {
        vorschau.exec();
    }
    return true;
}

}  // namespace kolma
