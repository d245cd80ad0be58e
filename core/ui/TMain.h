#pragma once
// The result window of KOLMASHOP ("Fertig ..."): the run starts at its first
// showing; afterwards it shows the counts and offers log, shop pages, labels.

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace kolma {

class TMain : public QWidget {
    Q_OBJECT
  public:
    explicit TMain(QWidget* parent = nullptr);

    // Called once, at the first showing (after the window is on screen).
    std::function<void()> beiErsterAnzeige;
    std::function<void()> beiLog;
    std::function<void()> beiHomepage;
    std::function<void()> beiHomepageAdmin;
    std::function<void()> beiAdressen;

    void ZeigeErgebnis(bool fehlerSichtbar, const std::string& text);

    QLabel* FertigLabel = nullptr;
    QLabel* FehlerLabel = nullptr;
    QPushButton* LogBtn = nullptr;
    QPushButton* HomepageBtn = nullptr;
    QPushButton* HomepageAdminBtn = nullptr;
    QPushButton* AdressenBtn = nullptr;
    QPushButton* ExitBtn = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool gezeigt_ = false;
};

}  // namespace kolma
