/*
 * Puts every question and notice of a run in front of a person as Qt message boxes and dialogs,
 * placed over whichever window FensterVorn picks at that moment. Yes/No buttons are turned into
 * bool or Antwort, and dialogs that are not accepted give false or nullopt. The progress window is
 * built by ErzeugeFortschrittAnzeige and owned by the returned display, while QtPerson only
 * watches it through a QPointer. The waiting window, the wait cursor and the label dialog are
 * state kept between calls.
 */
#include "app/KOLMASHOP/QtPerson.h"

#include <QApplication>
#include <QMessageBox>

#include "core/ui/Dialoge.h"
#include "core/ui/QtText.h"
#include "core/ui/TTransfer.h"
#include "upload/ui/TArtikelListe.h"

namespace kolma {

namespace {
// The progress window as a display owned by the run.
class TransferAnzeige : public FortschrittAnzeige {
  public:
    // The display owns the TTransfer window; when the run drops the display, the window is deleted
    // and the QPointer fortschritt_ turns null by itself.
    TransferAnzeige() : fenster_(std::make_unique<TTransfer>()) {}
    QWidget* Fenster() const { return fenster_.get(); }
    void Zeige(const FortschrittStand& s) override { fenster_->Zeige(s); }
    void ZeileGeaendert(const FortschrittStand& s, Schritt z) override { fenster_->ZeileGeaendert(s, z); }
    void ZaehlerGeaendert(const FortschrittStand& s) override { fenster_->ZaehlerGeaendert(s); }

  private:
    std::unique_ptr<TTransfer> fenster_;
};
}  // namespace

QWidget* QtPerson::FensterVorn() const {
    if (QWidget* dialog = QApplication::activeModalWidget()) return dialog;
    if (QWidget* aktiv = QApplication::activeWindow()) return aktiv;
    // A progress window that exists but is hidden is passed over, so a box does not attach to an
    // invisible parent.
    if (fortschritt_ && fortschritt_->isVisible()) return fortschritt_;
    return fenster_;
}

void QtPerson::Meldung(Meldungsart art, std::string_view text) {
    // Information and Warnung get their own icons; every other kind is shown as Critical.
    const QMessageBox::Icon symbol = art == Meldungsart::Information ? QMessageBox::Information
                                     : art == Meldungsart::Warnung   ? QMessageBox::Warning
                                                                     : QMessageBox::Critical;
    ZeigeMeldungsbox(FensterVorn(), symbol, QApplication::applicationName(), QText(text), QMessageBox::Ok);
}

bool QtPerson::FrageJaNein(std::string_view text, bool sichereAntwort) {
    // The safe answer becomes the default button, so Enter picks it: true makes Yes the default,
    // false makes No.
    const auto vorgabe = sichereAntwort ? QMessageBox::Yes : QMessageBox::No;
    return ZeigeMeldungsbox(FensterVorn(), QMessageBox::Question, QApplication::applicationName(),
                            QText(text), QMessageBox::Yes | QMessageBox::No, vorgabe) == QMessageBox::Yes;
}

// The second parameter is ignored; Yes is the default here whatever is passed.
bool QtPerson::FrageJaNeinVorgabeJa(std::string_view text, bool) {
    return ZeigeMeldungsbox(FensterVorn(), QMessageBox::Question, QApplication::applicationName(),
                            QText(text), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Yes) == QMessageBox::Yes;
}

Antwort QtPerson::FrageJaNeinAbbrechen(std::string_view text) {
    switch (ZeigeMeldungsbox(FensterVorn(), QMessageBox::Question, QApplication::applicationName(),
                             QText(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return Antwort::Ja;
        case QMessageBox::No:
            return Antwort::Nein;
        // Any result other than Yes or No counts as Abbrechen.
        default:
            return Antwort::Abbrechen;
    }
}

bool QtPerson::Anmeldung(Anmeldedaten& daten) {
    MyConDlg dlg(daten, FensterVorn());
    // If the dialog is rejected, daten keeps what the caller passed in; only an accepted dialog
    // writes back.
    if (dlg.exec() != QDialog::Accepted) return false;
    daten = dlg.Daten();
    return true;
}

std::optional<std::string> QtPerson::WaehleShop(const std::vector<std::string>& shops) {
    TShopauswahl dlg(shops, FensterVorn());
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.GewaehlterShop();
}

std::unique_ptr<FortschrittAnzeige> QtPerson::ErzeugeFortschrittAnzeige() {
    auto anzeige = std::make_unique<TransferAnzeige>();
    fortschritt_ = anzeige->Fenster();
    return anzeige;
}

void QtPerson::ZeigeSqlWarten(bool sichtbar) {
    if (sichtbar) {
        // The waiting window is made at the first showing and reused; hiding destroys it, so the
        // next showing builds a new one. processEvents lets it paint before control returns.
        if (!warten_) warten_ = std::make_unique<TSQLWait>();
        warten_->show();
        QApplication::processEvents();
    } else {
        warten_.reset();
    }
}

void QtPerson::SetzeWarteCursor(bool an) {
    // cursor_ keeps the override cursor pushed at most once, so repeated calls with the same value
    // never stack overrides that a single restore could not undo.
    if (an == cursor_) return;
    cursor_ = an;
    if (an) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtPerson::Signalton() {
    QApplication::beep();
}

void QtPerson::Arbeite() {
    QApplication::processEvents();
}

bool QtPerson::ZeigeArtikelListe(ArtikelListe& liste) {
    TArtikelListe dlg(liste, FensterVorn());
    // The dialog's exit result is not used; only whether the list was changed is reported.
    dlg.exec();
    return dlg.Geaendert();
}

bool QtPerson::ZeigeAdrDruck(AdrDruck& druck) {
    if (!adrDruck_) adrDruck_ = std::make_unique<TAdrDruckDlg>();
    return DruckeAdressen(*adrDruck_, druck, fenster_);
}

}  // namespace kolma
