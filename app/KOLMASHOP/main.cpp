// KOLMASHOP: the shop interface. Started with a run name, mode letters and a
// shop it runs the transfers; without arguments it opens the setup.

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <cstdio>

#include "app/KOLMASHOP/HeadlessPerson.h"
#include "app/KOLMASHOP/Lauf.h"
#include "app/KOLMASHOP/Programm.h"
#include "app/KOLMASHOP/QtPerson.h"
#include "app/KOLMASHOP/SetupAction.h"
#include "core/Text.h"
#include "core/plattform/Abbruch.h"
#include "core/plattform/Bildschirm.h"
#include "core/ui/Programmstart.h"
#include "core/ui/QtText.h"
#include "core/ui/TMain.h"
#include "orders/AdrDruck.h"
#include "setup/ui/ShowLogAction.h"

using namespace kolma;

namespace {

// Without a screen nobody can fill in the setup dialog.
constexpr std::string_view kSetupOhneBildschirm =
    "Das Setup braucht einen Bildschirm. Starten Sie KOLMASHOP ohne Argumente in einer grafischen "
    "Sitzung\r\noder legen Sie die Einstellungen der Webshops als Dateien im Ordner Webshops an (siehe "
    "README).";

int OhnePerson(const fs::path& programmOrdner, const std::vector<std::string>& argumente) {
    HeadlessPerson person;
    TDMod dmod(programmOrdner, person);
    dmod.DataModuleCreate();
    RichteLaufabbruchEin(dmod, argumente);
    const LaufErgebnis r = FuehreLaufAus(
        dmod, argumente, [&] { person.Meldung(Meldungsart::Information, kSetupOhneBildschirm); });
    MeldeSchluss(person, r);
    return r.exitCode;
}

void OeffneAdresse(const Umgebung& umg, const TextSchluessel& schluessel) {
    if (umg.shop.pfad.empty()) return;
    const std::string adresse = Trimme(umg.Einstellungen().Lese(schluessel));
    if (!adresse.empty()) QDesktopServices::openUrl(QUrl::fromUserInput(QText(adresse)));
}

}  // namespace

int main(int argc, char** argv) {
    VerbindeKonsoleDesAufrufers();
    const fs::path programmOrdner = ProgrammOrdner(argv[0]);
    const std::vector<std::string> argumente = Argumente(argc, argv);
    if (HilfeVerlangt(argumente)) {
        SchreibeAufruf(stdout);
        return 0;
    }
    if (OhneBildschirm()) return OhnePerson(programmOrdner, argumente);

    QApplication app(argc, argv);
    // Qt takes the user's locale; numbers in files and SQL always use the C form.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QText("KOLMA 2 osCommerce V2"));
    QApplication::setQuitOnLastWindowClosed(true);
    RichteOberflaecheEin(programmOrdner);

    QtPerson person;
    TDMod dmod(programmOrdner, person);
    dmod.DataModuleCreate();
    RichteLaufabbruchEin(dmod, argumente);

    TMain fenster;
    person.SetzeFenster(&fenster);
    int exitCode = 0;
    fenster.beiLog = [&] { ShowLogAction(dmod.log.LogPfad(), dmod.umg.shop.typ, person, &fenster); };
    fenster.beiHomepage = [&] { OeffneAdresse(dmod.umg, Schluessel::Verbindung::kWebshopUrl); };
    fenster.beiHomepageAdmin = [&] { OeffneAdresse(dmod.umg, Schluessel::Verbindung::kWebshopAdminUrl); };
    // "Adressen" follows DruckeAdrAction: enabled while the deviating-address table holds rows.
    const auto folgeAdressen = [&] { fenster.AdressenBtn->setEnabled(DruckeAdrAktiv(dmod.abwAdrTable)); };
    fenster.beiAdressen = [&] {
        DruckeAdrAction(dmod.umg, dmod.abwAdrTable);
        folgeAdressen();
    };
    bool laufAktiv = false;
    bool argumentfehler = false;
    fenster.beiErsterAnzeige = [&] {
        laufAktiv = true;
        const LaufErgebnis r = FuehreLaufAus(dmod, argumente, [&] { SetupAction(dmod, &fenster); });
        laufAktiv = false;
        exitCode = r.exitCode;
        argumentfehler = r.art == LaufArt::Parameterfehler;
        if (!dmod.umg.shop.pfad.empty()) {
            const IniDatei shop = dmod.umg.Einstellungen();
            fenster.SetzeHomepages(shop.Lese(Schluessel::Verbindung::kWebshopUrl),
                                   shop.Lese(Schluessel::Verbindung::kWebshopAdminUrl));
        }
        fenster.ZeigeErgebnis(r.schritteLiefen, r.ergebnisGesetzt && r.fehlerSichtbar, r.ergebnisText);
        folgeAdressen();
        if (r.schliessen) {
            if (r.still && r.fehlerSichtbar) person.Signalton();
            fenster.close();
            QApplication::quit();
        }
    };
    // When the program is asked to end, a dialog open in front gets its safe
    // answer (it is closed) and the run stops at its next safe point; without
    // a run the program ends at once.
    QTimer abbruch;
    QObject::connect(&abbruch, &QTimer::timeout, [&] {
        if (!AbbruchVerlangt()) return;
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        } else if (!laufAktiv) {
            fenster.close();
            QApplication::quit();
        }
    });
    abbruch.start(200);
    // FTP keep-alive while the program waits: NOOP after 15 idle seconds.
    QTimer ftpLeerlauf;
    QObject::connect(&ftpLeerlauf, &QTimer::timeout, [&] { dmod.FTPCon.Leerlauf(); });
    ftpLeerlauf.start(1000);
    fenster.show();
    app.exec();
    if (argumentfehler) SchreibeAufruf(stderr);
    return exitCode;
}
