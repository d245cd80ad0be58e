/*
 * Shows a run's log in a modal dialog and carries out its five toolbar actions. The constructor
 * fills the dialog hooks and then builds actions, toolbar, memo and status bar in that order. It
 * keeps two forms of the log: zeilen_, the file's byte lines used for saving, and text_, the same
 * lines joined by '\n' exactly as the memo holds them. Jumping, searching, printing and mail all
 * work on text_, so a position found there is also a memo position that can be handed to Markiere.
 * Save, print and mail go through dialoge_, whose empty entries are replaced by the system's own.
 */
#include "setup/ui/LogView.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "core/Text.h"
#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"
#include "setup/ui/Dialoghilfen.h"
#include "setup/ui/LogDruck.h"
#include "setup/ui/LogMarkierer.h"
#include "setup/ui/LogViewTexte.h"
#include "setup/ui/SuchDialog.h"
#include "setup/ui/ZeilenMemo.h"

namespace kolma {

namespace {

// Memo and printout share this font. The Monospace hint and fixed pitch let Qt substitute a
// fixed-width face when the named family is missing.
QFont LogSchrift() {
    QFont schrift(QString::fromLatin1(kFesteSchrift), 10);
    schrift.setStyleHint(QFont::Monospace);
    schrift.setFixedPitch(true);
    return schrift;
}

QString PfadText(const fs::path& pfad) {
    return QtPfad(pfad);
}

std::optional<fs::path> SpeichernDialog(QWidget* eltern, const fs::path& vorschlag) {
    QFileDialog dialog(eltern, QText("Speichern unter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QText("Log-Datei (*.LOG)"));
    dialog.setDefaultSuffix(QStringLiteral("LOG"));
    dialog.setDirectory(PfadText(vorschlag.parent_path()));
    dialog.selectFile(PfadText(vorschlag.filename()));
    PasseDateidialogAn(dialog);
    // An accepted dialog with no file counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return PfadAusQt(dialog.selectedFiles().first());
}

bool DruckDialog(QWidget* eltern, QPrinter& drucker) {
    QPrintDialog dialog(&drucker, eltern);
    return dialog.exec() == QDialog::Accepted;
}

QIcon Bild(const QStyle* stil, const char* thema, QStyle::StandardPixmap ersatz) {
    // The theme icon comes first; the style's standard pixmap is used where the theme lacks that
    // name.
    return QIcon::fromTheme(QString::fromLatin1(thema), stil->standardIcon(ersatz));
}

// A printer and an envelope of our own where the desktop has no icon theme:
// the style offers neither.
QIcon GezeichnetesBild(const char* thema, const std::function<void(QPainter&)>& zeichne) {
    // The 24 x 24 size matches the icon size of the toolbar buttons. The transparent fill leaves
    // only the drawn shapes visible.
    QPixmap bild(24, 24);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    zeichne(p);
    p.end();
    return QIcon::fromTheme(QString::fromLatin1(thema), QIcon(bild));
}

QIcon DruckerBild() {
    return GezeichnetesBild("document-print", [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2.5, 10, 7));  // paper going in
        p.setBrush(QColor(120, 130, 145));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);  // the printer
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));  // the printed sheet
        p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
        p.drawLine(QPointF(8.5, 19), QPointF(13.5, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 200, 80));
        p.drawEllipse(QPointF(18.5, 11), 1, 1);
    });
}

QIcon BriefBild() {
    return GezeichnetesBild("mail-send", [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(2.5, 5.5, 19, 13));
        // The flap runs as a V from the two top corners down to the middle; the next two lines are
        // the lower folds.
        p.drawPolyline(QPolygonF({{2.5, 5.5}, {12, 13}, {21.5, 5.5}}));
        p.drawLine(QPointF(2.5, 18.5), QPointF(9.5, 11.5));
        p.drawLine(QPointF(21.5, 18.5), QPointF(14.5, 11.5));
    });
}

}  // namespace

