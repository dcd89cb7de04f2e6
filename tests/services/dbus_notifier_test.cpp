/*
 * Runs DBusNotifier against a fake notification server on a private session bus, first alone and
 * then under ReminderService. The notifier keeps the link between the app's own ids and those the
 * server hands out: show() uses it to replace, cancel() to close, and an action signal is led back
 * through it to the notification it belongs to. That link must not outlive the server that gave
 * the ids. Signals cross the bus, so tests wait for a response to come, or for a short while to
 * see that none does.
 */
#include "core/platform_error.h"
#include "fake_notification_server.h"
#include "private_bus.h"
#include "reminder_fixture.h"
#include "services/dbus_notifier.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/reminder_service.h"
#include "services/secret_checks.h"
#include "support/diag_file.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace zelmo {

namespace {

struct DBusNotifierTest : ReminderTest {
    DiagFile log;
    PrivateBus bus;
    // Server and client each have a connection of their own, as two programs would. Both need the
    // bus above, so it has to be declared first.
    QDBusConnection serverBus = bus.connect(QStringLiteral("notifications-server"));
    QDBusConnection clientBus = bus.connect(QStringLiteral("notifications-client"));
    FakeNotificationServer server;

    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(serverBus.isConnected());
        ASSERT_TRUE(clientBus.isConnected());
    }
    // Called by the tests and not by SetUp(), since one needs a bus without a server and another
    // sets the capabilities first.
    void serve() { ASSERT_TRUE(server.registerOn(serverBus)); }
    // Needs at least one response in the spy, so tests wait for one before calling it.
    static NotificationResponse firstOf(const QSignalSpy &spy)
    {
        return spy.first().first().value<NotificationResponse>();
    }
};

} // namespace

TEST_F(DBusNotifierTest, NotifyCarriesTheTextsButtonsIconAndSilenceAndActionsComeBack)
{
    serve();
    QGuiApplication::setDesktopFileName(QStringLiteral("quenby"));
    // The name is one for the whole process and would otherwise leak into the tests that follow.
    auto unname = qScopeGuard([] { QGuiApplication::setDesktopFileName(QString()); });
    DBusNotifier notifier(clientBus);
    runTask(notifier.init(QStringLiteral("Zelmo"), QStringLiteral("/tmp/icon dir/toast_icon.png")));
    EXPECT_TRUE(notifier.hasButtons());
    QSignalSpy responses(&notifier, &Notifier::responded);
    runTask(notifier.show({7,
                           QStringLiteral("Title"),
                           QStringLiteral("Body"),
                           QStringLiteral("open|task|t"),
                           {{QStringLiteral("done|task|t"), QStringLiteral("Done")}}}));
    ASSERT_EQ(server.calls.size(), 1);
    const FakeNotificationServer::Call &call = server.calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Zelmo"));
    // In the notification protocol 0 asks for a new notification; any other number names the one
    // to replace.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("Title"));
    EXPECT_EQ(call.body, QStringLiteral("Body"));
    // The list runs in pairs of key and label. The click on the notification itself is the key
    // "default", with no label, and comes before the buttons.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QString(), QStringLiteral("done|task|t"),
                                         QStringLiteral("Done")}));
    // The icon goes out as a file URL and not as a bare path.
    EXPECT_EQ(call.hints.value(QStringLiteral("image-path")).toString(),
              QUrl::fromLocalFile(QStringLiteral("/tmp/icon dir/toast_icon.png")).toString());
    EXPECT_TRUE(call.hints.value(QStringLiteral("suppress-sound")).toBool());
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("quenby"));
    // -1 leaves it to the server how long the notification stays.
    EXPECT_EQ(call.timeout, -1);

    // The same id again replaces the server's notification.
    runTask(notifier.show({7, QStringLiteral("Again"), QString(), QStringLiteral("open|task|t"), {}}));
    // 101 is the first number the fake server gives out, so the notifier has remembered it for its
    // own id 7.
    EXPECT_EQ(server.calls.last().replacesId, 101u);

    Q_EMIT server.ActionInvoked(101, QStringLiteral("done|task|t"));
    Q_EMIT server.ActionInvoked(101, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&responses] { return responses.size() == 2; }));
    EXPECT_EQ(firstOf(responses).id, 7);
    // The key "default" comes back as an empty action id, together with the payload given to
    // show().
    EXPECT_EQ(responses[1].first().value<NotificationResponse>().actionId, QString());
    EXPECT_EQ(responses[1].first().value<NotificationResponse>().payload, QStringLiteral("open|task|t"));
}

