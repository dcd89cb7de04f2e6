#pragma once

#include "core/shared_run.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// Seals small blobs (a stored sign-in, pair keys) for the current user on
// this computer, without asking anything: a blob sealed elsewhere, or
// changed, does not open.
class DataProtector {
public:
    virtual ~DataProtector() = default;

    virtual QCoro::Task<QByteArray> protect(QByteArray plain) = 0;
    // Throws PlatformError when the blob was changed or sealed under another
    // key (another user, another computer).
    virtual QCoro::Task<QByteArray> unprotect(QByteArray blob) = 0;
};

// The Linux protection: AES-256-GCM under a random key that the Secret
// Service keeps under the app's name. Without a Secret Service on the
// session bus the key lives in a file private to the user in the data folder
// ("keys/protection.key", 0600 in a 0700 folder), and one warning says so.
class UserDataProtector : public QObject, public DataProtector {
    Q_OBJECT
public:
    UserDataProtector(QDBusConnection bus, QString application, QString dataFolder, QObject *parent = nullptr);

    QCoro::Task<QByteArray> protect(QByteArray plain) override;
    QCoro::Task<QByteArray> unprotect(QByteArray blob) override;

    // The key is kept in a file because no Secret Service answered: the
    // security settings say so once.
    bool keyFileInUse() const { return m_keyFileInUse; }
    QString keyFilePath() const;

Q_SIGNALS:
    void keyFileInUseChanged();

private:
    QCoro::Task<QByteArray> key();
    QCoro::Task<QByteArray> loadKey();
    QCoro::Task<QByteArray> keyFromService();
    QByteArray keyFromFile(bool create);

    QDBusConnection m_bus;
    QString m_application;
    QString m_dataFolder;
    std::optional<QByteArray> m_key;
    SharedRun<QByteArray> m_lookUp;
    bool m_keyFileInUse = false;
};

} // namespace zelmo
