#pragma once
// What the setup shows and does about the safety limit of the article upload:
// the count of articles the last held-back upload left alone, and the release
// that lets exactly the next upload pass the limit (the upload removes it).

#include <string>

#include "core/Einstellungen.h"

namespace kolma {

struct Rueckhaltung {
    long long anzahl = 0;  // articles the file did not deliver; 0: no upload held back
    std::string am;        // when, "dd.mm.yyyy hh:nn:ss"
    bool freigegeben = false;
};

Rueckhaltung LeseRueckhaltung(const IniDatei& ini);
// Writes or removes the release; reads it back, false when the file did not take it.
bool SetzeSicherheitsfreigabe(const IniDatei& ini, bool freigeben);
// The line of page "&Pflege" for it.
std::string RueckhaltungText(const Rueckhaltung& r);
// The question before a release.
std::string FreigabeFrage(const std::string& shop, const Rueckhaltung& r);

}  // namespace kolma
