/*
 * Generates the transfer files and the shop profile that the upload benchmarks share. A generator
 * with a fixed seed drives Artikelzeile, so every run writes the same file. SchreibeBenchdatei
 * walks the articles in order with a single generator. Because the number of draws per article
 * does not depend on the price factor, a file with dearer articles matches the unchanged one in
 * every field except the prices. SchreibeBenchshop writes the connection and setup keys the
 * uploads read.
 */
#pragma once
// The articles of the upload benchmarks: a deterministic 33-column transfer
// file as the autouploader writes it, and the shop profile they upload with
// (bench/upload, bench/langsam, bench/aenderungen).

#include <cstdio>
#include <string>
#include <vector>

#include "core/Dateien.h"
#include "core/Einstellungen.h"
#include "core/MyCon.h"
#include "core/Text.h"

namespace kolma::bench {

// Deterministic pseudo-random numbers, so every run uploads the same file.
struct Zufall {
    unsigned long long s = 20111215;
    unsigned Zahl(unsigned bis) {
        // This is a 64-bit linear congruential step that wraps modulo 2^64. Only the bits above
        // bit 33 are used, because the low bits of such a generator repeat with short periods.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // bis must not be zero; the result lies in 0..bis-1, so Zahl(4) gives 0 to 3.
        return static_cast<unsigned>((s >> 33) % bis);
    }
    template <class T>
    const T& Aus(const std::vector<T>& v) {
        return v[Zahl(static_cast<unsigned>(v.size()))];
    }
};

inline std::string Dezimal(double v, int stellen = 3) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", stellen, v);
    // Formats with a dot, then swaps it for a comma: Dezimal(12.5) gives 12,500.
    return ErsetzeAlle(b, ".", ",");  // KOLMA on a German system
}

// One article as the autouploader writes it: texts in double quotes, numbers
// with three decimals and a decimal comma.
inline std::string Artikelzeile(Zufall& z, int i, double preisfaktor = 1.0) {
    static const std::vector<std::string> gruppe1 = {"Möbel",      "Leuchten",  "Garten",    "Küche",
                                                     "Bad",        "Büro",      "Textilien", "Werkzeug",
                                                     "Spielwaren", "Dekoration"};
    static const std::vector<std::string> gruppe2 = {"Tische", "Stühle",  "Schränke",     "Regale",
                                                     "Betten", "Zubehör", "Sonderposten", "Neuheiten"};
    static const std::vector<std::string> gruppe3 = {"", "", "Eiche", "Buche", "Kiefer", "Metall", "Glas"};
    static const std::vector<std::string> einheiten = {"Stück", "Stück", "Stück", "kg", "m", "Paar", "Set"};
    static const std::vector<std::string> hersteller = [] {
        std::vector<std::string> h;
        for (int k = 1; k <= 60; ++k) h.push_back("Hersteller " + std::to_string(k) + " GmbH");
        h.push_back("");
        return h;
    }();
    // The net price lies between 1.00 and 500.99 before the factor; a factor of 1.05 turns 100
    // into 105.
    const double netto = (1 + z.Zahl(50000) / 100.0) * preisfaktor;
    // About one article in four has staggered prices, and about one in five has 7 % VAT instead of
    // 19 %.
    const bool staffel = z.Zahl(4) == 0;
    const double mwst = z.Zahl(5) == 0 ? 7 : 19;
    std::string lang = "Der Artikel " + std::to_string(i) + " \"Modell " + std::to_string(z.Zahl(1000)) +
                       "\" ist ein Qualitätsprodukt aus unserem Sortiment.";
    if (z.Zahl(3) == 0) lang += "<WEITER>";
    const unsigned saetze = 2 + z.Zahl(12);
    for (unsigned k = 0; k < saetze; ++k) {
        lang += " Satz " + std::to_string(k) + ": robust; pflegeleicht & langlebig, 100% zufrieden.";
        if (k % 4 == 3) lang += "\r\n";
    }
    // Wraps a text in double quotes and doubles any quote inside it, so a"b becomes "a""b".
    const auto t = [](const std::string& s) { return "\"" + ErsetzeAlle(s, "\"", "\"\"") + "\""; };
    char nummer[32];
    // For i = 42 the article number is B000042 and the EAN text is 4000000000042.
    std::snprintf(nummer, sizeof nummer, "B%06d", i);
    char ean[32];
    std::snprintf(ean, sizeof ean, "400%010d", i);
    std::vector<std::string> f = {
        t("Artikel " + std::to_string(i) + " " + gruppe2[i % gruppe2.size()]),
        t(nummer),
        Dezimal(netto),
        Dezimal(netto * 0.95),
        Dezimal(netto * 0.9),
        Dezimal(netto * 0.85),
        Dezimal(netto * 0.8),
        Dezimal(netto * (1 + mwst / 100)),
        Dezimal(mwst),
        Dezimal(staffel ? 10 : 0),
        Dezimal(staffel ? 50 : 0),
        Dezimal(0),
        Dezimal(0),
        staffel ? "2" : "0",
        staffel ? "3" : "0",
        "0",
        "0",
        t(z.Aus(einheiten)),
        Dezimal(1 + z.Zahl(4)),
        t("C:\\KOLMA\\WEBBILD\\" + std::string(z.Zahl(10) == 0 ? "" : std::string(nummer) + ".jpg")),
        t(gruppe1[i % gruppe1.size()]),
        t(z.Aus(gruppe2)),
        t(z.Aus(gruppe3)),
        t(""),
        t("Zusatz " + std::to_string(z.Zahl(100))),
        t(z.Zahl(2) ? "" : "mit Garantie"),
        Dezimal(z.Zahl(500)),
        Dezimal(z.Zahl(3000) / 100.0),
        std::to_string(1 + z.Zahl(10)),
        t(ean),
        t(z.Aus(hersteller)),
        t(""),
        t(lang)};
    std::string zeile;
    // The 33 fields are joined with semicolons and the line ends with CRLF.
    for (const auto& feld : f) {
        if (!zeile.empty()) zeile += ';';
        zeile += feld;
    }
    return zeile + "\r\n";
}

