/*
 * Manages the template files in the Etiketten folder of the program folder: finding the folder and
 * files through FindeOhneGross, seeding the folder once with the standard template, listing names,
 * choosing a free name for a new template and deleting after a question. Reading and writing the
 * contents is left to EtikettenVorlage.
 */
#include "orders/Etikettenvorlagen.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "core/Text.h"
#include "orders/EtikettenVorlage.h"

namespace kolma {

namespace {

constexpr std::string_view kEndung = ".fr3";

}  // namespace

fs::path VorlagenOrdner(const fs::path& programmOrdner) {
    return FindeOhneGross(programmOrdner, "Etiketten");
}

bool LegeErsteVorlageAn(const fs::path& programmOrdner) {
    std::error_code ec;
    const fs::path ordner = VorlagenOrdner(programmOrdner);
    // An error while checking counts like an existing folder: nothing is created.
    if (fs::exists(ordner, ec) || ec) return false;
    if (!fs::create_directory(ordner, ec) || ec) return false;
    try {
        // If this write fails the new folder stays, so later calls find it existing and return
        // false.
        SpeichereVorlage(ordner / (std::string(kErsteVorlage) + ".fr3"), StandardVorlage());
    } catch (const std::exception&) {
        return false;  // the dialog then offers "Neu" as before
    }
    return true;
}

std::vector<std::string> ListeVorlagen(const fs::path& programmOrdner) {
    std::vector<std::string> namen;
    std::error_code ec;
    for (fs::directory_iterator it(VorlagenOrdner(programmOrdner), ec), ende; !ec && it != ende;
         it.increment(ec)) {
        const std::string datei = TextAusPfad(it->path().filename());
        // Names no longer than the extension, such as ".fr3" alone, are skipped; the extension is
        // compared without regard to case.
        if (datei.size() <= kEndung.size() ||
            !GleichOhneGross(datei.substr(datei.size() - kEndung.size()), kEndung)) {
            continue;
        }
        if (!IstDatei(it->path())) continue;
        namen.push_back(datei.substr(0, datei.size() - kEndung.size()));
    }
    std::sort(namen.begin(), namen.end(), [](const std::string& a, const std::string& b) {
        const std::string ka = Klein(a);
        const std::string kb = Klein(b);
        // Case-insensitive order with ties broken by exact bytes, so "abc" and "ABC" sort the same
        // way on every run.
        return ka != kb ? ka < kb : a < b;
    });
    return namen;
}

fs::path VorlagenDatei(const fs::path& programmOrdner, std::string_view name) {
    return FindeOhneGross(VorlagenOrdner(programmOrdner), std::string(name) + std::string(kEndung));
}

fs::path NeueVorlagenDatei(const fs::path& programmOrdner) {
    const fs::path ordner = VorlagenOrdner(programmOrdner);
    std::error_code ec;
    fs::create_directories(ordner, ec);
    if (ec || !fs::is_directory(ordner, ec)) {
        throw std::runtime_error("Der Ordner " + TextAusPfad(ordner) + " kann nicht angelegt werden.");
    }
    // Tries Etiketten1, Etiketten2 and so on until a name has no file; an error during the check
    // also counts as free.
    for (long long n = 1;; ++n) {
        const fs::path datei = VorlagenDatei(programmOrdner, "Etiketten" + std::to_string(n));
        if (!fs::exists(datei, ec)) return datei;
    }
}

bool LoescheVorlage(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person,
                    const Papierkorb& inPapierkorb) {
    const fs::path datei = VorlagenDatei(programmOrdner, name);
    if (!IstDatei(datei)) return false;
    // false makes No the preset answer.
    if (!person.FrageJaNein(kLoeschFrage, false)) return false;
    if (inPapierkorb(datei)) return true;
    person.Meldung(Meldungsart::Fehler,
                   "Die Vorlage " + std::string(name) + " konnte nicht in den Papierkorb verschoben werden.");
    return false;
}

}  // namespace kolma
