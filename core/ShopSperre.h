#pragma once
// A named lock on the shop's database server (GET_LOCK), one per shop and kind
// of work: two uploads or two order downloads of one shop never run at once,
// also when they start on different machines. An upload and a download may
// run side by side. The lock lives on a connection of its own, so the run's
// reconnections never release it; it ends with that connection.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/MyCon.h"
#include "core/Shopprofil.h"

namespace kolma {

enum class Sperrart { Upload, Download };

// The lock's name for the shop's database and table prefix (at most 64 characters).
std::string Sperrname(const Shopprofil& shop, Sperrart art);

class ShopSperre {
  public:
    enum class Stand { Erhalten, Belegt };

    // Takes the lock, waiting at most `warten` while another run holds it;
    // `beiBelegt` runs once when it has to wait. The server is asked in short
    // slices, so no answer comes near the connection's read limit. Belegt:
    // another run still holds it. A connection failure throws DatenbankFehler.
    Stand Hole(const Verbindungsdaten& daten, const std::string& name, std::chrono::seconds warten,
               const std::function<void()>& beiBelegt = {});
    bool Gehalten() const { return con_.Verbunden(); }
    // Gives the lock back (closing its connection).
    void Gib();

  private:
    MyCon con_;
    // The lock ends with its connection: a lost connection is never quietly
    // replaced by a new one that would have to take the lock again.
    Wiederholregel nieNeu_{con_, Wiederholmodus::Ausloesen};
};

}  // namespace kolma
