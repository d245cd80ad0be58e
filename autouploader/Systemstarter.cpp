/*
 * Systemstarter hands each start unchanged to StarteKindUndWarte, with the same program, arguments
 * and runtime limit.
 */
#include "autouploader/ProgrammStarter.h"

namespace kolma {

Programmende Systemstarter::StarteUndWarte(const fs::path& programm,
                                           const std::vector<std::string>& argumente,
                                           const Laufzeitgrenze& grenze) {
    return StarteKindUndWarte(programm, argumente, grenze);
}

}  // namespace kolma
