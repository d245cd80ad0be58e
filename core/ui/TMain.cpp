/*
 * Builds the result window and steers it through two phases with laeuft_. While the run goes on,
 * every button is disabled and closing is refused. ZeigeErgebnis ends that phase, shows the
 * outcome and enables the buttons; the shop-page buttons depend on what SetzeHomepages reported.
 * The run itself starts from beiErsterAnzeige, queued once at the first showing. Button clicks go
 * to the std::function members, read at click time, so the owner may set them after construction.
 */
#include "core/ui/TMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Text.h"
#include "core/ui/QtText.h"

namespace kolma {

namespace {
constexpr std::string_view kLaeuft = "Datentransfer läuft ...";
constexpr std::string_view kAbgeschlossen = "Datentransfer abgeschlossen.";
constexpr std::string_view kNichtAusgefuehrt = "Es wurde kein Datentransfer ausgeführt.";
}  // namespace

TMain::TMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Main");
    setWindowTitle(QText("Fertig ..."));
    setAutoFillBackground(true);
    // A white window background, which autoFillBackground makes the widget paint.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    // The window takes the size its contents need: larger system text never cuts a text.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FertigLabel = new QLabel(QText(kLaeuft), this);
    QFont fett = FertigLabel->font();
    fett.setBold(true);
    FertigLabel->setFont(fett);
    layout->addWidget(FertigLabel);
    FehlerLabel = new QLabel(this);
    FehlerLabel->setFont(fett);
    FehlerLabel->setStyleSheet("color: #8b0000;");
    FehlerLabel->setWordWrap(true);
    FehlerLabel->hide();
    layout->addWidget(FehlerLabel);
    // One line of the label's font as space between the texts and the buttons.
    layout->addSpacing(FertigLabel->fontMetrics().height());

    auto* leiste = new QHBoxLayout;
    LogBtn = new QPushButton(QText("Log-Datei"), this);
    HomepageBtn = new QPushButton(QText("Homepage"), this);
    HomepageAdminBtn = new QPushButton(QText("Homepage - Admin "), this);
    AdressenBtn = new QPushButton(QText("Adressen"), this);
    ExitBtn = new QPushButton(QText("&Beenden"), this);
    for (auto* b : {LogBtn, HomepageBtn, HomepageAdminBtn, AdressenBtn, ExitBtn}) {
        leiste->addWidget(b);
        b->setEnabled(false);  // until the run has ended
    }
    layout->addLayout(leiste);
    // The texts of the counts wrap within the width of the button bar.
    FehlerLabel->setMinimumWidth(leiste->sizeHint().width());
    FehlerLabel->setMaximumWidth(leiste->sizeHint().width());

    // Each wrapper holds a reference to the member rather than a copy, so the callback called is
    // whichever one was assigned after construction, and an empty one does nothing. The member
    // lives as long as the window, which also ends the connections.
    auto rufe = [](const std::function<void()>& f) {
        return [&f] {
            if (f) f();
        };
    };
    connect(LogBtn, &QPushButton::clicked, this, rufe(beiLog));
    connect(HomepageBtn, &QPushButton::clicked, this, rufe(beiHomepage));
    connect(HomepageAdminBtn, &QPushButton::clicked, this, rufe(beiHomepageAdmin));
    connect(AdressenBtn, &QPushButton::clicked, this, rufe(beiAdressen));
    connect(ExitBtn, &QPushButton::clicked, this, &QWidget::close);

    adjustSize();
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        // Centers the window on the available area, using the size adjustSize just fixed.
        move(bildschirm->availableGeometry().center() - rect().center());
    }
}

void TMain::ZeigeErgebnis(bool schritteLiefen, bool fehlerSichtbar, const std::string& text) {
    // From here on, closeEvent lets the window close.
    laeuft_ = false;
    FertigLabel->setText(QText(schritteLiefen ? kAbgeschlossen : kNichtAusgefuehrt));
    // The text breaks its line with LF CR; a label shows the CR as a blank.
    FehlerLabel->setText(QText(text).replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
    FehlerLabel->setVisible(fehlerSichtbar);
    LogBtn->setEnabled(true);
    // homepage_ and admin_ may have been set during the run, when SetzeHomepages left the buttons
    // disabled.
    HomepageBtn->setEnabled(homepage_);
    HomepageAdminBtn->setEnabled(admin_);
    AdressenBtn->setEnabled(true);
    ExitBtn->setEnabled(true);
    ExitBtn->setFocus();
}

void TMain::SetzeHomepages(const std::string& homepage, const std::string& admin) {
    homepage_ = !Trimme(homepage).empty();
    admin_ = !Trimme(admin).empty();
    // During the run both buttons stay disabled; ZeigeErgebnis enables them later from the stored
    // flags.
    HomepageBtn->setEnabled(!laeuft_ && homepage_);
    HomepageAdminBtn->setEnabled(!laeuft_ && admin_);
}

void TMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Any later show event starts nothing.
    if (gezeigt_) return;
    gezeigt_ = true;
    // The run starts once the window is on screen, as its first showing.
    QTimer::singleShot(0, this, [this] {
        if (beiErsterAnzeige) beiErsterAnzeige();
    });
}

void TMain::closeEvent(QCloseEvent* e) {
    // Closing mid-run would end the program without its result.
    if (laeuft_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TMain::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses the focused button if it is enabled, which after the run is Beenden by
            // default; otherwise the key falls through and acts like Escape.
            if (auto* knopf = qobject_cast<QPushButton*>(focusWidget()); knopf && knopf->isEnabled()) {
                knopf->click();
                return;
            }
            [[fallthrough]];
        case Qt::Key_Escape:
            // close passes through closeEvent, so during the run this does nothing.
            close();
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

}  // namespace kolma
