// The SQL statement splitter: the text fed in pieces (their sizes taken from
// the input) must give the same statements as the whole text at once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/SqlZerleger.h"
#include "fuzz/FuzzHilfe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace kolma;
    if (groesse == 0) return 0;
    const std::size_t stueck = daten[0] % 17 + 1;
    const std::string_view text = fuzz::Text(daten + 1, groesse - 1);

    std::vector<std::pair<std::string, bool>> ganz;
    SqlZerleger a([&](const SqlStatement& s) { ganz.emplace_back(std::string(s.text), s.alleine); });
    a.Fuettere(text);
    a.Ende();

    std::vector<std::pair<std::string, bool>> teile;
    SqlZerleger b([&](const SqlStatement& s) { teile.emplace_back(std::string(s.text), s.alleine); });
    for (std::size_t i = 0; i < text.size(); i += stueck) b.Fuettere(text.substr(i, stueck));
    b.Ende();

    if (ganz != teile) __builtin_trap();
    const auto script = TeileSqlScript(text);
    if (script.size() != ganz.size()) __builtin_trap();
    return 0;
}
