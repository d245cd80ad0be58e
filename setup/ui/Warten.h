#pragma once
// The hourglass while the setup dialog waits for a server.

#include "core/Rueckfrage.h"

namespace kolma {

class Warten {
  public:
    explicit Warten(Rueckfrage& person) : person_(person) { person_.SetzeWarteCursor(true); }
    ~Warten() { person_.SetzeWarteCursor(false); }
    Warten(const Warten&) = delete;
    Warten& operator=(const Warten&) = delete;

  private:
    Rueckfrage& person_;
};

}  // namespace kolma
