#include "core/ui/TMain.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ui/QtText.h"

namespace kolma {

TMain::TMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Main");
    setWindowTitle(QText("Fertig ..."));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    FertigLabel = new QLabel(QText("Datentransfer abgeschlossen."), this);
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
    layout->addStretch();

    auto* leiste = new QHBoxLayout;
    LogBtn = new QPushButton(QText("Log-Datei"), this);
    HomepageBtn = new QPushButton(QText("Homepage"), this);
    HomepageAdminBtn = new QPushButton(QText("Homepage - Admin "), this);
    AdressenBtn = new QPushButton(QText("Adressen"), this);
    ExitBtn = new QPushButton(QText("&Beenden"), this);
    for (auto* b : {LogBtn, HomepageBtn, HomepageAdminBtn, AdressenBtn, ExitBtn}) leiste->addWidget(b);
    layout->addLayout(leiste);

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

    resize(560, 170);
    setFixedSize(size());
    if (const QScreen* bildschirm = QGuiApplication::primaryScreen()) {
        move(bildschirm->availableGeometry().center() - rect().center());
    }
}

void TMain::ZeigeErgebnis(bool fehlerSichtbar, const std::string& text) {
    FehlerLabel->setText(QText(text));
    FehlerLabel->setVisible(fehlerSichtbar);
}

void TMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (gezeigt_) return;
    gezeigt_ = true;
    // The run starts once the window is on screen, as its first showing.
    QTimer::singleShot(0, this, [this] {
        if (beiErsterAnzeige) beiErsterAnzeige();
    });
}

}  // namespace kolma
