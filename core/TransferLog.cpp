#include "core/TransferLog.h"

#include "core/Text.h"
#include "core/plattform/Dateisystem.h"

namespace kolma {

TransferLog::TransferLog(fs::path programmOrdner, Uhr uhr)
    : programmOrdner_(std::move(programmOrdner)), uhr_(std::move(uhr)) {}

TransferLog::~TransferLog() {
    Schliesse();
}

void TransferLog::Schliesse() {
    SchliesseProtokoll(datei_);
    datei_ = kKeinProtokoll;
    offenerPfad_.clear();
}

void TransferLog::SetzeLaufname(std::string laufname) {
    if (laufname != laufname_) Schliesse();
    laufname_ = std::move(laufname);
}

fs::path TransferLog::LogPfad() const {
    return programmOrdner_ / "Log" / PfadAus(laufname_ + ".LOG");
}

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
    if (gehalten_ && !neueDatei) {
        gehalten_->push_back({std::string(meldung), mitZeit, std::string(marker)});
        return;
    }
    if (marker == kFehler) ++fehler_;
    if (marker == kWarnung) ++warnungen_;
    if (mitschrift_) mitschrift_->push_back({std::string(meldung), mitZeit, std::string(marker)});

    const std::string zeile = Zeilentext(meldung, mitZeit, marker, mitZeit ? uhr_() : Zeitpunkt{}) + "\r\n";
    // The open file serves until a new file is asked for or someone removed
    // it; then it is opened (and its folder created) anew. A new run name
    // closed it already.
    if (datei_ != kKeinProtokoll && (neueDatei || !IstNochProtokoll(datei_, offenerPfad_))) Schliesse();
    const fs::path pfad = datei_ == kKeinProtokoll ? LogPfad() : offenerPfad_;
    if (datei_ == kKeinProtokoll) {
        std::error_code ec;
        fs::create_directories(pfad.parent_path(), ec);
        if (ec)
            throw LogFehler("Log-Ordner " + TextAusPfad(pfad.parent_path()) +
                            " kann nicht angelegt werden: " + ec.message());
        // The log names customers and orders: a new file is readable by the owner only.
        datei_ = OeffneProtokoll(pfad, neueDatei, ec);
        if (datei_ == kKeinProtokoll)
            throw LogFehler("Log-Datei " + TextAusPfad(pfad) +
                            " kann nicht geöffnet werden: " + ec.message());
        offenerPfad_ = pfad;
    }
    if (const std::error_code ec = SchreibeProtokollzeile(datei_, zeile)) {
        Schliesse();  // the next line tries with the file opened anew
        throw LogFehler("Log-Datei " + TextAusPfad(pfad) + " kann nicht geschrieben werden: " + ec.message());
    }
}

void TransferLog::SchreibeLogKopf(std::string_view programmVersion,
                                  const std::vector<std::string>& argumente) {
    SchreibeLog("KOLMASHOP II V." + std::string(programmVersion), false, true, "");
    SchreibeLog("Programmpfad : " + TextAusPfad(programmOrdner_), false, false, "");
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        SchreibeLog(" Parameter " + std::to_string(i + 1) + " : " + argumente[i], false, false, "");
    }
    SchreibeLog("===============================================", false, false, "");
}

}  // namespace kolma