// The transfer file of `anzahl` articles; with `jedesWievielte` every n-th
// article 5 % dearer.
inline void SchreibeBenchdatei(const fs::path& ziel, int anzahl, int jedesWievielte = 0) {
    Zufall z;
    AtomareDatei datei(ziel);
    std::string text;
    for (int i = 1; i <= anzahl; ++i) {
        // With jedesWievielte = 100 and 20,000 articles, articles 100, 200, … 20,000 get the
        // factor 1.05, which makes 200 dearer articles.
        text += Artikelzeile(z, i, jedesWievielte > 0 && i % jedesWievielte == 0 ? 1.05 : 1.0);
        // The text is written to the file in pieces of just over 1 MiB, so the whole file is never
        // held in memory at once.
        if (text.size() > (1 << 20)) {
            datei.Schreibe(text);
            text.clear();
        }
    }
    datei.Schreibe(text);
    datei.Abschliessen();
}

// The shop profile of the uploads: the xt:Commerce database `datenbank` on the
// server of `d`, no backup of the articles, staggered prices.
inline void SchreibeBenchshop(const IniDatei& ini, const Verbindungsdaten& d, const std::string& datenbank) {
    ini.SchreibeText("Verbindung", "Server", d.server);
    ini.SchreibeInt("Verbindung", "Port", d.port);
    ini.SchreibeText("Verbindung", "User", d.benutzer);
    ini.SchreibeText("Verbindung", "Passwort", d.passwort);
    ini.SchreibeText("Verbindung", "Datenbank", datenbank);
    ini.SchreibeInt("Verbindung", "Webshop", 2);
    ini.SchreibeBool("Sicherung", "Artikel", false);
    ini.SchreibeInt("Setup", "Steuer1", 1);
    ini.SchreibeInt("Setup", "Steuer2", 2);
    ini.SchreibeBool("Setup", "Staffelpreise", true);
    ini.SchreibeText("Setup", "Artikelbilder", "keinbild.gif");
}

}  // namespace kolma::bench
