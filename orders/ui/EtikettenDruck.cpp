#include "orders/ui/EtikettenDruck.h"

#include <QFontMetricsF>

#include <QPageLayout>
#include <QPageSize>
#include "core/ui/Programmstart.h"

#include "core/ui/QtText.h"

namespace kolma {

namespace {

QPageSize Papier(const EtikettenVorlage& v) {
    switch (v.papier) {
        case kPapierA4:
            return QPageSize(QPageSize::A4);
        case 11:
            return QPageSize(QPageSize::A5);
        case 8:
            return QPageSize(QPageSize::A3);
        case 1:
            return QPageSize(QPageSize::Letter);
        default:
            return QPageSize(QSizeF(v.papierBreite, v.papierHoehe), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    }
}

}  // namespace

void RichteDruckerEin(QPrinter& drucker, const EtikettenVorlage& v) {
    drucker.setFullPage(true);
    drucker.setPageLayout(QPageLayout(Papier(v),
                                      v.querformat ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    drucker.setDocName(QText("Adressetiketten"));
}

void ZeichneSeite(QPainter& maler, const EtikettenVorlage& v, const SeitenBild& seite, bool rahmen) {
    const double proMm = maler.device()->logicalDpiX() / 25.4;
    QFont schrift = EtikettenSchrift(v.schrift);
    schrift.setPointSizeF(v.schriftgroesse);
    schrift.setBold(v.fett);
    const QFontMetricsF masse(schrift, maler.device());
    const double zeilenhoehe = masse.lineSpacing();

    maler.save();
    maler.setFont(schrift);
    maler.setPen(Qt::black);
    for (const EtikettBild& e : seite.etiketten) {
        const QRectF etikett(e.x * proMm, e.y * proMm, e.breite * proMm, e.hoehe * proMm);
        if (rahmen) {
            maler.save();
            maler.setPen(QPen(Qt::gray, 0));
            maler.drawRect(etikett);
            maler.restore();
        }
        const QRectF text = etikett.adjusted(v.innenrand * proMm, v.innenrand * proMm, -v.innenrand * proMm,
                                             -v.innenrand * proMm);
        if (e.zeilen.empty() || text.width() <= 0 || text.height() <= 0) continue;
        // Text stays on its label: a line that does not fit below is left out,
        // one that is too long is cut at the label's edge.
        maler.setClipRect(text);
        double y = text.top();
        for (const std::string& zeile : e.zeilen) {
            if (y + masse.height() > text.bottom()) break;
            maler.drawText(QRectF(text.left(), y, text.width(), zeilenhoehe),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QText(zeile));
            y += zeilenhoehe;
        }
        maler.setClipping(false);
    }
    maler.restore();
}

bool DruckeEtiketten(QPrinter& drucker, const EtikettenVorlage& v, const std::vector<AbwAdresse>& zeilen,
                     bool rahmen) {
    const std::vector<SeitenBild> seiten = LegeEtikettenAus(v, zeilen);
    QPainter maler;
    if (!maler.begin(&drucker)) return false;
    for (std::size_t i = 0; i < seiten.size(); ++i) {
        if (i > 0 && !drucker.newPage()) return false;
        ZeichneSeite(maler, v, seiten[i], rahmen);
    }
    return maler.end();
}

bool SchreibeEtikettenPdf(const QString& datei, const EtikettenVorlage& v,
                          const std::vector<AbwAdresse>& zeilen) {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(datei);
    RichteDruckerEin(pdf, v);
    return DruckeEtiketten(pdf, v, zeilen);
}

}  // namespace kolma
