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

#include "core/Dateien.h"

namespace kolma {

struct AuOrdner {
    fs::path programmOrdner;        // where KOLMASHOPAU lies
    fs::path schnittstellenOrdner;  // KOLMASHOP, Webshops/, Log/
    fs::path kolmaOrdner;           // artikel.dbf, WEBEXP/

    fs::path Kolmashop() const { return schnittstellenOrdner / "KOLMASHOP"; }
};

inline constexpr const char* kAuEinstellungsdatei = "KOLMASHOPAU.INI";

// The folder of the running program (from /proc/self/exe).
fs::path EigenerOrdner();

// Reads KOLMASHOPAU.INI in `programmOrdner` (absent keys give the defaults).
AuOrdner LeseAuOrdner(const fs::path& programmOrdner);

}  // namespace kolma
