/*
 * Prepares a Qt program once its application object exists. RichteOberflaecheEin first warns on
 * standard error about missing bundled folders, then loads the bundled TrueType fonts, then
 * installs Qt's German translation. The font helpers choose faces: a fixed-pitch one for text
 * columns and, for labels, bundled substitutes for common Windows fonts.
 */
#include "core/ui/Programmstart.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <optional>

#include "core/Konsole.h"
#include "core/Text.h"
#include "core/ui/QtText.h"

#ifndef KOLMA_SCHRIFTEN_BAU
// With no build folder given, the fallback is an empty path, which LadeSchriften treats as nothing
// to load.
#define KOLMA_SCHRIFTEN_BAU ""
#endif

namespace kolma {

fs::path SchriftenOrdner(const fs::path& programmOrdner) {
    std::error_code ec;
    const fs::path eigener = programmOrdner / "Schriften";
    if (fs::is_directory(eigener, ec)) return eigener;
    return fs::path(KOLMA_SCHRIFTEN_BAU);
}

int LadeSchriften(const fs::path& ordner) {
    std::error_code ec;
    if (ordner.empty() || !fs::is_directory(ordner, ec)) return 0;
    std::vector<fs::path> dateien;
    // A folder that cannot be opened yields no entries instead of an exception.
    for (const auto& eintrag : fs::directory_iterator(ordner, ec)) {
        // The extension is compared in lower case, so FONT.TTF counts too.
        if (Klein(TextAusPfad(eintrag.path().extension())) == ".ttf") dateien.push_back(eintrag.path());
    }
    // Sorted, so the fonts are added in the same order on every machine.
    std::sort(dateien.begin(), dateien.end());
    int geladen = 0;
    for (const fs::path& datei : dateien) {
        // From memory: a font engine that opens the file by its narrow name
        // (FreeType on Windows) cannot reach a folder outside the ANSI code page.
        const std::optional<std::string> daten = LeseDatei(datei);
        // A negative id means Qt rejected the data, and that file adds nothing to the count; each
        // accepted file adds one.
        if (daten && QFontDatabase::addApplicationFontFromData(QByteArray::fromStdString(*daten)) >= 0)
            ++geladen;
    }
    return geladen;
}

bool LadeDeutscheUebersetzung(const fs::path& programmOrdner) {
    // Parented to the application, so an installed translator lives as long as the application; a
    // failed one is deleted below.
    auto* uebersetzer = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_de");
    // The program's own folder is tried first, Qt's installation folder second.
    if (uebersetzer->load(name, QPfad(programmOrdner / "Uebersetzungen")) ||
        uebersetzer->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return QCoreApplication::installTranslator(uebersetzer);
    }
    delete uebersetzer;
    return false;
}

std::vector<std::string> FehlendeBeigaben(const fs::path& programmOrdner) {
    static const std::pair<const char*, const char*> kBeigaben[] = {
        {"Schriften", "Etiketten und Log-Anzeige erscheinen in anderen Schriften."},
        {"Uebersetzungen", "Kn\xF6pfe und Dialoge von Qt erscheinen wom\xF6glich englisch."},
    };
    std::vector<std::string> zeilen;
    for (const auto& [name, folge] : kBeigaben) {
        std::error_code ec;
        const fs::path ordner = programmOrdner / name;
        // A failed check counts as missing, since is_directory then yields false.
        if (fs::is_directory(ordner, ec)) continue;
        zeilen.push_back("Der Ordner \"" + TextAusPfad(ordner) + "\" fehlt neben dem Programm: " + folge +
                         " Kopieren Sie ihn mit dem Programm (scripts/install.sh).");
    }
    return zeilen;
}

void RichteOberflaecheEin(const fs::path& programmOrdner) {
    for (const std::string& zeile : FehlendeBeigaben(programmOrdner))
        SchreibeKonsolenzeile(stderr, "Warnung", zeile);
    LadeSchriften(SchriftenOrdner(programmOrdner));
    LadeDeutscheUebersetzung(programmOrdner);
}

QFont FesteSystemschrift() {
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(system).fixedPitch()) return system;
    // systemFont may carry a pixel size, in which case pointSize is -1 and 9 points are used.
    QFont eigene(QString::fromLatin1(kFesteSchrift), system.pointSize() > 0 ? system.pointSize() : 9);
    eigene.setStyleHint(QFont::Monospace);
    eigene.setFixedPitch(true);
    return eigene;
}

QFont EtikettenSchrift(const std::string& cp1252Name) {
    static const std::pair<const char*, const char*> kErsatz[] = {
        {"arial", "DejaVu Sans"},  {"helvetica", "DejaVu Sans"},     {"verdana", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"}, {"ms sans serif", "DejaVu Sans"}, {"times new roman", "DejaVu Serif"},
        {"times", "DejaVu Serif"}, {"courier new", kFesteSchrift},   {"courier", kFesteSchrift},
    };
    // Trimmed and lowered first, so " Times New Roman " matches "times new roman" and becomes
    // DejaVu Serif.
    const std::string name = Klein(Trimme(cp1252Name));
    for (const auto& [windows, eigene] : kErsatz) {
        if (name == windows) return QFont(QString::fromLatin1(eigene));
    }
    // Any other name goes to Qt as written, after cp1252 decoding.
    return QFont(QText(cp1252Name));
}

}  // namespace kolma
