/*
 * Builds a frameless, always-on-top progress window: a label, a progress bar and a close button on
 * a framed panel. SetzeStand fits counts beyond int into the bar and recolours it only when the
 * level changes. Every show puts the window in the bottom-right corner of the work area.
 */
#include "autouploader/ui/TMain.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "core/ui/QtText.h"

namespace kolma::au {

namespace {

// Draws a grey X on a transparent 16-pixel square for the close button.
QIcon SchliessenBild() {
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return QIcon(bild);
}

}  // namespace

TMain::TMain(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("Main");
    setFixedSize(410, 82);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel->setLineWidth(1);
    Panel->setGeometry(0, 0, 410, 82);

    ProgressLabel = new QLabel(Panel);
    ProgressLabel->setObjectName("ProgressLabel");
    ProgressLabel->setGeometry(8, 16, 369, 13);
    QFont klein = ProgressLabel->font();
    klein.setPixelSize(11);
    ProgressLabel->setFont(klein);

    ProgressBar = new QProgressBar(Panel);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setGeometry(8, 33, 393, 33);
    ProgressBar->setTextVisible(false);
    // Range 0..0 is Qt's busy indicator. The SetzeStand call that follows turns it into a 0-of-1
    // bar and changes farbstufe_ from -1 to 0, so the style sheet is applied on the first call.
    ProgressBar->setRange(0, 0);
    SetzeStand(0, 1);

    CloseBtn = new QToolButton(Panel);
    CloseBtn->setObjectName("CloseBtn");
    CloseBtn->setGeometry(381, 6, 24, 24);
    CloseBtn->setIcon(SchliessenBild());
    CloseBtn->setAutoRaise(true);
    CloseBtn->setToolTip(QStringLiteral("Schlie\u00DFen"));
    // Hides the window; the export goes on.
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::hide);
}

void TMain::SetzeStand(long long position, long long maximum) {
    // QProgressBar counts in int: large tables are scaled down.
    long long teiler = 1;
    while (maximum / teiler > 1'000'000'000LL) teiler *= 10;
    // A negative maximum becomes 0, and the value is clamped into 0..maximum.
    ProgressBar->setMaximum(static_cast<int>(std::max<long long>(maximum / teiler, 0)));
    ProgressBar->setValue(static_cast<int>(std::clamp<long long>(position / teiler, 0, maximum / teiler)));

    // The level uses the unscaled numbers. For example, 7 of 10 gives 0.7, which is level 1; a
    // maximum of 0 counts as 0 %.
    const double anteil = maximum > 0 ? static_cast<double>(position) / static_cast<double>(maximum) : 0.0;
    const int stufe = anteil >= 0.9 ? 2 : anteil >= 0.7 ? 1 : 0;
    // The style sheet is only reset when the level changes, not on every record.
    if (stufe == farbstufe_) return;
    farbstufe_ = stufe;
    // Shades of green: the levels show the progress, and nothing is wrong when an export ends.
    static const char* const kFarben[] = {"#3c9a3c", "#2f8f5a", "#25806f"};
    ProgressBar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #a0a0a0; background: white; }"
                                              "QProgressBar::chunk { background-color: %1; }")
                                   .arg(QLatin1String(kFarben[stufe])));
}

void TMain::SetzeText(std::string_view cp1252) {
    ProgressLabel->setText(QText(cp1252));
}

void TMain::Platziere() {
    // Before the window has a screen, the primary screen is used; with no screen at all the window
    // stays where it is.
    const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!bildschirm) return;
    const QRect arbeit = bildschirm->availableGeometry();
    // For example, a work area of 0,0,1920x1040 puts the 410x82 window at 1510,958.
    move(arbeit.x() + arbeit.width() - width(), arbeit.y() + arbeit.height() - height());
}

void TMain::showEvent(QShowEvent* event) {
    // Placing it on every show keeps the corner position after the screen layout changes.
    Platziere();
    QWidget::showEvent(event);
}

}  // namespace kolma::au
