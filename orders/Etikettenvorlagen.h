#pragma once
// The label templates in the folder Etiketten beside the program: the list of
// their names, the file of a name, the file of a new template, and deletion.
// File names are matched without regard to case (".fr3", ".FR3").

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/Rueckfrage.h"

namespace kolma {

// Program folder + Etiketten.
fs::path VorlagenOrdner(const fs::path& programmOrdner);

// Every "*.fr3" file of the folder (hidden and read-only files too) by its name
// without the extension, sorted without regard to case; empty without the folder.
std::vector<std::string> ListeVorlagen(const fs::path& programmOrdner);

// The file of a template name; it may not exist.
fs::path VorlagenDatei(const fs::path& programmOrdner, std::string_view name);

// The file of a new template: Etiketten<N>.fr3 with the smallest N from 1 that is
// not taken. Creates the folder when it is missing; throws std::runtime_error
// when it cannot. The file itself is written only by the designer's "Speichern".
fs::path NeueVorlagenDatei(const fs::path& programmOrdner);

// The template that comes with the programs, so the label dialog can print on
// the first day.
inline constexpr std::string_view kErsteVorlage = "Adressetiketten";
// Creates the folder Etiketten with the first template when the folder does
// not exist yet; a folder that exists stays as it is (also when empty: its
// templates were deleted on purpose). True when the template was written.
bool LegeErsteVorlageAn(const fs::path& programmOrdner);

// The question before a template goes to the trash.
inline constexpr std::string_view kLoeschFrage =
    "Wollen Sie den Report\r\n\r\n\r\n\r\nwirklich löschen ?\r\nDie Daten können nicht wieder hergestellt "
    "werden !";

// Moves a file to the system's trash; false when that failed.
using Papierkorb = std::function<bool(const fs::path&)>;

// Deletes a template after the question (safe answer No) by moving its file to
// the trash. Nothing happens when the file does not exist. Returns whether the
// file went to the trash; a failed move is shown as an error.
bool LoescheVorlage(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person,
                    const Papierkorb& inPapierkorb);

}  // namespace kolma
