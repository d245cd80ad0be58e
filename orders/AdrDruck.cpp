/*
 * Backs the label dialog with reads and writes of the shop settings and the shared address table.
 * The remembered template decides the preselection, and closing the dialog writes the template
 * back. SetzeLeere rebuilds the blank labels in the table before printing.
 */
#include "orders/AdrDruck.h"

#include "core/Text.h"
#include "orders/Etikettenvorlagen.h"

namespace kolma {

namespace {}  // namespace

std::string AdrDruck::Infotext() const {
    return "Es wurden insgesamt " + std::to_string(Adressen()) +
           " abweichende Versand- und Rechnungsadressen gefunden.\n\r"
           "Diese können nicht in die KOLMA importiert werden.\n\r"
           "Sollen diese Adressen ausgedruckt werden ?";
}

std::vector<std::string> AdrDruck::Vorlagen() const {
    return ListeVorlagen(umg_.programmOrdner);
}

std::string AdrDruck::GemerkteVorlage() const {
    if (umg_.shop.pfad.empty()) return "";
    return umg_.Einstellungen().Lese(Schluessel::Vorlagen::kAdressEtiketten);
}

// The remembered name is matched without regard to case; when no name matches, index 0 is chosen.
std::optional<std::size_t> AdrDruck::Vorauswahl(const std::vector<std::string>& vorlagen) const {
    if (vorlagen.empty()) return std::nullopt;
    const std::string gemerkt = GemerkteVorlage();
    for (std::size_t i = 0; i < vorlagen.size(); ++i) {
        if (GleichOhneGross(vorlagen[i], gemerkt)) return i;
    }
    return 0;
}

void AdrDruck::Schliesse(std::string_view vorlage) const {
    // Without a chosen shop there is no settings file to remember it in.
    if (umg_.shop.pfad.empty()) return;
    umg_.Einstellungen().Schreibe(Schluessel::Vorlagen::kAdressEtiketten, vorlage);
}

void AdrDruck::SetzeLeere(int beginnenBei) const {
    tabelle_.EntferneLeere();
    // beginnenBei is clamped to 1..100, so 0 or less gives no blank labels and 250 gives 99; with
    // 3, two blank rows precede the first address.
    tabelle_.FuegeLeereEin(static_cast<std::size_t>(std::clamp(beginnenBei, 1, 100) - 1));
}

fs::path AdrDruck::VorlagenDatei(std::string_view vorlage) const {
    return kolma::VorlagenDatei(umg_.programmOrdner, vorlage);
}

}  // namespace kolma
