/*
 * Adds a column of line numbers to a plain text editor. The editor reserves a left viewport margin
 * as wide as the column and lays a child ZeilenGutter over it. The gutter forwards its size hint
 * and its painting back to ZeilenMemo. The width is recomputed when the block count, the font or
 * the size changes, and the editor's update requests scroll or repaint the gutter in step with the
 * text.
 */
#include "setup/ui/ZeilenMemo.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

namespace kolma {

class ZeilenGutter : public QWidget {
  public:
    explicit ZeilenGutter(ZeilenMemo* memo) : QWidget(memo), memo_(memo) {}
    QSize sizeHint() const override { return {memo_->GutterBreite(), 0}; }

  protected:
    void paintEvent(QPaintEvent* e) override { memo_->ZeichneGutter(e); }

  private:
    ZeilenMemo* memo_;
};

namespace {
constexpr int kGutterMindestbreite = 80;  // room for four digits and the gap
}

ZeilenMemo::ZeilenMemo(QWidget* parent) : QPlainTextEdit(parent), gutter_(new ZeilenGutter(this)) {
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { PasseGutterAn(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A nonzero dy means the text scrolled, so the gutter shifts by the same amount; otherwise
        // only the strip beside the changed area is repainted.
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    PasseGutterAn();
}

int ZeilenMemo::GutterBreite() const {
    // At least four digits count. With 12345 lines ziffern is 5, and if '9' is 8 pixels wide,
    // noetig is 8 × 7 = 56, so the 80-pixel floor wins.
    const int ziffern = std::max(4, static_cast<int>(QString::number(blockCount()).size()));
    const int noetig = fontMetrics().horizontalAdvance(QLatin1Char('9')) * (ziffern + 2);
    return std::max(kGutterMindestbreite, noetig);
}

void ZeilenMemo::PasseGutterAn() {
    setViewportMargins(GutterBreite(), 0, 0, 0);
    const QRect cr = contentsRect();
    gutter_->setGeometry(QRect(cr.left(), cr.top(), GutterBreite(), cr.height()));
}

void ZeilenMemo::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) PasseGutterAn();
}

void ZeilenMemo::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    PasseGutterAn();
}

void ZeilenMemo::ZeichneGutter(QPaintEvent* e) {
    QPainter p(gutter_);
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    // Adding contentOffset turns document coordinates into viewport coordinates, which the gutter
    // shares vertically.
    int oben = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int unten = oben + qRound(blockBoundingRect(block).height());
    // One digit's width stays free as a gap before the text.
    const int rechts = gutter_->width() - fontMetrics().horizontalAdvance(QLatin1Char('9'));
    while (block.isValid() && oben <= e->rect().bottom()) {
        if (block.isVisible() && unten >= e->rect().top())
            p.drawText(0, oben, rechts, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
        block = block.next();
        oben = unten;
        unten = oben + qRound(blockBoundingRect(block).height());
    }
}

void ZeilenMemo::Markiere(qsizetype anfang, qsizetype ende) {
    // The cursor sits at the start, so scrolling shows where the selection begins.
    QTextCursor cursor(document());
    cursor.setPosition(static_cast<int>(ende));
    cursor.setPosition(static_cast<int>(anfang), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

}  // namespace kolma
