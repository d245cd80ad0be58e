#include "autouploader/ui/QtStarter.h"

#include <QEventLoop>
#include <QProcess>

#include "core/ui/QtText.h"

namespace kolma::au {

Programmende QtStarter::StarteUndWarte(const fs::path& programm, const std::vector<std::string>& argumente) {
    QStringList liste;
    for (const auto& a : argumente) liste << QText(a);

    QProcess prozess;
    prozess.setProgram(QString::fromStdString(programm.string()));
    prozess.setArguments(liste);
    prozess.setProcessChannelMode(QProcess::ForwardedChannels);
    prozess.setStandardInputFile(QProcess::nullDevice());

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
        ende.fehler = prozess.errorString().toStdString();
        return ende;
    }
    ende.gestartet = true;
    if (!fertig && prozess.state() != QProcess::NotRunning) warten.exec();
    ende.exitcode = prozess.exitStatus() == QProcess::CrashExit ? -1 : prozess.exitCode();
    return ende;
}

}  // namespace kolma::au
