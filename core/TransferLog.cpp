/*
 * Writes the run's log as a text file of CR LF lines, one open-write-close per line, and counts
 * the errors and warnings that pass through. SchreibeLog decides per line whether the line is held
 * back for later, noted in a second list, or written. Zeilentext builds the line text, and LogPfad
 * derives the file from the run name, so SetzeLaufname must come before a run's lines.
 * SchreibeLogKopf starts the file anew with its first line.
 */
#include "core/TransferLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Text.h"
#include "core/plattform/Dateisystem.h"

namespace kolma {

TransferLog::TransferLog(fs::path programmOrdner, Uhr uhr)
    : programmOrdner_(std::move(programmOrdner)), uhr_(std::move(uhr)) {}

// Built anew on every call, so a changed run name sends the next line to another file.
fs::path TransferLog::LogPfad() const {
    return programmOrdner_ / "Log" / PfadAus(laufname_ + ".LOG");
}

// Layout: the marker, then two blanks and the time when both are present, then " : " and the text,
// e.g. ":)  <time> : Text"; with neither marker nor time, only the text. An empty message gives an
// empty line, which SchreibeLog still ends with CR LF.
std::string TransferLog::Zeilentext(std::string_view meldung, bool mitZeit, std::string_view marker,
                                    const Zeitpunkt& zeit) {
    if (meldung.empty()) return {};
    std::string zeile(marker);
    if (mitZeit) {
        if (!zeile.empty()) zeile += "  ";
        zeile += LogZeit(zeit);
    }
    if (!zeile.empty()) zeile += " : ";
    // What a file or a server sent (a statement, its error) can hold any byte;
    // the log stays a text file.
    zeile += MaskiereSteuerzeichen(meldung);
    return zeile;
}

void TransferLog::SchreibeLog(std::string_view meldung, bool mitZeit, bool neueDatei,
                              std::string_view marker) {
    // A held line is neither counted, written nor noted now; the first line of a new file always
    // bypasses the hold.
    if (gehalten_ && !neueDatei) {
        gehalten_->push_back({std::string(meldung), mitZeit, std::string(marker)});
        return;
    }
    // Counted before anything is written, so a line that then fails to reach the file still
    // counts.
    if (marker == kFehler) ++fehler_;
    if (marker == kWarnung) ++warnungen_;
    if (mitschrift_) mitschrift_->push_back({std::string(meldung), mitZeit, std::string(marker)});

    const fs::path pfad = LogPfad();
    std::error_code ec;
    // Created on every line, so a removed Log folder is made again; errors come back in ec rather
    // than as exceptions.
    fs::create_directories(pfad.parent_path(), ec);
    if (ec)
        throw LogFehler("Log-Ordner " + TextAusPfad(pfad.parent_path()) +
                        " kann nicht angelegt werden: " + ec.message());

    // The clock is asked only when the line carries a time.
    const std::string zeile = Zeilentext(meldung, mitZeit, marker, mitZeit ? uhr_() : Zeitpunkt{}) + "\r\n";
    // The log names customers and orders: a new file is readable by the owner only.
    std::unique_ptr<FILE, int (*)(FILE*)> datei(OeffneProtokolldatei(pfad, neueDatei), &std::fclose);
    if (!datei) {
        throw LogFehler("Log-Datei " + TextAusPfad(pfad) +
                        " kann nicht geöffnet werden: " + std::strerror(errno));
    }
    const bool geschrieben = std::fwrite(zeile.data(), 1, zeile.size(), datei.get()) == zeile.size();
    // release takes the handle out of the unique_ptr so fclose runs exactly once and its result
    // can be checked: a failure on close also counts as unwritten.
    const bool geschlossen = std::fclose(datei.release()) == 0;
    if (!geschrieben || !geschlossen) {
        throw LogFehler("Log-Datei " + TextAusPfad(pfad) +
                        " kann nicht geschrieben werden: " + std::strerror(errno));
    }
}

void TransferLog::SchreibeLogKopf(std::string_view programmVersion,
                                  const std::vector<std::string>& argumente) {
    // The first line opens a new file; the following lines go after it in the same file.
    SchreibeLog("KOLMASHOP II V." + std::string(programmVersion), false, true, "");
    SchreibeLog("Programmpfad : " + TextAusPfad(programmOrdner_), false, false, "");
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        // Arguments are numbered from 1.
        SchreibeLog(" Parameter " + std::to_string(i + 1) + " : " + argumente[i], false, false, "");
    }
    SchreibeLog("===============================================", false, false, "");
}

}  // namespace kolma
