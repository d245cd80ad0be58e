#pragma once
// The autouploader's progress window: no border, no caption, 410 x 82 pixels,
// shown in the bottom-right corner of the screen's work area while an export runs.

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>
#include <string_view>

namespace kolma::au {

class TMain : public QWidget {
    Q_OBJECT
  public:
    explicit TMain(QWidget* parent = nullptr);

    // Record number against record count; the bar's colour changes at 70 % and 90 %.
    void SetzeStand(long long position, long long maximum);
    void SetzeText(std::string_view cp1252);
    // 0 below 70 %, 1 from 70 %, 2 from 90 %.
    int Farbstufe() const { return farbstufe_; }

    // Left = work-area width - window width, top = work-area height - window height.
    void Platziere();

    QFrame* Panel;
    QLabel* ProgressLabel;
    QProgressBar* ProgressBar;
    QToolButton* CloseBtn;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    int farbstufe_ = -1;
};

}  // namespace kolma::au
