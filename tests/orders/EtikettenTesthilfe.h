#pragma once
// Helpers of the label tests with windows: the application, addresses, and the
// text of a PDF file read back with pdftotext (poppler-utils), label by label.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Text.h"
#include "orders/AbwAdrTable.h"
#include "orders/EtikettenLayout.h"
#include "orders/EtikettenVorlage.h"
#include "tests/support/QtTesthilfe.h"

namespace kolma::test {

// the fonts that come with the programs: a label looks the same on every machine
inline QApplication& App() {
    return TestApp(true);
}

inline AbwAdresse Anschrift(long long id, const std::string& name, const std::string& ort = "Musterstadt") {
    AbwAdresse a;
    a.orders_id = id;
    a.type = id % 2 ? "L" : "R";
    a.name = name;
    a.street_address = "Weg " + std::to_string(id);
    a.postcode = "1000" + std::to_string(id % 10);
    a.city = ort;
    a.country = "Deutschland";
    return a;
}

// Output of a command (UTF-8).
inline std::string Ausgabe(const std::string& befehl) {
    std::string text;
    if (FILE* p = popen(befehl.c_str(), "r")) {
        char puffer[4096];
        for (std::size_t n; (n = fread(puffer, 1, sizeof puffer, p)) > 0;) text.append(puffer, n);
        pclose(p);
    }
    return text;
}

// The non-empty lines of the text inside a rectangle of a page (mm from the top left corner), cp1252.
inline std::vector<std::string> PdfText(const fs::path& pdf, int seite, double x, double y, double breite,
                                        double hoehe) {
    const auto pt = [](double mm) { return std::to_string(static_cast<int>(mm * 72.0 / 25.4)); };
    const std::string s = std::to_string(seite);
    const std::string text =
        Ausgabe("pdftotext -q -f " + s + " -l " + s + " -r 72 -x " + pt(x) + " -y " + pt(y) + " -W " +
                pt(breite) + " -H " + pt(hoehe) + " '" + pdf.string() + "' -");
    std::vector<std::string> zeilen;
    for (const std::string& z : Teile(ErsetzeAlle(text, "\f", ""), '\n')) {
        if (!Trimme(z).empty()) zeilen.push_back(Utf8NachCp1252(Trimme(z)));
    }
    return zeilen;
}

// The text of label `nummer` (from 0) of a page, as the template places it.
inline std::vector<std::string> EtikettText(const fs::path& pdf, const EtikettenVorlage& v, int seite,
                                            int nummer) {
    const int spalte = nummer % v.spalten;
    const int reihe = nummer / v.spalten;
    return PdfText(pdf, seite, v.randLinks + spalte * v.abstandWaagerecht,
                   v.randOben + reihe * v.abstandSenkrecht, v.breite, v.hoehe);
}

inline int PdfSeiten(const fs::path& pdf) {
    const std::string info = Ausgabe("pdfinfo '" + pdf.string() + "'");
    const auto stelle = info.find("Pages:");
    return stelle == std::string::npos ? 0 : std::stoi(info.substr(stelle + 6));
}

inline std::string PdfSeitengroesse(const fs::path& pdf) {
    const std::string info = Ausgabe("pdfinfo '" + pdf.string() + "'");
    const auto stelle = info.find("Page size:");
    if (stelle == std::string::npos) return "";
    return Trimme(info.substr(stelle + 10, info.find('\n', stelle) - stelle - 10));
}

}  // namespace kolma::test
