#pragma once
// The result window of KOLMASHOP ("Fertig ..."): the run starts at its first
// showing. While it runs the window says so and takes no input; afterwards it
// shows whether steps ran, the counts, and offers log, shop pages and labels.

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

    // The end of the run: "abgeschlossen" only when steps ran; the counts when
    // `fehlerSichtbar`. The buttons work from now on.
    void ZeigeErgebnis(bool schritteLiefen, bool fehlerSichtbar, const std::string& text);
    // The shop's home pages (cp1252); an empty address leaves its button disabled.
    void SetzeHomepages(const std::string& homepage, const std::string& admin);

    QLabel* FertigLabel = nullptr;
    QLabel* FehlerLabel = nullptr;
    QPushButton* LogBtn = nullptr;
    QPushButton* HomepageBtn = nullptr;
    QPushButton* HomepageAdminBtn = nullptr;
    QPushButton* AdressenBtn = nullptr;
    QPushButton* ExitBtn = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool gezeigt_ = false;
    bool laeuft_ = true;  // the run starts at the first showing
    bool homepage_ = false;
    bool admin_ = false;
};

}  // namespace kolma
