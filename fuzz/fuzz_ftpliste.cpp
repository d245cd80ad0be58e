// The FTP listing parsers: the input's lines as an MLSD listing and as a LIST
// listing (Unix and DOS lines), and each line through each line reader.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzHilfe.h"
#include "images/FtpListe.h"

namespace {
void Pruefe(const std::optional<kolma::FtpEintrag>& e) {
    if (!e) return;
    if (e->name.empty() || e->name == "." || e->name == "..") __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    std::vector<std::string> zeilen;
    for (const auto z : fuzz::Zeilen(fuzz::Text(daten, groesse))) {
        std::string_view zeile = z;
        if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
        zeilen.emplace_back(zeile);
        Pruefe(LeseMlsdZeile(zeile));
        Pruefe(LeseUnixZeile(zeile));
        Pruefe(LeseDosZeile(zeile));
        Pruefe(LeseListenzeile(zeile));
    }
    for (const bool mlsd : {true, false}) {
        for (const auto& e : LeseListe(zeilen, mlsd)) Pruefe(e);
    }
    return 0;
}
