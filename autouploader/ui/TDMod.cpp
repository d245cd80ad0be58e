/*
 * Builds the tray program's data module. A repeating timer runs ExportCSVAction, which reports
 * back through the AuAnzeige methods here: the tray picture, the progress window TMain, error
 * messages and event processing. After each tick the tooltip is refreshed, and so is the runs
 * window if it is open, from a single read of the next due shop. Ending never cuts a tick short:
 * Beende sets a flag and asks the action to stop, and ExportCSV emits ProgrammEnde once the action
 * has returned.
 */
#include "autouploader/ui/TDMod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "autouploader/AuOhneDesktop.h"
#include "autouploader/ui/QtStarter.h"
#include "autouploader/ui/TrayBilder.h"
#include "core/ui/QtText.h"

namespace kolma::au {

bool HatBildschirm() {
    const QString plattform = QGuiApplication::platformName();
    return plattform != QLatin1String("offscreen") && plattform != QLatin1String("minimal");
}

// With no starter given, QtStarter is used. starter_ and log_ are declared before aktion_, so both
// already exist when the action is built from them in the body.
TDMod::TDMod(AuOrdner ordner, TMain& main, std::unique_ptr<ProgrammStarter> starter, Uhr uhr, QObject* parent)
    : QObject(parent),
      main_(main),
      starter_(starter ? std::move(starter) : std::make_unique<QtStarter>()),
      log_(ordner.schnittstellenOrdner, uhr) {
    aktion_ =
        std::make_unique<kolma::ExportCSVAction>(std::move(ordner), *starter_, *this, log_, std::move(uhr));
    // This is the default; SetzeMeldung can replace it. Without a screen (offscreen or minimal
    // platform) a message box could not be seen, so the text goes to standard error.
    meldung_ = [](std::string_view text) {
        if (HatBildschirm()) {
            QMessageBox::critical(nullptr, QText("KOLMASHOP Autoupload"), QText(text));
        } else {
            MeldeAufStderr("Fehler", text);
        }
    };

    UpdateTimer = new QTimer(this);
    UpdateTimer->setObjectName("UpdateTimer");
    // QTimer takes milliseconds, hence the factor 1000.
    UpdateTimer->setInterval(kTimerSekunden * 1000);
    connect(UpdateTimer, &QTimer::timeout, this, &TDMod::ExportCSV);

    ShowDlgAction = new QAction(QText("Dialog bei Übertragung"), this);
    ShowDlgAction->setObjectName("ShowDlgAction");
    ShowDlgAction->setCheckable(true);  // executing it only toggles the check mark
    ShowDlgAction->setChecked(true);

    ExitAction = new QAction(QText("KOLMASHOP Autoupload beenden"), this);
    ExitAction->setObjectName("ExitAction");
    connect(ExitAction, &QAction::triggered, this, &TDMod::Beende);

    // The menu has no parent, so Qt does not delete it with this object; the destructor does.
    TrayIconPopup = new QMenu();
    TrayIconPopup->setObjectName("TrayIconPopup");
    TrayIconPopup->addAction(ShowDlgAction);
    TrayIconPopup->addSeparator();
    TrayIconPopup->addAction(ExitAction);

    TrayIcon = new QSystemTrayIcon(TrayBild(0), this);
    TrayIcon->setObjectName("TrayIcon");
    TrayIcon->setContextMenu(TrayIconPopup);
    // A single or double click opens the runs window. The right click stays with the context menu.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason grund) {
        if (grund == QSystemTrayIcon::Trigger || grund == QSystemTrayIcon::DoubleClick) ZeigeLaeufe();
    });
    laeufe_ = std::make_unique<TLaeufe>(aktion_->Ordner().schnittstellenOrdner);
    AktualisiereHinweis();
    // With no tray available the program keeps running without an icon. The warning is only
    // printed when there is a screen.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon->show();
    } else if (HatBildschirm()) {
        MeldeAufStderr("Warnung", "Kein Infobereich verfügbar: der Autouploader läuft ohne Symbol weiter.");
    }

    UpdateTimer->start();  // the first tick 30 seconds after the start
}

TDMod::~TDMod() {
    delete TrayIconPopup;
}

// Ausfuehren runs the whole tick synchronously, but Arbeite and QtStarter keep events flowing
// meanwhile. Beende can therefore be called inside it, which is why endeNachTick_ is only checked
// once Ausfuehren has returned.
void TDMod::ExportCSV() {
    aktion_->Ausfuehren();
    const auto naechster = Naechster();
    AktualisiereHinweis(naechster);
    // Only an open window is refreshed, so a tick never pops it up on its own.
    if (laeufe_->isVisible()) ZeigeLaeufe(naechster);
    if (endeNachTick_) {
        UpdateTimer->stop();
        emit ProgrammEnde();
    }
}

std::optional<NaechsterShop> TDMod::Naechster() const {
    return NaechsterFaelligerShop(aktion_->Ordner().schnittstellenOrdner);
}

void TDMod::ZeigeLaeufe() {
    ZeigeLaeufe(Naechster());
}

void TDMod::AktualisiereHinweis() {
    AktualisiereHinweis(Naechster());
}

void TDMod::ZeigeLaeufe(const std::optional<NaechsterShop>& naechster) {
    laeufe_->Zeige(aktion_->LetzteLaeufe(), naechster);
    laeufe_->show();
    laeufe_->raise();
    laeufe_->activateWindow();
}

void TDMod::AktualisiereHinweis(const std::optional<NaechsterShop>& naechster) {
    const auto& laeufe = aktion_->LetzteLaeufe();
    // The tooltip uses the last entry of LetzteLaeufe, or none when the list is empty.
    const std::optional<AuLauf> letzter = laeufe.empty() ? std::nullopt : std::optional(laeufe.back());
    TrayIcon->setToolTip(QText(TrayHinweis(naechster, letzter)));
}

void TDMod::Beende() {
    // During a tick the end is only requested; ExportCSV emits ProgrammEnde after the action
    // returns.
    if (aktion_->Laeuft()) {
        endeNachTick_ = true;
        aktion_->FordereEndeAn();
        return;
    }
    UpdateTimer->stop();
    emit ProgrammEnde();
}

// Lets the action pause the timer, so ticks do not pile up while work is in progress.
void TDMod::SetzeTimer(bool an) {
    if (an) {
        UpdateTimer->start();
    } else {
        UpdateTimer->stop();
    }
}

void TDMod::SetzeTrayBild(int bild) {
    trayBild_ = bild;
    TrayIcon->setIcon(TrayBild(bild));
}

bool TDMod::DialogBeiUebertragung() const {
    return ShowDlgAction->isChecked();
}

// The window is placed again after showNormal, so it sits in the corner of the screen it is on
// now.
void TDMod::ZeigeFortschritt() {
    main_.showNormal();
    main_.Platziere();
    main_.raise();
}

void TDMod::VerbergeFortschritt() {
    main_.hide();
}

void TDMod::SetzeFortschritt(long long position, long long maximum, std::string_view text) {
    if (!text.empty()) main_.SetzeText(text);
    main_.SetzeStand(position, maximum);
}

// Keeps the tray menu and the Exit action responsive during long work in the action.
void TDMod::Arbeite() {
    QCoreApplication::processEvents();
}

// meldung_ may have been replaced by an empty function through SetzeMeldung; nothing is shown
// then.
void TDMod::Fehlermeldung(std::string_view text) {
    if (meldung_) meldung_(text);
}

}  // namespace kolma::au
