#pragma once
// The address labels of the deviating addresses (DruckeAdrAction): what the
// label dialog "Abweichende Adressen drucken" works on. The person shows the
// dialog and, on "Drucken", the preview (AdrDruckRueckfrage); this class
// holds the rules behind it: the information text, the template list and its
// selection, the remembered template, and the blank labels before the first address.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Umgebung.h"
#include "orders/AbwAdrTable.h"
#include "orders/AdrDruckRueckfrage.h"

namespace kolma {

class AdrDruck {
  public:
    AdrDruck(Umgebung& umg, AbwAdrTable& tabelle) : umg_(umg), tabelle_(tabelle) {}

    Umgebung& Umg() const { return umg_; }
    AbwAdrTable& Tabelle() const { return tabelle_; }
    const fs::path& ProgrammOrdner() const { return umg_.programmOrdner; }

    // Addresses that wait for their label (blank labels do not count).
    std::size_t Adressen() const {
        return static_cast<std::size_t>(std::count_if(tabelle_.Zeilen().begin(), tabelle_.Zeilen().end(),
                                                      [](const AbwAdresse& a) { return a.orders_id != 0; }));
    }

    // The dialog's information text (line breaks LF CR).
    std::string Infotext() const;

    // The template names, and the one to select in them: the remembered
    // "AdressEtiketten" (without regard to case), else the first; none in an empty list.
    std::vector<std::string> Vorlagen() const;
    std::optional<std::size_t> Vorauswahl(const std::vector<std::string>& vorlagen) const;
    std::string GemerkteVorlage() const;

    // Every closing of the dialog remembers the template shown (possibly none)
    // in the shop's settings file; throws std::runtime_error when it cannot be written.
    void Schliesse(std::string_view vorlage) const;

    // Before a printing: the blank labels of an earlier printing go, and
    // `beginnenBei` - 1 new ones (1 to 100) come before the first address.
    void SetzeLeere(int beginnenBei) const;

    // The template file of a name (it may not exist).
    fs::path VorlagenDatei(std::string_view vorlage) const;

  private:
    Umgebung& umg_;
    AbwAdrTable& tabelle_;
};

// Labels can be printed exactly while the table holds rows.
inline bool DruckeAdrAktiv(const AbwAdrTable& tabelle) {
    return !tabelle.Leer();
}

// The label dialog and, on "Drucken", the preview; true when the person printed.
// Without a person the dialog is answered with "Schließen".
inline bool DruckeAdrAction(Umgebung& umg, AbwAdrTable& tabelle) {
    AdrDruck druck(umg, tabelle);
    return FrageAdrDruck(umg.person, druck);
}

}  // namespace kolma
