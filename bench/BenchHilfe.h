#pragma once
// What the benchmark drivers share: the private server's access data from the
// environment (scripts/services.sh env), a fresh database, time in seconds and
// the median of rounds.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/MyCon.h"

namespace kolma::bench {

using Uhrzeit = std::chrono::steady_clock;

inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

inline double Sekunden(Uhrzeit::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The median of the rounds; the mean of the middle two for an even count.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Server, port, user and password of KOLMA_TEST_DB_*; no database chosen.
inline Verbindungsdaten TestServer() {
    Verbindungsdaten daten;
    daten.server = Env("KOLMA_TEST_DB_HOST");
    daten.port = static_cast<unsigned>(std::atoi(Env("KOLMA_TEST_DB_PORT").c_str()));
    daten.benutzer = Env("KOLMA_TEST_DB_USER");
    daten.passwort = Env("KOLMA_TEST_DB_PASSWORD");
    return daten;
}

// Drops and creates the database `name` (latin1) and makes it the connection's
// own; with a `schema` file its statements are run in it.
inline void NeueDatenbank(MyCon& con, const std::string& name, const fs::path& schema = {}) {
    con.Ausfuehren("DROP DATABASE IF EXISTS " + name);
    con.Ausfuehren("CREATE DATABASE " + name + " DEFAULT CHARACTER SET latin1");
    con.Ausfuehren("USE " + name);
    if (!schema.empty()) con.Ausfuehren(*LeseDatei(schema));
}

}  // namespace kolma::bench
