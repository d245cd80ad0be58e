/*
 * Works out from each shop's settings file when its next automatic upload is due, and collects the
 * shops that are due at a given time. NaechsterUpload reads the last upload and every active
 * schedule time and keeps the earliest one after the last upload. UpdateIniListAction runs it for
 * every shop of the interface folder. When a list is given, it turns an unreadable schedule into
 * an error line for that shop. It also builds the sorted due list, whose entries ShopAusEintrag
 * splits again.
 */
#include "autouploader/Zeitplan.h"

#include <algorithm>

#include "core/Einstellungsschluessel.h"
#include "core/Text.h"

namespace kolma {

namespace {

// The texts of the conversion errors as the German system words them, after
// the key they come from: "Auto1"/"Zeit" : '99:99:99' ist keine gültige Zeit
std::string Schluesselname(std::string_view sektion, std::string_view schluessel) {
    // With section Auto1 and key Zeit this gives "Auto1"/"Zeit" : , and the callers append the
    // quoted text and the reason.
    return "\"" + std::string(sektion) + "\"/\"" + std::string(schluessel) + "\" : ";
}

// The shop a message is about and its settings file: Webshop "Laden" (/…/Webshops/Laden.INI)
std::string ShopUndDatei(const fs::path& datei) {
    return "Webshop \"" + TextAusPfad(datei.stem()) + "\" (" + TextAusPfad(datei) + ")";
}

Zeitpunkt LeseDatumZeitStreng(std::string_view text, std::string_view sektion, std::string_view schluessel) {
    const auto z = LeseDatumZeitDeutsch(text);
    if (!z) {
        throw ZeitplanFehler(Schluesselname(sektion, schluessel) + "'" + std::string(text) +
                             "' ist kein gültiges Datum und Uhrzeit");
    }
    return *z;
}

Zeitpunkt LeseZeitStreng(std::string_view text, std::string_view sektion, std::string_view schluessel) {
    const auto z = LeseZeitDeutsch(text);
    if (!z) {
        throw ZeitplanFehler(Schluesselname(sektion, schluessel) + "'" + std::string(text) +
                             "' ist keine gültige Zeit");
    }
    return *z;
}

Zeitpunkt AmTag(const Zeitpunkt& tag, const Zeitpunkt& uhrzeit) {
    Zeitpunkt r = tag;
    r.stunde = uhrzeit.stunde;
    r.minute = uhrzeit.minute;
    r.sekunde = uhrzeit.sekunde;
    return r;
}

}  // namespace

std::optional<Zeitpunkt> NaechsterUpload(const IniDatei& shop, std::vector<std::string>* warnungen) {
    namespace A = Schluessel::Autoupload;
    long long zeiten = shop.Lese(A::kZeiten);
    // The last upload is read before the Aktiv check, so an unreadable value throws even for an
    // inactive shop.
    const Zeitpunkt letzter =
        LeseDatumZeitStreng(shop.Lese(A::kLetzterUpload), A::kLetzterUpload.sektion, A::kLetzterUpload.name);
    if (!shop.Lese(A::kAktiv) || zeiten <= 0) return std::nullopt;
    // The count is clipped so that a huge value cannot make the loop below read one entry after
    // another; the warning names the value that was read.
    if (zeiten > A::kMaxZeiten) {
        if (warnungen) {
            warnungen->push_back(ShopUndDatei(shop.Pfad()) + " : " +
                                 Schluesselname(A::kZeiten.sektion, A::kZeiten.name) + "'" +
                                 std::to_string(zeiten) +
                                 "' ist mehr, als ein Zeitplan fasst; gelesen werden die ersten " +
                                 std::to_string(A::kMaxZeiten) + " Einträge");
        }
        zeiten = A::kMaxZeiten;
    }

    std::optional<Zeitpunkt> naechster;
    const std::string letzteUhrzeit = ZeitDeutsch(letzter);
    // Sections are numbered from 1. An inactive entry is skipped before its time is read, so a bad
    // time there raises no error.
    for (long long k = 1; k <= zeiten; ++k) {
        const std::string sektion = Schluessel::AutoSektion(k);
        if (!shop.Lese(Schluessel::Auto::kAktiv, sektion)) continue;
        const Zeitpunkt t = LeseZeitStreng(shop.Lese(Schluessel::Auto::kZeit, sektion), sektion,
                                           Schluessel::Auto::kZeit.name);
        // Times of day compared as "hh:nn:ss" texts: a time earlier than the last
        // upload's counts on the next day.
        const Zeitpunkt kandidat =
            ZeitDeutsch(t) < letzteUhrzeit ? AmTag(NaechsterTag(letzter), t) : AmTag(letzter, t);
        // Example: a last upload at 10:00:00 with times 08:00:00 and 12:00:00 gives 12:00 the same
        // day and 08:00 the next day. The earlier one, 12:00 the same day, is kept.
        if (!naechster || kandidat < *naechster) naechster = kandidat;
    }
    return naechster;
}

std::vector<std::string> UpdateIniListAction(const fs::path& schnittstellenOrdner, const Zeitpunkt& jetzt,
                                             std::vector<std::string>* warnungen,
                                             std::vector<std::string>* fehler) {
    std::vector<std::string> faellig;
    for (const std::string& shop : ShopListe(schnittstellenOrdner)) {
        const IniDatei datei(ShopPfad(schnittstellenOrdner, shop));
        std::optional<Zeitpunkt> naechster;
        try {
            naechster = NaechsterUpload(datei, warnungen);
        } catch (const ZeitplanFehler& e) {
            // Without a list the error goes to the caller, and the remaining shops are not
            // checked.
            if (!fehler) throw;
            fehler->push_back(ShopUndDatei(ShopPfad(schnittstellenOrdner, shop)) + " : " + e.what() +
                              " : der Shop wird nicht automatisch hochgeladen");
            continue;
        }
        // A shop is due when jetzt is at or after its due time. The entry starts with that time,
        // so the text sort below puts earlier times first, and equal times are ordered by shop
        // name.
        if (naechster && jetzt >= *naechster) faellig.push_back(SqlZeit(*naechster) + ";" + shop);
    }
    // stable_sort keeps entries that differ only in case in the order ShopListe gave them.
    std::stable_sort(faellig.begin(), faellig.end(),
                     [](const std::string& a, const std::string& b) { return Klein(a) < Klein(b); });
    return faellig;
}

std::string ShopAusEintrag(std::string_view eintrag) {
    const std::size_t erstes = eintrag.find(';');
    // An entry without ";" gives an empty shop name.
    if (erstes == std::string_view::npos) return {};
    // Everything after the first ";": a shop name may itself contain ";".
    return std::string(eintrag.substr(erstes + 1));
}

}  // namespace kolma
