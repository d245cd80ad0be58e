#pragma once
// The SQL script editor of page "Script": one script file, keywords
// highlighted, saved in cp1252 with CR LF. Closes with OK only after the file
// was written; a file that cannot be written is reported and the editor stays
// open with its text.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <functional>
#include <optional>
#include <string>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"

namespace kolma {

// Keywords of SQL in bold blue, texts in quotes red, comments grey.
class SqlHervorhebung : public QSyntaxHighlighter {
  public:
    explicit SqlHervorhebung(QTextDocument* dokument);

  protected:
    void highlightBlock(const QString& text) override;
};

class TSQLEditor : public QDialog {
    Q_OBJECT
  public:
    // The save dialog: starting folder and proposed file name; the chosen file or empty when cancelled.
    using Speicherdialog =
        std::function<std::optional<fs::path>(const fs::path& ordner, const fs::path& vorschlag)>;

    // `dateiname`: full path (cp1252) of the script, empty for a new one.
    TSQLEditor(std::string dateiname, fs::path programmOrdner, Rueckfrage& person, Speicherdialog dialog = {},
               QWidget* parent = nullptr);

    // The file written when the editor closed with OK.
    const std::string& Dateiname() const { return dateiname_; }

    // "Speichern" and "Speichern unter"; true when the file was written (the editor is then closed with OK).
    bool Speichern();
    bool SpeichernUnter();

    QPlainTextEdit* Memo = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* SpeichernUnterBtn = nullptr;
    QPushButton* AbbrechenBtn = nullptr;

  private:
    bool SchreibeNach(const fs::path& datei);

    std::string dateiname_;
    fs::path programmOrdner_;
    Rueckfrage& person_;
    Speicherdialog dialog_;
};

}  // namespace kolma
