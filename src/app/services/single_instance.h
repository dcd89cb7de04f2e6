#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace zelmo {

// One running app per data folder: two processes on one database would
// double every reminder and split the change counter. The first start holds
// a lock file in the data folder and listens on a local socket; a later
// start finds the lock, asks the first to come to the front, and gives up.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance. False when another
    // already runs; it has then been asked to show itself.
    bool claim();

Q_SIGNALS:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    QString serverName() const;
    void listen();

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace zelmo
