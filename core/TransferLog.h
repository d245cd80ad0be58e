#pragma once
// The transfer log: one file per run, one open-write-close cycle per line, and
// the error and warning counts that the result window shows.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dateien.h"
#include "core/Zeit.h"

namespace kolma {

inline constexpr std::string_view kInfo = ":)";
inline constexpr std::string_view kWarnung = ":|";
inline constexpr std::string_view kFehler = ":@";

// A log line that could not be written; it reaches the step that wanted to log.
class LogFehler : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A line held back by TransferLog::Halte, written later with SchreibeLog.
struct Logeintrag {
    std::string meldung;
    bool mitZeit = true;
    std::string marker;
};

class TransferLog {
  public:
    explicit TransferLog(fs::path programmOrdner, Uhr uhr = JetztLokal);

    // The run name decides the file: <programmOrdner>/Log/<laufname>.LOG
    void SetzeLaufname(std::string laufname) { laufname_ = std::move(laufname); }
    const std::string& Laufname() const { return laufname_; }
    fs::path LogPfad() const;

    // Writes exactly one line (see Zeilentext); ":@" and ":|" raise the counts
    // before the line is written. Throws LogFehler when the line cannot be written.
    void SchreibeLog(std::string_view meldung, bool mitZeit = true, bool neueDatei = false,
                     std::string_view marker = "");
    // Shorthands for the common case with time.
    void Info(std::string_view meldung) { SchreibeLog(meldung, true, false, kInfo); }
    void Warnung(std::string_view meldung) { SchreibeLog(meldung, true, false, kWarnung); }
    void Fehler(std::string_view meldung) { SchreibeLog(meldung, true, false, kFehler); }
    void Zeile(std::string_view meldung) { SchreibeLog(meldung, false, false, ""); }

    // Header of a transfer run; starts the run's file anew.
    void SchreibeLogKopf(std::string_view programmVersion, const std::vector<std::string>& argumente);

    // While `ziel` is set, lines (other than a new file's first) go there
    // instead of into the file and are not counted yet: for steps that write
    // their lines in an order of their own (the upload's groups of articles).
    void Halte(std::vector<Logeintrag>* ziel) { gehalten_ = ziel; }
    // While `ziel` is set, every line that reaches the file (and the counts)
    // is noted there as well: the run driver tells from it why a step failed.
    void SchreibeMit(std::vector<Logeintrag>* ziel) { mitschrift_ = ziel; }

    int Fehleranzahl() const { return fehler_; }
    int Warnungsanzahl() const { return warnungen_; }

    // The line as it is written (without CR LF).
    static std::string Zeilentext(std::string_view meldung, bool mitZeit, std::string_view marker,
                                  const Zeitpunkt& zeit);

  private:
    fs::path programmOrdner_;
    Uhr uhr_;
    std::string laufname_ = "KOLMASHOP";
    int fehler_ = 0;
    int warnungen_ = 0;
    std::vector<Logeintrag>* gehalten_ = nullptr;
    std::vector<Logeintrag>* mitschrift_ = nullptr;
};

}  // namespace kolma
