/*
 * Turns connection events and loss causes into German log lines and hooks them onto a MyCon.
 * Connecting and disconnecting go to the log as info, a lost connection as an error.
 */
#include "core/DatenbankLog.h"

namespace kolma {

std::string_view EreignisMeldung(Verbindungsereignis ereignis) {
    switch (ereignis) {
        case Verbindungsereignis::VorVerbinden:
            return "Stelle Verbindung zu MySQL-Server her...";
        case Verbindungsereignis::NachVerbinden:
            return "Verbindung zu MySQL-Server hergestellt.";
        case Verbindungsereignis::VorTrennen:
            return "Trenne Verbindung zu MySQL-Server...";
        case Verbindungsereignis::NachTrennen:
            return "Verbindung zu MySQL-Server getrennt.";
    }
    // Reached only for a value outside the four cases; it gives an empty log line.
    return "";
}

std::string_view VerlustMeldung(Verlustursache ursache) {
    switch (ursache) {
        case Verlustursache::Unbekannt:
            // The bracketed tag names the cause ahead of the German sentence.
            return "[Unknown] Die Verbindung wurde aus unbekanntem Grund getrennt.";
        case Verlustursache::Execute:
            return "[Execute] Die Verbindung wurde während der Ausführung eines SQL-Befehls getrennt.";
        case Verlustursache::Open:
            return "[Open] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt.";
        case Verlustursache::Refresh:
            // Refresh has its own tag but shares Open's sentence.
            return "[Refresh] Die Verbindung wurde während des Öffnens einer SQL-Abfrage getrennt.";
        case Verlustursache::Apply:
            return "[Apply] Die Verbindung wurde während des Aktualisierung eines Datensatzes getrennt.";
        case Verlustursache::ServiceQuery:
            return "[Service Query] Die Verbindung wurde während der Abfrage der Service-Informationen "
                   "getrennt.";
        case Verlustursache::TransStart:
            return "[Trans Start] Die Verbindung wurde während des Starts einer Transaktion getrennt.";
        case Verlustursache::ConnectionApply:
            return "[Connection Apply] Die Verbindung wurde während des Abschlusses einer Transaktion "
                   "getrennt.";
        case Verlustursache::Connect:
            return "[Connect] Die Verbindung wurde während des Verbindungsaufbaus getrennt.";
    }
    // Reached only for a value outside the listed causes, so the line still says the connection
    // was lost.
    return "[Not Found] Die Verbindung wurde aus unbekanntem Grund getrennt.";
}

void VerknuepfeLog(MyCon& con, TransferLog& log) {
    // Both handlers capture `log` by reference, so the log must outlive the connection or the
    // handlers must be replaced first; calling this again replaces any earlier handlers.
    con.beiEreignis = [&log](Verbindungsereignis e) { log.Info(EreignisMeldung(e)); };
    con.beiVerlust = [&log](Verlustursache u) { log.Fehler(VerlustMeldung(u)); };
}

}  // namespace kolma
