#pragma once
// One autouploader per interface folder and per KOLMA folder, whoever starts
// it (the tray program of a user, a service without a session, another
// computer on a shared drive): a lock file in each of the two folders holds
// the claim. A folder that is not there at the start (a drive mapped later)
// is claimed before the next check.

#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/plattform/Dateisystem.h"

namespace kolma {

inline constexpr std::string_view kAuLaeuftBereits = "KOLMASHOP - Autouploader läuft bereits.";
// The lock file inside each guarded folder.
inline constexpr std::string_view kAuSperrdateiname = ".KOLMASHOPAU.lock";

class AuSperren {
  public:
    AuSperren(const fs::path& schnittstellenOrdner, const fs::path& kolmaOrdner);
    ~AuSperren();
    AuSperren(const AuSperren&) = delete;
    AuSperren& operator=(const AuSperren&) = delete;

    // Empty when every guarded folder that exists is held by this program;
    // otherwise why not (nothing is held then), and `andere` tells whether
    // another autouploader holds a folder rather than a lock file that cannot
    // be written.
    std::string Erste(bool& andere);
    // Before every check: empty when every folder is held by this program,
    // otherwise why not; nothing may be done then.
    std::string SichereOrdner();

    const fs::path& Schnittstellenordner() const { return sperren_.front().ordner; }
    fs::path Sperrdatei() const { return Schnittstellenordner() / PfadAus(std::string(kAuSperrdateiname)); }

  private:
    struct Ordnersperre {
        fs::path ordner;
        Sperrgriff griff = kKeineSperre;
    };
    static std::string Sperre(Ordnersperre& s, bool& andere);
    void GibFrei();

    std::vector<Ordnersperre> sperren_;
};

}  // namespace kolma
