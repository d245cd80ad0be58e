/*
 * Opens the run's shop database from the shop profile and reports each failure instead of throwing
 * it. Before connecting, it refuses an invalid table prefix or port and, when asked, fills an
 * empty password from the login dialog. Each failure is logged, shown to the person and returned
 * as its cause. StelleVerbindungBereit decides per step whether to keep the connection or reopen
 * it through OeffneDBAction, always without the dialog. Trennpause drops and restores the
 * connection around a wait. PruefeShoptyp lets only the two supported shop types go on.
 */
#include "core/Datenbank.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "core/Datenbankhilfen.h"

namespace kolma {

std::string OeffnenFehlgeschlagenText(const Verbindungsdaten& daten, std::string_view ursache) {
    return "Verbindung zu Datenbank konnte nicht hergestellt werden.\r\nServer " + daten.server + ", Port " +
           std::to_string(daten.port) + "\r\n\r\nUrsache : " + std::string(ursache);
}

std::optional<std::string> OeffneDBAction(Umgebung& umg, bool mitAnmeldung) {
    // Any open connection is closed first, so after a failed opening the run is left without a
    // connection rather than with the old one.
    if (umg.db.Verbunden()) umg.db.Trenne();
    umg.log.Info("Öffne Datenbank...");
    Verbindungsdaten& daten = umg.shop.verbindung;

    std::optional<std::string> fehler;
    // The checks run in this order (prefix, port, login), and only the first problem found becomes
    // the cause.
    if (umg.shop.ungueltigerPrefix) {
        // the prefix stands unquoted before every table name
        fehler = "Ungültiger Tabellen-Prefix \"" + *umg.shop.ungueltigerPrefix + "\"";
    } else if (umg.shop.ungueltigerPort) {
        fehler = *umg.shop.ungueltigerPort;
    } else if (daten.passwort.empty() && mitAnmeldung) {
        // The dialog starts from the profile's values with an empty password; `daten` is a
        // reference, so on acceptance all five values land in the profile itself.
        Anmeldedaten anmeldung{daten.server, daten.benutzer, "", daten.datenbank, daten.port};
        if (umg.person.Anmeldung(anmeldung)) {
            daten.server = anmeldung.server;
            daten.benutzer = anmeldung.benutzer;
            daten.passwort = anmeldung.passwort;
            daten.datenbank = anmeldung.datenbank;
            daten.port = anmeldung.port;
        } else {
            fehler = "Anmeldung abgebrochen";
        }
    }
    if (!fehler) {
        umg.db.SetzeDaten(daten);
        try {
            umg.db.Verbinde();
        } catch (const DatenbankFehler& e) {
            fehler = e.what();
        } catch (const UnbekannterSchluessel& e) {
            // a certificate or SSH host key not confirmed, or changed: a run never accepts
            // it and never falls back to a plain connection
            fehler = e.what();
        }
    }
    // Server and port in the message are those after any login, so they name what was actually
    // tried.
    if (fehler) {
        umg.log.Info(*fehler);
        umg.person.Meldung(Meldungsart::Fehler, OeffnenFehlgeschlagenText(daten, *fehler));
        umg.log.Info("Fehler beim Öffnen der Datenbank");
        umg.log.Info("");
    }
    return fehler;
}

bool StelleVerbindungBereit(Umgebung& umg, Verbindungsbedarf bedarf) {
    switch (bedarf) {
        case Verbindungsbedarf::Keine:
            return true;
        case Verbindungsbedarf::Offen:
            // Offen reuses a live connection; a lost one, and every NeuOeffnen, falls through to a
            // fresh opening.
            if (umg.db.Verbunden()) return true;
            break;
        case Verbindungsbedarf::NeuOeffnen:
            break;
    }
    // Opened without the login dialog, so an empty password is never asked for in the middle of a
    // run.
    OeffneDBAction(umg, false);
    // The answer is the connection state afterwards, not the cause OeffneDBAction returns.
    return umg.db.Verbunden();
}

void SchliesseDBAction(Umgebung& umg) {
    if (umg.db.Verbunden()) umg.db.Trenne();
}

void GetSprachenAction(Umgebung& umg) {
    umg.sprachen = LeseListe(umg.db, umg.Tabelle("languages"), "languages_id", "name");
}

void WarteMillisekunden(long long ms) {
    // Zero or a negative value returns at once without sleeping.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Trennpause(Umgebung& umg, bool trennen, long long millisekunden,
                const std::function<void(long long)>& warte) {
    if (!trennen) return;
    umg.db.Trenne();
    // The wait runs before the log line, and Verbinde is not guarded here, so a failed reconnect
    // throws to the caller.
    warte(millisekunden);
    umg.log.Info("Warte " + std::to_string(millisekunden) + " ms...");
    umg.db.Verbinde();
}

void Trennpause(Umgebung& umg) {
    Trennpause(umg, umg.shop.trennpause.trennen, umg.shop.trennpause.millisekunden);
}

bool PruefeShoptyp(Umgebung& umg) {
    const Shoptyp typ = umg.shop.typ;
    if (typ == Shoptyp::OsCommerce || typ == Shoptyp::XtCommerce) return true;
    const std::string text =
        typ == Shoptyp::VirtueMart
            ? std::string("Der Shoptyp VirtueMart wird nicht unterstützt. Übertragung nicht möglich.")
            : "Unbekannter Shoptyp " + std::to_string(Nummer(typ)) + ". Übertragung nicht möglich.";
    umg.log.Fehler(text);
    umg.person.Meldung(Meldungsart::Fehler, text);
    return false;
}

}  // namespace kolma
