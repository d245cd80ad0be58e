#pragma once
// The chosen shop, read once from its settings file when the shop is chosen:
// type, table prefix and the values of its database connection. Every step of
// a run takes these from here instead of reading the file again.

#include <chrono>
#include <optional>
#include <string>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/MyCon.h"
#include "core/Shoptyp.h"

namespace kolma {

// "Verbindung"/"Trennen" and "Wiederverbinden" (seconds) in ms.
struct Trennpausendaten {
    bool trennen = false;
    long long millisekunden = 500;
};
Trennpausendaten LeseTrennpause(const IniDatei& ini);

struct Shopprofil {
    std::string name;  // the settings file's name without ".INI"
    fs::path pfad;     // the settings file
    Shoptyp typ = Shoptyp::OsCommerce;
    std::string typText;  // "Webshop" as written (the progress window's title reads it)
    // The table prefix; only a prefix that is safe before table names is kept here.
    std::string prefix;
    // Set when the file holds a prefix that must not go into SQL: opening refuses then.
    std::optional<std::string> ungueltigerPrefix;
    // Set when the file holds a database port that is no port: opening refuses
    // then instead of connecting to the default port.
    std::optional<std::string> ungueltigerPort;
    Verbindungsdaten verbindung;
    Trennpausendaten trennpause;
    long long sperreWartenSekunden = 300;                                   // "Sperre warten"
    std::chrono::milliseconds sperreUebernehmen{std::chrono::minutes(10)};  // "Sperre uebernehmen"

    IniDatei Einstellungen() const { return IniDatei(pfad); }
    bool IstXtc() const { return typ == Shoptyp::XtCommerce; }
};

// Whether a table prefix is safe to put before table names: letters, digits,
// "_", "$" and the characters above ASCII, as MySQL allows in plain names.
bool IstGueltigerPrefix(std::string_view prefix);

// "Verbindung"/"Zeitlimit": 10 to 86400 seconds; no value or one below 1 is the default.
unsigned LeseZeitlimit(const IniDatei& ini);

// "Verbindung"/"Sperre uebernehmen": minutes, 0,1 to 1440; no value or none above 0 is the default.
std::chrono::milliseconds LeseSperreUebernehmen(const IniDatei& ini);
// "Verbindung"/"Neuverbindungen": 0 to 1000; no value or a negative one is the default.
unsigned LeseNeuverbindungen(const IniDatei& ini);

// "Verbindung"/"Verschluesselung": 0, 1 or 2; any other value counts as 2, so a
// mistyped entry never weakens the connection.
DbVerschluesselung LeseDbVerschluesselung(const IniDatei& ini);
// Section "SSH"; a port that is no port is named in `portFehler`.
SshEinstellungen LeseSshEinstellungen(const IniDatei& ini, std::optional<std::string>* portFehler = nullptr);

// Reads the profile of the settings file `pfad` (an absent file gives the defaults).
Shopprofil LeseShopprofil(const fs::path& pfad);

}  // namespace kolma
