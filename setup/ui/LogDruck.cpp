/*
 * Prints lines top to bottom on the printer's printable area, advancing by the font's line spacing
 * and starting a new page when the next line would not fit.
 */
#include "setup/ui/LogDruck.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace kolma {

bool DruckeZeilen(QPrinter& drucker, const QStringList& zeilen, const QFont& schrift) {
    QPainter maler;
    if (!maler.begin(&drucker)) return false;
    maler.setFont(schrift);
    const QFontMetrics metrik = maler.fontMetrics();
    const int seitenhoehe = maler.viewport().height();
    int y = 0;
    for (const QString& zeile : zeilen) {
        // The check y > 0 means a page's first line is always drawn, so a font taller than the
        // page cannot loop through empty pages.
        if (y > 0 && y + metrik.height() > seitenhoehe) {
            if (!drucker.newPage()) return false;
            y = 0;
        }
        maler.drawText(0, y + metrik.ascent(), zeile);
        y += metrik.lineSpacing();
    }
    return maler.end();
}

}  // namespace kolma
