/*
 * Lists the label templates of the program folder, previews the chosen one over the demonstration
 * addresses, and creates, edits or deletes templates through the label actions. A change of row
 * drives ZeigeVorlage, which reads the template into the preview and then sets the zoom box to the
 * preview's zoom. The constructor fills no list, so Gezeigt must run first. Each button handler
 * redraws after its action has changed the files.
 */
#include "orders/ui/TEtikettenSeite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/QtText.h"
#include "orders/DemoAdrTable.h"
#include "orders/Etikettenvorlagen.h"

namespace kolma {

TEtikettenSeite::TEtikettenSeite(fs::path programmOrdner, Rueckfrage& person, DesignerOeffner designer,
                                 QWidget* parent)
    : QWidget(parent),
      programmOrdner_(std::move(programmOrdner)),
      person_(person),
      designer_(designer ? std::move(designer) : StandardDesigner(person, this)) {
    setObjectName("EtikettenSeite");
    auto* layout = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    VorlagenListe = new QListWidget(this);
    VorlagenListe->setObjectName("VorlagenListe");
    VorlagenListe->setMaximumWidth(240);
    links->addWidget(VorlagenListe, 1);
    auto* zoom = new QHBoxLayout;
    ZoomSpin = new QSpinBox(this);
    ZoomSpin->setObjectName("ZoomSpin");
    // The value is in percent and the handler divides it by 100, so 20 to 250 become zoom factors
    // 0.2 to 2.5.
    ZoomSpin->setRange(20, 250);
    ZoomSpin->setSuffix(" %");
    zoom->addWidget(new QLabel(QText("Zoom :"), this));
    zoom->addWidget(ZoomSpin, 1);
    links->addLayout(zoom);
    const auto knopf = [this](const char* text, const char* name) {
        auto* b = new QPushButton(QText(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    NeuBtn = knopf("&Neu", "NeuBtn");
    BearbeitenBtn = knopf("&Bearbeiten", "BearbeitenBtn");
    LoeschenBtn = knopf("&Löschen", "LoeschenBtn");
    links->addWidget(NeuBtn);
    links->addWidget(BearbeitenBtn);
    links->addWidget(LoeschenBtn);
    layout->addLayout(links);
    Ansicht = new TEtikettenAnsicht(this);
    // the whole sheet at first; "Zoom :" changes it by hand
    Ansicht->Vorschau->setZoomMode(QPrintPreviewWidget::FitInView);
    layout->addWidget(Ansicht, 1);

    // The row also changes while FuelleListe rebuilds the list, which is why FuelleListe blocks
    // this list's signals.
    connect(VorlagenListe, &QListWidget::currentRowChanged, this, [this] { ZeigeVorlage(); });
    connect(ZoomSpin, &QSpinBox::valueChanged, this,
            [this](int prozent) { Ansicht->SetzeZoom(prozent / 100.0); });
    connect(NeuBtn, &QPushButton::clicked, this, &TEtikettenSeite::Neu);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TEtikettenSeite::Bearbeiten);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TEtikettenSeite::Loeschen);
}

std::string TEtikettenSeite::GewaehlteVorlage() const {
    const QListWidgetItem* eintrag = VorlagenListe->currentItem();
    return eintrag ? Cp1252(eintrag->text()) : std::string();
}

void TEtikettenSeite::FuelleListe() {
    // The row is read before clear(), which leaves no row chosen.
    const int position = VorlagenListe->currentRow();
    const QSignalBlocker sperre(VorlagenListe);
    VorlagenListe->clear();
    for (const auto& name : ListeVorlagen(programmOrdner_)) VorlagenListe->addItem(QText(name));
    if (VorlagenListe->count() > 0) {
        // The old row is kept but clamped to the new last one: row 4 of 5 becomes row 3 after a
        // deletion, and when no row was chosen before, the first is chosen.
        VorlagenListe->setCurrentRow(position >= 0 ? std::min(position, VorlagenListe->count() - 1) : 0);
    }
}

void TEtikettenSeite::Gezeigt() {
    // the preview's background is the colour of the page border
    QPalette farben = Ansicht->Vorschau->palette();
    farben.setColor(QPalette::Window, palette().color(QPalette::Mid));
    Ansicht->Vorschau->setPalette(farben);
    FuelleListe();
    ZeigeVorlage();
}

void TEtikettenSeite::ZeigeVorlage() {
    const std::string name = GewaehlteVorlage();
    // A name whose file is gone shows the empty page, just as having no choice does.
    const fs::path datei = name.empty() ? fs::path() : VorlagenDatei(programmOrdner_, name);
    if (name.empty() || !IstDatei(datei)) {
        Ansicht->Leere();
        return;
    }
    // A template that cannot be read empties the preview rather than leaving the previous one
    // shown.
    try {
        Ansicht->Zeige(LeseVorlage(datei), DemoAdrTable().Zeilen());
    } catch (const VorlagenFehler& e) {
        Ansicht->Leere();
        person_.Meldung(Meldungsart::Fehler, e.what());
        return;
    }
    // The box is blocked so that setting it does not call SetzeZoom again; a preview zoom of 0.874
    // shows as 87 %.
    const QSignalBlocker sperre(ZoomSpin);
    ZoomSpin->setValue(static_cast<int>(std::lround(Ansicht->Zoom() * 100)));
}

void TEtikettenSeite::Neu() {
    // The list is refilled because a new template adds a file; the row kept is the old position.
    NeueAdrEtikettenAction(programmOrdner_, person_, designer_);
    FuelleListe();
    ZeigeVorlage();
}

void TEtikettenSeite::Bearbeiten() {
    // This runs even when nothing is chosen, and then hands the action an empty name.
    BearbeiteAdrEtiketten(programmOrdner_, GewaehlteVorlage(), person_, designer_);
    ZeigeVorlage();
}

void TEtikettenSeite::Loeschen() {
    const std::string name = GewaehlteVorlage();
    // Without a choice, the delete action is not asked at all.
    if (name.empty()) return;
    LoescheAdrEtiketten(programmOrdner_, name, person_);
    FuelleListe();
    ZeigeVorlage();
}

}  // namespace kolma
