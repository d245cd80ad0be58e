/*
 * Shows the progress of a transfer run in a fixed-size window with a title, a spinning busy mark,
 * one list row per step and a bar with its texts. The constructor builds all widgets once, sizing
 * them from the font so the longest step text fits. It stores each row's state in the item's data
 * as well as its icon. Zeige sets everything from one FortschrittStand and shows the window on its
 * first call. ZeileGeaendert and ZaehlerGeaendert then update single rows or the counter from the
 * same kind of state.
 */
#include "core/ui/TTransfer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/QtText.h"

namespace kolma {

// The circular busy indicator: one step every 100 milliseconds.
class Drehkreis : public QWidget {
  public:
    // The timer is parented to the widget, so it stops and is deleted with it; each tick advances
    // the lit spoke and repaints.
    explicit Drehkreis(QWidget* parent) : QWidget(parent) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            // The step wraps at 12, one value per spoke, so a full turn takes 1.2 seconds.
            schritt_ = (schritt_ + 1) % 12;
            update();
        });
        timer->start(100);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        // The radius keeps 3 pixels clear of the smaller side, so the round caps of the 3-pixel
        // pen stay inside the widget.
        const double r = std::min(width(), height()) / 2.0 - 3;
        for (int i = 0; i < 12; ++i) {
            // Age counts how many ticks ago spoke i was the lit one. With schritt_ 3, spoke 3 has
            // age 0 and full opacity, spoke 2 has age 1 and alpha 11/12, and spoke 4 has age 11
            // and alpha 1/12, which gives the fading tail.
            const int alter = (schritt_ - i + 12) % 12;
            QColor farbe(30, 90, 170);
            farbe.setAlphaF(1.0 - alter / 12.0);
            p.setPen(QPen(farbe, 3, Qt::SolidLine, Qt::RoundCap));
            p.save();
            p.rotate(i * 30.0);
            // Each spoke runs from half the radius to the radius, rotated 30 degrees per index
            // around the centre set by translate.
            p.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r));
            p.restore();
        }
    }

  private:
    int schritt_ = 0;
};

namespace {

// This item role holds the Zeilenstatus integer that the row's icon shows. ZeileGeaendert compares
// against it, and ZeilenZustand reads it back without inspecting the icon.
constexpr int kStatusRolle = Qt::UserRole + 1;

// The five row-state images, drawn once.
QIcon StatusBild(Zeilenstatus s) {
    // The pixmap is 24 x 24 on a transparent fill; the list's 32 x 24 icon size leaves it unscaled
    // in height.
    QPixmap bild(24, 24);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    switch (s) {
        case Zeilenstatus::NichtAngefordert:
            p.setPen(QPen(QColor(190, 190, 190), 2));
            p.drawEllipse(QRectF(5, 5, 14, 14));
            break;
        case Zeilenstatus::Ausstehend:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 180, 40));
            p.drawEllipse(QRectF(4, 4, 16, 16));
            break;
        case Zeilenstatus::Laeuft: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 110, 200));
            const QPointF pfeil[] = {{6, 4}, {20, 12}, {6, 20}};
            p.drawPolygon(pfeil, 3);
            break;
        }
        case Zeilenstatus::Fertig:
            p.setPen(QPen(QColor(30, 150, 50), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({{4, 13}, {10, 19}, {20, 5}}));
            break;
        case Zeilenstatus::Fehler:
            p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 5), QPointF(19, 19));
            p.drawLine(QPointF(19, 5), QPointF(5, 19));
            break;
    }
    return QIcon(bild);
}

}  // namespace

