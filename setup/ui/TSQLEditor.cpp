/*
 * A modal SQL script editor dialog, plus the highlighter attached to its text area. The
 * constructor builds the text area with a fixed font and attaches SqlHervorhebung to its document.
 * If a file name is given, it loads that script and then clears the modified flag. Speichern
 * writes to the current file, or falls back to SpeichernUnter when there is none. SpeichernUnter
 * makes sure the script folder exists and asks for a target through the injected dialog or a
 * QFileDialog. Both end in SchreibeNach, which rejects text that does not survive cp1252, writes
 * the file, records its name and closes the dialog with accept.
 */
#include "setup/ui/TSQLEditor.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/Text.h"
#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"
#include "setup/Scriptdatei.h"
#include "setup/ui/Dialoghilfen.h"

namespace kolma {

namespace {

// Built once on the first call and reused for every block. The \b anchors restrict matches to
// whole words, so "selected" is not marked, and the case-insensitive option makes "SELECT" and
// "Select" match alike.
const QRegularExpression& Schluesselwoerter() {
    static const QRegularExpression muster(
        "\\b(select|insert|update|delete|replace|from|where|join|left|right|inner|outer|on|order|group|by|"
        "having|limit|values|set|create|alter|drop|truncate|table|index|into|and|or|not|null|is|in|as|"
        "distinct|union|like|between|exists|case|when|then|else|end|primary|key|default|if|use|begin|"
        "commit|rollback|lock|unlock|tables|asc|desc)\\b",
        QRegularExpression::CaseInsensitiveOption);
    return muster;
}

}  // namespace

SqlHervorhebung::SqlHervorhebung(QTextDocument* dokument) : QSyntaxHighlighter(dokument) {}

void SqlHervorhebung::highlightBlock(const QString& text) {
    QTextCharFormat wort;
    wort.setFontWeight(QFont::Bold);
    wort.setForeground(QColor(0, 0, 160));
    // Keywords are formatted first so that the string and comment formats set below override them
    // where they overlap; for example "from" inside '...' ends up red, not bold blue.
    auto treffer = Schluesselwoerter().globalMatch(text);
    while (treffer.hasNext()) {
        const auto t = treffer.next();
        setFormat(static_cast<int>(t.capturedStart()), static_cast<int>(t.capturedLength()), wort);
    }
    // Texts in quotes and comments to the end of the line over everything else.
    QTextCharFormat zeichenkette;
    zeichenkette.setForeground(QColor(160, 0, 0));
    QTextCharFormat kommentar;
    kommentar.setForeground(Qt::darkGray);
    kommentar.setFontItalic(true);
    // Null while outside a quoted text; otherwise it holds the quote that opened it, so a ' inside
    // "..." does not close the text.
    QChar offen;
    int anfang = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!offen.isNull()) {
            if (c == '\\') {
                // A backslash skips the next character, so \' inside '...' does not end the quoted
                // text.
                ++i;
            } else if (c == offen) {
                setFormat(anfang, i - anfang + 1, zeichenkette);
                offen = QChar();
            }
        } else if (c == '\'' || c == '"') {
            offen = c;
            anfang = i;
        } else if (c == '#' || text.mid(i, 2) == QLatin1String("--")) {
            setFormat(i, static_cast<int>(text.size()) - i, kommentar);
            return;
        }
    }
    // A quote still open at the end of the block is coloured to the end of this line only; no
    // block state is kept, so the next line starts unquoted.
    if (!offen.isNull()) setFormat(anfang, static_cast<int>(text.size()) - anfang, zeichenkette);
}

