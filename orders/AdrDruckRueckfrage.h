#pragma once
// The order download's own question to the person: the address label dialog.
// The core's Rueckfrage knows nothing of it; a person who answers it
// implements this interface beside Rueckfrage, and the orders ask for it.

#include "core/Rueckfrage.h"

namespace kolma {

class AdrDruck;  // orders/AdrDruck.h

class AdrDruckRueckfrage {
  public:
    virtual ~AdrDruckRueckfrage() = default;

    // The address label dialog over `druck`, modal, and on "Drucken" the
    // preview of the labels; true when the person chose "Drucken".
    virtual bool ZeigeAdrDruck(AdrDruck& druck) = 0;
};

// The dialog through `person` when that person answers it; otherwise it is
// answered with "Schließen".
inline bool FrageAdrDruck(Rueckfrage& person, AdrDruck& druck) {
    auto* dialog = dynamic_cast<AdrDruckRueckfrage*>(&person);
    return dialog != nullptr && dialog->ZeigeAdrDruck(druck);
}

}  // namespace kolma