// The window flags give a window of its own with only minimize and close buttons; the fixed-size
// hint and the layout's size constraint keep the user from resizing it.
TTransfer::TTransfer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Transfer");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(221, 232, 245));
    setPalette(pal);

    // Layouts instead of positions: the window takes what its texts need, at
    // least its old 468 x 332 pixels.
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the window exactly the layout's size hint, so longer texts or larger
    // fonts grow it instead of clipping.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(4);

    TitelRLabel = new QLabel(this);
    QFont titel = TitelRLabel->font();
    titel.setBold(true);
    titel.setPointSize(14);
    TitelRLabel->setFont(titel);
    drehkreis_ = new Drehkreis(this);
    // The spinner follows the title's line height plus 8 but is never below 41 pixels; with a
    // 22-pixel title line it stays 41 x 41.
    const int kreis = std::max(41, TitelRLabel->fontMetrics().height() + 8);
    drehkreis_->setFixedSize(kreis, kreis);
    MySQL4Label = new QLabel(QText("MySQL4 - Kompatibilitätsmodus"), this);
    MySQL4Label->setStyleSheet("color: red;");
    // The compatibility note stays hidden until a state with mysql4 set reaches Zeige.
    MySQL4Label->hide();
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(TitelRLabel, 0, Qt::AlignVCenter);
    kopf->addStretch(1);
    kopf->addWidget(MySQL4Label, 0, Qt::AlignBottom);
    kopf->addWidget(drehkreis_);
    layout->addLayout(kopf);

    PosLB = new QListWidget(this);
    PosLB->setIconSize(QSize(32, 24));
    // Selection, focus and both scroll bars are switched off because the list only displays rows;
    // the fixed size below must fit every row.
    PosLB->setSelectionMode(QAbstractItemView::NoSelection);
    PosLB->setFocusPolicy(Qt::NoFocus);
    PosLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PosLB->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont fett = PosLB->font();
    fett.setBold(true);
    PosLB->setFont(fett);
    const QFontMetrics fm(fett);
    // Rows are the bold line height plus 8, at least 28 pixels, so the 24-pixel icons fit.
    const int zeilenhoehe = std::max(28, fm.height() + 8);
    int breite = 433;
    // Every step gets one row, in the order of kSchrittTexte, so the Schritt value is also the row
    // index used by ZeileGeaendert.
    for (const auto text : kSchrittTexte) {
        auto* eintrag = new QListWidgetItem(StatusBild(Zeilenstatus::NichtAngefordert), QText(text), PosLB);
        eintrag->setSizeHint(QSize(0, zeilenhoehe));
        eintrag->setData(kStatusRolle, static_cast<int>(Zeilenstatus::NichtAngefordert));
        // The width is the widest bold text plus 32 for the icon and 24 for margins, never below
        // 433.
        breite = std::max(breite, fm.horizontalAdvance(QText(text)) + 32 + 24);
    }
    const int rahmen = 2 * PosLB->frameWidth();
    // The height fits all rows plus frame and 4 pixels, at least 200. With 28-pixel rows, eight
    // steps and a 1-pixel frame that is 8*28+2+4 = 230.
    PosLB->setFixedSize(breite + rahmen,
                        std::max(200, zeilenhoehe * static_cast<int>(kSchrittTexte.size()) + rahmen + 4));
    layout->addWidget(PosLB);

    PosLabel = new QLabel(this);
    layout->addWidget(PosLabel);
    Progress = new QProgressBar(this);
    Progress->setMinimumHeight(28);
    Progress->setTextVisible(false);
    // A range of 0..1 instead of 0..0 keeps the bar from showing Qt's busy animation before the
    // first counter arrives.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    layout->addWidget(Progress);
    ProzentLabel = new QLabel(this);
    ProzentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(ProzentLabel);

    // The size is settled first so that rect() below is the final one when the window is centred.
    adjustSize();
    // With no primary screen the window keeps its default position.
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        move(bildschirm->availableGeometry().center() - rect().center());
    }
}

// zeile must be a valid row index, because item() returns nullptr outside the list.
Zeilenstatus TTransfer::ZeilenZustand(int zeile) const {
    return static_cast<Zeilenstatus>(PosLB->item(zeile)->data(kStatusRolle).toInt());
}

void TTransfer::Zeige(const FortschrittStand& stand) {
    setWindowTitle(QText(stand.caption));
    TitelRLabel->setText(QText(stand.titel));
    MySQL4Label->setVisible(stand.mysql4);
    // Every row goes through ZeileGeaendert, which skips rows whose state has not changed.
    for (int i = 0; i < PosLB->count(); ++i) ZeileGeaendert(stand, static_cast<Schritt>(i));
    ZaehlerGeaendert(stand);
    // Showing only when hidden leaves a visible window where it is; later calls just refresh the
    // texts.
    if (!isVisible()) show();
}

void TTransfer::ZeileGeaendert(const FortschrittStand& stand, Schritt s) {
    const int i = static_cast<int>(s);
    auto* eintrag = PosLB->item(i);
    const int status = static_cast<int>(stand.zeilen[static_cast<std::size_t>(i)]);
    // An unchanged state returns early, so repeated updates do not replace the icon.
    if (eintrag->data(kStatusRolle).toInt() == status) return;
    // The icons are built once, on the first call, and indexed by the status integer. The array's
    // order must therefore follow the integer values of Zeilenstatus.
    static const QIcon bilder[] = {StatusBild(Zeilenstatus::NichtAngefordert),
                                   StatusBild(Zeilenstatus::Ausstehend), StatusBild(Zeilenstatus::Laeuft),
                                   StatusBild(Zeilenstatus::Fertig), StatusBild(Zeilenstatus::Fehler)};
    eintrag->setIcon(bilder[status]);
    eintrag->setData(kStatusRolle, status);
}

void TTransfer::ZaehlerGeaendert(const FortschrittStand& stand) {
    // The maximum is raised to at least 1, so a run with no items gets range 0..1 instead of the
    // busy animation.
    const int maximum = static_cast<int>(std::max<long long>(stand.maximum, 1));
    Progress->setRange(0, maximum);
    // The position is capped at the maximum; a position of 7 with maximum 5 shows a full bar.
    Progress->setValue(static_cast<int>(std::min<long long>(stand.position, maximum)));
    PosLabel->setText(QText(stand.posText));
    ProzentLabel->setText(QText(stand.zaehlerText));
}

}  // namespace kolma
