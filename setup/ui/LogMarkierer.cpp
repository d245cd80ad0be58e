/*
 * Colours the marker pairs of each log line. The highlighter calls highlightBlock once per text
 * block. It steps through the line, sets every pair listed in kMarken bold, and takes the colour
 * from Farbe.
 */
#include "setup/ui/LogMarkierer.h"

#include <QTextCharFormat>
#include <array>

namespace kolma {

namespace {
constexpr std::array<const char16_t*, 10> kMarken = {u":)", u":|", u":@", u":$", u":(",
                                                     u":d", u":o", u":p", u":s", u";)"};
}

LogMarkierer::LogMarkierer(QTextDocument* dokument) : QSyntaxHighlighter(dokument) {}

QColor LogMarkierer::Farbe(QStringView marke) {
    if (marke == u":@") return kFehlerfarbe;
    if (marke == u":|") return kWarnfarbe;
    // ":)" and the other seven pairs that are neither ":@" nor ":|" fall through to here.
    return kErfolgsfarbe;
}

void LogMarkierer::highlightBlock(const QString& zeile) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    // Every sequence is two characters; take them left to right without overlap.
    for (qsizetype i = 0; i + 1 < zeile.size();) {
        // In ":):)" the pairs at 0 and 2 match. In "x:@" the pair "x:" misses, so i moves one step
        // and ":@" at 1 is coloured red.
        const QStringView paar = QStringView(zeile).mid(i, 2);
        bool treffer = false;
        for (const char16_t* marke : kMarken) {
            if (paar == QStringView(marke)) {
                treffer = true;
                break;
            }
        }
        if (treffer) {
            format.setForeground(Farbe(paar));
            setFormat(static_cast<int>(i), 2, format);
            i += 2;
        } else {
            ++i;
        }
    }
}

}  // namespace kolma
