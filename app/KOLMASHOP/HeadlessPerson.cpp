#include "app/KOLMASHOP/HeadlessPerson.h"

#include "app/KOLMASHOP/Programm.h"
#include "core/Konsole.h"
#include "orders/AdrDruck.h"

namespace kolma {

namespace {

class HeadlessFortschritt : public FortschrittAnzeige {
  public:
    explicit HeadlessFortschritt(HeadlessPerson& person) : person_(person) {}

    void Zeige(const FortschrittStand& stand) override {
        if (!gezeigt_) {
            person_.Zeile("Fortschritt", stand.caption + " - " + stand.titel);
            gezeigt_ = true;
        }
        zeilen_ = stand.zeilen;
    }

    void ZeileGeaendert(const FortschrittStand& stand, Schritt s) override {
        const auto i = static_cast<std::size_t>(s);
        if (zeilen_[i] == stand.zeilen[i]) return;
        zeilen_[i] = stand.zeilen[i];
        static constexpr const char* kStatus[] = {"nicht angefordert", "ausstehend", "läuft", "fertig",
                                                  "Fehler"};
        person_.Zeile("Schritt",
                      std::string(kSchrittTexte[i]) + ": " + kStatus[static_cast<int>(stand.zeilen[i])]);
    }

    void ZaehlerGeaendert(const FortschrittStand& stand) override {
        if (stand.maximum <= 0 || stand.zaehlerText.empty()) return;
        const long long prozent = stand.position * 100 / stand.maximum;
        if (prozent == letztesProzent_ && stand.maximum == letztesMaximum_) return;
        letztesProzent_ = prozent;
        letztesMaximum_ = stand.maximum;
        person_.Zeile("Fortschritt", stand.zaehlerText + " " + stand.posText);
    }

  private:
    HeadlessPerson& person_;
    bool gezeigt_ = false;
    std::array<Zeilenstatus, 7> zeilen_{};
    long long letztesProzent_ = -1;
    long long letztesMaximum_ = -1;
};

}  // namespace

void HeadlessPerson::Zeile(std::string_view art, std::string_view text) {
    SchreibeKonsolenzeile(aus_, art, text);
}

void HeadlessPerson::Meldung(Meldungsart art, std::string_view text) {
    Zeile(art == Meldungsart::Information ? "Information"
          : art == Meldungsart::Warnung   ? "Warnung"
                                          : "Fehler",
          text);
}

bool HeadlessPerson::FrageJaNein(std::string_view text, bool sichereAntwort) {
    Zeile("Frage", std::string(text) + (sichereAntwort ? " -> Ja" : " -> Nein"));
    return sichereAntwort;
}

bool HeadlessPerson::Anmeldung(Anmeldedaten& daten) {
    Zeile("Anmeldung", "Kein Passwort für " + daten.benutzer + "@" + daten.server +
                           " gespeichert; ohne Bildschirm kann es nicht abgefragt werden.");
    return false;
}

std::optional<std::string> HeadlessPerson::WaehleShop(const std::vector<std::string>& shops) {
    std::string liste;
    for (const auto& s : shops) liste += (liste.empty() ? "" : ", ") + s;
    Zeile("Shopauswahl",
          "Mehrere Webshops (" + liste +
              "); ohne Bildschirm wird keiner gewählt. Geben Sie den Shop als dritten Parameter an.");
    return std::nullopt;
}

bool HeadlessPerson::ZeigeAdrDruck(AdrDruck& druck) {
    Zeile("Adressen",
          std::to_string(druck.Adressen()) +
              " abweichende Versand- und Rechnungsadressen warten auf den Druck; ohne Bildschirm wird "
              "\"Abweichende Adressen drucken\" mit \"Schließen\" beantwortet.");
    return false;
}

std::unique_ptr<FortschrittAnzeige> HeadlessPerson::ErzeugeFortschrittAnzeige() {
    return std::make_unique<HeadlessFortschritt>(*this);
}

void MeldeSchluss(HeadlessPerson& person, const LaufErgebnis& r) {
    if (r.art == LaufArt::Parameterfehler) {
        SchreibeAufruf(stderr);
        return;
    }
    if (!r.ergebnisGesetzt || r.art == LaufArt::Setup) return;
    for (const Schrittfehler& f : r.schrittfehler) {
        person.Zeile("Ursache", "\"" + f.schritt + "\" " +
                                    (f.fehlgeschlagen ? "fehlgeschlagen" : "mit Fehlern beendet") + " : " +
                                    f.ursache);
    }
    person.Zeile("Ergebnis", r.fehlerSichtbar ? r.ergebnisText : "Datentransfer abgeschlossen.");
}

}  // namespace kolma
