#pragma once
// Draws the log's marker sequences in bold: an error (":@") red, a warning
// (":|") orange, and ":)" and the other smiley sequences green, so that the
// lines that need a look stand out from the successful ones.

#include <QColor>
#include <QSyntaxHighlighter>

namespace kolma {

class LogMarkierer : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit LogMarkierer(QTextDocument* dokument);

    static constexpr QColor kErfolgsfarbe{0, 128, 0};
    static constexpr QColor kWarnfarbe{204, 102, 0};
    static constexpr QColor kFehlerfarbe{200, 0, 0};
    // The colour of a marker sequence.
    static QColor Farbe(QStringView marke);

  protected:
    void highlightBlock(const QString& zeile) override;
};

}  // namespace kolma
