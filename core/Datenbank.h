#pragma once
// Opening and closing the shop database of a run, the languages list, the
// reconnect pause and the shop-type check that every transfer step makes first.

#include <functional>
#include <string_view>

#include "core/Einstellungen.h"
#include "core/Umgebung.h"

namespace kolma {

// Opens the shop database from section "Verbindung" of the shop's settings
// file ("Server", "User", "Passwort", "Datenbank", "Port" default 3306). An
// empty password asks the person through the login dialog. A failure is
// logged and shown; nothing leaves the action. The table prefix is taken from
// "Prefix" at the end, also after a failure.
void OeffneDBAction(Umgebung& umg);
void SchliesseDBAction(Umgebung& umg);

// Whether a table prefix is safe to put before table names: letters, digits,
// "_", "$" and the characters above ASCII, as MySQL allows in plain names.
bool IstGueltigerPrefix(std::string_view prefix);

// Languages list: prefix + "languages", "languages_id" -> "name", ascending id.
void GetSprachenAction(Umgebung& umg);

// "Verbindung"/"Trennen" and "Wiederverbinden" (seconds, default 0.5) in ms.
struct Trennpausendaten {
    bool trennen = false;
    long long millisekunden = 500;
};
Trennpausendaten LeseTrennpause(const IniDatei& ini);

void WarteMillisekunden(long long ms);

// With the flag: disconnect, wait, log "Warte <ms> ms...", connect again (a
// failing connect throws). The caller reopens its query afterwards.
void Trennpause(Umgebung& umg, bool trennen, long long millisekunden,
                const std::function<void(long long)>& warte = WarteMillisekunden);
// The same with the shop's settings "Trennen" and "Wiederverbinden".
void Trennpause(Umgebung& umg);

// Only osCommerce (1) and xt:Commerce (2) have SQL templates. For any other
// shop type: one error line, one error message, false.
bool PruefeShoptyp(Umgebung& umg);

}  // namespace kolma
