#pragma once
// Shows the log of the run in the log viewer, modally.

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "core/Shoptyp.h"
#include "setup/ui/LogView.h"

class QWidget;

namespace kolma {

// A log file that is missing or cannot be read gives an error message with its
// path and no viewer. Returns whether the viewer was shown.
bool ShowLogAction(const fs::path& logDatei, Shoptyp shoptyp, Rueckfrage& person, QWidget* parent,
                   LogViewDialoge dialoge = {});

}  // namespace kolma
