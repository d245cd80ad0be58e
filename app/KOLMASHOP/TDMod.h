#pragma once
// The data module of KOLMASHOP: the composition root of a run. It owns the
// connection, the log and the run environment, and it knows the actions of the
// mode letters; the actions themselves live in their subsystem folders.

#include <functional>
#include <map>
#include <string>
#include <vector>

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

    // One part of a mode letter's step (letter A has three: upload, pictures, inactive articles).
    struct Teilschritt {
        std::string name;
        std::function<void(Umgebung&)> aktion;
    };
    void RegistriereSchritt(char buchstabe, std::string name, std::function<void(Umgebung&)> aktion);
    const std::vector<Teilschritt>* Schritte(char buchstabe) const;

    // The program-level settings file KOLMASHOP.INI beside the program.
    IniDatei ProgrammEinstellungen() const;

    TransferLog log;
    kolma::MyCon MyCon;  // the shop database connection of the run
    Umgebung umg;
    kolma::FTPCon FTPCon;     // the FTP client of the picture transfer
    AbwAdrTable abwAdrTable;  // deviating addresses of the order downloads, for the address labels

  private:
    std::map<char, std::vector<Teilschritt>> schritte_;
};

}  // namespace kolma
