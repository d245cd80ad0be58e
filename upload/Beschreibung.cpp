/*
 * Builds the long and short texts of an article and the SQL that writes them into
 * products_description, and finds the optional HTML file of an article number. The text builders
 * assemble HTML fragments from Textquellen and mask them for the shop type. BeschreibungSql
 * chooses between an UPDATE, a plain INSERT and an INSERT with ON DUPLICATE KEY UPDATE. The choice
 * depends on the MySQL 4 mode and on whether a row exists, which BeschreibungAnzahlSql and
 * BeschreibungVorhanden determine beforehand. HtmlOrdner lists the HTML folder once, so later
 * lookups need no file system calls.
 */
#include "upload/Beschreibung.h"

#include "core/SqlText.h"
#include "core/Text.h"

namespace kolma {

namespace {

// Marker in the long text: in short-text mode 2 it ends the short text, and elsewhere it is
// removed.
constexpr std::string_view kWeiter = "<WEITER>";

std::string Zusatztexte(const Textquellen& q) {
    return "<P><B>" + q.zusatz + "</B><BR><B>" + q.zusatz1 + "</B></P>";
}

// Escapes the value and wraps it in double quotes, the form every text column of these statements
// takes.
std::string L(std::string_view text) {
    return "\"" + EscapeSql(text) + "\"";
}

}  // namespace

namespace {

std::string HtmlName(std::string_view nummer) {
    std::string name(nummer);
    for (char& c : name) {
        // These characters become underscores, so "A/B:1" becomes "A_B_1.HTML".
        if (std::string_view(":;,?*+/\\").find(c) != std::string_view::npos) c = '_';
    }
    return name + ".HTML";
}

}  // namespace

fs::path HtmlDatei(const fs::path& kolmaOrdner, std::string_view nummer) {
    // Both the folder and the file are matched ignoring case.
    return FindeOhneGross(FindeOhneGross(kolmaOrdner, "HTML"), HtmlName(nummer));
}

HtmlOrdner::HtmlOrdner(const fs::path& kolmaOrdner) : ordner_(FindeOhneGross(kolmaOrdner, "HTML")) {
    std::error_code ec;
    // A listing error ends the loop without throwing, and the entries read until then are kept.
    for (fs::directory_iterator it(ordner_, ec), ende; !ec && it != ende; it.increment(ec)) {
        std::string name = TextAusPfad(it->path().filename());
        std::error_code art;
        // fs::status follows links, so a link counts as regular when its target is a regular file.
        const fs::file_status status = fs::status(it->path(), art);
        if (fs::is_regular_file(status)) regulaer_.insert(name);
        // try_emplace keeps the first entry of each lower-case name in listing order.
        ohneGross_.try_emplace(Klein(name), it->path());
        // a link to nowhere does not exist under its own name
        if (fs::exists(status)) namen_.insert(std::move(name));
    }
}

std::optional<fs::path> HtmlOrdner::Datei(std::string_view nummer) const {
    const std::string name = HtmlName(nummer);
    // As FindeOhneGross: the name as it is written first, then the first of the listing.
    if (namen_.contains(name)) {
        if (regulaer_.contains(name)) return ordner_ / PfadAus(name);
        return std::nullopt;
    }
    const auto it = ohneGross_.find(Klein(name));
    // The case-insensitive match must itself be a regular file.
    if (it == ohneGross_.end() || !regulaer_.contains(TextAusPfad(it->second.filename())))
        return std::nullopt;
    return it->second;
}

std::string LeseHtmlText(const fs::path& datei) {
    std::string text;
    if (const auto zeilen = LeseZeilen(datei)) {
        // Lines are joined again with CRLF, one also after the last line; when LeseZeilen gives
        // nothing, the text is empty.
        for (const auto& z : *zeilen) text += z + "\r\n";
    }
    return text;
}

std::string Langtext(const Textquellen& q, const std::string* html) {
    std::string text;
    // The unit note appears only for osCommerce or for files of at most 16 columns.
    if (!q.einheit.empty() && (q.shoptyp == Shoptyp::OsCommerce || q.spalten <= 16))
        text = "<P><SMALL>(Preis pro " + q.einheit + ")</SMALL></P>";
    text += Zusatztexte(q);
    // An HTML text replaces the long text entirely; otherwise the markers are removed.
    text += html ? *html : ErsetzeAlle(q.langtext, kWeiter, "");
    return Maskiere(text, false, q.shoptyp);
}

std::string Kurztext(const Textquellen& q, long long kurzbeschreibung) {
    std::string text;
    if (kurzbeschreibung == 0) {
        text = q.name + "<BR>" + Zusatztexte(q);
    } else if (kurzbeschreibung == 2) {
        // The marker is searched in an upper-case copy so any spelling matches, and the cut is
        // taken from the original text. Without a marker, the whole text is used with its markers
        // removed.
        const std::size_t p = Gross(q.langtext).find(kWeiter);
        text = p != std::string::npos ? q.langtext.substr(0, p) : ErsetzeAlle(q.langtext, kWeiter, "");
    } else {
        // Any other mode, such as 1, takes only the additional texts.
        text = Zusatztexte(q);
    }
    return Maskiere(text, true, q.shoptyp);
}

std::string BeschreibungSql(const Beschreibungsdaten& d, bool mysql4, bool vorhanden) {
    const bool xtc = d.shoptyp == Shoptyp::XtCommerce;
    const std::string tabelle = d.prefix + "products_description";
    const std::string wo =
        " WHERE products_id=" + std::to_string(d.id) + " AND language_id=" + std::to_string(d.sprache) + ";";
    const std::string name = L(d.name);
    const std::string lang = L(d.lang);
    const std::string kurz = L(d.kurz);
    // MySQL 4 with an existing row writes an UPDATE; without aktualisieren only the name changes.
    if (mysql4 && vorhanden) {
        if (!d.aktualisieren)
            return "UPDATE " + tabelle + " SET products_name=" + name + (xtc ? " " : "") + wo;
        return "UPDATE " + tabelle + " SET products_name=" + name + ", products_description=" + lang +
               (xtc ? " , products_short_description=" + kurz + wo : " " + wo);
    }
    const std::string werte =
        " ) VALUES ( " + std::to_string(d.id) + ", " + std::to_string(d.sprache) + ", " + name + ", " + lang;
    std::string insert = xtc ? "INSERT INTO " + tabelle +
                                   " (products_id, language_id, products_name, products_description, "
                                   "products_short_description, "
                                   "products_keywords, products_meta_title, products_meta_description, "
                                   "products_meta_keywords" +
                                   werte + ", " + kurz + ", \"\", \"\", \"\", \"\")"
                             : "INSERT INTO " + tabelle +
                                   " (products_id, language_id, products_name, products_description" + werte +
                                   ")";
    // MySQL 4 without a row writes a plain INSERT, since this mode uses no ON DUPLICATE KEY
    // UPDATE.
    if (mysql4) return insert + ";";
    // The upsert always refreshes the name, and the texts only with aktualisieren, the same
    // columns as the MySQL 4 UPDATE.
    insert += " ON DUPLICATE KEY UPDATE products_name=" + name;
    if (d.aktualisieren)
        insert += ", products_description=" + lang + (xtc ? " , products_short_description=" + kurz : "");
    return insert + ";";
}

std::string BeschreibungAnzahlSql(const Beschreibungsdaten& d) {
    return "SELECT COUNT(*) AS Anzahl FROM " + d.prefix +
           "products_description  WHERE products_id=" + std::to_string(d.id) +
           " AND language_id=" + std::to_string(d.sprache);
}

bool BeschreibungVorhanden(const Ergebnis& anzahl) {
    // An empty result counts as no row.
    return !anzahl.Leer() && anzahl.Zahl(0, "Anzahl") > 0;
}

bool BeschreibungVorhanden(MyCon& con, const Beschreibungsdaten& d) {
    return BeschreibungVorhanden(con.Abfrage(BeschreibungAnzahlSql(d)));
}

}  // namespace kolma