TLogView::TLogView(Shoptyp shoptyp, fs::path logDatei, std::vector<std::string> zeilen, Rueckfrage& person,
                   LogViewDialoge dialoge, QWidget* parent)
    : QDialog(parent),
      logDatei_(std::move(logDatei)),
      zeilen_(std::move(zeilen)),
      person_(person),
      dialoge_(std::move(dialoge)),
      logMemo_(new ZeilenMemo(this)),
      titel_(new QLabel(this)),
      statusBar_(new QStatusBar(this)),
      suchDialog_(new SuchDialog(this)) {
    // This must come first: the actions call the three functions in dialoge_ without checking
    // them.
    SetzeStandardDialoge();
    setWindowTitle(QText(LogViewTitel(shoptyp, logDatei_)));
    setModal(true);
    // 746 x 510, less on a screen (or at a scale) that has not that much room
    PasseInBildschirm(this, QSize(746, 510));

    // BaueLeiste puts drucken_ through goto_ onto buttons, so the actions must exist before it
    // runs.
    BaueAktionen();
    QWidget* leiste = BaueLeiste(shoptyp);
    FuelleMemo();
    BaueStatusleiste();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(leiste);
    layout->addWidget(logMemo_, 1);
    layout->addWidget(statusBar_);
    logMemo_->setFocus();
    // Upper-casing also matches "kolmashop.log". The jump to the end is left to the first
    // showEvent.
    amEnde_ = Gross(TextAusPfad(logDatei_.filename())) == "KOLMASHOP.LOG";
}

void TLogView::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!amEnde_) return;
    // The flag is cleared so that a later show, such as after hiding, keeps the reader's position.
    amEnde_ = false;
    logMemo_->moveCursor(QTextCursor::End);
    logMemo_->ensureCursorVisible();
}

// Where the caller gave no dialog, the system's own.
void TLogView::SetzeStandardDialoge() {
    if (!dialoge_.speichernUnter)
        dialoge_.speichernUnter = [this](const fs::path& vorschlag) {
            return SpeichernDialog(this, vorschlag);
        };
    if (!dialoge_.druckDialog)
        dialoge_.druckDialog = [this](QPrinter& drucker) { return DruckDialog(this, drucker); };
    if (!dialoge_.sendeMail) dialoge_.sendeMail = UebergebeMail;
}

void TLogView::BaueAktionen() {
    drucken_ = NeueAktion("LogDruckenAction", "&Drucken", DruckerBild());
    speichern_ = NeueAktion("SpeichernAction", "&Speichern",
                            Bild(style(), "document-save", QStyle::SP_DialogSaveButton));
    email_ = NeueAktion("EMailAction", "EMail", BriefBild());
    suchen_ =
        NeueAktion("SuchenAction", "Suchen", Bild(style(), "edit-find", QStyle::SP_FileDialogContentsView));
    goto_ = NeueAktion("GotoAction", "nächster Fehler/Warnung",
                       Bild(style(), "go-next", QStyle::SP_MessageBoxWarning));
    // NeueAktion adds each action to the dialog, so F3 works while any child, such as the memo,
    // has focus.
    goto_->setShortcut(QKeySequence(Qt::Key_F3));
    connect(drucken_, &QAction::triggered, this, &TLogView::Drucken);
    connect(speichern_, &QAction::triggered, this, &TLogView::Speichern);
    connect(email_, &QAction::triggered, this, &TLogView::EMail);
    connect(suchen_, &QAction::triggered, this, &TLogView::Suchen);
    connect(goto_, &QAction::triggered, this, &TLogView::GeheZuNaechstemFehler);
    connect(suchDialog_, &SuchDialog::Weitersuchen, this, &TLogView::SucheWeiter);
}

