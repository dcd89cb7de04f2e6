/*
 * Tests the hook through which the settings service passes synced settings on to the kv table of
 * the data store. A write through the service stores the setting first and then calls the hook
 * with key and text, and KvMirror turns that call into a row. The tests read the rows back in
 * written order and check which writes reach the hook, what happens when it fails, and what is
 * left of it once the store is closed or destroyed.
 */
#include "data/kv_mirror.h"
#include "services/secret_checks.h"
#include "settings_fixture.h"
#include "support/temp_store.h"

namespace zelmo {

namespace {

struct MirrorTest : SettingsTest {
    // Destroyed before the settings of the base class, so the mirror held by the service can
    // outlive the store it writes to.
    TempStore data;

    // The base constructor has already opened the service, so the hook can be set here and is in
    // place before a test writes anything.
    MirrorTest() { settings->setOnSynced(KvMirror(*data.store)); }

    // The kv rows in the order they were written. The query queues behind
    // every write issued before it, so the mirror's writes have landed.
    // "key=value" per row.
    QStringList kvRows()
    {
        QStringList out;
        for (const Row &row : data.query(QStringLiteral("SELECT key, value, del, src FROM kv ORDER BY sq"))) {
            // Checked for each row on each call, so a test that only compares keys also fails on a
            // row with another del or src.
            EXPECT_EQ(row.value(QStringLiteral("del")), QVariant(qint64(0)));
            EXPECT_EQ(row.value(QStringLiteral("src")), QVariant(QString()));
            out << row.value(QStringLiteral("key")).toString() + QLatin1Char('=') +
                       row.value(QStringLiteral("value")).toString();
        }
        return out;
    }

    QStringList kvKeys()
    {
        QStringList keys;
        // The key is the part before the first '=', so a value that holds the sign itself does not
        // disturb it.
        for (const QString &row : kvRows())
            keys << row.section(QLatin1Char('='), 0, 0);
        return keys;
    }
};

} // namespace

TEST_F(MirrorTest, SyncedKeysBecomeKvRowsAsText)
{
    set(QStringLiteral("sounds"), true);
    set(QStringLiteral("weekStart"), 7);
    set(QStringLiteral("name"), QStringLiteral("Asha"));
    set(QStringLiteral("rings"), false);
    // Local and device-only keys stay here.
    set(QStringLiteral("startup"), true);
    set(QStringLiteral("tray"), false);
    set(QStringLiteral("gs.on"), true);
    set(QStringLiteral("sync.peers"), QStringLiteral("[]"));
    // The four synced keys arrive in the order they were set, with the flag as "true" and the
    // number as "7".
    EXPECT_EQ(kvRows(), (QStringList{QStringLiteral("sounds=true"), QStringLiteral("weekStart=7"),
                                     QStringLiteral("name=Asha"), QStringLiteral("rings=false")}));

    // A second write replaces the row of its key.
    set(QStringLiteral("weekStart"), 1);
    EXPECT_EQ(data.query(QStringLiteral("SELECT value FROM kv WHERE key='weekStart'"))
                  .value(0)
                  .value(QStringLiteral("value")),
              QVariant(QStringLiteral("1")));
    // Still four: the second weekStart write did not add a fifth row.
    EXPECT_EQ(kvRows().size(), 4);
}

TEST_F(MirrorTest, WritersWithSeveralKeysMirrorThemInOrder)
{
    runTask(settings->saveProfile(QStringLiteral("Asha"), QStringLiteral("Ash")));
    EXPECT_EQ(kvRows(), (QStringList{QStringLiteral("name=Asha"), QStringLiteral("nickname=Ash")}));

    SecretChecks secrets(*settings);
    runTask(secrets.setPin(QStringLiteral("2468")));
    runTask(secrets.setSecurity(
        {.question = QStringLiteral("First pet?"), .hint = QStringLiteral("furry"), .answer = QStringLiteral("Rex")}));
    runTask(secrets.completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("135790")));
    // The second set-up names no PIN. The salt and hash keys of the first one still have their
    // rows, and no key appears twice.
    runTask(secrets.completeJournalSetup(QStringLiteral("app")));
    EXPECT_EQ(kvKeys(),
              (QStringList{QStringLiteral("name"), QStringLiteral("nickname"), QStringLiteral("pinSalt"),
                           QStringLiteral("pinHash"), QStringLiteral("secQ"), QStringLiteral("secHint"),
                           QStringLiteral("secSalt"), QStringLiteral("secHash"), QStringLiteral("journalPinSalt"),
                           QStringLiteral("journalPinHash"), QStringLiteral("journalMode"),
                           QStringLiteral("journalPinLen"), QStringLiteral("journalSetup")}));
    // Each row carries the stored text; "failed" never travels.
    for (const QString &row : kvRows()) {
        const QString key = row.section(QLatin1Char('='), 0, 0);
        // Section 1 to the end keeps further '=' signs, so a stored value that contains them is
        // compared whole.
        EXPECT_EQ(row.section(QLatin1Char('='), 1), SettingsService::kvText(settings->value(key))) << key.toStdString();
    }
    EXPECT_EQ(data.query(QStringLiteral("SELECT key FROM kv WHERE key='failed'")).size(), 0);
}

