#pragma once
// The data module of the tray program: the 30-second timer, the tray icon with
// its menu, and the timer action with its windows.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

#include "autouploader/AuLog.h"
#include "autouploader/ExportCSVAction.h"
#include "autouploader/ui/TLaeufe.h"
#include "autouploader/ui/TMain.h"

namespace kolma::au {

class TDMod : public QObject, public AuAnzeige {
    Q_OBJECT
  public:
    // `starter` defaults to the QProcess starter.
    TDMod(AuOrdner ordner, TMain& main, std::unique_ptr<ProgrammStarter> starter = nullptr,
          Uhr uhr = JetztLokal, QObject* parent = nullptr);
    ~TDMod() override;

    QTimer* UpdateTimer;
    QSystemTrayIcon* TrayIcon;
    QMenu* TrayIconPopup;
    QAction* ShowDlgAction;
    QAction* ExitAction;

    int TrayBildNr() const { return trayBild_; }
    kolma::ExportCSVAction& Aktion() { return *aktion_; }
    // How the general error message is shown (a message box, or standard error without a screen).
    void SetzeMeldung(std::function<void(std::string_view)> meldung) { meldung_ = std::move(meldung); }

    // The timer tick: ExportCSVAction; the tooltip follows.
    void ExportCSV();
    // The left click on the tray icon: the window of the last runs.
    void ZeigeLaeufe();
    // The tooltip: next due upload and the last run.
    void AktualisiereHinweis();
    TLaeufe* Laeufe() { return laeufe_.get(); }
    // ExitAction: ends at once when idle; during a tick, after it (no further KOLMASHOP is started).
    void Beende();

    // AuAnzeige
    void SetzeTimer(bool an) override;
    void SetzeTrayBild(int bild) override;
    bool DialogBeiUebertragung() const override;
    void ZeigeFortschritt() override;
    void VerbergeFortschritt() override;
    void SetzeFortschritt(long long position, long long maximum, std::string_view text) override;
    void Arbeite() override;
    void Fehlermeldung(std::string_view text) override;

  signals:
    // The program is to end now.
    void ProgrammEnde();

  private:
    // Both with the next due upload, read once from the shops' settings.
    std::optional<NaechsterShop> Naechster() const;
    void ZeigeLaeufe(const std::optional<NaechsterShop>& naechster);
    void AktualisiereHinweis(const std::optional<NaechsterShop>& naechster);
    TMain& main_;
    std::unique_ptr<ProgrammStarter> starter_;
    AuLog log_;
    std::unique_ptr<kolma::ExportCSVAction> aktion_;
    std::function<void(std::string_view)> meldung_;
    int trayBild_ = 0;
    bool endeNachTick_ = false;
    std::unique_ptr<TLaeufe> laeufe_;
};

// True when windows can be shown (not the offscreen or minimal platform).
bool HatBildschirm();

}  // namespace kolma::au
