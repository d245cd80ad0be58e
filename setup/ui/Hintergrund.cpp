#include "setup/ui/Hintergrund.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>

#include "core/ui/QtText.h"

namespace kolma {

namespace hintergrund {

Empfaenger::Empfaenger(std::shared_ptr<Band> band, QObject* eltern)
    : QObject(eltern), band_(std::move(band)) {
    const std::lock_guard sperre(band_->m);
    band_->empfaenger = this;
}

Empfaenger::~Empfaenger() {
    const std::lock_guard sperre(band_->m);
    band_->empfaenger = nullptr;
}

namespace {
// A pool of its own: the global one has as many threads as cores, and a
// cancelled test still waiting for a silent server must not hold up the next.
// Never destroyed: the program's end must not wait for a worker whose result
// nobody wants (the global pool would, up to the system's connect timeout).
QThreadPool& Pool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(32);
        return p;
    }();
    return *pool;
}
}  // namespace

void Starte(std::function<void()> arbeit) {
    Pool().start(std::move(arbeit));
}

bool WarteAufArbeiter(int ms) {
    return Pool().waitForDone(ms);
}

void Liefere(Band& band, std::function<void()> fertig) {
    // Under the lock the receiver cannot end; a call still queued when it ends is dropped with it.
    const std::lock_guard sperre(band.m);
    if (!band.empfaenger) return;
    QMetaObject::invokeMethod(band.empfaenger, std::move(fertig), Qt::QueuedConnection);
}

}  // namespace hintergrund

namespace {

// Holds back input to every window but the busy window while the dialog waits:
// no second action starts on top of the first, and the dialog is not closed
// under its own feet.
class Eingabesperre : public QObject {
  public:
    explicit Eingabesperre(QWidget* frei) : frei_(frei) { qApp->installEventFilter(this); }
    ~Eingabesperre() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* ziel, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::Close: {
                auto* w = qobject_cast<QWidget*>(ziel);
                if (!w) return false;
                return !(frei_ && (w == frei_ || frei_->isAncestorOf(w)));
            }
            default:
                return false;
        }
    }

  private:
    QPointer<QWidget> frei_;
};

// The busy window appears only when the wait is long enough to notice.
constexpr int kAnzeigeNachMs = 300;

}  // namespace

bool WarteAufArbeit(QWidget* eltern, const QString& text,
                    const std::function<QObject*(std::function<void()> fertig)>& starte) {
    QPointer<QWidget> wache(eltern);
    QEventLoop schleife;
    bool fertig = false;
    QPointer<QProgressDialog> fenster = new QProgressDialog(text, QText("Abbrechen"), 0, 0, eltern);
    fenster->setObjectName("Wartefenster");
    fenster->setWindowTitle(QText("Bitte warten"));
    fenster->setWindowModality(Qt::WindowModal);
    fenster->setAutoClose(false);
    fenster->setAutoReset(false);
    fenster->setMinimumDuration(kAnzeigeNachMs);
    fenster->hide();
    // the button and the window's close button say "canceled", Escape rejects the window
    QObject::connect(fenster, &QProgressDialog::canceled, &schleife, &QEventLoop::quit);
    QObject::connect(fenster, &QDialog::rejected, &schleife, &QEventLoop::quit);
    if (eltern) QObject::connect(eltern, &QObject::destroyed, &schleife, &QEventLoop::quit);
    QTimer::singleShot(kAnzeigeNachMs, fenster, [fenster] {
        if (fenster) fenster->show();
    });
    QPointer<QObject> empfaenger = starte([&] {
        fertig = true;
        schleife.quit();
    });
    {
        const Eingabesperre sperre(fenster);
        if (!fertig) schleife.exec();
    }
    // a result that comes later finds no receiver
    delete empfaenger.data();
    delete fenster.data();
    return fertig && wache;
}

}  // namespace kolma
