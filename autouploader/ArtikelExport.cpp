#include "autouploader/ArtikelExport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "autouploader/Dbf.h"
#include "autouploader/ExportFelder.h"
#include "core/Text.h"

namespace kolma {

namespace {

enum class Form { Text, Zahl, Ganzzahl, Webbild, Leer, Memo };

struct Spalte {
    std::string_view feld;  // field of artikel.dbf
    Form form;
    int stellen = 0;  // significant digits of a number
};

// The 33 columns of the transfer file in their order.
constexpr std::array<Spalte, 33> kSpalten = {{
    {"ARTIKEL", Form::Text},        {"NUMMER", Form::Text},
    {"NETTO", Form::Zahl, 15},      {"NETTO2", Form::Zahl, 15},
    {"NETTO3", Form::Zahl, 15},     {"NETTO4", Form::Zahl, 15},
    {"NETTO5", Form::Zahl, 15},     {"BRUTTO", Form::Zahl, 15},
    {"MWST", Form::Zahl, 15},       {"MENGE1", Form::Zahl, 12},
    {"MENGE2", Form::Zahl, 12},     {"MENGE3", Form::Zahl, 12},
    {"MENGE4", Form::Zahl, 12},     {"PKLASSE1", Form::Ganzzahl},
    {"PKLASSE2", Form::Ganzzahl},   {"PKLASSE3", Form::Ganzzahl},
    {"PKLASSE4", Form::Ganzzahl},   {"EINHEIT", Form::Text},
    {"VE", Form::Zahl, 9},          {"WEBBILD", Form::Webbild},
    {"WEBGRUP", Form::Text},        {"WAGRU2", Form::Text},
    {"WAGRU3", Form::Text},         {"WAGRU4", Form::Text},
    {"ZUSATZ", Form::Text},         {"ZUSATZ1", Form::Text},
    {"BESTAND", Form::Zahl, 12},    {"GEWICHT", Form::Zahl, 8},
    {"SCHLUESSEL", Form::Ganzzahl}, {"EAN", Form::Text},
    {"HERSTELLER", Form::Text},     {"", Form::Leer},
    {"LANGTEXT", Form::Memo},
}};

// Rows go to the file in blocks of about this size.
constexpr std::size_t kBlockBytes = 1024 * 1024;
// Every so many bytes the disk is asked to start writing them.
constexpr std::size_t kPlattenSchritt = 8 * 1024 * 1024;

std::string Zwei(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

std::optional<std::string> WebbildWert(std::string_view bildordner, std::string_view bild) {
    std::string pfad(bildordner);
    pfad += bild;
    // The longest tail that begins at the start or right after a separator.
    for (std::size_t anfang = 0; anfang <= pfad.size();) {
        if (pfad.size() - anfang <= kWebbildBreite) return pfad.substr(anfang);
        const std::size_t trenner = pfad.find_first_of("/\\", anfang);
        if (trenner == std::string::npos) break;
        anfang = trenner + 1;
    }
    return std::nullopt;
}

long long FortschrittsIntervall(long long satzanzahl) {
    return std::max<long long>(1, satzanzahl / 100);
}

std::string Exportname(const Zeitpunkt& zeit) {
    return "AE_" + Zwei(zeit.tag) + Zwei(zeit.monat) + Zwei(zeit.stunde) + Zwei(zeit.minute);
}

namespace {

ExportErgebnis ExportiereAusTabelle(const fs::path& kolmaOrdner, const Uhr& uhr,
                                    const ExportFortschritt& fortschritt) {
    DbfTabelle dbf(kolmaOrdner, "artikel.dbf");
    const auto pruefeVollstaendig = [&dbf] {
        if (!dbf.Unvollstaendig().empty()) {
            throw DbfUnvollstaendig("Die Tabelle " + TextAusPfad(dbf.Pfad()) +
                                    " ist unvollständig: " + dbf.Unvollstaendig());
        }
    };
    pruefeVollstaendig();

    // Every field is looked up before the pass: a missing one stops the export at once.
    std::array<std::size_t, kSpalten.size()> index{};
    for (std::size_t i = 0; i < kSpalten.size(); ++i) {
        if (kSpalten[i].form != Form::Leer) index[i] = dbf.FeldIndex(kSpalten[i].feld);
    }
    const std::size_t internet = dbf.FeldIndex("INTERNET");
    const std::size_t nummer = dbf.FeldIndex("NUMMER");
    const std::size_t artikel = dbf.FeldIndex("ARTIKEL");

    // The picture's full path as the system writes paths: "\" on Windows.
    const char trenner = static_cast<char>(fs::path::preferred_separator);
    std::string ordnerText = TextAusPfad(kolmaOrdner);
    while (ordnerText.size() > 1 && (ordnerText.back() == '/' || ordnerText.back() == trenner))
        ordnerText.pop_back();
    const std::string bildordner = ordnerText + trenner + "WEBBILD" + trenner;

    // The file is written while the table is read, under a temporary name in
    // the export folder; the name it gets comes from the clock after the pass.
    const fs::path exportOrdner = FindeOhneGross(kolmaOrdner, "WEBEXP");
    std::error_code ec;
    if (!fs::is_directory(exportOrdner, ec)) {
        throw std::runtime_error("Der Exportordner " + TextAusPfad(exportOrdner) + " existiert nicht.");
    }
    // The temporary file of an export that was killed (tens of MB) goes first;
    // those of a running export stay.
    RaeumeVerwaisteTempDateienAuf(exportOrdner);
    AtomareDatei datei(exportOrdner / "AE_.txt");
    std::string block;  // rows not yet handed to the file
    block.reserve(kBlockBytes + 16 * 1024);
    std::size_t geschrieben = 0;
    const auto schreibeBlock = [&] {
        datei.Schreibe(block);
        // The disk writes the file while the pass goes on; the wait for all of
        // it before the rename is then short.
        if ((geschrieben + block.size()) / kPlattenSchritt != geschrieben / kPlattenSchritt) {
            datei.BeginneAufPlatte();
        }
        geschrieben += block.size();
        block.clear();
        if (!datei.Gut()) {
            throw std::runtime_error("Die Transferdatei kann im Exportordner " + TextAusPfad(exportOrdner) +
                                     " nicht geschrieben werden.");
        }
    };

    const long long anzahl = dbf.Satzanzahl();
    const long long intervall = FortschrittsIntervall(anzahl);
    if (fortschritt) fortschritt(0, anzahl, "");

    ExportErgebnis ergebnis;
    std::string text;  // a translated text field
    std::string memo;
    std::string pfad;
    for (dbf.Erster(); !dbf.Ende(); dbf.Naechster()) {
        if (dbf.Wahrheitswert(internet)) {
            for (std::size_t i = 0; i < kSpalten.size(); ++i) {
                const Spalte& s = kSpalten[i];
                if (i > 0) block.push_back(';');
                switch (s.form) {
                    case Form::Text:
                        HaengeTextFeldAn(block, dbf.Text(index[i], text));
                        break;
                    case Form::Zahl:
                        // the plain decimals of the field straight from its digits; others as the reader
                        // reads them
                        if (!HaengeZahlAusTextAn(block, dbf.Roh(index[i]), s.stellen)) {
                            HaengeZahlAn(block, dbf.Zahl(index[i]), s.stellen);
                        }
                        break;
                    case Form::Ganzzahl:
                        HaengeGanzzahlAn(block, dbf.Ganzzahl(index[i]));
                        break;
                    case Form::Webbild: {
                        const std::string_view bild = dbf.Text(index[i], text);
                        if (bildordner.size() + bild.size() <= kWebbildBreite) {
                            pfad.assign(bildordner).append(bild);  // what WebbildWert gives when it fits
                            HaengeTextFeldAn(block, pfad);
                            break;
                        }
                        const auto wert = WebbildWert(bildordner, bild);
                        if (!wert) {
                            const std::string name = DateinameAusPfad(std::string(bild));
                            ergebnis.warnungen.push_back(
                                "Bildname zu lang : [" + dbf.Text(nummer) + "] - " + dbf.Text(artikel) +
                                " : " + name + " (" + std::to_string(name.size()) +
                                " Zeichen, gelesen werden " + std::to_string(kWebbildBreite) + ")");
                        }
                        HaengeTextFeldAn(block, wert ? *wert : DateinameAusPfad(std::string(bild)));
                        break;
                    }
                    case Form::Leer:
                        block += "\"\"";
                        break;
                    case Form::Memo: {
                        const std::size_t laenge = dbf.Memo(index[i], memo, kLangtextBreite);
                        if (laenge > kLangtextBreite) {
                            ergebnis.warnungen.push_back("Langtext gekürzt : [" + dbf.Text(nummer) + "] - " +
                                                         dbf.Text(artikel) + " : " + std::to_string(laenge) +
                                                         " Zeichen, übertragen werden " +
                                                         std::to_string(kLangtextBreite));
                        }
                        HaengeTextFeldAn(block, memo);
                        break;
                    }
                }
            }
            block += "\r\n";
            ++ergebnis.zeilen;
            if (block.size() >= kBlockBytes) schreibeBlock();
        }
        pruefeVollstaendig();
        if (fortschritt && dbf.Satznummer() % intervall == 0) {
            fortschritt(dbf.Satznummer(), anzahl, "[" + dbf.Text(nummer) + "] - " + dbf.Text(artikel));
        }
    }

    pruefeVollstaendig();  // the pass may have ended at a record that the file no longer holds
    schreibeBlock();

    ergebnis.exportname = Exportname(uhr());
    ergebnis.datei = FindeOhneGross(exportOrdner, ergebnis.exportname + ".txt");
    datei.SetzeZiel(ergebnis.datei);
    datei.Abschliessen();  // on the disk before it gets its name
    return ergebnis;
}

}  // namespace

ExportErgebnis ExportiereArtikel(const fs::path& kolmaOrdner, const Uhr& uhr,
                                 const ExportFortschritt& fortschritt) {
    try {
        return ExportiereAusTabelle(kolmaOrdner, uhr, fortschritt);
    } catch (const DbfUnvollstaendig&) {
        throw;
    } catch (const DbfFehler& e) {
        // The reader's own texts ("Invalid DBF file.") name no file: the person must know which one.
        const std::string tabelle = TextAusPfad(FindeOhneGross(kolmaOrdner, "artikel.dbf"));
        const std::string text = e.what();
        if (text.find(tabelle) != std::string::npos) throw;
        throw DbfFehler(text + " (Tabelle " + tabelle + ")");
    }
}

}  // namespace kolma
