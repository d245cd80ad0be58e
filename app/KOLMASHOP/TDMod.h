#pragma once
// The data module of KOLMASHOP: the composition root of a run. It owns the
// connection, the log, the FTP client and the run environment; the steps of
// the mode letters are the table in Schritte.h, their actions live in their
// subsystem folders.

#include "core/MyCon.h"
#include "core/TransferLog.h"
#include "core/Umgebung.h"
#include "images/FTPCon.h"
#include "orders/AbwAdrTable.h"

namespace kolma {

class TDMod {
  public:
    TDMod(fs::path programmOrdner, Rueckfrage& person, Uhr uhr = JetztLokal);

    // Folders and version at creation: the KOLMA folder is the parent of the
    // program folder when KOLMA.EXE is there, else "Verbindung"/"KOLMA" of KOLMASHOP.INI.
    void DataModuleCreate();

    // The program-level settings file KOLMASHOP.INI beside the program.
    IniDatei ProgrammEinstellungen() const;

    TransferLog log;
    kolma::MyCon MyCon;  // the shop database connection of the run
    Umgebung umg;
    kolma::FTPCon FTPCon;     // the FTP client of the picture transfer
    AbwAdrTable abwAdrTable;  // deviating addresses of the order downloads, for the address labels
};

}  // namespace kolma
