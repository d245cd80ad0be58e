#pragma once
// The log lines of the shop connection's own events: connecting and
// disconnecting, and a lost connection with the retry mode for its cause.

#include <string_view>

#include "core/MyCon.h"
#include "core/TransferLog.h"

namespace kolma {

std::string_view EreignisMeldung(Verbindungsereignis ereignis);

struct Verlustbehandlung {
    std::string_view meldung;
    Wiederholmodus modus;
};
Verlustbehandlung BehandlungFuer(Verlustursache ursache);

// Wires the connection's events to the log: four information lines, and one
// error line per lost connection (counted even when the reconnect succeeds).
void VerknuepfeLog(MyCon& con, TransferLog& log);

}  // namespace kolma
