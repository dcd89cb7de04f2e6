/*
 * Checks how FileManager::showItem reveals a file: it sends ShowItems over D-Bus, and opens the
 * containing folder when that cannot be answered. PrivateBus starts a daemon for the test, and two
 * named connections to it play the desktop's file manager and the app. The fake service records
 * the URIs it receives, while a capturing opener on the window records the folder fallback, so
 * each test can tell which of the two ways was taken.
 */
#include "screens/files/file_manager.h"
#include "support/capturing_url_opener.h"
#include "support/run_task.h"
#include "widgets/links_out.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// A file manager on the bus: it keeps what it was asked to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    QStringList shown;
    QString startupId;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false leaves a message unhandled, so a wrong interface, method or number of
        // arguments is never recorded in shown.
        if (message.interface() != QStringLiteral("org.freedesktop.FileManager1") ||
            message.member() != QStringLiteral("ShowItems") || message.arguments().size() != 2)
            return false;
        shown << message.arguments().at(0).toStringList();
        startupId = message.arguments().at(1).toString();
        // Returning true tells Qt that the message is dealt with, so the reply has to be sent from
        // here.
        connection.send(message.createReply());
        return true;
    }
};

// A session bus of the test's own (dbus-daemon --session), so nothing
// reaches the desktop's.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // The address may arrive in pieces, so this waits for a whole line, up to 5 seconds for
        // each piece. If nothing comes, address stays empty, which is how a test sees that there
        // is no bus.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Qt keeps connections by name for the whole process. Dropping the names before the daemon
        // stops keeps a later test from getting a dead connection under the same name.
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

TEST(FileManager, ShowInFolderAsksTheFileManagerOnTheBusToSelectTheFile)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon here";
    QDBusConnection service = bus.connect(QStringLiteral("file-manager"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QDBusConnection app = bus.connect(QStringLiteral("app"));
    ASSERT_TRUE(app.isConnected());

    QWidget window;
    CapturingUrlOpener opener;
    LinksOut::setOpener(&window, &opener);
    // The space and the # matter: they must travel as %20 and %23, since a bare # would start a
    // URL fragment and cut the path short.
    const QString path = QStringLiteral("/tmp/vault/Tax return 2026#1.pdf");
    EXPECT_TRUE(runTask(FileManager::showItem(app, QPointer<QWidget>(&window), path)));
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(), QStringLiteral("file:///tmp/vault/Tax%20return%202026%231.pdf"));
    EXPECT_EQ(QUrl(manager.shown.first()).toLocalFile(), path);
    EXPECT_TRUE(opener.opened.isEmpty());

    // With no file manager on the bus, the folder opens instead.
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    // The name has no owner now, so the result is false and the parent folder goes to the opener.
    // The fake's list stays at the one earlier entry.
    EXPECT_FALSE(runTask(FileManager::showItem(app, QPointer<QWidget>(&window), path)));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(QStringLiteral("/tmp/vault")));
    EXPECT_EQ(manager.shown.size(), 1);
    // The opener is declared after the window and so is destroyed first; the window must let go of
    // it before that.
    LinksOut::setOpener(&window, nullptr);
}

TEST(FileManager, WithoutABusTheFolderOpens)
{
    QWidget window;
    CapturingUrlOpener opener;
    LinksOut::setOpener(&window, &opener);
    // Nothing listens at this path, so the connection is never established and showItem has to
    // cope with a disconnected bus.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("none"));
    EXPECT_FALSE(runTask(FileManager::showItem(none, QPointer<QWidget>(&window), QStringLiteral("/a/b/c.txt"))));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/a/b"))});
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    LinksOut::setOpener(&window, nullptr);
}

} // namespace zelmo
