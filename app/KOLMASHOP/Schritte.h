#pragma once
// The steps of a transfer run, in the order they run: mode letter, log name,
// progress row, what the step needs of the database connection, and its action.
// This table is the only place that knows them; the driver, the progress rows
// and the skip lines all read it. A new step is one row here and one function.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/Datenbank.h"
#include "core/Fortschritt.h"
#include "core/ShopSperre.h"

namespace kolma {

class TDMod;

struct Schrittbeschreibung {
    char buchstabe;                          // mode letter
    std::string_view name;                   // name in log lines
    std::optional<Schritt> zeile;            // progress row the driver keeps
    Verbindungsbedarf verbindung;            // made sure of by the driver before the step
    std::string_view ohneVerbindung;         // error line when the connection cannot be had
    std::string_view meldungOhneVerbindung;  // message box then (empty: none)
    Schrittausgang (*aktion)(TDMod&);
    // The shop lock the step works under; the driver takes it before the step
    // and keeps it to the end of the run.
    std::optional<Sperrart> sperre;
};

Schrittausgang SchrittDatenbankReset(TDMod& dmod);
Schrittausgang SchrittArtikelReset(TDMod& dmod);
Schrittausgang SchrittUploadArtikel(TDMod& dmod);
Schrittausgang SchrittUploadArtikelbilder(TDMod& dmod);
Schrittausgang SchrittInaktiveArtikel(TDMod& dmod);
Schrittausgang SchrittDownloadAuftraege(TDMod& dmod);
Schrittausgang SchrittDownloadKundenliste(TDMod& dmod);

inline constexpr std::string_view kOhneVerbindung = "Fehler bei Datenbankverbindung";

inline constexpr Schrittbeschreibung kSchritte[] = {
    {'R', "Datenbank - Reset", Schritt::DatenbankReset, Verbindungsbedarf::Offen, kOhneVerbindung, "",
     SchrittDatenbankReset, Sperrart::Upload},
    {'Q', "Artikel - Reset", Schritt::ArtikelReset, Verbindungsbedarf::NeuOeffnen,
     "Fehler bei Datenbankverbindung - Artikel werden nicht gelöscht", "", SchrittArtikelReset,
     Sperrart::Upload},
    {'A', "Upload Artikel", Schritt::UploadArtikel, Verbindungsbedarf::NeuOeffnen, kOhneVerbindung,
     "Fehler beim Aufbau der Datenbankverbindung.\r\nDaten werden nicht übertragen !", SchrittUploadArtikel,
     Sperrart::Upload},
    {'A', "Upload Artikelbilder", Schritt::UploadArtikelbilder, Verbindungsbedarf::Keine, "", "",
     SchrittUploadArtikelbilder, Sperrart::Upload},
    // after the upload and the pictures: the articles the upload left inactive
    {'A', "Inaktive Artikel", std::nullopt, Verbindungsbedarf::Offen, kOhneVerbindung, "",
     SchrittInaktiveArtikel, Sperrart::Upload},
    {'B', "Download Aufträge", Schritt::DownloadAuftraege, Verbindungsbedarf::NeuOeffnen, kOhneVerbindung, "",
     SchrittDownloadAuftraege, Sperrart::Download},
    {'K', "Download Vollständige Kundenliste", Schritt::DownloadKundenliste, Verbindungsbedarf::Offen,
     kOhneVerbindung, "", SchrittDownloadKundenliste, std::nullopt},
};

// The mode letters as given contain the step's letter (case ignored).
bool ModusEnthaelt(std::string_view modus, char buchstabe);
// The progress rows of the steps the mode letters ask for.
std::vector<Schritt> ZeilenFuerModus(std::string_view modus,
                                     std::span<const Schrittbeschreibung> schritte = kSchritte);

}  // namespace kolma
