#pragma once
// Connection work of the setup dialog off the window thread: the window keeps
// repainting and answering while a server is slow or silent. The work runs on a
// worker thread and must own all it touches (copies of the values typed in, a
// connection of its own); only its result comes back to the window thread. A
// result nobody waits for any more (cancelled, window closed) is dropped; the
// worker ends by itself within its connection's limits.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace kolma {

// What a piece of work left: its value, or the message of what it threw.
template <class T>
struct Arbeitsergebnis {
    std::optional<T> wert;
    std::string fehler;
};

namespace hintergrund {

// The link between a worker and the window thread's receiver: the worker
// posts its result only while the receiver lives.
struct Band {
    std::mutex m;
    QObject* empfaenger = nullptr;
};

class Empfaenger : public QObject {
  public:
    Empfaenger(std::shared_ptr<Band> band, QObject* eltern);
    ~Empfaenger() override;

  private:
    std::shared_ptr<Band> band_;
};

// Starts `arbeit` on a thread of the dialogs' own pool (never queued behind a
// worker that still waits for a silent server).
void Starte(std::function<void()> arbeit);

// Waits up to `ms` for every worker to end (at the end of a program or test); false when some still run.
bool WarteAufArbeiter(int ms);

// Hands `fertig` to the receiver's thread, unless the receiver is gone.
void Liefere(Band& band, std::function<void()> fertig);

}  // namespace hintergrund

// Runs `arbeit` on a worker and calls `fertig` with its result in the window
// thread. Deleting the returned object (a child of `kontext`) drops the result;
// so does deleting `kontext`.
template <class T>
QObject* StarteImHintergrund(QObject* kontext, std::function<T()> arbeit,
                             std::function<void(Arbeitsergebnis<T>)> fertig) {
    auto band = std::make_shared<hintergrund::Band>();
    auto* empfaenger = new hintergrund::Empfaenger(band, kontext);
    auto ergebnis = std::make_shared<Arbeitsergebnis<T>>();
    hintergrund::Starte([band, ergebnis, arbeit = std::move(arbeit), fertig = std::move(fertig)]() mutable {
        try {
            ergebnis->wert.emplace(arbeit());
        } catch (const std::exception& e) {
            ergebnis->fehler = e.what();
        } catch (...) {
            ergebnis->fehler = "Unbekannter Fehler";
        }
        // the work's own objects end here, off the window thread
        arbeit = nullptr;
        hintergrund::Liefere(*band, [ergebnis, fertig = std::move(fertig)] { fertig(std::move(*ergebnis)); });
    });
    return empfaenger;
}

// Waits for `arbeit` as a person waits: the window thread goes on answering, a
// busy window with `text` and "Abbrechen" appears after a moment, and input to
// every other window is held back meanwhile (the pointer stays an arrow, so
// "Abbrechen" looks as clickable as it is). False when the person cancelled or
// `eltern` went away while waiting; the caller then touches nothing of it.
bool WarteAufArbeit(QWidget* eltern, const QString& text,
                    const std::function<QObject*(std::function<void()> fertig)>& starte);

template <class T>
std::optional<Arbeitsergebnis<T>> WarteAuf(QWidget* eltern, const QString& text, std::function<T()> arbeit) {
    auto ergebnis = std::make_shared<std::optional<Arbeitsergebnis<T>>>();
    const bool fertig = WarteAufArbeit(eltern, text, [&](std::function<void()> gemeldet) {
        return StarteImHintergrund<T>(eltern, std::move(arbeit),
                                      [ergebnis, gemeldet = std::move(gemeldet)](Arbeitsergebnis<T> e) {
                                          *ergebnis = std::move(e);
                                          gemeldet();
                                      });
    });
    if (!fertig) return std::nullopt;
    return std::move(*ergebnis);
}

}  // namespace kolma
