#pragma once
// A read-only plain text view with line numbers in a gutter at its left.

#include <QPlainTextEdit>

namespace kolma {

class ZeilenMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit ZeilenMemo(QWidget* parent = nullptr);

    int GutterBreite() const;
    // Selects [anfang, ende) of the document and scrolls it into view.
    void Markiere(qsizetype anfang, qsizetype ende);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    friend class ZeilenGutter;
    void ZeichneGutter(QPaintEvent* e);
    void PasseGutterAn();

    QWidget* gutter_;
};

}  // namespace kolma
