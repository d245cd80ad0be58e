#pragma once
// The settings of the current shop that an article upload uses, read once at
// its start with the defaults of the upload (which differ from the setup
// dialog's in places: backup on, no category for articles without one).

#include <string>

#include "core/Einstellungen.h"

namespace kolma {

struct UploadEinstellungen {
    bool sicherung = true;          // "Sicherung"/"Artikel"
    std::string sicherungTabellen;  // "Sicherung"/"ArtikelTabellen"
    std::string offeneStatus;       // "Setup"/"Offene Status"
    bool offeneAbziehen = false;    // "Setup"/"Offene abziehen"
    std::string vorExport;          // "SQL"/...
    std::string nachExport;
    std::string vorScript;
    std::string nachScript;
    std::string standardBild;  // file-name part of "Artikelbilder", lower case
    long long steuer0 = 0;
    long long steuer1 = 0;
    long long steuer2 = 0;
    bool staffelpreise = false;
    bool kundenpreise = false;
    bool fix = false;
    long long fixAnzahl = 1;
    bool htmlLangtexte = true;
    bool langtexteAktualisieren = true;
    long long kurzbeschreibung = 0;
    long long standardpreisstufe = 1;
    std::string uebergeordneteWG;
    std::string leereWG;
    long long sprache1 = 1;
    long long sicherheitsgrenze = 50;  // "Setup"/"Sicherheitsgrenze", per cent, 0 off
    bool nurAenderungen = false;       // "Setup"/"Nur Änderungen"
};

UploadEinstellungen LeseUploadEinstellungen(const IniDatei& ini);

}  // namespace kolma
