#pragma once
// The autouploader on machines without a desktop: "--once" runs one check
// (export and uploads when due) and ends; "--headless" runs the 30-second loop
// in the foreground until SIGTERM or SIGINT (for a systemd service). Messages
// go to standard error as "<Art>: <text>".

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "autouploader/ExportCSVAction.h"

namespace kolma {

// Shows nothing; the general error message goes to standard error.
class StderrAnzeige : public AuAnzeige {
  public:
    void SetzeTimer(bool) override {}
    void SetzeTrayBild(int) override {}
    bool DialogBeiUebertragung() const override { return false; }
    void ZeigeFortschritt() override {}
    void VerbergeFortschritt() override {}
    void SetzeFortschritt(long long, long long, std::string_view) override {}
    void Arbeite() override {}
    void Fehlermeldung(std::string_view text) override;
};

// Writes "<art>: <text>" (UTF-8, line breaks as "\r\n") to standard error.
void MeldeAufStderr(std::string_view art, std::string_view text);

inline constexpr int kTimerSekunden = 30;

// Exit codes of "--once" (2, wrong arguments, is the program's own).
inline constexpr int kAuExitOk = 0;               // nothing due, or every started KOLMASHOP ended with 0
inline constexpr int kAuExitKolmashopFehler = 1;  // a KOLMASHOP ended with errors or could not be started
inline constexpr int kAuExitExportFehler = 3;     // the export failed (nothing was started), or a shop's
                                                  // schedule could not be read (the other shops ran)
inline constexpr std::string_view kNichtsFaellig = "Kein Webshop ist fällig.";

inline constexpr int kAuExitArgumente = 2;  // wrong arguments

// The usage text (cp1252); `mitTray` when the build has the tray program.
std::string AuAufrufText(bool mitTray);
// The only argument asks for the usage text: --help, -h, /? or -?.
bool AuHilfeVerlangt(std::string_view argument);
// Writes the usage text as UTF-8.
void SchreibeAuAufruf(std::FILE* aus, bool mitTray);

// `vorpruefung`: see ExportCSVAction::SetzeVorpruefung.
int FuehreEinmalAus(const AuOrdner& ordner, std::function<std::string()> vorpruefung = {});
int FuehreDauerhaftAus(const AuOrdner& ordner, int sekunden = kTimerSekunden,
                       std::function<std::string()> vorpruefung = {});

}  // namespace kolma