// Top bar: four icon buttons, the jump button with its caption, the product title at the right.
QWidget* TLogView::BaueLeiste(Shoptyp shoptyp) {
    auto* leiste = new QWidget(this);
    leiste->setFixedHeight(40);
    auto* leisteLayout = new QHBoxLayout(leiste);
    leisteLayout->setContentsMargins(4, 4, 8, 4);
    for (QAction* aktion : {drucken_, speichern_, email_, suchen_, goto_}) {
        auto* knopf = new QToolButton(leiste);
        knopf->setDefaultAction(aktion);
        knopf->setAutoRaise(true);
        // Only the jump button shows its caption, so its width follows the text and only its
        // height is fixed.
        if (aktion == goto_) {
            knopf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            knopf->setFixedHeight(32);
        } else {
            knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
            knopf->setFixedSize(32, 32);
        }
        knopf->setIconSize(QSize(24, 24));
        leisteLayout->addWidget(knopf);
    }
    leisteLayout->addStretch();
    titel_->setObjectName(QStringLiteral("TitelLabel"));
    titel_->setText(QText(ProduktTitel(shoptyp)));
    QFont titelSchrift = titel_->font();
    titelSchrift.setBold(true);
    titelSchrift.setPointSize(titelSchrift.pointSize() + 4);
    titel_->setFont(titelSchrift);
    leisteLayout->addWidget(titel_);
    return leiste;
}

// The log read-only in a fixed font, warnings and errors marked.
void TLogView::FuelleMemo() {
    logMemo_->setObjectName(QStringLiteral("LogMemo"));
    logMemo_->setReadOnly(true);
    // The memo is read-only but selectable, because the selection is where GeheZuNaechstemFehler
    // continues and what Markiere sets.
    logMemo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    logMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logMemo_->setWordWrapMode(QTextOption::NoWrap);
    logMemo_->setFont(LogSchrift());
    // The highlighter is parented to the memo's document, which deletes it.
    new LogMarkierer(logMemo_->document());

    QStringList zeilenText;
    zeilenText.reserve(static_cast<qsizetype>(zeilen_.size()));
    for (const std::string& zeile : zeilen_) zeilenText.append(QText(zeile));
    // The '\n' join matches setPlainText's one position per block break, so offsets in text_ equal
    // memo positions.
    text_ = zeilenText.join(QLatin1Char('\n'));
    logMemo_->setPlainText(text_);
}

void TLogView::BaueStatusleiste() {
    // Four framed panels of fixed pixel widths, left empty here.
    for (const int breite : {80, 100, 130, 50}) {
        auto* feld = new QLabel(statusBar_);
        feld->setFixedWidth(breite);
        feld->setFrameShape(QFrame::StyledPanel);
        statusBar_->addWidget(feld);
    }
    statusBar_->setSizeGripEnabled(false);
}

TLogView::~TLogView() = default;

QAction* TLogView::NeueAktion(const char* objektname, const char* caption, const QIcon& bild) {
    auto* aktion = new QAction(bild, QText(caption), this);
    aktion->setObjectName(QString::fromLatin1(objektname));
    // "&Drucken" gives the tooltip "Drucken".
    aktion->setToolTip(QText(caption).remove(QLatin1Char('&')));
    addAction(aktion);
    return aktion;
}

void TLogView::GeheZuNaechstemFehler() {
    const QTextCursor auswahl = logMemo_->textCursor();
    // A press after a jump starts past the marked line. Without a selection, the search starts at
    // the top, even if the cursor is further down.
    const qsizetype ab = auswahl.hasSelection() ? auswahl.selectionEnd() : 0;
    const qsizetype warnung = text_.indexOf(QLatin1String(":|"), ab);
    const qsizetype fehler = text_.indexOf(QLatin1String(":@"), ab);
    // The earlier of the two hits wins. Warning 300 and error 80 give 80; warning 120 and no error
    // give 120.
    const qsizetype fund = warnung < 0 ? fehler : fehler < 0 ? warnung : std::min(warnung, fehler);
    if (fund < 0) {
        person_.Meldung(Meldungsart::Information, "Keine weiteren Fehler oder Warnungen !");
        return;
    }
    // fund == 0 is handled apart because lastIndexOf with a negative start counts from the end.
    // For "ab\nc:@", fund is 4, anfang is 2 + 1 = 3, no later '\n' gives ende 6, and "c:@" is
    // marked.
    const qsizetype anfang = fund == 0 ? 0 : text_.lastIndexOf(QLatin1Char('\n'), fund - 1) + 1;
    qsizetype ende = text_.indexOf(QLatin1Char('\n'), fund);
    if (ende < 0) ende = text_.size();
    logMemo_->Markiere(anfang, ende);
}

