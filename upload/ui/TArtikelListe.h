#pragma once
// "ArtikelListe": the articles an upload left inactive, with check boxes, and
// the buttons that activate or delete them. The statements are the engine's
// (upload/ArtikelListe.h); the dialog shows the list and forwards the buttons.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "upload/ArtikelListe.h"

namespace kolma {

class TArtikelListe : public QDialog {
    Q_OBJECT
  public:
    explicit TArtikelListe(ArtikelListe& liste, QWidget* parent = nullptr);

    // Whether a button changed the shop.
    bool Geaendert() const { return geaendert_; }
    // Rows whose check box is set, in ascending order.
    std::vector<std::size_t> MarkierteZeilen() const;
    // The row the cursor stands on; none in an empty list.
    std::optional<std::size_t> AktuelleZeile() const;

    QLabel* InfoLabel = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* AktivierenBtn = nullptr;
    QPushButton* AlleAktivierenBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* AlleLoeschenBtn = nullptr;
    QPushButton* SchliessenBtn = nullptr;

  private:
    // Fills the grid from the list, without check marks, on `zeile`.
    void ZeigeListe(std::optional<std::size_t> zeile);
    // Runs a button's work; a failing statement is shown and the dialog stays open.
    void Fuehre(const std::function<std::optional<std::size_t>()>& aktion);
    std::optional<std::size_t> Gewaehlte(bool loeschen);

    ArtikelListe& liste_;
    bool geaendert_ = false;
};

}  // namespace kolma
