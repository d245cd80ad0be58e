#pragma once
// The upload's own question to the person: the inactive-article dialog. The
// core's Rueckfrage knows nothing of it; a person who has this dialog
// implements this interface beside Rueckfrage, and the upload asks for it.

#include "core/Rueckfrage.h"

namespace kolma {

class ArtikelListe;  // upload/ArtikelListe.h

class ArtikelListeRueckfrage {
  public:
    virtual ~ArtikelListeRueckfrage() = default;

    // The inactive-article dialog over `liste`, modal; true when the person
    // activated or deleted something.
    virtual bool ZeigeArtikelListe(ArtikelListe& liste) = 0;
};

// The dialog through `person` when that person has it; a person without it
// (no windows) closes it without action.
inline bool FrageArtikelListe(Rueckfrage& person, ArtikelListe& liste) {
    auto* dialog = dynamic_cast<ArtikelListeRueckfrage*>(&person);
    return dialog != nullptr && dialog->ZeigeArtikelListe(liste);
}

}  // namespace kolma
