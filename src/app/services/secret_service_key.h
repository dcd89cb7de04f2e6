#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// One secret of the app kept in the freedesktop Secret Service (GNOME
// Keyring, KWallet) on the given session bus, found by the application's
// name and a purpose. The session uses the "plain" algorithm: the bus is the
// user's own.
class SecretServiceKey {
public:
    SecretServiceKey(QDBusConnection bus, QString application, QString purpose);

    // Whether a Secret Service runs on the bus.
    bool available() const;
    // Whether the failure says the service cannot keep a secret without a
    // prompt (no default collection, locked, a password asked for).
    static bool needsPrompt(const std::exception &error);

    // The stored secret, none when there is none. Throws PlatformError when
    // the service fails or its item is locked behind a prompt.
    QCoro::Task<std::optional<QByteArray>> read();
    // Stores the secret in the default collection, replacing an earlier one.
    QCoro::Task<> write(QByteArray secret);

private:
    QCoro::Task<QString> openSession();
    QMap<QString, QString> attributes() const;

    QDBusConnection m_bus;
    QString m_application;
    QString m_purpose;
};

} // namespace zelmo
