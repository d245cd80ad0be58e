#include "autouploader/ui/AppInstances.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>

#include "core/ui/QtText.h"

namespace kolma::au {

namespace {

fs::path Normal(const fs::path& ordner) {
    std::error_code ec;
    fs::path normal = fs::weakly_canonical(ordner, ec);
    if (ec) normal = ordner.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

}  // namespace

AppInstances::AppInstances(const fs::path& schnittstellenOrdner, const fs::path& kolmaOrdner, QObject* parent)
    : QObject(parent) {
    const fs::path schnittstelle = Normal(schnittstellenOrdner);
    const QByteArray pruefsumme =
        QCryptographicHash::hash(QByteArray::fromStdString(schnittstelle.string()), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    schluessel_ = QStringLiteral("KOLMASHOPAU-") + QString::fromLatin1(pruefsumme);
    // The socket lives in the user's runtime folder, else the temp folder (a
    // service without a session has none); the locks live in the folders themselves.
    ordner_ = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (ordner_.isEmpty() || !QDir(ordner_).exists()) ordner_ = QDir::tempPath();

    sperren_.push_back({schnittstelle, nullptr});
    if (!kolmaOrdner.empty()) {
        const fs::path kolma = Normal(kolmaOrdner);
        if (kolma != schnittstelle) sperren_.push_back({kolma, nullptr});
    }
}

AppInstances::~AppInstances() {
    if (server_) server_->close();
}

QString AppInstances::Sperrdatei() const {
    return QString::fromStdString((sperren_.front().ordner / std::string(kSperrdateiname)).string());
}
QString AppInstances::Servername() const {
    return ordner_ + QLatin1Char('/') + schluessel_ + QStringLiteral(".sock");
}

std::string AppInstances::Sperre(Ordnersperre& o, bool& andere) {
    if (o.sperre) return {};
    std::error_code ec;
    if (!fs::is_directory(o.ordner, ec)) return {};
    const fs::path datei = o.ordner / std::string(kSperrdateiname);
    auto sperre = std::make_unique<QLockFile>(QString::fromStdString(datei.string()));
    // A lock of a process on this computer that is gone is taken over; one
    // written on another computer is never taken as stale.
    sperre->setStaleLockTime(0);
    if (sperre->tryLock(0)) {
        o.sperre = std::move(sperre);
        return {};
    }
    if (sperre->error() == QLockFile::LockFailedError) {
        andere = true;
        qint64 pid = 0;
        QString rechner;
        QString programm;
        std::string wer;
        if (sperre->getLockInfo(&pid, &rechner, &programm)) {
            wer = " (Prozess " + std::to_string(pid) + " auf \"" + Cp1252(rechner) + "\")";
        }
        return "Die Sperrdatei " + TextAusPfad(datei) + " gehört einem anderen Autouploader" + wer + ".";
    }
    return "Die Sperrdatei " + TextAusPfad(datei) +
           " kann nicht angelegt werden: ohne sie darf der Autouploader nicht arbeiten.";
}

bool AppInstances::Erste(const QStringList& kommandozeile) {
    andereInstanz_ = false;
    grund_.clear();
    for (auto& o : sperren_) {
        grund_ = Sperre(o, andereInstanz_);
        if (!grund_.empty()) break;
    }
    if (grund_.empty()) return true;
    for (auto& o : sperren_) o.sperre.reset();
    if (!andereInstanz_) return false;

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

std::string AppInstances::SichereOrdner() {
    for (auto& o : sperren_) {
        bool andere = false;
        std::string grund = Sperre(o, andere);
        if (!grund.empty()) return grund;
        if (!o.sperre) {
            return "Der Ordner " + TextAusPfad(o.ordner) + " ist nicht vorhanden.";
        }
    }
    return {};
}

void AppInstances::StarteServer() {
    if (server_ || !sperren_.front().sperre) return;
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