TEST_F(DBusNotifierTest, SignalsAboutOtherNotificationsAndActionsNeverOfferedActOnNothing)
{
    serve();
    DBusNotifier notifier(clientBus);
    runTask(notifier.init(QStringLiteral("Zelmo"), QString()));
    QSignalSpy responses(&notifier, &Notifier::responded);
    runTask(notifier.show({7,
                           QStringLiteral("T"),
                           QString(),
                           QStringLiteral("open|task|t"),
                           {{QStringLiteral("done|task|t"), QStringLiteral("Done")}}}));
    // No notification of ours has the number 555, so this one must give no response at all.
    Q_EMIT server.ActionInvoked(555, QStringLiteral("done|task|t"));
    // The number is ours but this action was not among the buttons. It arrives with neither action
    // nor payload, so the receiver has nothing to carry out.
    Q_EMIT server.ActionInvoked(101, QStringLiteral("done|task|other"));
    ASSERT_TRUE(QTest::qWaitFor([&responses] { return responses.size() == 1; }));
    // Leaves time for a response too many, which the wait for exactly one would not notice.
    QTest::qWait(50);
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(firstOf(responses).actionId, QString());
    EXPECT_EQ(firstOf(responses).payload, QString());

    // Once closed, the notification's actions are forgotten.
    runTask(notifier.cancel(7));
    // cancel() takes the app's id 7, while the server must be told its own number, 101.
    EXPECT_EQ(server.closed, QList<uint>{101u});
    Q_EMIT server.ActionInvoked(101, QStringLiteral("default"));
    QTest::qWait(50);
    EXPECT_EQ(responses.size(), 1);
}

TEST_F(DBusNotifierTest, AServerThatComesBackKnowsNoneOfTheIdsOfTheOneBefore)
{
    serve();
    DBusNotifier notifier(clientBus);
    QSignalSpy available(&notifier, &Notifier::available);
    QSignalSpy responses(&notifier, &Notifier::responded);
    runTask(notifier.init(QStringLiteral("Zelmo"), QString()));
    runTask(notifier.show({7, QStringLiteral("T"), QString(), QStringLiteral("open|task|t"), {}}));
    ASSERT_EQ(server.calls.last().replacesId, 0u);

    // The daemon restarts: the name goes, another connection takes it, and
    // its ids start again where the first one's did.
    ASSERT_TRUE(serverBus.unregisterService(QString::fromLatin1(DBusNotifier::service)));
    serverBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection againBus = bus.connect(QStringLiteral("notifications-server-again"));
    FakeNotificationServer again;
    ASSERT_TRUE(again.registerOn(againBus));
    // The notifier reports by itself that a service is there again; init() is repeated only after
    // that, as the app would do it.
    ASSERT_TRUE(QTest::qWaitFor([&available] { return !available.isEmpty(); }));
    runTask(notifier.init(QStringLiteral("Zelmo"), QString()));

    // Its notification 101 is another program's: a click on it is not ours.
    Q_EMIT again.ActionInvoked(101, QStringLiteral("default"));
    QTest::qWait(100);
    EXPECT_TRUE(responses.isEmpty());
    // Showing notice 7 again is a new notification, not a replacement of
    // whatever the new server calls 101.
    runTask(notifier.show({7, QStringLiteral("T"), QString(), QStringLiteral("open|task|t"), {}}));
    ASSERT_EQ(again.calls.size(), 1);
    EXPECT_EQ(again.calls.last().replacesId, 0u);
    // Now 101 is the number the new server gave to notice 7, so the same signal that was ignored
    // before counts.
    Q_EMIT again.ActionInvoked(101, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&responses] { return responses.size() == 1; }));
    EXPECT_EQ(firstOf(responses).id, 7);
}

