#pragma once
// Local date and time in the formats the system writes and reads.

#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kolma {

struct Zeitpunkt {
    int jahr = 2000;
    int monat = 1;
    int tag = 1;
    int stunde = 0;
    int minute = 0;
    int sekunde = 0;
    auto operator<=>(const Zeitpunkt&) const = default;
};

// The clock of a run; tests inject their own.
using Uhr = std::function<Zeitpunkt()>;
Zeitpunkt JetztLokal();

std::string DatumZeitDeutsch(const Zeitpunkt& z);  // dd.mm.yyyy hh:nn:ss
std::string LogZeit(const Zeitpunkt& z);           // dd.mm.yyyy  -  hh:nn:ss
std::string SqlZeit(const Zeitpunkt& z);           // yyyy-mm-dd hh:nn:ss
std::string ZeitDeutsch(const Zeitpunkt& z);       // hh:nn:ss

// "dd.mm.yyyy", "dd.mm.yyyy hh:nn" or "dd.mm.yyyy hh:nn:ss"; empty when unreadable.
std::optional<Zeitpunkt> LeseDatumZeitDeutsch(std::string_view s);
// "hh:nn" or "hh:nn:ss" (date part left at its default); empty when unreadable.
std::optional<Zeitpunkt> LeseZeitDeutsch(std::string_view s);

// The same time of day on the day after (month and year ends included).
Zeitpunkt NaechsterTag(const Zeitpunkt& z);

}  // namespace kolma
