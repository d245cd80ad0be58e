/*
 * Implements the scripted person's callbacks. Each call first appends an entry of kind and text to
 * protokoll, then takes its answer from the front of the matching queue, so a test lines up
 * answers in the order the code under test asks. An empty queue yields the safe answer, a cancel,
 * or the base class's handling. Progress displays made here push every shown state into the
 * person's fortschritt, and Texte filters protokoll by kind afterwards.
 */
#include "tests/support/GeskriptetePerson.h"

namespace kolma::test {

namespace {
// Holds a reference to the person, so it must not outlive the GeskriptetePerson that created it.
class AufzeichnendeAnzeige : public FortschrittAnzeige {
  public:
    explicit AufzeichnendeAnzeige(GeskriptetePerson& p) : person_(p) {}
    void Zeige(const FortschrittStand& stand) override { person_.fortschritt.push_back(stand); }

  private:
    GeskriptetePerson& person_;
};
}  // namespace

void GeskriptetePerson::Meldung(Meldungsart art, std::string_view text) {
    const char* name = art == Meldungsart::Information ? "Information"
                       : art == Meldungsart::Warnung   ? "Warnung"
                                                       : "Fehler";
    protokoll.push_back({name, std::string(text)});
}

bool GeskriptetePerson::FrageJaNein(std::string_view text, bool sichereAntwort) {
    protokoll.push_back({"Frage", std::string(text)});
    // With no scripted answer left, the caller's safe answer is returned, so a test need not
    // script every question.
    if (antworten.empty()) return sichereAntwort;
    const bool a = antworten.front();
    antworten.pop_front();
    return a;
}

Antwort GeskriptetePerson::FrageJaNeinAbbrechen(std::string_view text) {
    // Without a scripted three-way answer, nothing is recorded in this method and the base class
    // decides.
    if (dreiwege.empty()) return Rueckfrage::FrageJaNeinAbbrechen(text);
    protokoll.push_back({"Frage", std::string(text)});
    const Antwort a = dreiwege.front();
    dreiwege.pop_front();
    return a;
}

bool GeskriptetePerson::Anmeldung(Anmeldedaten& daten) {
    protokoll.push_back({"Anmeldung", daten.server});
    // A queued nullopt counts as a cancelled login, the same as an empty queue, and is consumed so
    // the next call sees the following entry.
    if (anmeldungen.empty() || !anmeldungen.front()) {
        if (!anmeldungen.empty()) anmeldungen.pop_front();
        return false;
    }
    // The scripted data replace the caller's whole record, server included, after the asked server
    // was recorded.
    daten = *anmeldungen.front();
    anmeldungen.pop_front();
    return true;
}

std::optional<std::string> GeskriptetePerson::WaehleShop(const std::vector<std::string>& shops) {
    std::string liste;
    // Shop names are recorded joined by "|", for example {"A","B"} gives "A|B".
    for (const auto& s : shops) liste += (liste.empty() ? "" : "|") + s;
    protokoll.push_back({"Shopauswahl", liste});
    if (shopwahl.empty()) return std::nullopt;
    auto w = shopwahl.front();
    shopwahl.pop_front();
    return w;
}

std::unique_ptr<FortschrittAnzeige> GeskriptetePerson::ErzeugeFortschrittAnzeige() {
    return std::make_unique<AufzeichnendeAnzeige>(*this);
}

bool GeskriptetePerson::ZeigeArtikelListe(ArtikelListe& liste) {
    protokoll.push_back({"ArtikelListe", ""});
    return artikelListe ? artikelListe(liste) : false;
}

bool GeskriptetePerson::ZeigeAdrDruck(AdrDruck& druck) {
    protokoll.push_back({"AdrDruck", ""});
    return adrDruck ? adrDruck(druck) : false;
}

void GeskriptetePerson::ZeigeSqlWarten(bool sichtbar) {
    protokoll.push_back({"SqlWarten", sichtbar ? "an" : "aus"});
}

std::vector<std::string> GeskriptetePerson::Texte(const std::string& art) const {
    std::vector<std::string> t;
    for (const auto& a : protokoll) {
        if (a.art == art) t.push_back(a.text);
    }
    return t;
}

}  // namespace kolma::test
