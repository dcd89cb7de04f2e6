/*
 * Guards a data folder with a lock file and a local socket whose name derives from the folder's
 * path. claim() tries the lock first: with it, the process goes on to listen(); without it, it
 * connects to the same name, sends "show" and returns false. The listening side turns that message
 * into activationRequested().
 */
#include "services/single_instance.h"

#include "core/app_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace zelmo {

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent) : QObject(parent), m_dataDir(dataDir) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const
{
    // Both processes must compute the same name, so the path is made absolute before hashing. The
    // name stays 30 characters however long the path is: 6 for the prefix, 24 hex digits.
    const QByteArray hash = QCryptographicHash::hash(QDir(m_dataDir).absolutePath().toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("zelmo-") + QString::fromLatin1(hash.toHex().left(24));
}

bool SingleInstance::claim()
{
    AppPaths::ensurePrivateDir(m_dataDir);
    const QString path = QDir(m_dataDir).filePath(QStringLiteral("instance.lock"));
    m_lock = std::make_unique<QLockFile>(path);
    // A lock left by a process that is gone is taken over at once.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // Like every file of the app, the user's alone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        listen();
        return true;
    }
    m_lock.reset();
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // Each wait ends after two seconds, so an unresponsive first instance cannot hold this start
    // for long.
    if (socket.waitForConnected(2000)) {
        socket.write("show\n");
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    return false;
}

void SingleInstance::listen()
{
    const QString name = serverName();
    QLocalServer::removeServer(name); // a socket file left by a crash
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith("show"))
                    Q_EMIT activationRequested();
                socket->disconnectFromServer();
            });
            // Without this, finished connections would pile up until the server goes.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(name);
}

} // namespace zelmo
