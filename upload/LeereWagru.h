#pragma once
// Categories without articles after an upload, as "Setup"/"Leere WG löschen"
// says: 0 leave them, 1 delete them, 2 deactivate them.

#include "core/Umgebung.h"

namespace kolma {

// Run by the article upload after its script. Only categories without
// sub-categories are candidates, so each run handles one level of the tree.
// Any other value than 0 to 2 counts as 0, with a warning. A failing query
// or statement is not caught here: it ends the upload step.
void LoescheLeereWagruAction(Umgebung& umg);

}  // namespace kolma
