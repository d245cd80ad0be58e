// The handlers of the setup dialog: database and FTP tests, the lists read
// from the shop database, the maintenance buttons, default pictures and scripts.

#include <QDir>
#include <QSignalBlocker>

#include "core/Shopprofil.h"
#include "core/Text.h"
#include "core/ui/QtText.h"
#include "setup/Autostart.h"
#include "setup/Scriptdatei.h"
#include "setup/SetupRegeln.h"
#include "setup/Verbindungstexte.h"
#include "setup/ui/Auswahlfeld.h"
#include "setup/ui/Dialoghilfen.h"
#include "setup/ui/Hintergrund.h"
#include "setup/ui/TSetup.h"
#include "setup/ui/Warten.h"

namespace kolma {

// Only a blank server (after trimming) is checked here; every other rejection comes as an
// exception from SetupVerbindungsdaten, and its text becomes `fehler`. Callers therefore get an
// empty optional plus one text for both cases.
std::optional<Verbindungsdaten> TSetup::Zugangsdaten(std::string& fehler) {
    const SetupWerte w = Werte();
    if (Trimme(w.server).empty()) {
        fehler = "Es ist kein MySQL-Server eingetragen.";
        return std::nullopt;
    }
    try {
        return SetupVerbindungsdaten(w);
    } catch (const std::exception& e) {
        fehler = e.what();
        return std::nullopt;
    }
}

std::shared_ptr<SetupVerbindung> TSetup::Verbinde(std::string& fehler) {
    const auto daten = Zugangsdaten(fehler);
    if (!daten) return nullptr;
    // The worker lambda gets its own copy of the connection data, so the fields may change while
    // it runs. There are three outcomes: no result means cancelled and `fehler` stays empty, a
    // result without a value is a failure with its text, otherwise the connection is returned.
    auto ergebnis = WarteAuf<std::shared_ptr<SetupVerbindung>>(
        this, QText("Verbindung zum MySQL-Server wird aufgebaut ..."),
        [daten = *daten] { return std::make_shared<SetupVerbindung>(daten); });
    if (!ergebnis) return nullptr;
    if (!ergebnis->wert) {
        fehler = ergebnis->fehler;
        return nullptr;
    }
    // the worker holds no part of it any more
    return std::move(*ergebnis->wert);
}

namespace {

// Rounds of one test: a tunnel's host key and then the database's certificate
// may each need a Yes; more rounds mean the server keeps showing other keys.
constexpr int kBestaetigungsrunden = 4;

}  // namespace

// Returns true only when the person accepted a new key and its fingerprint now stands in its
// field, which is what makes PruefeMitBestaetigung run another round. It returns false without
// asking when the section has no fingerprint field or the reported fingerprint is blank.
bool TSetup::BestaetigeSchluessel(const Verbindungsbericht::Unbestaetigt& u) {
    QLineEdit* feld = FingerabdruckFeld(u.sektion);
    if (!feld || Trimme(u.aktuell).empty()) return false;
    // the key just stored and shown again: the server does not take it, asking once more would not help
    if (GleicherFingerabdruck(Cp1252(feld->text()), u.aktuell)) return false;
    if (!person_.FrageJaNein(SchluesselFrage(u), false)) return false;
    feld->setText(QText(u.aktuell));
    return true;
}

// Each round tests a fresh Werte(), so a fingerprint stored in the round before is part of the
// next test. Example: round 1 reports the tunnel's host key and the person says Yes, round 2
// reports the database certificate and gets Yes, and round 3 succeeds.
std::optional<Verbindungsbericht> TSetup::PruefeMitBestaetigung(
    const char* wartetext, const std::function<Verbindungsbericht(const SetupWerte&)>& pruefe) {
    Verbindungsbericht bericht;
    for (int runde = 1;; ++runde) {
        // If the dialog was destroyed while WarteAuf waited, the guard is null and nothing of the
        // dialog is touched; the result counts as cancelled.
        QPointer<TSetup> wache(this);
        auto ergebnis = WarteAuf<Verbindungsbericht>(this, QText(wartetext),
                                                     [pruefe, werte = Werte()] { return pruefe(werte); });
        if (!wache || !ergebnis) return std::nullopt;  // cancelled
        if (ergebnis->wert) {
            bericht = std::move(*ergebnis->wert);
        } else {
            // An exception of the worker becomes a report that carries only its error text, so it
            // leaves the loop like any failed test with no key to confirm.
            bericht = {};
            bericht.fehler = ergebnis->fehler;
        }
        // no question in the last round: an accepted key would not be tested any more
        if (!bericht.fehler || !bericht.unbestaetigt || runde == kBestaetigungsrunden ||
            !BestaetigeSchluessel(*bericht.unbestaetigt)) {
            break;
        }
    }
    // The report returned is a success, the error of the last round, or an error whose key was
    // declined or repeated.
    return bericht;
}

void TSetup::PruefeDatenbank() {
    std::string fehler;
    // The typed values are checked before any wait box appears, so a blank server or unusable
    // values show the failure text at once.
    if (!Zugangsdaten(fehler)) {
        Meldung(Meldungsart::Fehler,
                "Verbindungstest fehlgeschlagen !\r\nBitte überprüfen Sie Ihre Verbindungsdaten.\r\n\r\n"
                "Meldung : \r\n" +
                    fehler);
        return;
    }
    // A test from SetupDienste replaces the real check when it is given. The lambda converts each
    // round's values anew, so a fingerprint accepted in one round reaches the connection data of
    // the next.
    std::function<Verbindungsbericht(const Verbindungsdaten&)> pruefe = PruefeDatenbankVerbindung;
    if (dienste_.pruefeDatenbank) pruefe = dienste_.pruefeDatenbank;
    const auto bericht =
        PruefeMitBestaetigung("Verbindungstest mit dem MySQL-Server ...",
                              [pruefe](const SetupWerte& w) { return pruefe(SetupVerbindungsdaten(w)); });
    if (!bericht) return;
    if (!bericht->fehler) {
        const SetupWerte w = Werte();
        // With a tunnel, the text names the SSH server and falls back to port 22 when the port
        // field is blank, for example "server:22". Without a tunnel it stays empty and is passed
        // to SchutzZeilen that way.
        const std::string tunnel =
            w.sshAktiv ? Trimme(w.sshServer) + ":" + (Trimme(w.sshPort).empty() ? "22" : Trimme(w.sshPort))
                       : "";
        Meldung(Meldungsart::Information,
                "Verbindungstest erfolgreich" + SchutzZeilen(bericht->schutz, tunnel));
        return;
    }
    Meldung(Meldungsart::Fehler,
            "Verbindungstest fehlgeschlagen !\r\nBitte überprüfen Sie Ihre Verbindungsdaten.\r\n\r\n"
            "Meldung : \r\n" +
                *bericht->fehler);
}

void TSetup::FuelleDatenbankliste() {
    // A blank server leaves the list unchanged and shows no message.
    if (Trimme(Cp1252(ServerEdit->text())).empty()) return;
    std::string fehler;
    auto daten = Zugangsdaten(fehler);
    if (daten) {
        // The database name is cleared, so the connection goes to the server alone; the database
        // typed in plays no part in listing the server's databases.
        daten->datenbank.clear();
        const auto ergebnis = WarteAuf<std::vector<std::string>>(
            this, QText("Die Datenbanken des Servers werden gelesen ..."), [daten = *daten] {
                SetupVerbindung verbindung(daten);
                return LeseDatenbanken(verbindung.Con());
            });
        if (!ergebnis) return;
        if (ergebnis->wert) {
            // The text typed in is saved before clear() and put back afterwards, so refilling the
            // list never replaces the person's entry.
            const QString text = DatenbankCombo->currentText();
            DatenbankCombo->clear();
            for (const auto& n : *ergebnis->wert) DatenbankCombo->addItem(QText(n));
            DatenbankCombo->setEditText(text);
            return;
        }
        // Unusable values and a failed read both end in the message below; a cancelled wait
        // returns earlier without one.
        fehler = ergebnis->fehler;
    }
    Meldung(Meldungsart::Fehler,
            "Die Datenbanken des Servers konnten nicht gelesen werden.\r\n\r\nMeldung : \r\n" + fehler);
}

void TSetup::PruefeFtp() {
    // Without an FTP test in the services the button does nothing. The service takes the
    // SetupWerte itself, so it is handed over unchanged.
    if (!dienste_.pruefeFtp) return;
    const auto bericht = PruefeMitBestaetigung("Verbindungstest mit dem FTP-Server ...", dienste_.pruefeFtp);
    if (!bericht) return;  // cancelled
    if (!bericht->fehler) {
        Meldung(Meldungsart::Information, "FTP-Verbindungstest erfolgreich!" + SchutzZeilen(bericht->schutz));
    } else {
        Meldung(Meldungsart::Fehler,
                "FTP-Verbindungstest fehlgeschlagen!\r\nBitte überprüfen Sie Ihre Zugangs- und "
                "Proxydaten.\r\n\r\n"
                "Meldung :\r\n" +
                    *bericht->fehler);
    }
}

void TSetup::FuehreDatenbankAktionAus(bool reset) {
    // `reset` picks the service: true for the reset, false for deleting the articles. When the
    // service is not given, the button does nothing.
    const auto& aktion = reset ? dienste_.resetDatenbank : dienste_.loescheArtikel;
    if (!aktion) return;
    const std::string prefix = Prefix();
    // The prefix is checked before connecting, so an invalid prefix never reaches the server.
    if (!IstGueltigerPrefix(prefix)) {
        Meldung(Meldungsart::Fehler, "Ungültiger Tabellen-Prefix \"" + prefix + "\"");
        return;
    }
    std::string fehler;
    auto verbindung = Verbinde(fehler);
    if (!verbindung) {
        // An empty `fehler` means the wait was cancelled, which stays silent.
        if (!fehler.empty()) Meldung(Meldungsart::Fehler, fehler);
        return;
    }
    try {
        // The shop type is passed as Webshop()'s number converted to Shoptyp. An exception of the
        // action is shown by ZeigeFehler.
        aktion(verbindung->Con(), static_cast<Shoptyp>(Webshop()), prefix);
    } catch (const std::exception& e) {
        ZeigeFehler(e);
    }
}

void TSetup::LoescheStaffelpreiseAction() {
    // Nothing connects until the person confirms the deletion.
    if (!person_.FrageJaNein("Die Staffelpreise aller Kundengruppen werden im Webshop gelöscht.\r\n\r\n"
                             "Sind Sie sicher ?",
                             false)) {
        return;
    }
    std::string fehler;
    auto verbindung = Verbinde(fehler);
    if (!verbindung) {
        // Unlike FuehreDatenbankAktionAus, a failed connection here shows a fixed text instead of
        // the error itself.
        if (fehler.empty()) return;  // cancelled
        Meldung(Meldungsart::Fehler,
                "Verbindungsaufbau fehlgeschlagen!\r\nBitte überprüfen Sie die Zugangsdaten!");
        return;
    }
    try {
        // `warten` is created inside the try, so it is destroyed before ZeigeFehler runs when
        // LoescheStaffelpreise throws.
        Warten warten(person_);
        LoescheStaffelpreise(verbindung->Con(), Prefix());
    } catch (const std::exception& e) {
        ZeigeFehler(e);
    }
}

// ---- lists of the shop database ----

void TSetup::FuelleSprachenUndSteuern(const std::vector<IdName>& sprachen,
                                      const std::vector<IdName>& steuern) {
    // The lists are stored first; the loop below fills the three language combos and the three tax
    // combos from these stored copies.
    sprachen_ = sprachen;
    steuerklassen_ = steuern;
    for (std::size_t i = 0; i < 3; ++i) {
        for (auto [liste, eintraege, id] : {std::tuple{SpracheCombo[i], &sprachen_, werte_.sprache[i]},
                                            std::tuple{SteuerCombo[i], &steuerklassen_, werte_.steuer[i]}}) {
            // Blocking signals keeps clear(), addItem() and the new selection from reaching the
            // combo's handlers as if the person had chosen; the block ends with each inner pass.
            const QSignalBlocker sperre(liste);
            liste->clear();
            for (const auto& e : *eintraege) liste->addItem(QText(e.name), e.id);
            // none selected when the identifier held is not in the list
            liste->setCurrentIndex(liste->findData(id));
        }
    }
}

void TSetup::FuelleKdSprachen(const std::vector<IdName>& sprachen, long long gewaehlt) {
    const QSignalBlocker sperre(KdSpracheCombo);
    KdSpracheCombo->clear();
    for (const auto& s : sprachen) KdSpracheCombo->addItem(QText(s.name), s.id);
    const int index = KdSpracheCombo->findData(gewaehlt);
    // Unlike the language and tax combos, an identifier not in the list falls back to the first
    // language. Example: `gewaehlt` 7 with ids 1 and 2 selects index 0.
    KdSpracheCombo->setCurrentIndex(index >= 0 ? index : 0);
}

bool TSetup::KundenrasterOhneGruppen() {
    // Only Webshop() value 2 keeps customer groups. Every other type drops the stored assignment
    // and leaves the grid empty.
    if (Webshop() == 2) return false;
    // only xt:Commerce has customer groups; the others save no assignment
    werte_.kundengruppen.reset();
    ZeigeRaster({});
    return true;
}

namespace {

Seitenbedarf Kundengruppenbedarf(const QComboBox* sprache, std::string prefix) {
    Seitenbedarf b;
    b.prefix = std::move(prefix);
    b.kundengruppen = true;
    // With no language selected (index -1), language 1 is asked for.
    b.kdSprache = sprache->currentIndex() >= 0 ? sprache->currentData().toLongLong() : 1;
    return b;
}

}  // namespace

void TSetup::FuelleKundenraster() {
    // Deleting the object behind rasterLaden_ drops a background load still running, so its late
    // answer cannot overwrite the grid filled here. When none runs the QPointer is null, and
    // deleting null does nothing.
    delete rasterLaden_.data();
    if (KundenrasterOhneGruppen()) return;
    std::string fehler;
    const auto daten = Zugangsdaten(fehler);
    // Unusable connection values end here silently, unlike the tests.
    if (!daten) return;
    const auto ergebnis =
        WarteAuf<Seitendaten>(this, QText("Die Kundengruppen werden gelesen ..."),
                              [daten = *daten, bedarf = Kundengruppenbedarf(KdSpracheCombo, Prefix())] {
                                  return LeseSeitendaten(daten, bedarf);
                              });
    if (!ergebnis) return;
    if (!ergebnis->wert) {
        Meldung(Meldungsart::Fehler,
                "Die Kundengruppen konnten nicht gelesen werden.\r\n\r\nMeldung : \r\n" + ergebnis->fehler);
        return;
    }
    // There are two levels of failure: the worker itself failing and LeseSeitendaten reporting an
    // error in its result; each gets its own message.
    if (ergebnis->wert->fehler) {
        Meldung(Meldungsart::Fehler,
                "Der Vorgang konnte nicht ausgeführt werden.\r\n\r\nMeldung :\r\n" + *ergebnis->wert->fehler);
        return;
    }
    ZeigeKundengruppen(ergebnis->wert->kundengruppen);
}

void TSetup::LadeKundenraster() {
    delete rasterLaden_.data();
    if (KundenrasterOhneGruppen()) return;
    std::string fehler;
    const auto daten = Zugangsdaten(fehler);
    if (!daten) return;
    // Opening or switching shops never waits for the server: a shop whose server
    // cannot be reached shows its page "Kd-Preise" empty until the page is opened.
    rasterLaden_ = StarteImHintergrund<Seitendaten>(
        this,
        [daten = *daten, bedarf = Kundengruppenbedarf(KdSpracheCombo, Prefix())] {
            return LeseSeitendaten(daten, bedarf);
        },
        [this](Arbeitsergebnis<Seitendaten> e) {
            if (e.wert && !e.wert->fehler) ZeigeKundengruppen(e.wert->kundengruppen);
        });
}

void TSetup::ZeigeKundengruppen(const std::vector<IdName>& gruppen) {
    // The check runs again here because the answer of LadeKundenraster arrives later, when the
    // shop type may have been switched meanwhile.
    if (KundenrasterOhneGruppen()) return;
    // Picks made in the grid stay when it is filled again (another language).
    const std::optional<std::vector<Kundengruppe>> bisher = Werte().kundengruppen;
    std::vector<Kundengruppe> zeilen;
    for (const auto& g : gruppen) {
        // Each row starts from the price group loaded for its id and takes the pick shown in the
        // grid for the same id instead. Example: group 5 loaded with 3 and showing 1 keeps 1.
        // Groups no longer delivered by the server are dropped.
        Kundengruppe k{g.id, g.name, GeladenePreisgruppe(werte_, g.id)};
        if (bisher) {
            for (const auto& alt : *bisher) {
                if (alt.id == g.id) k.preisgruppe = alt.preisgruppe;
            }
        }
        zeilen.push_back(std::move(k));
    }
    // werte_ takes the new rows, so the held assignment matches the grid exactly.
    werte_.kundengruppen = zeilen;
    ZeigeRaster(zeilen);
}

void TSetup::ZeigeRaster(const std::vector<Kundengruppe>& gruppen) {
    KundenTabelle->clearContents();
    // There is always at least one row, so an empty list shows one blank row. Each group row gets
    // its own combo holding data "0" to "5", and ZeigeAuswahl selects the stored value.
    KundenTabelle->setRowCount(std::max<int>(1, static_cast<int>(gruppen.size())));
    for (std::size_t i = 0; i < gruppen.size(); ++i) {
        const int zeile = static_cast<int>(i);
        KundenTabelle->setItem(zeile, 0, new QTableWidgetItem(QString::number(gruppen[i].id)));
        KundenTabelle->setItem(zeile, 1, new QTableWidgetItem(QText(gruppen[i].name)));
        auto* liste = new QComboBox(KundenTabelle);
        liste->addItem(QText("Preise ignorieren"), QString::number(0));
        for (int p = 1; p <= 5; ++p)
            liste->addItem(QText("Preisgruppe " + std::to_string(p)), QString::number(p));
        ZeigeAuswahl(liste, gruppen[i].preisgruppe);
        KundenTabelle->setCellWidget(zeile, 2, liste);
    }
}

void TSetup::FuelleTabellenlisten(const std::vector<std::string>& tabellen) {
    // On the first fill the ticks come from werte_ as loaded. Later fills first copy the ticks
    // shown into werte_, so they survive the refill; the flag is set only at the end.
    if (tabellenGefuellt_) {
        // ticks made on an earlier visit of the page stay
        const SetupWerte angezeigt = Werte();
        werte_.artikelTabellen = angezeigt.artikelTabellen;
        werte_.auftragTabellen = angezeigt.auftragTabellen;
    }
    for (auto [liste, gespeichert] : {std::pair{ArtikelTabellenListe, werte_.artikelTabellen},
                                      std::pair{AuftragTabellenListe, werte_.auftragTabellen}}) {
        // The held lists are comma-separated names, and a table is ticked only when its name
        // equals an entry exactly. Example: "a,b" with tables a and c ticks a and leaves c
        // unticked.
        const auto namen = Teile(gespeichert, ',');
        liste->clear();
        for (const auto& t : tabellen) {
            auto* eintrag = new QListWidgetItem(QText(t), liste);
            eintrag->setFlags(eintrag->flags() | Qt::ItemIsUserCheckable);
            const bool gewaehlt = std::find(namen.begin(), namen.end(), t) != namen.end();
            eintrag->setCheckState(gewaehlt ? Qt::Checked : Qt::Unchecked);
        }
    }
    tabellenGefuellt_ = true;
}

// ---- default pictures, scripts, autostart ----

void TSetup::WaehleStandardbild(QLineEdit* feld) {
    // The WEBBILD folder found under kolmaOrdner_ is both the start of the file choice and the
    // copy target.
    const fs::path webbild = FindeOhneGross(kolmaOrdner_, "WEBBILD");
    const auto gewaehlt = dienste_.waehleBild
                              ? dienste_.waehleBild(webbild)
                              : Dateiwahl(this, "Standardbild auswählen", webbild,
                                          "Bilder (*.gif *.jpg *.jpeg *.bmp *.GIF *.JPG *.JPEG *.BMP)");
    if (!gewaehlt) return;
    const Standardbild bild = PruefeStandardbild(*gewaehlt, webbild);
    if (bild.wahl == Bildwahl::Ueberschreiben &&
        !person_.FrageJaNein(UeberschreibenFrage(bild.name), false)) {
        return;
    }
    // A picture already in the folder only sets its name. Otherwise the folder is created if
    // missing and the file is copied over any existing one. The field holds only the name, never
    // the full path.
    if (bild.wahl != Bildwahl::ImOrdner) {
        try {
            fs::create_directories(webbild);
            fs::copy_file(*gewaehlt, bild.ziel, fs::copy_options::overwrite_existing);
        } catch (const std::exception& e) {
            Meldung(Meldungsart::Fehler,
                    "Das Bild konnte nicht ins WEBBILD-Verzeichnis kopiert werden.\r\n\r\n"
                    "Meldung : \r\n" +
                        std::string(e.what()));
            return;
        }
    }
    feld->setText(QText(bild.name));
}

void TSetup::WaehleSchutzdatei(QLineEdit* feld, bool zertifikat) {
    const std::string bisher = Trimme(Cp1252(feld->text()));
    // The start is the file entered before, or the program folder. For an SSH key with an empty
    // field it is the home folder's .ssh when that exists.
    fs::path start = bisher.empty() ? programmOrdner_ : PfadAus(bisher);
    // private keys usually lie in the user's hidden SSH folder
    if (bisher.empty() && !zertifikat && QDir(QDir::home().filePath(".ssh")).exists())
        start = PfadAusQ(QDir::home().filePath(".ssh"));
    const auto& dienst = zertifikat ? dienste_.waehleZertifikat : dienste_.waehleSshSchluessel;
    const auto gewaehlt =
        dienst       ? dienst(start)
        : zertifikat ? Dateiwahl(this, "CA-Zertifikat auswählen", start,
                                 "Zertifikate (*.pem *.crt *.cer *.PEM *.CRT *.CER);;Alle Dateien (*)")
                     : Dateiwahl(this, "Privaten SSH-Schlüssel auswählen", start, "Alle Dateien (*)");
    // The field changes only when a file was chosen; cancelling leaves its text as it was.
    if (gewaehlt) feld->setText(QText(TextAusPfad(*gewaehlt)));
}

void TSetup::WaehleScript(std::size_t eintrag) {
    const std::string bisher = Cp1252(ScriptEdit[eintrag]->text());
    // An empty field starts in the script folder beside the program; otherwise the choice starts
    // at the file entered.
    const fs::path start = bisher.empty() ? ScriptOrdner(programmOrdner_) : PfadAus(bisher);
    const auto gewaehlt = dienste_.waehleScript
                              ? dienste_.waehleScript(start)
                              : Dateiwahl(this, "Scriptdatei auswählen", start, "SQL-Script (*.sql *.SQL)");
    if (gewaehlt) ScriptEdit[eintrag]->setText(QText(TextAusPfad(*gewaehlt)));
}

void TSetup::TrageCheckerEin() {
    // no message either way; the button stays for another try when it failed
    if (TrageEin(*autostart_, kCheckerAutostart, programmOrdner_)) CheckerAutostartBtn->setEnabled(false);
}

void TSetup::TrageAutouploaderEin() {
    // Same rule as TrageCheckerEin for the uploader's entry: the button is disabled only after a
    // successful entry.
    if (TrageEin(*autostart_, kAutouploaderAutostart, programmOrdner_))
        AutouploaderAutostartBtn->setEnabled(false);
}

}  // namespace kolma
