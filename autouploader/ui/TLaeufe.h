#pragma once
// The window of the tray icon's left click: the KOLMASHOP runs the autouploader
// started, with their results, and the way to their logs.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "autouploader/AuUebersicht.h"

namespace kolma::au {

class TLaeufe : public QDialog {
    Q_OBJECT
  public:
    // `oeffne` shows a file (by default with the desktop's program for it).
    explicit TLaeufe(fs::path schnittstellenOrdner, std::function<void(const fs::path&)> oeffne = {},
                     QWidget* parent = nullptr);

    // Shows the runs (newest first) and the next due upload.
    void Zeige(const std::vector<AuLauf>& laeufe, const std::optional<NaechsterShop>& naechster);

    QLabel* NaechsterLabel;
    QTableWidget* LaufTabelle;
    QPushButton* LogBtn;
    QPushButton* AuLogBtn;
    QPushButton* SchliessenBtn;

  private:
    void OeffneLog();

    fs::path ordner_;
    std::function<void(const fs::path&)> oeffne_;
    std::vector<AuLauf> laeufe_;  // as shown, newest first
};

}  // namespace kolma::au
