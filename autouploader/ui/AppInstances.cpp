#include "autouploader/ui/AppInstances.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

#include "core/ui/QtText.h"

namespace kolma::au {

AppInstances::AppInstances(const fs::path& schnittstellenOrdner, const fs::path& kolmaOrdner, QObject* parent)
    : QObject(parent), sperren_(schnittstellenOrdner, kolmaOrdner) {
    // One name per interface folder; Windows takes the letter case of a path as it comes.
    QString ordner = QPfad(sperren_.Schnittstellenordner());
#ifdef _WIN32
    ordner = ordner.toLower();
#endif
    const QByteArray pruefsumme =
        QCryptographicHash::hash(ordner.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString schluessel = QStringLiteral("KOLMASHOPAU-") + QString::fromLatin1(pruefsumme);
#ifdef _WIN32
    // a named pipe of this session (\\.\pipe\<name>)
    servername_ = schluessel;
#else
    // The socket lives in the user's runtime folder, else the temp folder (a
    // service without a session has none).
    QString laufzeit = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (laufzeit.isEmpty() || !QDir(laufzeit).exists()) laufzeit = QDir::tempPath();
    servername_ = laufzeit + QLatin1Char('/') + schluessel + QStringLiteral(".sock");
#endif
}

AppInstances::~AppInstances() {
    if (server_) server_->close();
}

QString AppInstances::Sperrdatei() const {
    return QPfad(sperren_.Sperrdatei());
}
QString AppInstances::Servername() const {
    return servername_;
}

bool AppInstances::Erste(const QStringList& kommandozeile) {
    grund_ = sperren_.Erste(andereInstanz_);
    gehalten_ = grund_.empty();
    if (gehalten_) return true;
    if (!andereInstanz_) return false;

    QLocalSocket socket;
    socket.connectToServer(Servername());
    if (socket.waitForConnected(1000)) {
        QByteArray daten;
        QDataStream aus(&daten, QIODevice::WriteOnly);
        aus << kommandozeile;
        socket.write(daten);
        socket.flush();
        socket.waitForBytesWritten(1000);
        // closed only once the running instance has it (a pipe's end that is
        // dropped at once may take unread data with it)
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    }
    return false;
}

std::string AppInstances::SichereOrdner() {
    return sperren_.SichereOrdner();
}

void AppInstances::StarteServer() {
    if (server_ || !gehalten_) return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(Servername());  // left behind by a process that died; the lock is ours
    if (!server_->listen(Servername())) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            // The command line may come in pieces, or be there already.
            auto* ein = new QDataStream(s);
            const auto lies = [this, s, ein] {
                ein->startTransaction();
                QStringList kommandozeile;
                *ein >> kommandozeile;
                if (!ein->commitTransaction()) return;
                emit Abgewiesen(kommandozeile);
                s->disconnectFromServer();
            };
            connect(s, &QLocalSocket::readyRead, this, lies);
            connect(s, &QLocalSocket::disconnected, s, [s, ein] {
                delete ein;
                s->deleteLater();
            });
            if (s->bytesAvailable() > 0) lies();
        }
    });
}

}  // namespace kolma::au
