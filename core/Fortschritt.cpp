/*
 * Keeps a transfer run's progress in stand_ and, after each change, hands it to the optional
 * display and then calls the optional arbeite_ callback. StarteZaehlung sets the maximum and the
 * refresh interval, ZaehleEins counts one record and refreshes only every intervall_-th time, and
 * ZaehlungFertig jumps to the maximum. StarteZaehlung should come before ZaehleEins so the
 * interval fits the count.
 */
#include "core/Fortschritt.h"

#include "core/Text.h"

namespace kolma {

std::string FortschrittTitel(std::string_view shoptypText) {
    const std::string t = Trimme(shoptypText);
    // Empty text counts as "1"; unreadable text or any other number falls through to osCommerce.
    const auto typ = LeseGanzzahl(t.empty() ? "1" : t);
    if (typ && *typ == 2) return "KOLMA2xt:Commerce";
    if (typ && *typ == 3) return "KOLMA2VirtueMart";
    return "KOLMA2osCommerce";
}

Fortschritt::Fortschritt(std::string programmVersion, std::string_view shoptypText,
                         std::unique_ptr<FortschrittAnzeige> anzeige, std::function<void()> arbeite)
    : anzeige_(std::move(anzeige)), arbeite_(std::move(arbeite)) {
    stand_.caption = "Transfer Ver" + programmVersion;
    stand_.titel = FortschrittTitel(shoptypText);
}

void Fortschritt::MarkiereZeilen(const std::vector<Schritt>& ausstehend) {
    // Rows not listed keep their current state.
    for (const Schritt s : ausstehend) stand_.zeilen[static_cast<int>(s)] = Zeilenstatus::Ausstehend;
}

void Fortschritt::ZeigeMitZeilen(const std::vector<Schritt>& ausstehend) {
    MarkiereZeilen(ausstehend);
    if (anzeige_) anzeige_->Zeige(stand_);
    if (arbeite_) arbeite_();
}

void Fortschritt::SetzeZeile(Schritt zeile, Zeilenstatus status) {
    stand_.zeilen[static_cast<int>(zeile)] = status;
    if (anzeige_) anzeige_->ZeileGeaendert(stand_, zeile);
    if (arbeite_) arbeite_();
}

void Fortschritt::StarteZaehlung(long long gesamt) {
    stand_.maximum = gesamt;
    // Each count starts at 0, so a second count in a run shows its own position.
    stand_.position = 0;
    // About one refresh per per cent: 1000 records give 10, 250 give 2; 0 to 199 give 0 or 1, and
    // the floor of 1 keeps the modulo in ZaehleEins from dividing by zero.
    intervall_ = gesamt / 100;
    if (intervall_ < 2) intervall_ = 1;
    stand_.posText.clear();
    stand_.zaehlerText.clear();
    if (anzeige_) anzeige_->ZaehlerGeaendert(stand_);
    if (arbeite_) arbeite_();
}

void Fortschritt::AktualisiereZaehler() {
    stand_.zaehlerText = std::to_string(stand_.position) + " / " + std::to_string(stand_.maximum);
    if (anzeige_) anzeige_->ZaehlerGeaendert(stand_);
    if (arbeite_) arbeite_();
}

void Fortschritt::ZaehleEins(std::string_view text) {
    ++stand_.position;
    if (stand_.position % intervall_ == 0) {
        stand_.posText = std::string(text);
        AktualisiereZaehler();
    }
}

void Fortschritt::ZaehlungFertig(std::string_view text) {
    stand_.position = stand_.maximum;
    stand_.posText = std::string(text);
    AktualisiereZaehler();
}

// Unlike the other setters, this one does not call arbeite_.
void Fortschritt::ZeigeMySQL4(bool an) {
    stand_.mysql4 = an;
    if (anzeige_) anzeige_->Zeige(stand_);
}

}  // namespace kolma
