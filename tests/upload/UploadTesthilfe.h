#pragma once
// A run of the article upload against a fixture shop: program folder with the
// shop's settings, KOLMA folder with WEBEXP and HTML, transfer files built from
// articles, and helpers to read what the upload wrote.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Text.h"
#include "tests/fixtures/Testdaten.h"
#include "tests/support/DbTesthilfe.h"
#include "upload/Spaltenlayout.h"
#include "upload/UploadArtikel.h"

namespace kolma::test {

using Artikelwerte = std::map<Spalte, std::string>;

// An article of the transfer file with plausible values; `aenderungen` replace some.
inline Artikelwerte Artikelzeile(const std::string& nummer, const Artikelwerte& aenderungen = {}) {
    Artikelwerte w = {
        {Spalte::Artikel, "Tisch " + nummer},
        {Spalte::Nummer, nummer},
        {Spalte::Netto, "10,000"},
        {Spalte::Netto2, "9,000"},
        {Spalte::Netto3, "8,400"},
        {Spalte::Netto4, "7,000"},
        {Spalte::Netto5, "6,000"},
        {Spalte::Brutto, "11,900"},
        {Spalte::Mwst, "19,000"},
        {Spalte::Menge1, "0,000"},
        {Spalte::Menge2, "0,000"},
        {Spalte::Menge3, "0,000"},
        {Spalte::Menge4, "0,000"},
        {Spalte::Pklasse1, "0"},
        {Spalte::Pklasse2, "0"},
        {Spalte::Pklasse3, "0"},
        {Spalte::Pklasse4, "0"},
        {Spalte::Einheit, "Stück"},
        {Spalte::Vpe, "2,000"},
        {Spalte::Webbild, "C:\\KOLMA\\WEBBILD\\" + nummer + ".JPG"},
        {Spalte::Webgruppe1, "Möbel"},
        {Spalte::Webgruppe2, "Tische"},
        {Spalte::Webgruppe3, "Esstische"},
        {Spalte::Webgruppe4, ""},
        {Spalte::Zusatz, "Eiche"},
        {Spalte::Zusatz1, "massiv"},
        {Spalte::Bestand, "5,000"},
        {Spalte::Gewicht, "1,500"},
        {Spalte::Ppe, "1"},
        {Spalte::Ean, "4006381333931"},
        {Spalte::Hersteller, "Acme"},
        {Spalte::Herstellerbild, ""},
        {Spalte::Langtext, "Ein schöner Tisch."},
    };
    for (const auto& [s, v] : aenderungen) w[s] = v;
    return w;
}

// One row in the layout of `spalten` columns: every value in double quotes, a
// double quote inside doubled, CR LF at the end.
inline std::string Transferzeile(int spalten, const Artikelwerte& w) {
    std::string zeile;
    for (const auto& d : LayoutFuerSpalten(spalten)->Spalten()) {
        if (!zeile.empty()) zeile += ';';
        const auto it = w.find(d.spalte);
        zeile += "\"" + ErsetzeAlle(it == w.end() ? "" : it->second, "\"", "\"\"") + "\"";
    }
    return zeile + "\r\n";
}

// A whole transfer file: one row per article.
inline std::string Transfertext(int spalten, const std::vector<Artikelwerte>& artikel) {
    std::string text;
    for (const auto& a : artikel) text += Transferzeile(spalten, a);
    return text;
}

struct UploadLauf {
    explicit UploadLauf(const std::string& shop, const std::string& prefix = "")
        : shopart(shop == "xtc" ? Shoptyp::XtCommerce : Shoptyp::OsCommerce) {
        if (prefix.empty()) {
            db = std::make_unique<TestDatenbank>(shop);
        } else {
            db = std::make_unique<TestDatenbank>();
            db->Con().Ausfuehren(MitPrefix(*LeseDatei(FixturePfad(shop + ".sql")), prefix));
        }
        Umgebung& umg = lauf.umg;
        lauf.SchreibeVerbindung(db->Daten(), prefix);
        umg.kolmaOrdner = lauf.ordner.Pfad() / "KOLMA";
        umg.exportOrdner = umg.kolmaOrdner / "WEBEXP";
        fs::create_directories(umg.exportOrdner);
        fs::create_directories(umg.kolmaOrdner / "HTML");
        lauf.log.SetzeLaufname("ae_11121530");
        const IniDatei ini = lauf.Ini();
        ini.SchreibeInt("Verbindung", "Webshop", Nummer(shopart));
        lauf.LadeProfil();
        ini.SchreibeBool("Sicherung", "Artikel", false);
        ini.SchreibeInt("Setup", "Steuer0", 3);
        ini.SchreibeInt("Setup", "Steuer1", 1);
        ini.SchreibeInt("Setup", "Steuer2", 2);
        umg.fortschritt = std::make_unique<Fortschritt>("2.2.1.0", umg.shop.typText,
                                                        lauf.person.ErzeugeFortschrittAnzeige(), [] {});
        optionen.uhr = [] { return kTestZeit; };
    }

