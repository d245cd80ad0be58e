/*
 * Keeps a per-shop wait after failed KOLMASHOP runs. Fehlschlag counts the failures and sets the
 * next allowed start, Erlaubt compares the current time with it, Erfolg and BehalteNur drop
 * entries, and PlusSekunden does the calendar arithmetic for the next start.
 */
#include "autouploader/Fehlversuche.h"

#include <algorithm>
#include <chrono>

namespace kolma {

Zeitpunkt PlusSekunden(const Zeitpunkt& z, long long sekunden) {
    using namespace std::chrono;
    const sys_days tag = year_month_day{year{z.jahr}, month{static_cast<unsigned>(z.monat)},
                                        day{static_cast<unsigned>(z.tag)}};
    // Works through sys_seconds, so seconds past midnight roll into the next day, month or year,
    // and a negative count rolls back.
    const sys_seconds zeit =
        tag + hours{z.stunde} + minutes{z.minute} + seconds{z.sekunde} + seconds{sekunden};
    const sys_days neuerTag = floor<days>(zeit);
    const year_month_day datum{neuerTag};
    const hh_mm_ss uhrzeit{zeit - neuerTag};
    return {static_cast<int>(datum.year()),
            static_cast<int>(static_cast<unsigned>(datum.month())),
            static_cast<int>(static_cast<unsigned>(datum.day())),
            static_cast<int>(uhrzeit.hours().count()),
            static_cast<int>(uhrzeit.minutes().count()),
            static_cast<int>(uhrzeit.seconds().count())};
}

bool Fehlversuche::Erlaubt(const std::string& shop, const Zeitpunkt& jetzt) const {
    const auto it = shops_.find(shop);
    // A shop without an entry has not failed since its last success, so it may start.
    return it == shops_.end() || jetzt >= it->second.naechster;
}

Fehlversuche::Aufschub Fehlversuche::Fehlschlag(const std::string& shop, const Zeitpunkt& jetzt) {
    Aufschub& a = shops_[shop];
    ++a.anzahl;
    long long warten = kErsteWartezeit;
    // Doubles 60 s once for each earlier failure in the row and stops at the cap, so many failures
    // cannot overflow. For example, the third failure waits 240 s. At the seventh the value
    // reaches 3840 and is clipped to 3600.
    for (int i = 1; i < a.anzahl && warten < kLaengsteWartezeit; ++i) warten *= 2;
    a.naechster = PlusSekunden(jetzt, std::min(warten, kLaengsteWartezeit));
    return a;
}

void Fehlversuche::BehalteNur(const std::vector<std::string>& faellig) {
    // Each entry is looked up linearly in faellig.
    std::erase_if(shops_, [&](const auto& eintrag) {
        return std::find(faellig.begin(), faellig.end(), eintrag.first) == faellig.end();
    });
}

}  // namespace kolma
