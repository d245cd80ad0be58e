#include "images/UploadArtikelBilderAction.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Text.h"
#include "images/FTPConnectAction.h"

namespace kolma {

namespace {

struct LokaleDatei {
    fs::path pfad;
    std::string name;  // lower case, cp1252
    std::uint64_t groesse = 0;
};

// Hidden files count like any other; folders do not. Sorted by name, the order
// in which Windows lists a folder, so every run goes the same way.
std::vector<LokaleDatei> LokaleListe(const fs::path& ordner, std::string_view filter) {
    std::vector<LokaleDatei> dateien;
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        const std::string name = Klein(TextAusPfad(it->path().filename()));
        if (filter != "*.*") {
            const std::string endung = Klein(TextAusPfad(it->path().extension()));
            if (endung.empty() || filter.find(endung) == std::string_view::npos) continue;
        }
        const std::uintmax_t groesse = it->file_size(ec2);
        if (ec2) continue;
        dateien.push_back({it->path(), name, static_cast<std::uint64_t>(groesse)});
    }
    std::sort(dateien.begin(), dateien.end(),
              [](const LokaleDatei& a, const LokaleDatei& b) { return a.name < b.name; });
    return dateien;
}

bool HatSteuerzeichen(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A name with control characters made visible for the log line.
std::string Sichtbar(std::string_view s) {
    std::string r;
    for (const char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
            r += hex;
        } else {
            r += c;
        }
    }
    return r;
}

std::string Dauer(std::chrono::steady_clock::duration d) {
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

std::string Zitiert(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string XtcHinweis(int anzahl) {
    return "Hinweis :\r\nEs wurden " + std::to_string(anzahl) +
           " Bilddateien übertragen. \r\n\r\n"
           "Um diese Bilder den Artikeln zuzuweisen führen Sie folgende Schritte aus :\r\n"
           " 1. Im Webshop als Administrator einloggen\r\n"
           " 2. Wählen Sie Module -> XT-Module\r\n"
           " 3. Starten Sie XT-Imageprocessing\r\n"
           "Die Artikelbilder werden dann automatisch angepasst.";
}

// The picture folder in one CWD when it exists: a far-away server then costs
// one round trip instead of a listing and a CWD for every level. Only for a
// path of plain names; when the server refuses (a folder is missing, or it
// spells a name differently), the walk below finds or creates the folders.
bool BetreteDirekt(FTPCon& ftp, std::string_view pfad) {
    std::string_view rest = pfad;
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return false;
    for (const std::string& teil : Teile(rest, '/')) {
        if (teil.empty() || teil == "." || teil == "..") return false;
    }
    try {
        ftp.Cwd("/" + std::string(rest));
    } catch (const FtpFehler& f) {
        if (f.Code() / 100 != 5) throw;
        return false;
    }
    return true;
}

// Logged and shown here once; the run goes on with its next step.
Schrittausgang BrichAb(Umgebung& env, FTPCon& ftp, const std::string& meldung) {
    env.log.Fehler("Artikelbilder-Abgleich abgebrochen. Fehler bei der Übertragung");
    env.log.Zeile("   Meldung : " + meldung);
    ftp.Trenne();
    env.log.Zeile("");
    env.person.Meldung(Meldungsart::Fehler, meldung);
    return Schrittausgang::Fehler;
}

}  // namespace

std::optional<std::string> EntfernterBildordner(const IniDatei& ini, Shoptyp shoptyp) {
    const std::string standard = ini.Lese(Schluessel::Ftp::kStartpfad) + "images/kolma/";
    if (shoptyp == Shoptyp::OsCommerce) return standard;
    if (shoptyp == Shoptyp::XtCommerce) return ini.LeseGesetzt(Schluessel::Ftp::kBildpfad).value_or(standard);
    return std::nullopt;
}

void BetreteFtpPfad(FTPCon& ftp, std::string_view pfad) {
    std::string rest(pfad);
    while (!rest.empty()) {
        const auto schraeg = rest.find('/');
        if (schraeg == 0) {
            ftp.Cwd("/");
            rest.erase(0, 1);
            continue;
        }
        const std::string name = rest.substr(0, schraeg);
        rest = schraeg == std::string::npos ? std::string() : rest.substr(schraeg + 1);
        // On a server that tells case apart, the folder is entered under the
        // name it already has ("Images" for "images").
        std::optional<std::string> vorhanden;
        for (const auto& n : ftp.Namen()) {
            if (GleichOhneGross(n, name)) {
                vorhanden = n;
                if (n == name) break;
            }
        }
        if (!vorhanden) ftp.Mkd(name);
        ftp.Cwd(vorhanden ? *vorhanden : name);
    }
}

int SynchronisiereOrdner(Umgebung& env, FTPCon& ftp, const fs::path& lokal, std::string_view remote,
                         std::string_view filter) {
    if (!ftp.Verbunden()) FTPConnectAction(env, ftp);
    if (!BetreteDirekt(ftp, remote)) {
        ftp.Cwd("/");
        BetreteFtpPfad(ftp, remote);
    }
    env.log.Info("Wechsle in FTP-Verzeichnis : " + Zitiert(ftp.Pwd()));

    const FtpListe liste = ftp.Liste();
    // An empty folder (the first upload) holds nothing to compare: no reason to warn.
    const bool genau = !liste.eintraege.empty() || liste.leer;
    // Exact mode: lower-case name -> size. When the server holds a name in two
    // spellings, the lower-case one is ours (uploads use lower-case names).
    std::unordered_map<std::string, std::uint64_t> groessen;
    std::unordered_set<std::string> zeilen;
    if (genau) {
        for (const auto& e : liste.eintraege) {
            const std::string klein = Klein(e.name);
            if (e.name == klein) {
                groessen[klein] = e.groesse;
            } else {
                groessen.emplace(klein, e.groesse);
            }
        }
    } else {
        env.log.Warnung("FTP-Server bietet nicht ausreichend Informationen für einen genauen Datenabgleich");
        env.log.Zeile(std::string(33, ' ') + "Überprüfung erfolgt nur über Namensabgleich");
        for (const auto& z : liste.zeilen) zeilen.insert(Klein(z));
    }

    const std::vector<LokaleDatei> dateien = LokaleListe(lokal, filter);
    env.StarteZaehlung(static_cast<long long>(dateien.size()));

    int hochgeladen = 0;
    for (const auto& d : dateien) {
        // between two files: a stop never leaves a file half sent
        env.PruefeAbbruch();
        // A control character would end the FTP command early and start another one.
        if (HatSteuerzeichen(d.name)) {
            env.log.Fehler("Dateiname mit Steuerzeichen. Datei " + Zitiert(Sichtbar(d.name)) +
                           " wurde nicht übertragen");
            continue;
        }
        if (env.IstXtc() && Gross(TextAusPfad(d.pfad.extension())) == ".BMP") {
            env.log.Fehler("Bitmaps können in xtCommerce nicht verarbeitet werden. Datei " + Zitiert(d.name) +
                           " wurde nicht übertragen");
            continue;
        }
        const auto gefunden = groessen.find(d.name);
        const bool vorhanden = genau ? gefunden != groessen.end() : zeilen.count(d.name) > 0;
        if (!vorhanden) {
            ftp.Stor(d.pfad, d.name);
            env.log.Info("FTP-Upload Datei : " + Zitiert(d.name));
            ++hochgeladen;
        } else if (!genau || gefunden->second == d.groesse) {
            env.log.Info("Datei unverändert beibehalten : " + Zitiert(d.name));
        } else {
            ftp.Stor(d.pfad, d.name);
            env.log.Info("FTP-Upload veränderte Datei : " + Zitiert(d.name));
            ++hochgeladen;
        }
        env.ZaehleEins("Abgleich Datei [" + d.name + "]");
    }

    if (env.IstXtc() && hochgeladen > 0)
        env.person.Meldung(Meldungsart::Information, XtcHinweis(hochgeladen));
    return hochgeladen;
}

Schrittausgang UploadArtikelBilderAction(Umgebung& env, FTPCon& ftp) {
    env.log.Info("Beginne ArtikelBilder-Abgleich...");

    const IniDatei ini = env.Einstellungen();
    if (ini.Lese(Schluessel::Ftp::kBildtransfer) && !env.still) {
        // Without a person the pictures stay as they are: the person asked to be asked.
        // the person asked to be asked: Enter answers Yes
        if (!env.person.FrageJaNeinVorgabeJa(
                "Sollen die Artikelbilder mit dem \r\nShopsystem abgeglichen werden ?", false)) {
            env.log.Info("Artikelbilderabgleich auf Benutzerwunsch abgebrochen");
            return Schrittausgang::Fertig;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    FTPConnectAction(env, ftp);
    if (ftp.Verbunden()) {
        try {
            if (const auto remote = EntfernterBildordner(ini, env.shop.typ)) {
                SynchronisiereOrdner(env, ftp, FindeOhneGross(env.kolmaOrdner, "WEBBILD"), *remote, "*.*");
            }
        } catch (const FtpFehler& f) {
            return BrichAb(env, ftp, f.what());
        } catch (const UnbekannterSchluessel& u) {
            // a new login on the way (after a lost connection) met another certificate
            return BrichAb(env, ftp, u.what());
        }
        ftp.Trenne();
        env.log.Info("Artikelbilder-Abgleich abgeschlossen. - Zeit : " +
                     Dauer(std::chrono::steady_clock::now() - start));
        env.log.Zeile("");
        return Schrittausgang::Fertig;
    }
    env.log.Fehler("Artikelbilder-Abgleich abgebrochen. Verbindung zum FTP-Server nicht möglich.");
    env.log.Zeile("");
    return Schrittausgang::Fehler;
}

}  // namespace kolma