TEST_F(MirrorTest, ReceivedSettingsAndWritesBeforeTheHookAreNotMirrored)
{
    // An empty hook switches mirroring off. The sounds write made now is not caught up when the
    // mirror is set again.
    settings->setOnSynced({});
    set(QStringLiteral("sounds"), true);
    settings->setOnSynced(KvMirror(*data.store));
    // Received values must not go back into the table they came from, so the service stores them
    // without calling the hook.
    remote(QStringLiteral("accent"), QStringLiteral("3"));
    remote(QStringLiteral("pinHash"), QStringLiteral("h"));
    // A failed PIN check and a habit snooze are local writes; neither of their keys is synced.
    EXPECT_FALSE(SecretChecks(*settings).verifyPin(QStringLiteral("0000")));
    runTask(settings->setHabitSnooze(QStringLiteral("h"), clock.now().addSecs(60)));
    // The query waits behind earlier writes, so an empty result means that none was issued and not
    // that one is still under way.
    EXPECT_TRUE(kvRows().isEmpty());
    EXPECT_EQ(settings->get(SettingKeys::accent), 3);
}

TEST_F(MirrorTest, AFailingMirrorKeepsTheSettingAndIsLogged)
{
    // The store is closed but still exists, so the mirror's write fails with a StateError instead
    // of being skipped.
    runTask(data.store->close());
    set(QStringLiteral("sounds"), true);
    // Let the detached write fail and report.
    QCoreApplication::processEvents();
    EXPECT_TRUE(settings->get(SettingKeys::sounds));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/settings_service:kv: StateError")).size(), 1);

    // A hook that throws before it has a task to give.
    settings->setOnSynced([](QString, QString) -> QCoro::Task<> { throw std::runtime_error("no hook"); });
    set(QStringLiteral("rings"), false);
    EXPECT_FALSE(settings->get(SettingKeys::rings));
    // The shorter prefix matches both failures, since this second one is no StateError.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled services/settings_service:kv")).size(), 2);
}

TEST_F(MirrorTest, AHookIsCalledWithKeyAndTextInOrder)
{
    // Shared with the hook, which the service keeps until after the test body has ended.
    auto calls = std::make_shared<QStringList>();
    settings->setOnSynced([calls](QString key, QString value) {
        calls->append(key + QLatin1Char('=') + value);
        // The key is recorded in the call itself. The inner lambda captures nothing, so its
        // coroutine does not depend on an object that is gone.
        auto nothing = []() -> QCoro::Task<> { co_return; };
        return nothing();
    });
    set(QStringLiteral("sounds"), true);
    set(QStringLiteral("startup"), true);
    set(QStringLiteral("snooze"), 30);
    set(QStringLiteral("remindTone"), QStringLiteral("rhea"));
    // startup is missing because it is not a synced key; the others keep their order.
    EXPECT_EQ(*calls, (QStringList{QStringLiteral("sounds=true"), QStringLiteral("snooze=30"),
                                   QStringLiteral("remindTone=rhea")}));
}

TEST_F(MirrorTest, AMirrorOutlivingItsStoreWritesNothing)
{
    const KvMirror mirror(*data.store);
    runTask(mirror(QStringLiteral("name"), QStringLiteral("Asha")));
    EXPECT_EQ(kvRows(), QStringList{QStringLiteral("name=Asha")});

    runTask(data.store->close());
    // With the store gone the mirror must notice it and finish without writing. This differs from
    // a store that is merely closed, which gives an error.
    data.store.reset();
    runTask(mirror(QStringLiteral("name"), QStringLiteral("Ravi")));
    set(QStringLiteral("sounds"), true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(settings->get(SettingKeys::sounds));
    // The hook set in the constructor points at the same destroyed store, so the sounds write runs
    // through it and must log no failure.
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("handled services/settings_service:kv")).isEmpty());
}

} // namespace zelmo
