#include "autouploader/ui/AppInstances.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

namespace kolma::au {

AppInstances::AppInstances(const fs::path& schnittstellenOrdner, QObject* parent) : QObject(parent) {
    std::error_code ec;
    fs::path normal = fs::weakly_canonical(schnittstellenOrdner, ec);
    if (ec) normal = schnittstellenOrdner.lexically_normal();
    const QByteArray pruefsumme =
        QCryptographicHash::hash(QByteArray::fromStdString(normal.string()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    schluessel_ = QStringLiteral("KOLMASHOPAU-") + QString::fromLatin1(pruefsumme);
    // The user's runtime folder, else the temp folder (a service without a session has none).
    ordner_ = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (ordner_.isEmpty() || !QDir(ordner_).exists()) ordner_ = QDir::tempPath();
}

AppInstances::~AppInstances() {
    if (server_) server_->close();
}

QString AppInstances::Sperrdatei() const {
    return ordner_ + QLatin1Char('/') + schluessel_ + QStringLiteral(".lock");
}
QString AppInstances::Servername() const {
    return ordner_ + QLatin1Char('/') + schluessel_ + QStringLiteral(".sock");
}

bool AppInstances::Erste(const QStringList& kommandozeile) {
    sperre_ = std::make_unique<QLockFile>(Sperrdatei());
    sperre_->setStaleLockTime(0);  // a lock of a process that is gone is taken over
    if (sperre_->tryLock(0)) return true;
    sperre_.reset();

    QLocalSocket socket;
    socket.connectToServer(Servername());
    if (socket.waitForConnected(1000)) {
        QByteArray daten;
        QDataStream aus(&daten, QIODevice::WriteOnly);
        aus << kommandozeile;
        socket.write(daten);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    return false;
}

void AppInstances::StarteServer() {
    if (server_ || !sperre_) return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(Servername());  // left behind by a process that died; the lock is ours
    if (!server_->listen(Servername())) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                QDataStream ein(s->readAll());
                QStringList kommandozeile;
                ein >> kommandozeile;
                emit Abgewiesen(kommandozeile);
            });
        }
    });
}

}  // namespace kolma::au
