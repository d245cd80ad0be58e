#pragma once
// Draws the log's marker sequences (":)", ":|", ":@" and the other smiley
// sequences) in green bold.

#include <QSyntaxHighlighter>

namespace kolma {

class LogMarkierer : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit LogMarkierer(QTextDocument* dokument);

  protected:
    void highlightBlock(const QString& zeile) override;
};

}  // namespace kolma
