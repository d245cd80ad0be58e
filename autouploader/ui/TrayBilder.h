#pragma once
// The three images of the autouploader's tray icon.

#include <QIcon>

namespace kolma::au {

enum TrayBildNr { kTrayLeerlauf = 0, kTrayExport = 1, kTrayKolmashop = 2 };

// 0 idle, 1 checking and exporting, 2 KOLMASHOP running.
QIcon TrayBild(int nr);

}  // namespace kolma::au
