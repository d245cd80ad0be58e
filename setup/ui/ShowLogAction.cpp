/*
 * Reads the log file and shows it modally in TLogView; a missing or unreadable file gives only an
 * error message.
 */
#include "setup/ui/ShowLogAction.h"

namespace kolma {

bool ShowLogAction(const fs::path& logDatei, Shoptyp shoptyp, Rueckfrage& person, QWidget* parent,
                   LogViewDialoge dialoge) {
    std::error_code fehler;
    // The error_code keeps a failed status check from throwing. A folder or a missing path yields
    // nullopt, the same as an unreadable file.
    auto zeilen = fs::is_regular_file(logDatei, fehler) ? LeseZeilen(logDatei) : std::nullopt;
    if (!zeilen) {
        person.Meldung(Meldungsart::Fehler,
                       "Die LOG-Datei \"" + TextAusPfad(logDatei) + "\" kann nicht geöffnet werden.");
        return false;
    }
    TLogView ansicht(shoptyp, logDatei, std::move(*zeilen), person, std::move(dialoge), parent);
    ansicht.exec();
    return true;
}

}  // namespace kolma
