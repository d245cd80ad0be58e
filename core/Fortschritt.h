#pragma once
// The progress of a transfer run: the step list with its row states and the
// record counter. The model decides what is shown; a display (the window, or
// standard error without a person) only shows it.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kolma {

enum class Zeilenstatus { NichtAngefordert = 0, Ausstehend = 1, Laeuft = 2, Fertig = 3, Fehler = 4 };

enum class Schritt {
    DatenbankReset = 0,
    ArtikelReset = 1,
    UploadArtikel = 2,
    UploadArtikelbilder = 3,
    DownloadAuftraege = 4,
    DownloadKundenliste = 5,
    DatenbankSichern = 6
};

inline constexpr std::array<std::string_view, 7> kSchrittTexte = {
    "Datenbank - Reset",    "Artikel - Reset",   "Upload Artikel",
    "Upload Artikelbilder", "Download Aufträge", "Download Vollständige Kundenliste",
    "Datenbank sichern"};

struct FortschrittStand {
    std::string titel;    // product title by shop type
    std::string caption;  // "Transfer Ver" + version
    std::array<Zeilenstatus, 7> zeilen{};
    bool mysql4 = false;
    long long position = 0;
    long long maximum = 0;
    std::string posText;
    std::string zaehlerText;
};

// What shows the progress; implemented by the window and by the headless writer.
class FortschrittAnzeige {
  public:
    virtual ~FortschrittAnzeige() = default;
    virtual void Zeige(const FortschrittStand& stand) = 0;
    // Only the row, the labels or the bar changed; the default shows everything again.
    virtual void ZeileGeaendert(const FortschrittStand& stand, Schritt) { Zeige(stand); }
    virtual void ZaehlerGeaendert(const FortschrittStand& stand) { Zeige(stand); }
};

// Title of the progress window for the text of "Verbindung"/"Webshop"; empty counts as "1".
std::string FortschrittTitel(std::string_view shoptypText);

class Fortschritt {
  public:
    Fortschritt(std::string programmVersion, std::string_view shoptypText,
                std::unique_ptr<FortschrittAnzeige> anzeige, std::function<void()> arbeite);

    // Shows the window with the rows of the requested steps marked as waiting.
    void ZeigeMitZeilen(const std::vector<Schritt>& ausstehend);
    void MarkiereZeilen(const std::vector<Schritt>& ausstehend);
    void SetzeZeile(Schritt zeile, Zeilenstatus status);
    void StarteZaehlung(long long gesamt);
    void ZaehleEins(std::string_view text);
    void ZaehlungFertig(std::string_view text);
    void ZeigeMySQL4(bool an);

    const FortschrittStand& Stand() const { return stand_; }
    long long Intervall() const { return intervall_; }

  private:
    FortschrittStand stand_;
    long long intervall_ = 1;
    std::unique_ptr<FortschrittAnzeige> anzeige_;
    std::function<void()> arbeite_;
    void AktualisiereZaehler();
};

}  // namespace kolma
