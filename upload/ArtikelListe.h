#pragma once
// What the inactive-article dialog (TArtikelListe) works on: the list of the
// articles with status 3 that have a description in the dialog's language
// (except those the run's transfer file delivers), and the statements of its buttons. The window only shows
// and forwards.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/IdListe.h"
#include "core/Umgebung.h"

namespace kolma {

struct InaktiverArtikel {
    long long id = 0;    // products_id
    std::string nummer;  // products_model
    std::string name;    // products_name in the dialog's language
    long long bestand = 0;
    double preis = 0;
};

class ArtikelListe {
  public:
    // Reads the list at once ("creating the dialog opens the list query").
    ArtikelListe(Umgebung& umg, long long sprache);

    const std::vector<InaktiverArtikel>& Zeilen() const { return zeilen_; }
    std::size_t Anzahl() const { return zeilen_.size(); }
    Umgebung& Umg() { return umg_; }
    // A button found the run's shop lock lost: the step that showed the list fails.
    void MerkeSperreVerloren() { sperreVerloren_ = true; }
    bool SperreVerlorenGemerkt() const { return sperreVerloren_; }

    // Reads the list again.
    void LeseNeu();

    // The identifiers a button works on: those of the checked rows, from the
    // last checked to the first; without a checked row the current one's.
    IdListe GewaehlteIds(const std::vector<std::size_t>& markiert, std::optional<std::size_t> aktuell) const;

    // "Artikel aktivieren", "Alle aktivieren", "Artikel löschen", "Alle löschen".
    // Each re-reads the list afterwards. Failing statements are not caught.
    void Aktiviere(const IdListe& ids);
    void AktiviereAlle();
    void Loesche(const IdListe& ids);
    void LoescheAlle();

    // The row to stand on after re-reading: the remembered one, or the last
    // when the list became shorter; none for an empty list.
    static std::optional<std::size_t> ZielZeile(std::size_t gemerkt, std::size_t anzahl);

    // The list query for a table prefix and a language.
    static std::string Abfrage(const Umgebung& umg, long long sprache);

    // A price as the grid shows it ("0.00" with the German decimal comma).
    static std::string PreisText(double preis);

  private:
    // Before every statement: ping the server, connect when needed, and let
    // the window system run.
    void SichereVerbindung();

    Umgebung& umg_;
    bool sperreVerloren_ = false;
    long long sprache_;
    std::vector<InaktiverArtikel> zeilen_;
};

}  // namespace kolma
