#pragma once
// The three images of the autouploader's tray icon.

#include <QIcon>
#include <QPixmap>

namespace kolma::au {

enum TrayBildNr { kTrayLeerlauf = 0, kTrayExport = 1, kTrayKolmashop = 2 };

// 0 idle, 1 checking and exporting, 2 KOLMASHOP running.
QIcon TrayBild(int nr);
// One picture of TrayBild(nr) in the given size (pixels, square); the idle
// picture is also the programs' icon on Windows (app/Programmsymbol.ico).
QPixmap ZeichneTrayBild(int nr, int groesse);

}  // namespace kolma::au
