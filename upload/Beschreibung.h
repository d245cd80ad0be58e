#pragma once
// Names and descriptions of an article in every shop language: the long text
// (unit line, additional texts, HTML file or LANGTEXT), the short text, and
// the statement that writes them into products_description.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/Dateien.h"
#include "core/MyCon.h"
#include "core/Shoptyp.h"

namespace kolma {

// KOLMA folder + "HTML/" + the number with : ; , ? * + / \ replaced by "_" +
// ".HTML", folder and file found without regard to case.
fs::path HtmlDatei(const fs::path& kolmaOrdner, std::string_view nummer);

// The HTML folder of an upload, listed once: finds the same files as HtmlDatei
// without listing the folder for every article that has no file of its own.
class HtmlOrdner {
  public:
    explicit HtmlOrdner(const fs::path& kolmaOrdner);
    // The article's HTML file when it is a regular file.
    std::optional<fs::path> Datei(std::string_view nummer) const;

  private:
    fs::path ordner_;
    std::unordered_set<std::string> namen_;                // as they are written
    std::unordered_map<std::string, fs::path> ohneGross_;  // lower case -> first in the listing
    std::unordered_set<std::string> regulaer_;             // names of the regular files
};

struct Textquellen {
    Shoptyp shoptyp = Shoptyp::OsCommerce;
    int spalten = 33;
    std::string name;      // already escaped with single quotes
    std::string einheit;   // EINHEIT
    std::string zusatz;    // ZUSATZ
    std::string zusatz1;   // ZUSATZ1
    std::string langtext;  // LANGTEXT
};

// The long text, escaped without single quotes; `html` is the content of the
// article's HTML file when one is used.
std::string Langtext(const Textquellen& q, const std::string* html);
// The short text by "Kurzbeschreibung" (0, 2, anything else), escaped with single quotes.
std::string Kurztext(const Textquellen& q, long long kurzbeschreibung);
// The content of an HTML long-text file: each line followed by CR LF.
std::string LeseHtmlText(const fs::path& datei);

struct Beschreibungsdaten {
    std::string prefix;
    Shoptyp shoptyp = Shoptyp::OsCommerce;
    long long id = 0;
    long long sprache = 0;
    std::string name;  // escaped texts as above
    std::string lang;
    std::string kurz;
    bool aktualisieren = true;  // "Langtexte aktualisieren"
};

// The statement for one language. Without MySQL 4 mode an INSERT with ON
// DUPLICATE KEY UPDATE; in MySQL 4 mode an UPDATE when the row exists, else an INSERT.
std::string BeschreibungSql(const Beschreibungsdaten& d, bool mysql4, bool vorhanden);
// MySQL 4 mode asks the server whether the row exists (one query per article and language).
bool BeschreibungVorhanden(MyCon& con, const Beschreibungsdaten& d);
// The same query as text, and the answer read from its result.
std::string BeschreibungAnzahlSql(const Beschreibungsdaten& d);
bool BeschreibungVorhanden(const Ergebnis& anzahl);

}  // namespace kolma
