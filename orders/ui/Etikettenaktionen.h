#pragma once
// The operations on label templates that the label dialog and the setup
// dialog's "Druck" page share: new, edit, delete, and loading for a printing.

#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

// Opens the designer modally on `vorlage`; "Speichern" writes `datei`.
using DesignerOeffner = std::function<void(const EtikettenVorlage& vorlage, const fs::path& datei)>;
DesignerOeffner StandardDesigner(Rueckfrage& person, QWidget* eltern);

// "&Neu" (NeueAdrEtikettenAction): the designer on the default template, saving
// as Etiketten<N>.fr3 with the smallest free N. The file exists only once saved.
void NeueAdrEtikettenAction(const fs::path& programmOrdner, Rueckfrage& person,
                            const DesignerOeffner& designer);

// "Bearbeiten": the designer on the template of `name`; nothing when its file does
// not exist, an error box when it cannot be read.
void BearbeiteAdrEtiketten(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person,
                           const DesignerOeffner& designer);

// "Löschen": the question, then the file goes to the trash.
bool LoescheAdrEtiketten(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person);

// The template of `name` for a printing or a preview; an error box and nothing
// when none is chosen, its file is missing or cannot be read.
std::optional<EtikettenVorlage> LadeAdrEtiketten(const fs::path& programmOrdner, std::string_view name,
                                                 Rueckfrage& person);

}  // namespace kolma
