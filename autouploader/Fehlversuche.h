#pragma once
// Shops whose KOLMASHOP failed wait before they are started again: a minute
// after the first failure, twice as long after each further one, at most an
// hour. A shop stays due until its upload goes through, so without the wait a
// failing upload (with a backup of the shop before each) would be started at
// every check, twice a minute.

#include <map>
#include <string>
#include <vector>

#include "core/Zeit.h"

namespace kolma {

class Fehlversuche {
  public:
    static constexpr long long kErsteWartezeit = 60;  // seconds
    static constexpr long long kLaengsteWartezeit = 3600;

    struct Aufschub {
        int anzahl = 0;       // failures in a row
        Zeitpunkt naechster;  // the next start is allowed at this time
    };

    // Whether `shop` may be started at `jetzt`.
    bool Erlaubt(const std::string& shop, const Zeitpunkt& jetzt) const;
    // Records a failure at `jetzt` and returns how long the shop waits.
    Aufschub Fehlschlag(const std::string& shop, const Zeitpunkt& jetzt);
    // A run that ended well: the shop starts again without waiting.
    void Erfolg(const std::string& shop) { shops_.erase(shop); }
    // Forgets the shops that are not in `faellig` (their upload went through meanwhile).
    void BehalteNur(const std::vector<std::string>& faellig);

  private:
    std::map<std::string, Aufschub> shops_;
};

// `z` moved on by `sekunden` (days, months and years carried).
Zeitpunkt PlusSekunden(const Zeitpunkt& z, long long sekunden);

}  // namespace kolma
