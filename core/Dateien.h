#pragma once
// Files and folders: names on disk are UTF-8, texts in the engine are cp1252;
// every conversion between the two goes through PfadAus and TextAusPfad.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

namespace fs = std::filesystem;

fs::path PfadAus(std::string_view cp1252);
// The path as text; on Windows with backslashes only.
std::string TextAusPfad(const fs::path& pfad);

// The entry of `ordner` whose name equals `name` without regard to case; when
// there is none, ordner / name (so a new file gets the name as given).
fs::path FindeOhneGross(const fs::path& ordner, std::string_view name);

// Whether `pfad` names an existing regular file (a folder, a missing name or an
// empty path do not); never throws.
bool IstDatei(const fs::path& pfad);
// The same for a path as the engine holds it (cp1252 text, for example from a settings file).
bool IstDatei(const std::string& cp1252);
bool IstDatei(std::string_view) = delete;  // say which of the two is meant

// Whole file as bytes; empty when it cannot be read.
std::optional<std::string> LeseDatei(const fs::path& pfad);
// Lines of a text file (CR LF, LF or CR ends); empty when it cannot be read.
std::optional<std::vector<std::string>> LeseZeilen(const fs::path& pfad);
// The same lines joined by "\n" (no line end after the last); empty when it cannot be read.
std::optional<std::string> LeseZeilenText(const fs::path& pfad);

// A file that may not be written (read-only): refused before anything is
// written, the file stays as it was. The text names the file.
class SchreibschutzFehler : public std::runtime_error {
  public:
    explicit SchreibschutzFehler(const fs::path& datei);
};

// A file that other programs read: written under a temporary name in the same
// folder and renamed into place by Abschliessen(), so no reader sees half of it.
// Without Abschliessen() the temporary file is removed and the old file stays.
// A read-only target throws SchreibschutzFehler (at the start and before the rename).
class AtomareDatei {
  public:
    explicit AtomareDatei(fs::path ziel, fs::perms rechte = fs::perms::owner_read | fs::perms::owner_write |
                                                            fs::perms::group_read | fs::perms::others_read);
    ~AtomareDatei();
    AtomareDatei(const AtomareDatei&) = delete;
    AtomareDatei& operator=(const AtomareDatei&) = delete;

    void Schreibe(std::string_view daten);
    void SchreibeZeile(std::string_view zeile);  // with CR LF
    void Abschliessen();                         // throws std::runtime_error on failure
    const fs::path& Ziel() const { return ziel_; }
    // Another name for the finished file, before Abschliessen (a writer that
    // learns the name only at its end); it must lie in the same folder, since
    // the temporary file is renamed, never copied. Refuses a read-only target.
    void SetzeZiel(fs::path ziel);
    // Whether everything written so far has reached the file (or its buffer);
    // false after a failed write, for writers that stop early.
    bool Gut() const { return static_cast<bool>(aus_); }
    // Starts writing what was written so far to the disk without waiting, so
    // that Abschliessen, which waits for all of it, waits less for a large file.
    void BeginneAufPlatte();

  private:
    fs::path ziel_;
    fs::path temp_;
    std::ofstream aus_;
    bool fertig_ = false;
};

void SchreibeAtomar(const fs::path& ziel, std::string_view inhalt,
                    fs::perms rechte = fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read);

// The longest name a folder entry may have (Linux: 255 bytes of UTF-8;
// Windows: 255 UTF-16 units), and whether `name` (one name, no folder) keeps it.
inline constexpr std::size_t kLaengsterDateiname = 255;
bool PasstAlsDateiname(const fs::path& name);
// The longest name AtomareDatei may write `ziel` under before it renames it
// (the largest process number and counter).
fs::path LaengsterTempname(const fs::path& ziel);

// Removes the temporary files of AtomareDatei in `ordner` whose writing process
// no longer runs (left by a killed run); files of running processes stay.
// Returns the names removed.
std::vector<std::string> RaeumeVerwaisteTempDateienAuf(const fs::path& ordner);

// Exclusive lock held for the life of the object (a lock file beside `datei`,
// removed again on release); serialises read-modify-write cycles of several
// processes on one file.
class DateiSperre {
  public:
    explicit DateiSperre(const fs::path& datei);
    ~DateiSperre();
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;

    // The lock file of `datei`: ".<name>.lock" beside it.
    static fs::path Sperrdatei(const fs::path& datei);

  private:
    fs::path sperrdatei_;
    std::intptr_t griff_ = -1;
};

}  // namespace kolma