TEST_F(DBusNotifierTest, WithoutTheActionsCapabilityOnlyAClickComesBack)
{
    // Set before serving, because the notifier learns in init() what the server can do.
    server.capabilities = {QStringLiteral("body")};
    serve();
    DBusNotifier notifier(clientBus);
    runTask(notifier.init(QStringLiteral("Zelmo"), QString()));
    EXPECT_FALSE(notifier.hasButtons());
    runTask(notifier.show({7,
                           QStringLiteral("T"),
                           QString(),
                           QStringLiteral("open|task|t"),
                           {{QStringLiteral("done|task|t"), QStringLiteral("Done")}}}));
    // The button is left out, but the pair for the click stays.
    EXPECT_EQ(server.calls.first().actions, (QStringList{QStringLiteral("default"), QString()}));
    // An empty icon path gives no hint at all, not an empty one.
    EXPECT_FALSE(server.calls.first().hints.contains(QStringLiteral("image-path")));
}

TEST_F(DBusNotifierTest, DoneOnANotificationCompletesTheTaskWithoutShowingTheWindow)
{
    serve();
    SecretChecks secrets(settings);
    LockController lock(settings, secrets);
    DesktopService desktop(settings, lock);
    QWidget window;
    desktop.attachWindow(&window);
    ReminderService service(*t.store, habits, money, settings, &desktop, std::make_unique<DBusNotifier>(clientBus));
    // Due 60 seconds ago, with the last check set to 120 seconds ago below. The reminder falls
    // between that check and now, so init() shows it straight away.
    Task task = reminding(QStringLiteral("t"), t.clock.now().addSecs(-60));
    runTask(t.store->saveTask(task));
    settings.setLastReminderCheck(t.clock.now().addSecs(-120).toMSecsSinceEpoch());
    runTask(service.init());
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.calls.size() == 1; }));
    const QStringList actions = server.calls.first().actions;
    // Four pairs: the click and three buttons. Even places hold keys and odd ones labels, so 2 is
    // the first button's key and 5 the second one's label.
    ASSERT_EQ(actions.size(), 8);
    EXPECT_EQ(actions[2], QStringLiteral("done|task|t"));
    EXPECT_EQ(actions[5], QStringLiteral("Snooze 10 min"));
    EXPECT_TRUE(server.calls.first()
                    .hints.value(QStringLiteral("image-path"))
                    .toString()
                    .endsWith(QStringLiteral("/toast_icon.png")));

    Q_EMIT server.ActionInvoked(101, QStringLiteral("done|task|t"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return t.store->tasks().first()->done; }));
    // The button works in the background; only the click on the notification further down brings
    // up the window.
    EXPECT_FALSE(window.isVisible());
    Q_EMIT server.ActionInvoked(101, QStringLiteral("default"));
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }));
}

TEST_F(DBusNotifierTest, WithoutAServiceInitFailsAndTheChecksStartWhenOneAppears)
{
    ReminderService service(*t.store, habits, money, settings, nullptr, std::make_unique<DBusNotifier>(clientBus));
    // The failure reaches the caller, but the service stays usable.
    EXPECT_THROW(runTask(service.init()), PlatformError);
    EXPECT_FALSE(service.checking());
    serve();
    // Nobody calls init() again: the server's arrival on the bus is enough to start the checks.
    EXPECT_TRUE(QTest::qWaitFor([&service] { return service.checking(); }));
}

} // namespace zelmo
