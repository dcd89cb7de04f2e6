/*
 * Seals and opens small blobs under one key, looked up at first use and then held in memory. Both
 * protect() and unprotect() get it from key(), which lets simultaneous callers share a single
 * loadKey(). That one tries the Secret Service first and turns to the key file when the service is
 * absent or would have to prompt. A key from the file moves into the service once the service can
 * hold it, so the file and the service are two homes for the same key. The object may be destroyed
 * during an await, so a QPointer is tested before members are used again.
 */
#include "services/data_protector.h"

#include "core/aead_seal.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/platform_error.h"
#include "services/secret_service_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace zelmo {

namespace {

// A blob begins with its format, so a later key or cipher can be told apart.
const QByteArray blobMark = QByteArrayLiteral("zp1");
const QString purpose = QStringLiteral("data protection key");

// These bytes are authenticated but not stored in the blob. Opening needs the same ones, so a blob
// sealed under another application name fails even with the right key.
QByteArray associatedFor(const QString &application)
{
    return QByteArrayLiteral("data protection/") + application.toUtf8();
}

} // namespace

UserDataProtector::UserDataProtector(QDBusConnection bus, QString application, QString dataFolder, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_application(std::move(application)), m_dataFolder(std::move(dataFolder))
{
}

QString UserDataProtector::keyFilePath() const
{
    return QDir(m_dataFolder).filePath(QStringLiteral("keys/protection.key"));
}

QCoro::Task<QByteArray> UserDataProtector::protect(QByteArray plain)
{
    QPointer<UserDataProtector> self(this);
    // Built before the await, because the member it reads may be gone afterwards.
    const QByteArray associated = associatedFor(m_application);
    const QByteArray secret = co_await key();
    if (!self)
        throw PlatformError(QStringLiteral("The data protection has closed"), QStringLiteral("gone"));
    co_return blobMark + AeadSeal::seal(secret, plain, associated);
}

QCoro::Task<QByteArray> UserDataProtector::unprotect(QByteArray blob)
{
    QPointer<UserDataProtector> self(this);
    const QByteArray associated = associatedFor(m_application);
    // The mark is tested before the key is asked for, so a blob of another format fails without a
    // look-up and without a new key being made.
    if (!blob.startsWith(blobMark))
        throw PlatformError(QStringLiteral("The data was not protected on this computer"), QStringLiteral("format"));
    const QByteArray secret = co_await key();
    if (!self)
        throw PlatformError(QStringLiteral("The data protection has closed"), QStringLiteral("gone"));
    co_return AeadSeal::open(secret, blob.mid(blobMark.size()), associated);
}

QCoro::Task<QByteArray> UserDataProtector::key()
{
    if (m_key)
        co_return QByteArray(*m_key);
    QPointer<UserDataProtector> self(this);
    // Callers at once share one look-up, so that no two keys are made.
    const std::function<QCoro::Task<QByteArray>()> lookUp = [this] { return loadKey(); };
    // An exception from the look-up passes through and leaves m_key unset, so the next call tries
    // again.
    QByteArray key = co_await m_lookUp.run(lookUp);
    if (self)
        m_key = key;
    co_return key;
}

QCoro::Task<QByteArray> UserDataProtector::loadKey()
{
    QPointer<UserDataProtector> self(this);
    QString why = QStringLiteral("no Secret Service on the session bus");
    if (SecretServiceKey(m_bus, m_application, purpose).available()) {
        // If a passing failure led to the file instead, new blobs would be sealed under a second
        // key and would not open once the service's key was in use again.
        try {
            co_return co_await keyFromService();
        } catch (const std::exception &error) {
            // A keyring that would ask for a password is as good as none;
            // other failures must not split the key in two.
            if (!SecretServiceKey::needsPrompt(error))
                throw;
            why = QStringLiteral("the Secret Service cannot keep a key without asking (") +
                  QString::fromUtf8(error.what()) + QStringLiteral(")");
        }
    }
    if (!self)
        throw PlatformError(QStringLiteral("The data protection has closed"), QStringLiteral("gone"));
    QByteArray key = keyFromFile(true);
    // The warning and the signal come once per object. The flag is set first, so a listener that
    // asks keyFileInUse() already gets true.
    if (!m_keyFileInUse) {
        m_keyFileInUse = true;
        Diag::event(QStringLiteral("protect"),
                    QStringLiteral("warning: ") + why +
                        QStringLiteral("; the protection key is kept in a file of the data folder"));
        Q_EMIT keyFileInUseChanged();
    }
    co_return key;
}

QCoro::Task<QByteArray> UserDataProtector::keyFromService()
{
    QPointer<UserDataProtector> self(this);
    SecretServiceKey service(m_bus, m_application, purpose);
    const std::optional<QByteArray> stored = co_await service.read();
    // Only an entry of exactly the cipher's key size is used. For anything else the key comes from
    // the file or is made new, and is then written to the service.
    if (stored && stored->size() == AeadSeal::keySize)
        co_return QByteArray(*stored);
    if (!self)
        throw PlatformError(QStringLiteral("The data protection has closed"), QStringLiteral("gone"));
    // A key file from a time without the service moves into it, so what it
    // sealed still opens.
    const QByteArray earlier = keyFromFile(false);
    const QByteArray key = earlier.isEmpty() ? AeadSeal::randomBytes(AeadSeal::keySize) : earlier;
    // The write has to succeed before the file is removed: if it throws, the file still holds the
    // key that earlier blobs need.
    co_await service.write(key);
    if (self && !earlier.isEmpty())
        QFile::remove(keyFilePath());
    co_return key;
}

QByteArray UserDataProtector::keyFromFile(bool create)
{
    const QString path = keyFilePath();
    QFile file(path);
    // A file that is there but unreadable or of the wrong size raises an error and is not
    // replaced, since a new key would leave everything sealed under the old one closed for good.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw PlatformError(QStringLiteral("The protection key could not be read"), QStringLiteral("keyfile"),
                                file.errorString());
        const QByteArray key = file.readAll();
        if (key.size() != AeadSeal::keySize)
            throw PlatformError(QStringLiteral("The protection key file is damaged"), QStringLiteral("keyfile"));
        return key;
    }
    // An empty result means that there is no file; keyFromService() relies on this to choose
    // between moving a key and making one.
    if (!create)
        return {};
    FileOps::makePrivateFolder(QFileInfo(path).absolutePath());
    const QByteArray key = AeadSeal::randomBytes(AeadSeal::keySize);
    // The key is written in full under a temporary name and then moved. An interrupted write
    // therefore leaves no short file at the real path, which later reads would reject as damaged.
    const QString temporary = path + QStringLiteral(".tmp");
    FileOps::writeSynced(temporary, key);
    FileOps::moveReplacing(temporary, path);
    return key;
}

} // namespace zelmo
