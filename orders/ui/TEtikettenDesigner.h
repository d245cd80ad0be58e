#pragma once
// The label designer (modal): page, grid, font and text lines of a template,
// with a live preview over the demonstration addresses. "Speichern" writes the
// template to the file the caller named; closing with unsaved changes asks first.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "orders/EtikettenVorlage.h"
#include "orders/ui/TEtikettenAnsicht.h"

namespace kolma {

class TEtikettenDesigner : public QDialog {
    Q_OBJECT
  public:
    TEtikettenDesigner(const EtikettenVorlage& vorlage, fs::path datei, Rueckfrage& person,
                       QWidget* parent = nullptr);

    // The template as the controls show it.
    EtikettenVorlage Vorlage() const;
    // Writes the template; an error box and false when the file cannot be written.
    bool Speichere();
    bool Geaendert() const { return geaendert_; }
    bool Gespeichert() const { return gespeichert_; }
    const fs::path& Datei() const { return datei_; }

    QComboBox* PapierBox = nullptr;
    QDoubleSpinBox* PapierBreiteEdit = nullptr;
    QDoubleSpinBox* PapierHoeheEdit = nullptr;
    QComboBox* AusrichtungBox = nullptr;
    QDoubleSpinBox* RandLinksEdit = nullptr;
    QDoubleSpinBox* RandObenEdit = nullptr;
    QDoubleSpinBox* RandRechtsEdit = nullptr;
    QDoubleSpinBox* RandUntenEdit = nullptr;
    QSpinBox* SpaltenEdit = nullptr;
    QSpinBox* ReihenEdit = nullptr;
    QDoubleSpinBox* BreiteEdit = nullptr;
    QDoubleSpinBox* HoeheEdit = nullptr;
    QDoubleSpinBox* AbstandWaagerechtEdit = nullptr;
    QDoubleSpinBox* AbstandSenkrechtEdit = nullptr;
    QDoubleSpinBox* InnenrandEdit = nullptr;
    QComboBox* SchriftBox = nullptr;
    QDoubleSpinBox* GroesseEdit = nullptr;
    QCheckBox* FettBox = nullptr;
    QTableWidget* ZeilenTabelle = nullptr;
    QPushButton* ZeileNeuBtn = nullptr;
    QPushButton* ZeileLoeschenBtn = nullptr;
    QPushButton* ZeileAufBtn = nullptr;
    QPushButton* ZeileAbBtn = nullptr;
    QComboBox* FeldBox = nullptr;
    QPushButton* FeldBtn = nullptr;
    QLabel* HinweisLabel = nullptr;
    QScrollArea* Rollbereich = nullptr;
    TEtikettenAnsicht* Ansicht = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* SchliessenBtn = nullptr;

    // Placeholder of the field chosen in FeldBox added to the current line (a new line without one).
    void FuegeFeldEin();
    // Lines: a new one after the current one, remove the current one, move it by `richtung`.
    void NeueZeile();
    void LoescheZeile();
    void VerschiebeZeile(int richtung);

  public slots:
    void reject() override;

  private:
    // The parts of the window, built in this order by the constructor.
    QGroupBox* BaueSeite();
    QGroupBox* BaueRaster();
    QGroupBox* BaueSchrift();
    QGroupBox* BaueText();
    void BaueVorschauUndKnoepfe();
    void OrdneAn(QGroupBox* seite, QGroupBox* raster, QGroupBox* schrift, QGroupBox* text);
    void VerbindeSignale();

    void ZeigeVorlage(const EtikettenVorlage& vorlage);
    void SetzeZeile(int zeile, const EtikettenZeile& z);
    void PapierGewaehlt();
    void MarkiereAenderung();
    // The hints of what does not fit, and the preview over the demonstration addresses.
    void ZeigeVorschau(const EtikettenVorlage& vorlage);
    void AktualisiereTitel();

    fs::path datei_;
    Rueckfrage& person_;
    bool laedt_ = false;
    bool geaendert_ = false;
    bool gespeichert_ = false;
};

}  // namespace kolma
