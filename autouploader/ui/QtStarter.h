#pragma once
// Starts KOLMASHOP with QProcess and keeps the event loop running while it
// waits, so the tray menu stays usable.

#include "autouploader/ProgrammStarter.h"

namespace kolma::au {

class QtStarter : public ProgrammStarter {
  public:
    Programmende StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                const Laufzeitgrenze& grenze) override;
};

}  // namespace kolma::au
