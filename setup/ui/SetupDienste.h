#pragma once
// What the setup dialog takes from other subsystems and from the system,
// handed in by the program: the FTP test, the database reset and the deletion
// of all articles, the label templates' page, the file dialogs, the new-shop
// dialog, the trash, the dialogs of backups, scripts and upload times, the
// autostart group and the clock. An empty function means "not available" (the FTP test,
// reset, deletion, page "Druck") or the system's own dialog (files, trash);
// tests put their answers here.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/Shoptyp.h"
#include "core/Transportschutz.h"
#include "core/Zeit.h"
#include "setup/Autostart.h"
#include "setup/SetupWerte.h"
#include "setup/Shopverwaltung.h"

namespace kolma {

// Page "Druck" as the label templates build it; `gezeigt` runs each time the page is shown.
struct Druckseite {
    QWidget* seite = nullptr;
    std::function<void()> gezeigt;
};

struct SetupDienste {
    // Connects to the FTP server (and proxy) typed in and disconnects: the
    // protection on success, otherwise the client's message (never holding a
    // password) and a certificate or host key the person may accept.
    std::function<Verbindungsbericht(const SetupWerte& werte)> pruefeFtp;
    // The database test of page "&DB" on a connection of its own; empty: the
    // real one (PruefeDatenbankVerbindung).
    std::function<Verbindungsbericht(const Verbindungsdaten& daten)> pruefeDatenbank;
    // "Datenbank initialisieren" and "Artikel löschen" on the dialog's own open
    // connection; they ask their questions themselves.
    std::function<void(MyCon& con, Shoptyp typ, std::string_view prefix)> resetDatenbank;
    std::function<void(MyCon& con, Shoptyp typ, std::string_view prefix)> loescheArtikel;
    // The content of page "Druck".
    std::function<Druckseite(QWidget* eltern)> druckseite;

    // A picture for a default picture, starting in `ordner`; empty when cancelled.
    std::function<std::optional<fs::path>(const fs::path& ordner)> waehleBild;
    // An SQL script file, starting at `start`; empty when cancelled.
    std::function<std::optional<fs::path>(const fs::path& start)> waehleScript;
    // A CA file (PEM) for TLS, and the private key of the SSH login, starting at `start`; empty when
    // cancelled.
    std::function<std::optional<fs::path>(const fs::path& start)> waehleZertifikat;
    std::function<std::optional<fs::path>(const fs::path& start)> waehleSshSchluessel;
    // The backup to restore, starting in the backup folder; empty when cancelled.
    std::function<std::optional<fs::path>(const fs::path& ordner)> waehleSicherung;
    // The save dialog of the SQL editor: folder and proposed file; empty when cancelled.
    std::function<std::optional<fs::path>(const fs::path& ordner, const fs::path& vorschlag)>
        speichereScriptUnter;
    // The time dialog of page "Auto": false when cancelled (the entry is then unchanged).
    std::function<bool(AutoInfo& eintrag)> bearbeiteZeit;
    // The user's autostart group (empty: the system's).
    std::shared_ptr<Autostartgruppe> autostart;
    // The clock of the backup file names (empty: local time).
    Uhr uhr;
    // The new-shop dialog: the name entered, empty when cancelled.
    std::function<std::optional<std::string>()> frageShopname;
    InPapierkorb papierkorb;
};

}  // namespace kolma