void TLogView::Suchen() {
    // Resetting makes the next press start at the text's beginning and use the "cannot be found"
    // message.
    suchPosition_.reset();
    suchDialog_->show();
    suchDialog_->raise();
    suchDialog_->activateWindow();
    suchDialog_->Suchfeld()->setFocus();
    suchDialog_->Suchfeld()->selectAll();
}

void TLogView::SucheWeiter(const QString& gesucht, bool grossKlein) {
    if (gesucht.isEmpty()) return;
    // The next search starts after the whole previous match, so matches never overlap: "aa" in
    // "aaaa" is found at 0, then at 2, then no more.
    const qsizetype ab = suchPosition_ ? *suchPosition_ + gesucht.size() : 0;
    // Case-insensitive comparison works character by character, so positions stay those of the text.
    const qsizetype fund = text_.indexOf(gesucht, ab, grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (fund < 0) {
        const std::string text = Cp1252(gesucht);
        // The message differs: nothing found in this search at all, or no further match.
        person_.Meldung(Meldungsart::Fehler, suchPosition_
                                                 ? "Keine weiteren Vorkommen von \"" + text + "\" gefunden."
                                                 : "\"" + text + "\" kann nicht gefunden werden.");
        return;
    }
    suchPosition_ = fund;
    logMemo_->Markiere(fund, fund + gesucht.size());
    // Focus returns to the view so the selection shows while the non-modal find dialog stays open.
    activateWindow();
    logMemo_->setFocus();
}

void TLogView::Speichern() {
    const fs::path ordner = PfadAusQt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The proposal is the user's documents folder plus the log's own file name.
    const auto ziel = dialoge_.speichernUnter(ordner / logDatei_.filename());
    if (!ziel) return;
    std::string inhalt;
    // The copy is built from the file's original byte lines, each ended by CR LF, not from the
    // converted text_.
    for (const std::string& zeile : zeilen_) inhalt += zeile + "\r\n";
    try {
        // Any std::exception from the write becomes the error message; a cancelled dialog returned
        // earlier without a message.
        SchreibeAtomar(*ziel, inhalt);
    } catch (const std::exception&) {
        person_.Meldung(Meldungsart::Fehler,
                        "Die Datei \"" + TextAusPfad(*ziel) + "\" kann nicht gespeichert werden.");
    }
}

void TLogView::Drucken() {
    QPrinter drucker;
    drucker.setDocName(PfadText(logDatei_.filename()));
    if (!dialoge_.druckDialog(drucker)) return;
    // Splitting text_ again prints the same lines the memo shows; an empty log prints one empty
    // line.
    if (!DruckeZeilen(drucker, text_.split(QLatin1Char('\n')), LogSchrift()))
        person_.Meldung(Meldungsart::Fehler, "Die LOG-Datei konnte nicht gedruckt werden.");
}

void TLogView::EMail() {
    // The '\n' ends in text_ become CR LF inside ErstelleLogMail.
    const LogMail mail = ErstelleLogMail(logDatei_, text_);
    if (!dialoge_.sendeMail(mail))
        person_.Meldung(Meldungsart::Fehler, "Das E-Mail-Programm konnte nicht gestartet werden.");
}

}  // namespace kolma
