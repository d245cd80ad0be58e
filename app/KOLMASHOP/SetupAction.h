#pragma once
// SetupAction: the setup dialog of KOLMASHOP started without arguments, with
// the services of every subsystem composed: the FTP test (images), the
// database reset and the deletion of all articles (upload), and the label
// templates' page (orders).

#include <QWidget>

#include "app/KOLMASHOP/TDMod.h"
#include "setup/ui/SetupDienste.h"

namespace kolma {

// The FTP client's settings for the values typed into the dialog.
FtpEinstellungen FtpEinstellungenAus(const SetupWerte& werte);

SetupDienste StandardSetupDienste(Rueckfrage& person, TransferLog& log, const fs::path& programmOrdner);

// Opens the dialog modally on the program's folders; returns when it is closed.
void SetupAction(TDMod& dmod, QWidget* eltern = nullptr);

}  // namespace kolma
