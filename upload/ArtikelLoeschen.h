#pragma once
// Emptying the shop: all articles and categories (mode letter Q and the setup
// dialog's "Artikel löschen"), and the reset of the shop database to a German
// base configuration (mode letter R and the setup dialog's "Datenbank initialisieren").

#include <string_view>

#include "core/MyCon.h"
#include "core/Rueckfrage.h"
#include "core/Shoptyp.h"
#include "core/TransferLog.h"
#include "core/Umgebung.h"

namespace kolma {

// Both ask first (No is the safe answer; asked in silent mode too), then run
// the template "del_products_" / "reset_" of the shop type on `con` with every
// failing statement logged and skipped. Shop types without a template ask and
// log as well but change nothing. True when the answer was Yes.
bool LoescheAlleArtikel(MyCon& con, Shoptyp shoptyp, std::string_view prefix, TransferLog& log,
                        Rueckfrage& person);
bool ResetDatenbank(MyCon& con, Shoptyp shoptyp, std::string_view prefix, TransferLog& log,
                    Rueckfrage& person);

// Mode letter Q: delete all articles of the shop on the run's connection.
Schrittausgang LoescheArtikelAction(Umgebung& umg);

// Mode letter R: the reset on the run's connection with its question. Without
// a person (silent mode, or nobody to answer) the answer is No and a warning
// line says so: a shop is never wiped unattended.
Schrittausgang ResetDBAction(Umgebung& umg);

}  // namespace kolma
