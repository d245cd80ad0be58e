/*
 * Builds and runs the dialog that lists the articles an upload left inactive. The constructor sets
 * up a read-only table with five columns and five buttons. Each button that changes data runs
 * through Fuehre, which calls the engine's ArtikelListe, sets geaendert_ and refills the grid with
 * ZeigeListe, placing the cursor at the row the action returns. A lost lock closes the dialog
 * through reject. Any other exception is shown as a message, and the dialog stays open.
 */
#include "upload/ui/TArtikelListe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/ui/QtText.h"

namespace kolma {

namespace {

constexpr std::string_view kHinweis =
    "Die folgenden Artikel wurden inaktiv, d.h Sie sind noch in der Datenbank vorhanden, werden aber nicht "
    "mehr "
    "angezeigt.\n\rDiese Artikel können endgültig gelöscht oder aktiviert werden.";

// The column order matches the header labels set below, and kSpalten is the column count, 5.
enum Spalte { kId = 0, kNummer, kProdukt, kBestand, kPreis, kSpalten };

// Cells can be selected but never edited. ZeigeListe adds a check box to the ID cell only.
QTableWidgetItem* Zelle(const QString& text, Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* z = new QTableWidgetItem(text);
    z->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    z->setTextAlignment(ausrichtung);
    return z;
}

}  // namespace

TArtikelListe::TArtikelListe(ArtikelListe& liste, QWidget* parent) : QDialog(parent), liste_(liste) {
    setWindowTitle(QStringLiteral("ArtikelListe"));
    setMinimumSize(550, 300);
    setSizeGripEnabled(true);

    InfoLabel = new QLabel(QText(kHinweis), this);
    InfoLabel->setWordWrap(true);

    Grid = new QTableWidget(0, kSpalten, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("ArtikelNr."),
                                     QStringLiteral("Produkt"), QStringLiteral("Bestand"),
                                     QStringLiteral("Preis")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setVisible(false);
    // Tab leaves the table for the buttons instead of walking its cells.
    Grid->setTabKeyNavigation(false);
    // Column widths scale with the font's average character width, so they follow the font the
    // table actually uses.
    const int zeichen = Grid->fontMetrics().averageCharWidth();
    Grid->setColumnWidth(kId, 10 * zeichen);
    Grid->setColumnWidth(kNummer, 12 * zeichen + 8);
    Grid->setColumnWidth(kBestand, 9 * zeichen);
    Grid->setColumnWidth(kPreis, 12 * zeichen);
    // The product name takes the width the other columns leave.
    Grid->horizontalHeader()->setStretchLastSection(false);
    Grid->horizontalHeader()->setSectionResizeMode(kProdukt, QHeaderView::Stretch);
    Grid->horizontalHeader()->setMinimumSectionSize(4 * zeichen);

    // Each "&" marks the Alt shortcut letter. The five letters differ, so no two buttons compete
    // for the same key.
    AktivierenBtn = new QPushButton(QText("Artikel &aktivieren"), this);
    AlleAktivierenBtn = new QPushButton(QText("A&lle aktivieren"), this);
    LoeschenBtn = new QPushButton(QText("Artikel lösch&en"), this);
    AlleLoeschenBtn = new QPushButton(QText("Alle lös&chen"), this);
    SchliessenBtn = new QPushButton(QText("&Schliessen"), this);
    // Enter only ever closes the list: activating or deleting takes a button of its own.
    for (auto* b : {AktivierenBtn, AlleAktivierenBtn, LoeschenBtn, AlleLoeschenBtn}) b->setAutoDefault(false);
    SchliessenBtn->setDefault(true);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(AktivierenBtn);
    knoepfe->addWidget(AlleAktivierenBtn);
    knoepfe->addWidget(LoeschenBtn);
    knoepfe->addWidget(AlleLoeschenBtn);
    knoepfe->addStretch(1);
    knoepfe->addWidget(SchliessenBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addWidget(Grid, 1);
    layout->addLayout(knoepfe);

    // All four buttons that change data go through Fuehre, so errors, the changed flag and the
    // refresh are handled in one place.
    connect(AktivierenBtn, &QPushButton::clicked, this,
            [this] { Fuehre([this] { return Gewaehlte(false); }); });
    connect(LoeschenBtn, &QPushButton::clicked, this, [this] { Fuehre([this] { return Gewaehlte(true); }); });
    connect(AlleAktivierenBtn, &QPushButton::clicked, this, [this] {
        Fuehre([this]() -> std::optional<std::size_t> {
            // The "all" actions ask for row 0, so the cursor goes back to the top of the refreshed
            // list.
            liste_.AktiviereAlle();
            return 0;
        });
    });
    connect(AlleLoeschenBtn, &QPushButton::clicked, this, [this] {
        Fuehre([this]() -> std::optional<std::size_t> {
            liste_.LoescheAlle();
            return 0;
        });
    });
    connect(SchliessenBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Fills the table for the first time, with the cursor requested on row 0.
    ZeigeListe(0);
    // Large enough to show every column, the product name with 40 characters.
    resize(std::max(minimumWidth(), 10 * zeichen + 12 * zeichen + 8 + 40 * zeichen + 9 * zeichen +
                                        12 * zeichen + 2 * Grid->frameWidth() + 60),
           std::max(minimumHeight(), 26 * Grid->fontMetrics().height()));
}

void TArtikelListe::ZeigeListe(std::optional<std::size_t> zeile) {
    const auto& zeilen = liste_.Zeilen();
    // clearContents deletes the old items, so every check mark is gone after a refresh. The row
    // count then follows the current list.
    Grid->clearContents();
    Grid->setRowCount(static_cast<int>(zeilen.size()));
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const auto& a = zeilen[i];
        const int r = static_cast<int>(i);
        auto* id = Zelle(QString::number(a.id));
        id->setFlags(id->flags() | Qt::ItemIsUserCheckable);
        id->setCheckState(Qt::Unchecked);
        Grid->setItem(r, kId, id);
        Grid->setItem(r, kNummer, Zelle(QText(a.nummer)));
        Grid->setItem(r, kProdukt, Zelle(QText(a.name)));
        Grid->setItem(r, kBestand, Zelle(QString::number(a.bestand), Qt::AlignCenter));
        Grid->setItem(r, kPreis,
                      Zelle(QText(ArtikelListe::PreisText(a.preis)), Qt::AlignRight | Qt::AlignVCenter));
    }
    // ZielZeile maps the requested row against the new row count. If it returns nothing, the
    // cursor is not set.
    const auto ziel = zeile ? ArtikelListe::ZielZeile(*zeile, zeilen.size()) : std::nullopt;
    if (ziel) Grid->setCurrentCell(static_cast<int>(*ziel), kId);
}

std::vector<std::size_t> TArtikelListe::MarkierteZeilen() const {
    std::vector<std::size_t> markiert;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const QTableWidgetItem* z = Grid->item(r, kId);
        if (z && z->checkState() == Qt::Checked) markiert.push_back(static_cast<std::size_t>(r));
    }
    return markiert;
}

std::optional<std::size_t> TArtikelListe::AktuelleZeile() const {
    const int r = Grid->currentRow();
    // currentRow is -1 when no cell is current, for example in an empty table.
    if (r < 0 || r >= Grid->rowCount()) return std::nullopt;
    return static_cast<std::size_t>(r);
}

// Reads the cursor row before the change and passes it, with the checked rows, to GewaehlteIds,
// which picks the ids. It then returns the same index, or 0 if there was no cursor, so the cursor
// stays at that position after the refresh.
std::optional<std::size_t> TArtikelListe::Gewaehlte(bool loeschen) {
    const auto aktuell = AktuelleZeile();
    const IdListe ids = liste_.GewaehlteIds(MarkierteZeilen(), aktuell);
    if (loeschen) {
        liste_.Loesche(ids);
    } else {
        liste_.Aktiviere(ids);
    }
    return aktuell.value_or(0);
}

void TArtikelListe::Fuehre(const std::function<std::optional<std::size_t>()>& aktion) {
    try {
        // geaendert_ is set only after the action returns without throwing, so a failed statement
        // leaves the flag as it was.
        const auto zeile = aktion();
        geaendert_ = true;
        ZeigeListe(zeile);
    } catch (const SperreVerloren&) {
        // nothing more may be written: the dialog closes and the step fails with the reason
        liste_.MerkeSperreVerloren();
        // The loss is recorded before reject, so the caller can read it from the list after the
        // dialog closes.
        reject();
    } catch (const std::exception& e) {
        // the server's own text (often English) follows a sentence of ours
        liste_.Umg().person.Meldung(
            Meldungsart::Fehler,
            "Die Artikel konnten nicht geändert werden.\r\nUrsache : " + std::string(e.what()));
    }
}

}  // namespace kolma
