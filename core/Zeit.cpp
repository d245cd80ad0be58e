/*
 * Formats Zeitpunkt values as German date/time, log and SQL strings and parses German date and
 * time input back. Std::chrono checks calendar validity and does the day arithmetic. JetztLokal
 * reads the wall clock through Ortszeit. Parsing splits with Teile, reads numbers with
 * LeseGanzzahl, refuses signs, and expands two-digit years.
 */
#include "core/Zeit.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/Text.h"
#include "core/plattform/Ortszeit.h"

namespace kolma {

namespace {

// The value is padded to at least two digits, so 5 gives "05".
std::string Zwei(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// A year below 1000 is padded, so 987 gives "0987".
std::string Vier(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", v);
    return b;
}

// ok() rejects impossible dates such as 29.02.2023 or day 0.
bool GueltigesDatum(int j, int m, int t) {
    const std::chrono::year_month_day ymd{std::chrono::year{j}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(t)}};
    return ymd.ok();
}

// Reads "hh:nn" or "hh:nn:ss" into z; false when unreadable.
bool LeseUhrzeit(std::string_view s, Zeitpunkt& z) {
    const auto teile = Teile(s, ':');
    // With two parts the seconds stay 0.
    if (teile.size() < 2 || teile.size() > 3) return false;
    int werte[3] = {0, 0, 0};
    for (std::size_t i = 0; i < teile.size(); ++i) {
        // Up to two digits per field, so "7:5" reads as 07:05:00.
        if (teile[i].empty() || teile[i].size() > 2) return false;
        const auto v = LeseGanzzahl(teile[i]);
        if (!v || *v < 0 || teile[i][0] == '+' || teile[i][0] == '-') return false;
        werte[i] = static_cast<int>(*v);
    }
    if (werte[0] > 23 || werte[1] > 59 || werte[2] > 59) return false;
    // The fields are written only after all checks, so on false z keeps its values.
    z.stunde = werte[0];
    z.minute = werte[1];
    z.sekunde = werte[2];
    return true;
}

}  // namespace

// The tm fields count years from 1900 and months from 0, hence the offsets.
Zeitpunkt JetztLokal() {
    const std::time_t t = std::time(nullptr);
    const std::tm tm = Ortszeit(t);
    return Zeitpunkt{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DatumZeitDeutsch(const Zeitpunkt& z) {
    return Zwei(z.tag) + "." + Zwei(z.monat) + "." + Vier(z.jahr) + " " + ZeitDeutsch(z);
}

std::string LogZeit(const Zeitpunkt& z) {
    return Zwei(z.tag) + "." + Zwei(z.monat) + "." + Vier(z.jahr) + "  -  " + ZeitDeutsch(z);
}

std::string SqlZeit(const Zeitpunkt& z) {
    return Vier(z.jahr) + "-" + Zwei(z.monat) + "-" + Zwei(z.tag) + " " + ZeitDeutsch(z);
}

std::string ZeitDeutsch(const Zeitpunkt& z) {
    return Zwei(z.stunde) + ":" + Zwei(z.minute) + ":" + Zwei(z.sekunde);
}

std::optional<Zeitpunkt> LeseDatumZeitDeutsch(std::string_view s) {
    const std::string t = Trimme(s);
    // The date ends at the first space; with no space the whole text is the date.
    const std::size_t leer = t.find(' ');
    const std::string datum = t.substr(0, leer);
    const auto teile = Teile(datum, '.');
    if (teile.size() != 3) return std::nullopt;
    int werte[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = LeseGanzzahl(teile[i]);
        if (!v || teile[i].empty() || teile[i][0] == '+' || teile[i][0] == '-') return std::nullopt;
        werte[i] = static_cast<int>(*v);
    }
    Zeitpunkt z;
    z.tag = werte[0];
    z.monat = werte[1];
    z.jahr = werte[2];
    // "01.02.49" becomes 2049, "01.02.50" becomes 1950; "01.02.0049" has four digits and stays
    // year 49.
    if (teile[2].size() <= 2) z.jahr += z.jahr < 50 ? 2000 : 1900;  // two-digit years as Windows reads them
    if (!GueltigesDatum(z.jahr, z.monat, z.tag)) return std::nullopt;
    if (leer != std::string::npos) {
        // Everything after the first space must be a valid time, or the whole text is rejected.
        if (!LeseUhrzeit(Trimme(t.substr(leer + 1)), z)) return std::nullopt;
    }
    return z;
}

// The date fields keep their defaults, 01.01.2000.
std::optional<Zeitpunkt> LeseZeitDeutsch(std::string_view s) {
    Zeitpunkt z;
    if (!LeseUhrzeit(Trimme(s), z)) return std::nullopt;
    return z;
}

// Expects a valid date; the time of day is copied unchanged. For example, 31.12.2023 becomes
// 01.01.2024.
Zeitpunkt NaechsterTag(const Zeitpunkt& z) {
    using namespace std::chrono;
    const sys_days tag = year_month_day{year{z.jahr}, month{static_cast<unsigned>(z.monat)},
                                        day{static_cast<unsigned>(z.tag)}};
    const year_month_day morgen{tag + days{1}};
    Zeitpunkt r = z;
    r.jahr = static_cast<int>(morgen.year());
    r.monat = static_cast<int>(static_cast<unsigned>(morgen.month()));
    r.tag = static_cast<int>(static_cast<unsigned>(morgen.day()));
    return r;
}

}  // namespace kolma