TSQLEditor::TSQLEditor(std::string dateiname, fs::path programmOrdner, Rueckfrage& person,
                       Speicherdialog dialog, QWidget* parent)
    : QDialog(parent),
      dateiname_(std::move(dateiname)),
      programmOrdner_(std::move(programmOrdner)),
      person_(person),
      dialog_(std::move(dialog)) {
    setObjectName("SQLEditor");
    setModal(true);
    setWindowTitle(
        QText(dateiname_.empty() ? "SQL Editor : Neues Script" : "SQL Editor : Script bearbeiten"));
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFont(FesteSystemschrift());
    // Tab stops four space widths apart in the fixed font.
    Memo->setTabStopDistance(Memo->fontMetrics().horizontalAdvance(' ') * 4);
    Memo->setUndoRedoEnabled(true);  // the document keeps every step
    // Created with the document as parent, so it lives as long as the document.
    new SqlHervorhebung(Memo->document());
    layout->addWidget(Memo, 1);

    auto* knoepfe = new QHBoxLayout;
    SpeichernBtn = Knopf("Speichern", this, "SpeichernBtn");
    SpeichernUnterBtn = Knopf("Speichern unter", this, "SpeichernUnterBtn");
    AbbrechenBtn = Knopf("&Abbrechen", this, "AbbrechenBtn");
    knoepfe->addStretch();
    knoepfe->addWidget(SpeichernBtn);
    knoepfe->addWidget(SpeichernUnterBtn);
    knoepfe->addWidget(AbbrechenBtn);
    layout->addLayout(knoepfe);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TSQLEditor::Speichern);
    connect(SpeichernUnterBtn, &QPushButton::clicked, this, &TSQLEditor::SpeichernUnter);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &TSQLEditor::reject);

    if (!dateiname_.empty()) {
        try {
            // A read failure is reported, but the editor still opens, with an empty text.
            Memo->setPlainText(QText(LeseScriptText(PfadAus(dateiname_))));
        } catch (const std::exception& e) {
            person_.Meldung(Meldungsart::Fehler, e.what());
        }
    }
    // Cleared after loading so that the loaded text itself does not count as a change.
    Memo->document()->setModified(false);
    PasseInBildschirm(this, QSize(760, 520));  // less where the screen has not that much room
}

bool TSQLEditor::Speichern() {
    if (dateiname_.empty()) return SpeichernUnter();
    return SchreibeNach(PfadAus(dateiname_));
}

bool TSQLEditor::SpeichernUnter() {
    const fs::path ordner = ScriptOrdner(programmOrdner_);
    try {
        fs::create_directories(ordner);
    } catch (const std::exception& e) {
        person_.Meldung(Meldungsart::Fehler,
                        "Der Ordner " + TextAusPfad(ordner) + " kann nicht angelegt werden.\r\n" + e.what());
        return false;
    }
    // For a new script the proposal is the script folder plus a name made only of the extension.
    const fs::path vorschlag = dateiname_.empty() ? ordner / ".SQL" : PfadAus(dateiname_);
    std::optional<fs::path> gewaehlt;
    if (dialog_) {
        gewaehlt = dialog_(ordner, vorschlag);
    } else {
        QFileDialog dlg(this, QText("Script speichern unter"), QPfad(ordner),
                        QText("SQL-Script (*.SQL *.sql)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix("SQL");
        dlg.selectFile(QPfad(vorschlag));
        PasseDateidialogAn(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            gewaehlt = PfadAusQ(dlg.selectedFiles().first());
    }
    // A cancelled dialog or an empty path writes nothing and leaves the editor open with its text.
    if (!gewaehlt || gewaehlt->empty()) return false;
    return SchreibeNach(MitScriptEndung(*gewaehlt));
}

bool TSQLEditor::SchreibeNach(const fs::path& datei) {
    const QString text = Memo->toPlainText();
    const std::string cp1252 = Cp1252(text);
    // Converting back and comparing detects characters cp1252 cannot hold: any such character
    // makes the round trip differ, and nothing is written.
    if (QText(cp1252) != text) {
        person_.Meldung(Meldungsart::Fehler,
                        "Das Script enthält Zeichen, die im Windows-Zeichensatz (cp1252) nicht gespeichert "
                        "werden können. Sie würden zu \"?\".\r\n\r\nBitte ersetzen Sie diese Zeichen.");
        return false;
    }
    try {
        SchreibeScriptText(datei, cp1252);
    } catch (const std::exception& e) {
        person_.Meldung(Meldungsart::Fehler, e.what());
        return false;
    }
    // The name is updated only after a successful write, so Dateiname reports the file actually
    // written.
    dateiname_ = TextAusPfad(datei);
    Memo->document()->setModified(false);
    // Closes the dialog with OK; every failure above returns before this, leaving the editor open.
    accept();
    return true;
}

}  // namespace kolma
