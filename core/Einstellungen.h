#pragma once
// Settings files with the semantics of the Windows profile functions: sections
// and keys without regard to case, cp1252 bytes, values cut at 2047 characters,
// and one open-read/write-close cycle per key, so a value written by one program
// is seen by another at its next read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Dateien.h"
#include "core/Einstellungsschluessel.h"
#include "core/Zeit.h"

namespace kolma {

class IniDatei {
  public:
    explicit IniDatei(fs::path pfad) : pfad_(std::move(pfad)) {}
    const fs::path& Pfad() const { return pfad_; }

    // Readers: an absent key or an unreadable value yields the default.
    std::string LeseText(std::string_view sektion, std::string_view schluessel,
                         std::string_view vorgabe = "") const;
    long long LeseInt(std::string_view sektion, std::string_view schluessel, long long vorgabe) const;
    bool LeseBool(std::string_view sektion, std::string_view schluessel, bool vorgabe) const;
    // Decimal numbers are read with "," or "." as separator.
    double LeseDezimal(std::string_view sektion, std::string_view schluessel, double vorgabe) const;
    // "dd.mm.yyyy hh:nn:ss" (also without seconds or without time); empty when absent or unreadable.
    std::optional<Zeitpunkt> LeseDatumZeit(std::string_view sektion, std::string_view schluessel) const;
    // "hh:nn:ss" or "hh:nn"; empty when absent or unreadable.
    std::optional<Zeitpunkt> LeseZeit(std::string_view sektion, std::string_view schluessel) const;
    // Every key of a section with its value, in file order.
    std::vector<std::pair<std::string, std::string>> LeseSektion(std::string_view sektion) const;
    std::vector<std::string> Sektionen() const;

    // A key of the tables in Einstellungsschluessel.h with its default. `sektion`
    // replaces the key's own section (the numbered schedule sections).
    std::string Lese(const TextSchluessel& s, std::string_view sektion = {}) const {
        return LeseText(Sektion(s, sektion), s.name, s.vorgabe);
    }
    long long Lese(const IntSchluessel& s, std::string_view sektion = {}) const {
        return LeseInt(Sektion(s, sektion), s.name, s.vorgabe);
    }
    bool Lese(const BoolSchluessel& s, std::string_view sektion = {}) const {
        return LeseBool(Sektion(s, sektion), s.name, s.vorgabe);
    }
    double Lese(const DezimalSchluessel& s) const { return LeseDezimal(s.sektion, s.name, s.vorgabe); }
    // The value only when the key is present (for defaults that depend on other values).
    std::optional<std::string> LeseGesetzt(const TextSchluessel& s) const {
        return Rohwert(s.sektion, s.name);
    }
    std::optional<bool> LeseGesetzt(const BoolSchluessel& s) const;
    void Schreibe(const TextSchluessel& s, std::string_view wert) const {
        SchreibeText(s.sektion, s.name, wert);
    }
    bool HatSchluessel(std::string_view sektion, std::string_view schluessel) const;

    // Writers: throw std::runtime_error when the file cannot be written; a failed
    // write leaves the previous file intact. New files are readable by their owner only.
    void SchreibeText(std::string_view sektion, std::string_view schluessel, std::string_view wert) const;
    void SchreibeInt(std::string_view sektion, std::string_view schluessel, long long wert) const;
    void SchreibeBool(std::string_view sektion, std::string_view schluessel, bool wert) const;
    void SchreibeDezimal(std::string_view sektion, std::string_view schluessel, double wert) const;
    void SchreibeDatumZeit(std::string_view sektion, std::string_view schluessel,
                           const Zeitpunkt& wert) const;
    void SchreibeZeit(std::string_view sektion, std::string_view schluessel, const Zeitpunkt& wert) const;
    void LoescheSchluessel(std::string_view sektion, std::string_view schluessel) const;
    void LoescheSektion(std::string_view sektion) const;

    static constexpr std::size_t kMaxWertLaenge = 2047;

  private:
    template <typename S>
    static std::string_view Sektion(const S& s, std::string_view sektion) {
        return sektion.empty() ? s.sektion : sektion;
    }
    std::optional<std::string> Rohwert(std::string_view sektion, std::string_view schluessel) const;
    void Aendere(std::string_view sektion, const std::string* schluessel, const std::string* wert) const;

    fs::path pfad_;
};

// Many changes of one settings file written as one: under the file's lock the
// file is read once, every change is applied in the order given and the result
// replaces the file atomically, so no reader ever sees a half-saved file and a
// failure leaves the previous file whole. Keys not named stay as they are; a new
// file is readable by its owner only.
class IniStapel {
  public:
    explicit IniStapel(IniDatei datei) : datei_(std::move(datei)) {}

    void SchreibeText(std::string_view sektion, std::string_view schluessel, std::string_view wert);
    // Only when the file holds no such key at the time of writing.
    void SchreibeTextWennFehlt(std::string_view sektion, std::string_view schluessel, std::string_view wert);
    void SchreibeInt(std::string_view sektion, std::string_view schluessel, long long wert);
    void SchreibeBool(std::string_view sektion, std::string_view schluessel, bool wert);
    void SchreibeDezimal(std::string_view sektion, std::string_view schluessel, double wert);
    void LoescheSektion(std::string_view sektion);

    // Writes; throws std::runtime_error when the file cannot be written. An
    // absent file is created even when no change is given.
    void Ausfuehren() const;

  private:
    enum class Art { Setzen, SetzenWennFehlt, SektionLoeschen };
    struct Aenderung {
        std::string sektion;
        std::string schluessel;
        std::string wert;
        Art art;
    };
    IniDatei datei_;
    std::vector<Aenderung> aenderungen_;
};

// Decimal number as written into settings files: "," as separator ("0,5", "19").
std::string DezimalText(double wert);

// The configured shops: the *.INI files of <programmOrdner>/Webshops, sorted
// as a German reader expects (the same on every file system); creates an
// empty "Standard Webshop.INI" when there is none.
std::vector<std::string> ShopListe(const fs::path& programmOrdner);
// Sorts names as a German reader expects them (cp1252): without regard to
// case, "Ä" beside "A", "ß" as "ss".
void SortiereDeutsch(std::vector<std::string>& namen);
fs::path ShopPfad(const fs::path& programmOrdner, std::string_view shopname);
fs::path ShopBeschreibungPfad(const fs::path& programmOrdner, std::string_view shopname);

// A port as typed or written: digits only (blanks around them allowed), 1 to 65535.
std::optional<unsigned> LesePort(std::string_view text);

// The message for a port value that is no port, naming where it stands and the value.
std::string UngueltigerPortText(std::string_view wo, std::string_view wert);

// A port key of a settings file. No key or an empty value gives the key's
// default; any other value that is no port gives `fehler` naming the file, the
// key and the value (never a silent fall back to the default).
struct Porteintrag {
    unsigned port = 0;
    std::optional<std::string> fehler;
};
Porteintrag LesePortSchluessel(const IniDatei& ini, const IntSchluessel& schluessel);

}  // namespace kolma
