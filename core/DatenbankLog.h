#pragma once
// The log lines of the shop connection's own events: connecting and
// disconnecting, and a lost connection by its cause. The log only watches: what
// the connection does after a loss is its own retry rule (MyCon).

#include <string_view>

#include "core/MyCon.h"
#include "core/TransferLog.h"

namespace kolma {

std::string_view EreignisMeldung(Verbindungsereignis ereignis);

std::string_view VerlustMeldung(Verlustursache ursache);

// Wires the connection's events to the log: four information lines, and one
// error line per lost connection (counted even when the reconnect succeeds).
void VerknuepfeLog(MyCon& con, TransferLog& log);

}  // namespace kolma
