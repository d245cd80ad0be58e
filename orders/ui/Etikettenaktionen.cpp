/*
 * Turns a template name into its file under the program folder, checks that name and file, and
 * then either hands the template to a designer callback or returns it. Failures reach the user as
 * messages through the Rueckfrage and are not thrown further. The designer comes in as a
 * DesignerOeffner, so a caller can pass the modal dialog that StandardDesigner builds, or any
 * other callable.
 */
#include "orders/ui/Etikettenaktionen.h"

#include <QFile>

#include "core/Text.h"
#include "core/ui/QtText.h"
#include "orders/Etikettenvorlagen.h"
#include "orders/ui/TEtikettenDesigner.h"

namespace kolma {

DesignerOeffner StandardDesigner(Rueckfrage& person, QWidget* eltern) {
    // `person` is captured by reference, so the Rueckfrage must outlive the returned opener;
    // `eltern` is kept only as a pointer.
    return [&person, eltern](const EtikettenVorlage& vorlage, const fs::path& datei) {
        TEtikettenDesigner designer(vorlage, datei, person, eltern);
        designer.exec();
    };
}

void NeueAdrEtikettenAction(const fs::path& programmOrdner, Rueckfrage& person,
                            const DesignerOeffner& designer) {
    fs::path datei;
    // Only choosing the file name is guarded here; an exception thrown by the designer itself
    // reaches the caller.
    try {
        datei = NeueVorlagenDatei(programmOrdner);
    } catch (const std::exception& e) {
        person.Meldung(Meldungsart::Fehler, e.what());
        return;
    }
    // The designer gets a file that does not exist yet.
    designer(StandardVorlage(), datei);
}

void BearbeiteAdrEtiketten(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person,
                           const DesignerOeffner& designer) {
    // A name made only of spaces counts as no name; here that is silent, while LadeAdrEtiketten
    // reports it.
    if (Trimme(name).empty()) return;
    const fs::path datei = VorlagenDatei(programmOrdner, name);
    if (!IstDatei(datei)) return;
    try {
        // Only VorlagenFehler from reading or from the designer is turned into a message; other
        // exceptions propagate.
        designer(LeseVorlage(datei), datei);
    } catch (const VorlagenFehler& e) {
        person.Meldung(Meldungsart::Fehler, e.what());
    }
}

bool LoescheAdrEtiketten(const fs::path& programmOrdner, std::string_view name, Rueckfrage& person) {
    if (Trimme(name).empty()) return false;
    // The remover given to LoescheVorlage moves the file to the system trash through
    // QFile::moveToTrash and returns whether that worked.
    return LoescheVorlage(programmOrdner, name, person,
                          [](const fs::path& datei) { return QFile::moveToTrash(QtPfad(datei)); });
}

std::optional<EtikettenVorlage> LadeAdrEtiketten(const fs::path& programmOrdner, std::string_view name,
                                                 Rueckfrage& person) {
    // Unlike Bearbeiten, loading for a printing tells the user why nothing happens.
    if (Trimme(name).empty()) {
        person.Meldung(Meldungsart::Information,
                       "Es ist keine Etikettenvorlage gewählt.\r\nLegen Sie mit \"Neu\" eine Vorlage an.");
        return std::nullopt;
    }
    const fs::path datei = VorlagenDatei(programmOrdner, name);
    if (!IstDatei(datei)) {
        person.Meldung(Meldungsart::Fehler, "Die Etikettenvorlage " + std::string(name) + " gibt es nicht.");
        return std::nullopt;
    }
    try {
        return LeseVorlage(datei);
    } catch (const VorlagenFehler& e) {
        person.Meldung(Meldungsart::Fehler, e.what());
        return std::nullopt;
    }
}

}  // namespace kolma
