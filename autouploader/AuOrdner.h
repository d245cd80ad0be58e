#pragma once
// The folders of the autouploader. By default the interface folder (KOLMASHOP,
// Webshops/, Log/) is the autouploader's own folder and the KOLMA folder
// (artikel.dbf, WEBEXP/, WEBBILD/) its parent. Both can be set in the
// program-level settings file KOLMASHOPAU.INI beside the program:
//
//   [Ordner]
//   Schnittstelle=<interface folder>
//   KOLMA=<KOLMA folder>
//
// Relative paths count from the program's own folder; an empty value is the default.
// The same file holds the autouploader's limits:
//
//   [Autouploader]
//   Leseversuche=4            reads of an incomplete artikel.dbf before the export is refused
//   Lesepause=5               seconds between two reads
//   KOLMASHOP Laufzeit=7200   seconds before a running KOLMASHOP is ended; 0 for no limit
//   KOLMASHOP Nachlauf=120    seconds it has from the end request on to stop at its next
//                             safe point before it is killed

#include <chrono>

#include "core/Dateien.h"
#include "core/Einstellungsschluessel.h"
#include "core/plattform/Programmdatei.h"

namespace kolma {

struct AuOrdner {
    fs::path programmOrdner;        // where KOLMASHOPAU lies
    fs::path schnittstellenOrdner;  // KOLMASHOP, Webshops/, Log/
    fs::path kolmaOrdner;           // artikel.dbf, WEBEXP/

    fs::path Kolmashop() const { return schnittstellenOrdner / Programmdateiname("KOLMASHOP"); }
};

inline constexpr const char* kAuEinstellungsdatei = "KOLMASHOPAU.INI";

struct AuGrenzen {
    int leseversuche = static_cast<int>(Schluessel::AuGrenzen::kLeseversuche.vorgabe);
    std::chrono::seconds lesepause{Schluessel::AuGrenzen::kLesepause.vorgabe};
    std::chrono::seconds laufzeit{Schluessel::AuGrenzen::kLaufzeit.vorgabe};  // 0: no limit
    std::chrono::seconds nachlauf{Schluessel::AuGrenzen::kNachlauf.vorgabe};
};

// The folder of the running program file.
fs::path EigenerOrdner();

// Reads KOLMASHOPAU.INI in `programmOrdner` (absent keys give the defaults).
AuOrdner LeseAuOrdner(const fs::path& programmOrdner);
// Reads the limits from KOLMASHOPAU.INI in `programmOrdner`; values out of
// range are brought into it.
AuGrenzen LeseAuGrenzen(const fs::path& programmOrdner);

}  // namespace kolma
