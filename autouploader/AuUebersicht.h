#pragma once
// What the tray program tells at a glance: the next due upload of all shops,
// the runs of KOLMASHOP it started, and the tray tooltip made of both.

#include <optional>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/Zeit.h"

namespace kolma {

struct NaechsterShop {
    Zeitpunkt zeit;
    std::string shop;
};

// The shop whose upload comes first; shops whose schedule cannot be read are
// left out (the check reports them). Empty when no shop has an active time.
std::optional<NaechsterShop> NaechsterFaelligerShop(const fs::path& schnittstellenOrdner);

// One KOLMASHOP the autouploader started.
struct AuLauf {
    Zeitpunkt start;
    std::string shop;
    std::string laufname;  // AE_ddmmhhnn: the run's log is Log/<laufname in lower case>.LOG
    bool gestartet = false;
    int exitcode = 0;
    std::string fehler;  // why it could not be started
};

// "erfolgreich", "mit Fehlern beendet (Exitcode 1)", "nicht gestartet : <Grund>".
std::string ErgebnisText(const AuLauf& lauf);
// The log file of a run.
fs::path LogDatei(const fs::path& schnittstellenOrdner, const AuLauf& lauf);

// The tray tooltip: the program's name, the next due upload and the last run.
// "Nächster Upload : <shop> am <dd.mm.yyyy hh:nn:ss>", or "Kein Upload geplant".
std::string NaechsterText(const std::optional<NaechsterShop>& naechster);
std::string TrayHinweis(const std::optional<NaechsterShop>& naechster, const std::optional<AuLauf>& letzter);

}  // namespace kolma
