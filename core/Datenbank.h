#pragma once
// Opening and closing the shop database of a run, the languages list, the
// reconnect pause and the shop-type check that every transfer step makes first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Einstellungen.h"
#include "core/Umgebung.h"

namespace kolma {

// Opens the shop database with the connection values of the shop's profile.
// With `mitAnmeldung`, an empty password asks the person through the login
// dialog, and what the person typed is kept in the profile, so a later
// reopening of the run never asks again. A failure is logged and shown;
// nothing leaves the action. A prefix that must not go into SQL refuses the opening.
// Returns the cause when the opening failed (the server's own text, kept as it is).
std::optional<std::string> OeffneDBAction(Umgebung& umg, bool mitAnmeldung = true);
// The message box of a failed opening: a German sentence with server and port, the cause after it.
std::string OeffnenFehlgeschlagenText(const Verbindungsdaten& daten, std::string_view ursache);
void SchliesseDBAction(Umgebung& umg);

// What a step of a run needs of the database connection. The run driver makes
// sure of it before the step; steps never open or close the connection.
enum class Verbindungsbedarf {
    Keine,      // the step does not use the database
    Offen,      // an open connection (opened again when it was lost)
    NeuOeffnen  // the step starts on a freshly opened connection
};
// Makes the connection stand as `bedarf` asks; false when it cannot (logged
// and shown by the opening).
bool StelleVerbindungBereit(Umgebung& umg, Verbindungsbedarf bedarf);

// Languages list: prefix + "languages", "languages_id" -> "name", ascending id.
void GetSprachenAction(Umgebung& umg);

void WarteMillisekunden(long long ms);

// With the flag: disconnect, wait, log "Warte <ms> ms...", connect again (a
// failing connect throws). The caller reopens its query afterwards.
void Trennpause(Umgebung& umg, bool trennen, long long millisekunden,
                const std::function<void(long long)>& warte = WarteMillisekunden);
// The same with the shop profile's "Trennen" and "Wiederverbinden".
void Trennpause(Umgebung& umg);

// Only osCommerce (1) and xt:Commerce (2) have SQL templates. For any other
// shop type: one error line, one error message, false.
bool PruefeShoptyp(Umgebung& umg);

}  // namespace kolma
