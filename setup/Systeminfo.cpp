/*
 * Gathers system facts from os-release, /proc files and platform calls into Systemdaten, formats
 * them as the tab-separated info text, and can lay that text out again with blanks for a window.
 * LeseSystemdaten reads files below a root folder, asks the platform only when that root is "/",
 * and converts every text to cp1252. SystemInfoText writes two kinds of lines, "name\t : value"
 * and continuation lines that start with a tab, which are the two kinds RichteDoppelpunkteAus
 * recognizes.
 */
#include "setup/Systeminfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Text.h"
#include "core/plattform/Systemdaten.h"

namespace kolma {

namespace {

// "key<trenner>value" of the first line whose key is `schluessel`.
std::optional<std::string> Wert(const std::vector<std::string>& zeilen, std::string_view schluessel,
                                char trenner) {
    // The key is the trimmed text before the first separator, so "cpu MHz\t: 2400.000" matches
    // "cpu MHz" and yields "2400.000". Lines without a separator are skipped, and only the first
    // match counts, which in cpuinfo is the first processor.
    for (const auto& z : zeilen) {
        const auto pos = z.find(trenner);
        if (pos == std::string::npos) continue;
        if (Trimme(z.substr(0, pos)) == schluessel) return Trimme(z.substr(pos + 1));
    }
    return std::nullopt;
}

std::vector<std::string> Zeilen(const fs::path& datei) {
    auto z = LeseZeilen(datei);
    // An unreadable file gives no lines, which the callers treat like an absent file.
    return z ? *z : std::vector<std::string>{};
}

// A value of os-release without its quotes.
std::string OhneAnfuehrung(std::string s) {
    // A pair is stripped only when both ends hold the same quote: "\"Debian\"" gives "Debian",
    // while a value opened with one quote and closed with the other stays as it is.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

std::optional<long long> KiB(const std::vector<std::string>& meminfo, std::string_view schluessel) {
    const auto w = Wert(meminfo, schluessel, ':');
    if (!w) return std::nullopt;
    // A meminfo value reads like "16318852 kB": the first word is taken as the number, and the
    // unit is not checked.
    const auto teile = Teile(*w, ' ');
    return teile.empty() ? std::nullopt : LeseGanzzahl(teile[0]);
}

std::string Zahl(const std::optional<long long>& z) {
    return z ? std::to_string(*z) : std::string("unbekannt");
}

}  // namespace

Systemdaten LeseSystemdaten(const fs::path& programmOrdner, const fs::path& wurzel) {
    Systemdaten d;
    d.programmOrdner = programmOrdner;
    auto os = Zeilen(wurzel / "etc/os-release");
    // The second location is only read when the first gives no lines.
    if (os.empty()) os = Zeilen(wurzel / "usr/lib/os-release");
    d.betriebssystem = Utf8NachCp1252(OhneAnfuehrung(Wert(os, "PRETTY_NAME", '=').value_or("Linux")));

    const auto cpu = Zeilen(wurzel / "proc/cpuinfo");
    d.prozessor = Utf8NachCp1252(Wert(cpu, "model name", ':').value_or("unbekannt"));
    if (const auto mhz = Wert(cpu, "cpu MHz", ':')) d.mhz = LeseDezimal(*mhz);

    const auto mem = Zeilen(wurzel / "proc/meminfo");
    d.speicherKiB = KiB(mem, "MemTotal");
    d.freiKiB = KiB(mem, "MemAvailable");
    // MemFree is only the fallback when MemAvailable is missing or no number.
    if (!d.freiKiB) d.freiKiB = KiB(mem, "MemFree");

    if (wurzel == "/") {
        const Betriebssystem b = LeseBetriebssystem();
        d.kernel = Utf8NachCp1252(b.kernel);
        d.kernelBuild = Utf8NachCp1252(b.kernelBuild);
        // Windows has no os-release or /proc: the system tells it through calls.
        if (os.empty() && !b.name.empty()) d.betriebssystem = Utf8NachCp1252(b.name);
        // Platform values replace the file values only when that file gave no lines, so readable
        // /proc files always win.
        if (cpu.empty()) {
            if (const auto name = LeseProzessorname()) d.prozessor = Utf8NachCp1252(*name);
            if (const auto mhz = LeseProzessorMhz()) d.mhz = *mhz;
        }
        if (mem.empty()) {
            if (const auto speicher = LeseSpeicher()) {
                d.speicherKiB = speicher->gesamtKiB;
                d.freiKiB = speicher->freiKiB;
            }
        }
    }
    return d;
}

std::string SystemInfoText(const Systemdaten& d) {
    std::string t;
    t += "OS      \t\t : " + d.betriebssystem + "\n";
    t += "\t\t   " + d.kernel + " Build " + d.kernelBuild + "\n";
    t += "CPU     \t\t : " + d.prozessor + "\n";
    // The frequency is rounded to whole MHz: 2399.6 gives "2400".
    t += "\t\t   Freq : " + (d.mhz ? std::to_string(std::llround(*d.mhz)) : std::string("unbekannt")) + "\n";
    t += "Speicher\t : " + Zahl(d.speicherKiB) + " (Frei:" + Zahl(d.freiKiB) + ")\n";
    if (d.bildschirm) {
        const auto& b = *d.bildschirm;
        t += "Monitor\t\t : " + std::to_string(b.breite) + "x" + std::to_string(b.hoehe) + "x" +
             std::to_string(b.farbtiefe) + " @" + std::to_string(std::lround(b.frequenz)) + "Hz\n";
    } else {
        t += "Monitor\t\t : unbekannt\n";
    }
    t += "\n";
    t += "Installpfad\t : " + TextAusPfad(d.programmOrdner) + "\n";
    return t;
}

std::string RichteDoppelpunkteAus(const std::string& text) {
    enum class Art { Benannt, Fortgesetzt, Frei };
    struct Zeile {
        Art art = Art::Frei;
        std::string name;
        std::string rest;
    };
    std::vector<Zeile> zeilen;
    std::size_t breite = 0;
    for (std::size_t anfang = 0;;) {
        // Without a further newline, find returns npos and min makes the end the text's size, so
        // the last piece (empty after a final "\n") is taken once and the loop stops.
        const std::size_t ende = std::min(text.find('\n', anfang), text.size());
        const std::string zeile = text.substr(anfang, ende - anfang);
        Zeile z;
        const auto trenner = zeile.find("\t : ");
        // A leading tab marks a continuation and is checked before the separator, so such a line
        // is never treated as named.
        if (!zeile.empty() && zeile[0] == '\t') {
            z.art = Art::Fortgesetzt;  // "\t\t   Freq : ..." below the values
            const auto wert = zeile.find_first_not_of(" \t");
            z.rest = wert == std::string::npos ? std::string() : zeile.substr(wert);
        } else if (trenner != std::string::npos) {
            z.art = Art::Benannt;
            // The name loses the blanks and tabs before the separator: "OS      \t\t : x" gives
            // "OS" and the value "x", which starts after the four characters of "\t : ".
            z.name = zeile.substr(0, zeile.find_last_not_of(" \t", trenner) + 1);
            z.rest = zeile.substr(trenner + 4);
            breite = std::max(breite, z.name.size());
        } else {
            z.rest = zeile;
        }
        zeilen.push_back(std::move(z));
        if (ende == text.size()) break;
        anfang = ende + 1;
    }
    std::string aus;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const Zeile& z = zeilen[i];
        if (z.art == Art::Benannt) aus += z.name + std::string(breite - z.name.size(), ' ') + " : ";
        // Continuations are indented by the widest name plus the three characters of " : ": with
        // "Installpfad" (11) as the widest, that is 14 blanks.
        if (z.art == Art::Fortgesetzt) aus += std::string(breite + 3, ' ');
        aus += z.rest;
        // Newlines go only between pieces, so a text ending in "\n" keeps its final newline
        // through the empty last piece.
        if (i + 1 < zeilen.size()) aus += '\n';
    }
    return aus;
}

}  // namespace kolma
