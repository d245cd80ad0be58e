// The maintenance functions of the setup dialog: the manual backup and the
// restore (page "&Pflege"), the SQL editor of page "Script" and the upload
// times of page "Auto".

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

#include "core/Text.h"
#include "core/TransferLog.h"
#include "core/ui/QtText.h"
#include "setup/Scriptdatei.h"
#include "setup/Sicherheitsfreigabe.h"
#include "setup/Sicherung.h"
#include "setup/Wiederherstellung.h"
#include "setup/ui/Dialoghilfen.h"
#include "setup/ui/TSQLEditor.h"
#include "setup/ui/TSetup.h"
#include "setup/ui/TUpdateZeitEdit.h"
#include "setup/ui/Warten.h"

namespace kolma {

// ---- the safety limit ----

// What the last upload held back, read from the shop's file each time the page is shown.
void TSetup::ZeigeFreigabe() {
    // Without a shop file, or when the named file does not exist, a default-constructed
    // Rueckhaltung is shown, so the label shows whatever RueckhaltungText makes of an empty
    // holdback instead of stale values from another shop.
    const Rueckhaltung r = aktuelleDatei_.empty() || !IstDatei(aktuelleDatei_)
                               ? Rueckhaltung{}
                               : LeseRueckhaltung(IniDatei(aktuelleDatei_));
    FreigabeLabel->setText(QText(RueckhaltungText(r)));
    FreigabeBtn->setText(QText(r.freigegeben ? "Freigabe zurücknehmen" : "Freigabe"));
    // The button has something to do only when a release is in place (it can be withdrawn) or at
    // least one item was held back (anzahl > 0, so there is something to release); in every other
    // case it stays off.
    FreigabeBtn->setEnabled(r.freigegeben || r.anzahl > 0);
}

// The release goes into the shop's file at once (an upload may start before
// "&OK"); it lets the next upload delete, so only after a Yes.
void TSetup::SchalteFreigabe() {
    // With no existing shop file there is nowhere to write the release, so the click does nothing
    // and shows no message.
    if (aktuelleDatei_.empty() || !IstDatei(aktuelleDatei_)) return;
    const IniDatei ini(aktuelleDatei_);
    // The state is read from the file again, not taken from the label, so the toggle acts on what
    // the file holds at this moment.
    const Rueckhaltung r = LeseRueckhaltung(ini);
    // Only granting a release asks; withdrawing one (freigegeben already true) goes through
    // without a question, since it can only make the next upload more careful.
    if (!r.freigegeben && !person_.FrageJaNein(FreigabeFrage(gezeigterShop_, r), false)) return;
    bool ok = false;
    try {
        // Writes the inverse of the state just read; a thrown exception is treated the same as a
        // false result, so either way the user gets the one error message below.
        ok = SetzeSicherheitsfreigabe(ini, !r.freigegeben);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        Meldung(Meldungsart::Fehler, "Die Freigabe konnte nicht in die Shopdatei\r\n" +
                                         TextAusPfad(aktuelleDatei_) + "\r\ngeschrieben werden.");
    }
    // Label and button are refreshed from the file whether the write worked or not, so the page
    // always shows what the file really holds.
    ZeigeFreigabe();
}

// ---- backup and restore ----

void TSetup::ErstelleSicherung() {
    // The clock from dienste_ is used when one is set, otherwise the local time; this one
    // timestamp is passed on to ErstelleManuelleSicherung.
    const Zeitpunkt jetzt = dienste_.uhr ? dienste_.uhr() : JetztLokal();
    fs::path datei;
    std::string fehler;
    // connected while the window goes on (a silent server can be cancelled), then written as before
    if (const auto verbindung = Verbinde(fehler)) {
        // An empty result from Verbinde means either a failure (fehler filled) or a cancel (fehler
        // empty); only a connection leads here. Warten lives only for this block, so it ends
        // before any message box appears.
        Warten warten(person_);
        try {
            datei = ErstelleManuelleSicherung(verbindung->Con(), programmOrdner_, gezeigterShop_, jetzt);
        } catch (const std::exception& e) {
            fehler = e.what();
        }
    } else if (fehler.empty()) {
        return;  // cancelled
    }
    // fehler may come from Verbinde or from the exception thrown while writing; both end in the
    // same error message.
    if (!fehler.empty()) {
        Meldung(Meldungsart::Fehler,
                "Erstellung der Sicherung fehlgeschlagen.\r\n\r\nMeldung : \r\n" + fehler);
        return;
    }
    // Only the file name is shown, not the whole path; the backup lands in the program's backup
    // folder.
    Meldung(Meldungsart::Information, "Eine Sicherung der Shop-Datenbank wurde erstellt\r\n\r\nDateiname : " +
                                          TextAusPfad(datei.filename()));
}

void TSetup::StelleSicherungWiederHer() {
    constexpr const char* kFehlgeschlagen = "Rückspielen der Sicherung fehlgeschlagen.";
    // The backup folder is created if it is missing so the file picker can open in it; the
    // error_code overload of create_directories does not throw, and the picker opens either way.
    const fs::path ordner = SicherungsOrdner(programmOrdner_);
    std::error_code ec;
    fs::create_directories(ordner, ec);
    // A chooser set in dienste_ replaces the file dialog; an empty result from either means the
    // user chose nothing, and the restore stops without a message.
    const auto datei = dienste_.waehleSicherung ? dienste_.waehleSicherung(ordner)
                                                : Dateiwahl(this, "Sicherung wiederherstellen", ordner,
                                                            "SQL-Dumpfile (*.SQL *.sql)", "SQL");
    if (!datei) return;

    // The values are taken once here and used for the check below, for the question and for the
    // connection, so all three name the same server and database.
    const SetupWerte w = Werte();
    if (Trimme(w.datenbank).empty()) {
        Meldung(Meldungsart::Fehler, std::string(kFehlgeschlagen) +
                                         "\r\n\r\nAuf der Seite \"DB\" ist keine Datenbank eingetragen.");
        return;
    }
    Sicherungskopf kopf;
    std::string keinScript;
    std::string unvollstaendig;
    try {
        // Each check returns an empty text when it passes and a reason otherwise; the header and
        // the completeness check run only for a file that passed as an SQL script, and the
        // completeness check needs the header read first.
        keinScript = PruefeSqlScript(*datei);
        if (keinScript.empty()) {
            kopf = LeseSicherungskopf(*datei);
            unvollstaendig = PruefeSicherungVollstaendig(*datei, kopf);
        }
    } catch (const std::exception& e) {
        Meldung(Meldungsart::Fehler, std::string(kFehlgeschlagen) + "\r\n\r\nMeldung : \r\n" + e.what());
        return;
    }
    // A picture, a document, an empty file: not even asked.
    if (!keinScript.empty()) {
        Meldung(Meldungsart::Fehler, std::string(kFehlgeschlagen) + "\r\n\r\nDie Datei " +
                                         TextAusPfad(*datei) + " ist kein SQL-Script : " + keinScript +
                                         ".\r\n\r\nEs wurde nichts eingespielt.");
        return;
    }
    // A cut backup would leave the tables it drops empty or gone: not even asked.
    if (!unvollstaendig.empty()) {
        Meldung(Meldungsart::Fehler, std::string(kFehlgeschlagen) + "\r\n\r\nDie Datei " +
                                         TextAusPfad(*datei) + " ist unvollständig : " + unvollstaendig +
                                         ".\r\n\r\nEs wurde nichts eingespielt.");
        return;
    }
    // The restore overwrites tables of the shop: only after a Yes, never by Enter.
    if (!person_.FrageJaNein(WiederherstellenFrage(*datei, w.server, w.datenbank, kopf), false)) return;

    // Statements that fail during the restore are logged here; the warning at the end names this
    // log's path.
    TransferLog log(programmOrdner_);
    MyScript::Ergebnis ergebnis;
    std::string fehler;
    {
        // This block closes the wait cursor and the progress window before any message box is
        // shown.
        Warten warten(person_);
        // The range 0 to 1000 gives steps of a tenth of a percent; the null cancel text gives a
        // progress window without a cancel button.
        QProgressDialog fortschritt(QText("Die Sicherung wird wiederhergestellt ..."), QString(), 0, 1000,
                                    this);
        fortschritt.setObjectName("WiederherstellenFortschritt");
        fortschritt.setWindowTitle(windowTitle());
        fortschritt.setWindowModality(Qt::WindowModal);
        // The window appears only if the restore takes longer than 300 ms; auto close and auto
        // reset are off so that reaching 1000 does not hide or reset it while the last statements
        // still run.
        fortschritt.setMinimumDuration(300);
        fortschritt.setAutoClose(false);
        fortschritt.setAutoReset(false);
        try {
            // A new connection is built from the values on page "DB", not the one used for making
            // a backup; a failure to connect lands in the same catch as a failed restore.
            SetupVerbindung verbindung(SetupVerbindungsdaten(w));
            ergebnis = SpieleSicherungEin(
                verbindung.Con(), log, *datei, [&](std::uint64_t gelesen, std::uint64_t gesamt) {
                    // The callback gets bytes read and total bytes; for 512 of 2048 it sets 512 *
                    // 1000 / 2048 = 250. A total of zero is skipped so there is no division by
                    // zero.
                    if (gesamt > 0) fortschritt.setValue(static_cast<int>(gelesen * 1000 / gesamt));
                    // the window is redrawn, but takes no clicks meanwhile
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                });
        } catch (const std::exception& e) {
            fehler = e.what();
        }
    }
    if (!fehler.empty()) {
        Meldung(Meldungsart::Fehler, std::string(kFehlgeschlagen) + "\r\n\r\nMeldung : \r\n" + fehler);
        return;
    }
    const std::string text =
        "Eine Sicherung der Shop-Datenbank wurde wiederhergestellt\r\n\r\nDateiname : " + TextAusPfad(*datei);
    // fehlgeschlagen counts statements that failed and were skipped; any count above zero turns
    // the success message into a warning that names the log.
    if (ergebnis.fehlgeschlagen == 0) {
        Meldung(Meldungsart::Information, text);
    } else {
        Meldung(Meldungsart::Warnung, text + "\r\n\r\n" + std::to_string(ergebnis.fehlgeschlagen) +
                                          " Anweisung(en) sind fehlgeschlagen und wurden übersprungen "
                                          "(\"Script-Fehler\" im Log " +
                                          TextAusPfad(log.LogPfad()) + ").");
    }
}

// ---- page "Script" ----

void TSetup::BearbeiteScript(std::size_t eintrag) {
    // The editor opens the file named in this entry's field, converted to Cp1252; the save-as
    // service from dienste_ is handed on to it.
    TSQLEditor editor(Cp1252(ScriptEdit[eintrag]->text()), programmOrdner_, person_,
                      dienste_.speichereScriptUnter, this);
    // After "OK" the field takes the file name the editor ends with, which may differ from the one
    // it opened with after saving under a new name; on cancel the field stays unchanged.
    if (editor.exec() == QDialog::Accepted) ScriptEdit[eintrag]->setText(QText(editor.Dateiname()));
}

// ---- page "Auto" ----

void TSetup::ZeigeZeitplan() {
    // The table is rebuilt from werte_.zeiten each time, not edited in place, so its rows always
    // match the list's order.
    const auto& zeiten = werte_.zeiten;
    ZeitenTabelle->clearContents();
    // At least one row is kept even for an empty list; that row then stays blank because the loop
    // below adds no items.
    ZeitenTabelle->setRowCount(std::max<int>(1, static_cast<int>(zeiten.size())));
    for (std::size_t i = 0; i < zeiten.size(); ++i) {
        const int zeile = static_cast<int>(i);
        ZeitenTabelle->setItem(zeile, 0, new QTableWidgetItem(QString::number(zeile + 1)));
        ZeitenTabelle->setItem(zeile, 1, new QTableWidgetItem(zeiten[i].aktiv ? "1" : "0"));
        ZeitenTabelle->setItem(zeile, 2, new QTableWidgetItem(QText(ZeitDeutsch(zeiten[i].zeit))));
    }
    // "Neu" is off once kMaxZeiten entries exist; the context menu action copies the button's
    // state.
    ZeitNeuBtn->setEnabled(static_cast<long long>(zeiten.size()) < Schluessel::Autoupload::kMaxZeiten);
    ZeitNeuAction->setEnabled(ZeitNeuBtn->isEnabled());
    // The rows have just changed, so "Bearbeiten" and "Löschen" are checked again against the
    // current row.
    FolgeZeitauswahl();
}

// "Bearbeiten" and "Löschen" act on the current row: without one they are off.
void TSetup::FolgeZeitauswahl() {
    const int zeile = ZeitenTabelle->currentRow();
    // The blank row shown for an empty list does not count: with zero entries, row 0 fails the
    // size check.
    const bool aktuell = zeile >= 0 && zeile < static_cast<int>(werte_.zeiten.size());
    for (QPushButton* b : {ZeitBearbeitenBtn, ZeitLoeschenBtn}) b->setEnabled(aktuell);
    for (QAction* a : {ZeitBearbeitenAction, ZeitLoeschenAction}) a->setEnabled(aktuell);
}

void TSetup::WaehleZeit(const AutoInfo& eintrag) {
    // After sorting, an entry's position is unknown, so it is found by equal active flag and equal
    // time as German text; with duplicates the first match is selected, and with no match the
    // selection is left as it is.
    const auto pos = std::find_if(werte_.zeiten.begin(), werte_.zeiten.end(), [&](const AutoInfo& e) {
        return e.aktiv == eintrag.aktiv && ZeitDeutsch(e.zeit) == ZeitDeutsch(eintrag.zeit);
    });
    if (pos != werte_.zeiten.end())
        ZeitenTabelle->setCurrentCell(static_cast<int>(pos - werte_.zeiten.begin()), 0);
}

// A replacement from dienste_ takes over the question when it is set; otherwise the dialog runs,
// and on cancel eintrag stays as it was.
bool TSetup::FrageZeit(AutoInfo& eintrag) {
    if (dienste_.bearbeiteZeit) return dienste_.bearbeiteZeit(eintrag);
    TUpdateZeitEdit dlg(eintrag, this);
    if (dlg.exec() != QDialog::Accepted) return false;
    eintrag = dlg.Eintrag();
    return true;
}

void TSetup::NeueZeit() {
    // The same limit as the "Neu" button, checked again here for calls that come through the
    // context menu action.
    if (static_cast<long long>(werte_.zeiten.size()) >= Schluessel::Autoupload::kMaxZeiten) return;
    AutoInfo eintrag;  // inactive at 00:00:00
    if (!FrageZeit(eintrag)) return;
    werte_.zeiten.push_back(eintrag);
    // Sorting, rebuilding the table and then selecting must happen in this order; WaehleZeit
    // searches the sorted list, whose positions are the table's rows.
    SortiereZeitplan(werte_.zeiten);
    ZeigeZeitplan();
    WaehleZeit(eintrag);
}

void TSetup::BearbeiteZeit() {
    const int zeile = ZeitenTabelle->currentRow();
    if (zeile < 0 || zeile >= static_cast<int>(werte_.zeiten.size())) return;
    // The dialog edits a copy, so a cancel leaves the list untouched; the row index is valid
    // because the table rows mirror werte_.zeiten.
    AutoInfo eintrag = werte_.zeiten[static_cast<std::size_t>(zeile)];
    if (!FrageZeit(eintrag)) return;
    werte_.zeiten[static_cast<std::size_t>(zeile)] = eintrag;
    SortiereZeitplan(werte_.zeiten);
    ZeigeZeitplan();
    WaehleZeit(eintrag);
}

void TSetup::LoescheZeit() {
    const int zeile = ZeitenTabelle->currentRow();
    if (zeile < 0 || zeile >= static_cast<int>(werte_.zeiten.size())) return;
    // With three entries and row 2 deleted, two remain and row min(2, 1) = 1 becomes current;
    // deleting row 0 keeps row 0 current, now showing the former second entry.
    werte_.zeiten.erase(werte_.zeiten.begin() + zeile);
    SortiereZeitplan(werte_.zeiten);
    ZeigeZeitplan();
    // the row that moved up into the deleted one's place stays current
    if (!werte_.zeiten.empty())
        ZeitenTabelle->setCurrentCell(std::min(zeile, static_cast<int>(werte_.zeiten.size()) - 1), 0);
}

}  // namespace kolma
