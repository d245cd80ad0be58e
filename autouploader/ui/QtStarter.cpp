#include "autouploader/ui/QtStarter.h"

#ifdef _WIN32
#include <thread>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "core/ui/QtText.h"

namespace kolma::au {

#ifdef _WIN32

// The platform's starter (a job object that the limit ends whole) on a thread
// of its own, while the tray and its windows go on.
Programmende QtStarter::StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                       const Laufzeitgrenze& grenze) {
    Programmende ende;
    QEventLoop warten;
    std::thread starter([&] {
        ende = StarteKindUndWarte(programm, argumente, grenze);
        QMetaObject::invokeMethod(&warten, &QEventLoop::quit, Qt::QueuedConnection);
    });
    warten.exec();
    starter.join();
    return ende;
}

#else

Programmende QtStarter::StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente,
                                       const Laufzeitgrenze& grenze) {
    QStringList liste;
    for (const auto& a : argumente) liste << QText(a);

    QProcess prozess;
    prozess.setProgram(QtPfad(programm));
    prozess.setArguments(liste);
    prozess.setProcessChannelMode(QProcess::ForwardedChannels);
    prozess.setStandardInputFile(QProcess::nullDevice());
    // A process group of its own: ending it at its limit ends what it started, too.
    prozess.setChildProcessModifier([] { ::setpgid(0, 0); });

    QEventLoop warten;
    bool fertig = false;
    QObject::connect(&prozess, &QProcess::finished, &warten, [&] {
        fertig = true;
        warten.quit();
    });
    QObject::connect(&prozess, &QProcess::errorOccurred, &warten, [&](QProcess::ProcessError fehler) {
        if (fehler == QProcess::FailedToStart) warten.quit();
    });

    Programmende ende;
    prozess.start();
    if (!prozess.waitForStarted(-1)) {
        ende.fehler = StartfehlerText(programm);
        return ende;
    }
    ende.gestartet = true;
    const pid_t gruppe = static_cast<pid_t>(prozess.processId());

    // At the limit SIGTERM to the group, SIGKILL after the grace period.
    QTimer grenzTimer;
    grenzTimer.setSingleShot(true);
    QTimer nachfristTimer;
    nachfristTimer.setSingleShot(true);
    QObject::connect(&grenzTimer, &QTimer::timeout, [&] {
        ende.abgebrochen = true;
        ::kill(-gruppe, SIGTERM);
        nachfristTimer.start(grenze.nachfrist);
    });
    QObject::connect(&nachfristTimer, &QTimer::timeout, [&] { ::kill(-gruppe, SIGKILL); });
    if (grenze.laufzeit > std::chrono::milliseconds::zero()) grenzTimer.start(grenze.laufzeit);

    if (!fertig && prozess.state() != QProcess::NotRunning) warten.exec();
    // What the group started and left behind goes with it.
    if (ende.abgebrochen && nachfristTimer.isActive()) ::kill(-gruppe, SIGKILL);
    // After a crash Qt gives the number of the signal that ended the program.
    ende.exitcode =
        prozess.exitStatus() == QProcess::CrashExit ? 128 + prozess.exitCode() : prozess.exitCode();
    return ende;
}

#endif

}  // namespace kolma::au
