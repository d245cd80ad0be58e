/*
 * Paints the tray pictures: a rounded square in one colour per state, with a bold white K and, for
 * states 1 and 2, a small white triangle in the bottom-right corner. TrayBild bundles the picture
 * in four sizes into one icon.
 */
#include "autouploader/ui/TrayBilder.h"

#include <QPainter>
#include <QPixmap>

namespace kolma::au {

namespace {

QPixmap Zeichne(int groesse, const QColor& farbe, int nr) {
    QPixmap bild(groesse, groesse);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // The corner radius is an eighth of the side, for example 2 pixels at 16.
    const qreal r = groesse / 8.0;
    p.setPen(Qt::NoPen);
    p.setBrush(farbe);
    p.drawRoundedRect(QRectF(1, 1, groesse - 2, groesse - 2), r, r);
    QFont schrift = p.font();
    schrift.setBold(true);
    // The letter is five eighths of the side high, for example 10 pixels at 16.
    schrift.setPixelSize(groesse * 5 / 8);
    p.setFont(schrift);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, groesse, groesse), Qt::AlignCenter, QStringLiteral("K"));
    if (nr != 0) {
        // A small arrow: up for the export, right for the running shop interface.
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        // The triangle's side is a quarter of the picture. At 16 pixels that is 4, with its corner
        // at 11,11.
        const qreal s = groesse / 4.0;
        const QPointF ecke(groesse - s - 1, groesse - s - 1);
        QPolygonF pfeil;
        if (nr == 1) {
            pfeil << ecke + QPointF(s / 2, 0) << ecke + QPointF(s, s) << ecke + QPointF(0, s);
        } else {
            pfeil << ecke << ecke + QPointF(s, s / 2) << ecke + QPointF(0, s);
        }
        p.drawPolygon(pfeil);
    }
    return bild;
}

}  // namespace

QPixmap ZeichneTrayBild(int nr, int groesse) {
    static const QColor kFarben[] = {QColor(40, 110, 180), QColor(230, 140, 20), QColor(40, 150, 70)};
    // A number outside 0..2 draws the idle picture.
    const int i = nr < 0 || nr > 2 ? 0 : nr;
    return Zeichne(groesse, kFarben[i], i);
}

QIcon TrayBild(int nr) {
    QIcon icon;
    // Each size is added so Qt can choose the closest one for the tray.
    for (const int groesse : {16, 22, 32, 48}) icon.addPixmap(ZeichneTrayBild(nr, groesse));
    return icon;
}

}  // namespace kolma::au