    IniDatei Ini() const { return lauf.Ini(); }
    MyCon& Con() { return db->Con(); }
    void Lade(const std::string& sql) { db->Con().Ausfuehren(sql); }

    // The transfer file of the run, as KOLMA names it.
    fs::path Datei() const { return lauf.umg.exportOrdner / "AE_11121530.txt"; }
    void SchreibeDatei(int spalten, const std::vector<Artikelwerte>& artikel) const {
        SchreibeAtomar(Datei(), Transfertext(spalten, artikel));
    }

    // As a run does it: the shop profile read, a freshly opened connection,
    // then the action. `ausgang` keeps how the step ended.
    Schrittausgang Upload() {
        lauf.LadeProfil();
        ausgang = lauf.Oeffne() ? UploadArtikelAction(lauf.umg, optionen) : Schrittausgang::Fehler;
        return ausgang;
    }
    Schrittausgang ausgang = Schrittausgang::Fertig;
    // The log lines of the upload alone (the lines of earlier runs are removed first).
    std::vector<std::string> LadeUndLies() {
        fs::remove(lauf.log.LogPfad());
        Upload();
        return lauf.LogZeilen();
    }

    fs::path ScriptPfad() const { return lauf.ordner.Pfad() / "KOLMASHOP.SQL"; }
    std::vector<std::string> Script() const {
        auto z = LeseZeilen(ScriptPfad());
        return z ? *z : std::vector<std::string>{};
    }
    std::vector<std::string> ScriptMit(const std::string& teil) const {
        std::vector<std::string> r;
        for (const auto& z : Script()) {
            if (z.find(teil) != std::string::npos) r.push_back(z);
        }
        return r;
    }

    std::string Wert(const std::string& sql) {
        const Ergebnis e = Con().Abfrage(sql);
        if (e.Leer() || !e.zeilen[0][0]) return "NULL";
        return *e.zeilen[0][0];
    }
    long long Anzahl(const std::string& sql) { return std::stoll(Wert(sql)); }

    // The rows of a table as text, sorted, without the named columns.
    std::vector<std::string> Inhalt(const std::string& tabelle, const std::vector<std::string>& ohne = {}) {
        const Ergebnis e = Con().Abfrage("SELECT * FROM " + tabelle);
        std::vector<std::string> zeilen;
        for (const auto& z : e.zeilen) {
            std::string t;
            for (std::size_t i = 0; i < z.size(); ++i) {
                if (std::find(ohne.begin(), ohne.end(), e.spalten[i]) != ohne.end()) continue;
                t += e.spalten[i] + "=" + (z[i] ? *z[i] : "NULL") + "|";
            }
            zeilen.push_back(t);
        }
        std::sort(zeilen.begin(), zeilen.end());
        return zeilen;
    }

    Shoptyp shopart;
    DbLauf lauf;
    std::unique_ptr<TestDatenbank> db;
    UploadOptionen optionen;
};

inline std::string Info(const std::string& m) {
    return InfoZeile(m);
}
inline std::string Fehler(const std::string& m) {
    return FehlerZeile(m);
}
inline std::string Warnung(const std::string& m) {
    return ":|  11.12.2026  -  17:05:33 : " + m;
}

}  // namespace kolma::test
