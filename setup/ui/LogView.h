#pragma once
// The log viewer: the transfer log of a run, read-only, with jumps from error
// to warning, search, a saved copy, printing and hand-over to the mail program.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "core/Shoptyp.h"
#include "setup/ui/LogMail.h"

class QAction;
class QLabel;
class QPrinter;
class QStatusBar;

namespace kolma {

class SuchDialog;
class ZeilenMemo;

// The dialogs the viewer needs besides message boxes. An empty function means
// the system's own dialog (or hand-over); tests put their answers here.
struct LogViewDialoge {
    // File to save a copy to, starting from the proposal; empty when cancelled.
    std::function<std::optional<fs::path>(const fs::path& vorschlag)> speichernUnter;
    // The print dialog for this printer; false when cancelled.
    std::function<bool(QPrinter& drucker)> druckDialog;
    // Hands the mail to the mail program; false when nothing could take it.
    std::function<bool(const LogMail& mail)> sendeMail;
};

class TLogView : public QDialog {
    Q_OBJECT
  public:
    // `zeilen`: the log's lines as read from the file (cp1252, without line ends).
    TLogView(Shoptyp shoptyp, fs::path logDatei, std::vector<std::string> zeilen, Rueckfrage& person,
             LogViewDialoge dialoge = {}, QWidget* parent = nullptr);
    ~TLogView() override;

    ZeilenMemo* LogMemo() const { return logMemo_; }
    QLabel* TitelLabel() const { return titel_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    SuchDialog* Suche() const { return suchDialog_; }
    QAction* LogDruckenAction() const { return drucken_; }
    QAction* SpeichernAction() const { return speichern_; }
    QAction* EMailAction() const { return email_; }
    QAction* SuchenAction() const { return suchen_; }
    QAction* GotoAction() const { return goto_; }

    // Next line holding a warning or an error, from the end of the selection.
    void GeheZuNaechstemFehler();
    // Opens the find dialog with a new search.
    void Suchen();
    // One press of the find dialog's "Weitersuchen".
    void SucheWeiter(const QString& gesucht, bool grossKlein);
    void Speichern();
    void Drucken();
    void EMail();

  protected:
    // KOLMASHOP.LOG grows run by run: it opens at its end, the newest lines.
    void showEvent(QShowEvent* e) override;

  private:
    // The parts of the window, built in this order by the constructor.
    void SetzeStandardDialoge();
    void BaueAktionen();
    QWidget* BaueLeiste(Shoptyp shoptyp);
    void FuelleMemo();
    void BaueStatusleiste();
    QAction* NeueAktion(const char* objektname, const char* caption, const QIcon& bild);

    fs::path logDatei_;
    std::vector<std::string> zeilen_;  // the file's bytes by line, for the saved copy
    QString text_;                     // the memo's text, lines joined by '\n'
    Rueckfrage& person_;
    LogViewDialoge dialoge_;
    bool amEnde_ = false;                    // opens at the end (KOLMASHOP.LOG)
    std::optional<qsizetype> suchPosition_;  // start of the last match of this search

    ZeilenMemo* logMemo_;
    QLabel* titel_;
    QStatusBar* statusBar_;
    SuchDialog* suchDialog_;
    QAction* drucken_;
    QAction* speichern_;
    QAction* email_;
    QAction* suchen_;
    QAction* goto_;
};

}  // namespace kolma
