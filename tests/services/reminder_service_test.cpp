/*
 * Drives ReminderService with a fake notifier and a clock the tests move by hand, to pin down when
 * reminders appear and what their buttons do. A check covers the time between the stored last
 * check and now, so a test either runs a first check or writes that time itself before a check can
 * show anything. What was shown is read back from the notifier's list. Button presses enter in two
 * ways: straight through handleAction, or through the notifier's respond, where the notification's
 * id also has to be a shown one.
 */
#include "fake_notifier.h"
#include "reminder_fixture.h"
#include "services/desktop_service.h"
#include "services/lock_controller.h"
#include "services/notice.h"
#include "services/reminder_service.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/sound_service.h"
#include "support/diag_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace zelmo {

namespace {

// Stands in for the player and keeps the name of each tone asked for, so a test can count tones as
// well as tell which one was chosen.
class CountingSound : public SoundService {
public:
    using SoundService::SoundService;
    QStringList tones;
    QCoro::Task<> playTone(ReminderTone tone) override
    {
        // The body never suspends; co_return makes it a coroutine, so the caller gets a task that
        // is already finished.
        tones.append(tone.name());
        co_return;
    }
};

// Members are built in the order written and destroyed in reverse. The lock needs settings and
// secrets, the desktop needs the lock, and the service, declared last, goes first while the sound,
// window and desktop it was given still exist.
struct ReminderServiceTest : ReminderTest {
    DiagFile log;
    SecretChecks secrets{settings};
    LockController lock{settings, secrets};
    DesktopService desktop{settings, lock};
    QWidget window;
    // Owned by the service from the constructor on. This plain pointer stays for the tests to look
    // through and is valid only as long as the service lives.
    FakeNotifier *notifier = new FakeNotifier;
    CountingSound sound{settings};
    std::unique_ptr<ReminderService> service;

    ReminderServiceTest()
    {
        desktop.attachWindow(&window);
        service = std::make_unique<ReminderService>(*t.store, habits, money, settings, &desktop,
                                                    std::unique_ptr<Notifier>(notifier));
        service->setSoundService(&sound);
    }

    // The store's write is run to its end before this returns, so the next check already sees the
    // task. Saving under an id used before puts the due time back, which the snooze cases rely on.
    void saveTask(const QString &id, const QDateTime &due, const QString &repeat = QStringLiteral("none"))
    {
        Task task = reminding(id, due);
        task.repeat = repeat;
        runTask(t.store->saveTask(task));
    }
    // Searches the store's present list on each call, so it shows the state after the last action.
    // It gives null for an unknown id, and the tests dereference the result directly, so ask only
    // for tasks that were saved.
    TaskPtr taskOf(const QString &id) const
    {
        for (const TaskPtr &task : t.store->tasks())
            if (task->id == id)
                return task;
        return nullptr;
    }
    // Waits until the whole check is over. A test that needs two checks to overlap calls the
    // service itself and holds on to the task.
    void check() { runTask(service->check()); }
    // These are the payloads, such as "open|task|t", in the order shown, not the numeric
    // notification ids.
    QStringList shownIds() const
    {
        QStringList out;
        for (const NotificationRequest &r : notifier->shown)
            out << r.payload;
        return out;
    }
    // Goes past the notifier, so the fixed id 1 need not belong to a shown notification. The
    // result tells whether the response led to an action.
    bool act(const QString &actionId, const QString &payload)
    {
        return runTask(service->handleAction(NotificationResponse{1, actionId, QString(), payload}));
    }
};

} // namespace

TEST_F(ReminderServiceTest, TheFirstCheckShowsNothingAndWritesTheLastCheck)
{
    // Due before the clock's present time, yet with no last check stored there is no span to
    // search, and the task stays silent. The check only sets the starting point for the next one.
    saveTask(QStringLiteral("t"), at(2026, 3, 14, 9, 0));
    ASSERT_FALSE(settings.get(SettingKeys::remLast));
    check();
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_EQ(settings.get(SettingKeys::remLast), t.clock.nowMs());
    EXPECT_TRUE(sound.tones.isEmpty());
}

TEST_F(ReminderServiceTest, AfterThreeDaysClosedTheCheckReachesBack24HoursOnly)
{
    // Follow-ups are switched off so that only the reminders themselves can appear in the list.
    runTask(settings.set(SettingKeys::followups, false));
    settings.setLastReminderCheck(t.clock.now().addDays(-3).toMSecsSinceEpoch());
    // With the last check 72 hours ago, both tasks lie inside the closed time. The span is cut to
    // 24 hours, so the one 30 hours old is dropped and the one 2 hours old is shown.
    saveTask(QStringLiteral("old"), t.clock.now().addSecs(-30 * 3600));
    saveTask(QStringLiteral("recent"), t.clock.now().addSecs(-2 * 3600));
    check();
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("open|task|recent")});
}

TEST_F(ReminderServiceTest, ThreeDueNoticesShowThreeNotificationsAndOneTone)
{
    runTask(settings.set(SettingKeys::remindTone, QStringLiteral("rhea")));
    // Sets the last check to now. The tasks fall due 10, 11 and 12 seconds later, and the step of
    // 15 seconds puts all three into the span of one check.
    check();
    for (int i = 0; i < 3; ++i)
        saveTask(QStringLiteral("t%1").arg(i), t.clock.now().addSecs(10 + i));
    t.clock.advance(15000);
    check();
    EXPECT_EQ(notifier->shown.size(), 3);
    // One entry for three notifications: the tone belongs to the check, not to each notice.
    EXPECT_EQ(sound.tones, QStringList{QStringLiteral("rhea")});
    const NotificationRequest &first = notifier->shown.first();
    EXPECT_EQ(first.id, noticeId(QStringLiteral("t0")));
    // The buttons are done, the usual snooze of 10 minutes and a snooze of an hour. Each id
    // carries verb, kind, record and, for a snooze, the minutes, so a response can be handled from
    // the id alone.
    ASSERT_EQ(first.actions.size(), 3);
    EXPECT_EQ(first.actions[0].id, QStringLiteral("done|task|t0"));
    EXPECT_EQ(first.actions[1].label, QStringLiteral("Snooze 10 min"));
    EXPECT_EQ(first.actions[1].id, QStringLiteral("snooze|task|t0|10"));
    EXPECT_EQ(first.actions[2].id, QStringLiteral("snooze|task|t0|60"));
    // The next check shows none of them again.
    t.clock.advance(15000);
    check();
    EXPECT_EQ(notifier->shown.size(), 3);
}

TEST_F(ReminderServiceTest, ASnoozeOfAnHourHasNoSecondHourButton)
{
    Notice notice;
    notice.kind = QStringLiteral("habit");
    notice.ref = QStringLiteral("h");
    // With 60 as the usual snooze, the fixed hour button would be a second one of the same length,
    // so done and a single snooze remain.
    const QList<NotificationAction> actions = ReminderService::actionsFor(notice, 60);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1].label, QStringLiteral("Snooze 60 min"));
    // A notice of this kind names no single record, so there is nothing for a button to complete
    // or snooze.
    notice.kind = QStringLiteral("habits");
    notice.ref.clear();
    EXPECT_TRUE(ReminderService::actionsFor(notice, 10).isEmpty());
}

TEST_F(ReminderServiceTest, AClockSetBackShowsNothingTwice)
{
    settings.setLastReminderCheck(at(2026, 3, 14, 9, 0).toMSecsSinceEpoch());
    saveTask(QStringLiteral("t"), at(2026, 3, 14, 9, 20));
    check();
    ASSERT_EQ(notifier->shown.size(), 1);
    // Fifty minutes before the task's due time, which is already reminded. Two checks follow
    // because the first one after the jump could store the earlier time, and the second would then
    // start from it.
    t.clock.set(at(2026, 3, 14, 8, 30));
    check();
    t.clock.set(at(2026, 3, 14, 8, 30).addSecs(15));
    check();
    EXPECT_EQ(notifier->shown.size(), 1);
}

TEST_F(ReminderServiceTest, ACheckThatComesWhileOneRunsIsSkipped)
{
    settings.setLastReminderCheck(at(2026, 3, 14, 9, 0).toMSecsSinceEpoch());
    saveTask(QStringLiteral("t"), at(2026, 3, 14, 9, 20));
    saveTask(QStringLiteral("u"), at(2026, 3, 14, 9, 30).addSecs(5));
    // Keeps the first check waiting inside the notifier, which leaves time for a second one to
    // begin.
    notifier->delay = std::chrono::milliseconds(50);
    // A QCoro task starts running when it is called, so this check has already read the clock and
    // reached the delay before the clock moves on. Its span therefore ends before "u" is due.
    QCoro::Task<> first = service->check();
    t.clock.advance(15000);
    // Returns without waiting for the first check, whose notification is still held by the delay.
    // The list is empty for that reason, not because "t" was missed.
    runTask(service->check());
    EXPECT_TRUE(notifier->shown.isEmpty()) << "the second check returned at once";
    runTask(std::move(first));
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("open|task|t")});
    // Once it is over, the next tick runs and finds what the skipped one
    // would have.
    t.clock.advance(15000);
    // The skipped check must leave the last check alone. This span starts where the first one
    // ended, so "u", due 5 seconds after that, is still inside it.
    runTask(service->check());
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("open|task|t"), QStringLiteral("open|task|u")}));
}

TEST_F(ReminderServiceTest, AFailedNotificationIsLoggedAndTheOthersStillShow)
{
    check();
    saveTask(QStringLiteral("a"), t.clock.now().addSecs(5));
    saveTask(QStringLiteral("b"), t.clock.now().addSecs(6));
    // Named by its number, which noticeId derives from the task's id, so it can be set before the
    // notification exists. "a" is due a second before "b", and its failure must not end the loop.
    notifier->failing.append(noticeId(QStringLiteral("a")));
    t.clock.advance(15000);
    check();
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("open|task|b")});
    EXPECT_TRUE(log.text().contains(QStringLiteral("services/reminder_service:show")));
}

TEST_F(ReminderServiceTest, AMalformedTimeIsLoggedOnceAndRecurringPaymentsStillBook)
{
    check();
    // "nine" cannot be read as a time of day. The habit is left out, while the task and the
    // payment in the same check go through.
    addHabit(QStringLiteral("bad"), QStringLiteral("nine"));
    runTask(money.saveRecurring(
        Recurring(QStringLiteral("rent"), 500, QStringLiteral("other"), t.clock.now().addSecs(60))));
    const qsizetype before = money.expenses().size();
    saveTask(QStringLiteral("t"), t.clock.now().addSecs(5));
    // Two minutes pass, so both the task, due after 5 seconds, and the payment, due after 60, are
    // reached.
    t.clock.advance(120000);
    check();
    t.clock.advance(15000);
    check();
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("open|task|t")});
    // One booking over two checks: the second finds the payment already made. The bad time is
    // likewise met twice but logged once.
    EXPECT_EQ(money.expenses().size(), before + 1);
    EXPECT_EQ(log.text().count(QStringLiteral("\"nine\"")), 1);
}

TEST_F(ReminderServiceTest, NothingIsRemindedNorBookedWhileARestoreRuns)
{
    check();
    runTask(money.saveRecurring(
        Recurring(QStringLiteral("rent"), 500, QStringLiteral("other"), t.clock.now().addSecs(60))));
    saveTask(QStringLiteral("t"), t.clock.now().addSecs(5));
    const qsizetype before = money.expenses().size();
    QTemporaryDir saved;
    const QString archive = saved.filePath(QStringLiteral("backup.zip"));
    // Taken after the payment and the task were saved, so the restore brings both back and the
    // later check has something to find.
    runTask(t.store->exportBackup(archive, {}));
    t.clock.advance(120000);

    // The records the check would read are being replaced.
    auto restore = t.store->importBackup(archive);
    check();
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_EQ(money.expenses().size(), before);
    runTask(std::move(restore));

    t.clock.advance(15000);
    // The check during the restore did not use up its span: 135 seconds after the start, the task
    // and the payment are both still found, each once.
    check();
    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("open|task|t")});
    EXPECT_EQ(money.expenses().size(), before + 1);
}

TEST_F(ReminderServiceTest, ActionsActOnTasksAndHabits)
{
    const QDateTime now = t.clock.now();
    saveTask(QStringLiteral("t"), now.addSecs(-60));
    saveTask(QStringLiteral("daily"), now.addSecs(-60), QStringLiteral("daily"));
    const HabitPtr h = addHabit(QStringLiteral("h"));
    // The first seven rows must be refused: an empty action, "open" as a button, a payload without
    // an id, an unknown verb or kind, and a record that does not exist. The last three act, and
    // the final one takes its minutes from "snooze60" and its target from the payload.
    const struct {
        const char *actionId;
        const char *payload;
        bool acted;
    } cases[] = {
        {"", "open|task|t", false},         {"open|task|t", "", false},     {"done", "open|task", false},
        {"remind|task|t", "", false},       {"done|note|t", "", false},     {"done|task|missing", "", false},
        {"txn|book|p1", "", false},         {"snooze|task|t|15", "", true}, {"done|task|daily", "", true},
        {"snooze60", "open|habit|h", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(act(QString::fromUtf8(c.actionId), QString::fromUtf8(c.payload)), c.acted) << c.actionId;
    // A task's snooze moves its due time, counted from now and not from the old due time: 15
    // minutes on, although it was due a minute ago.
    EXPECT_EQ(*taskOf(QStringLiteral("t"))->due, now.addSecs(15 * 60));
    EXPECT_FALSE(taskOf(QStringLiteral("t"))->done);
    const TaskPtr daily = taskOf(QStringLiteral("daily"));
    // Completing a repeating task moves it on by its period instead of closing it, so it stays
    // open and falls due at the same time a day later.
    EXPECT_FALSE(daily->done);
    EXPECT_EQ(*daily->due, now.addSecs(-60).addDays(1));
    // A habit has no due time to move, so its snooze is an end time in milliseconds, kept in the
    // settings under the habit's id.
    EXPECT_EQ(settings.habitSnoozes().value(QStringLiteral("h")), now.addSecs(3600).toMSecsSinceEpoch());

    // Done on a habit completes it and clears its snooze; done again leaves
    // the value and still clears a new snooze.
    EXPECT_TRUE(act(QStringLiteral("done|habit|h"), QString()));
    EXPECT_TRUE(habits.doneOn(*h, now.date()));
    EXPECT_FALSE(settings.habitSnoozes().contains(QStringLiteral("h")));
    runTask(settings.setHabitSnooze(QStringLiteral("h"), now.addSecs(600)));
    EXPECT_TRUE(act(QStringLiteral("done"), QStringLiteral("open|habit|h")));
    EXPECT_TRUE(habits.doneOn(*habitOf(QStringLiteral("h")), now.date()));
    EXPECT_FALSE(settings.habitSnoozes().contains(QStringLiteral("h")));
}

TEST_F(ReminderServiceTest, ASnoozedTaskIsRemindedAgainWhenItsTimeComes)
{
    settings.setLastReminderCheck(at(2026, 3, 14, 9, 0).toMSecsSinceEpoch());
    saveTask(QStringLiteral("t"), at(2026, 3, 14, 9, 20));
    check();
    ASSERT_EQ(notifier->shown.size(), 1);
    ASSERT_TRUE(act(QStringLiteral("snooze|task|t|10"), QString()));
    // Forty steps of 15 seconds make 600 seconds, exactly the 10 minutes of the snooze. The last
    // check runs at the very moment the task is due, which has to count as due.
    for (int i = 0; i < 40; ++i) {
        t.clock.advance(15000);
        check();
    }
    // Ten minutes on, the reminder shows again under the same id.
    ASSERT_EQ(notifier->shown.size(), 2);
    EXPECT_EQ(notifier->shown[1].id, noticeId(QStringLiteral("t")));
    EXPECT_EQ(notifier->shown[1].title, QStringLiteral("Task t"));
}

TEST_F(ReminderServiceTest, SnoozeMinutesAreKeptWithinADay)
{
    const QDateTime now = t.clock.now();
    const struct {
        const char *minutes;
        // The minutes are held between 1 and 1440, so 99999 moves the task one day on, and 0 and
        // -5 one minute. Text that is no number falls back to 10.
        qint64 expected;
    } cases[] = {{"99999", 1440}, {"0", 1}, {"-5", 1}, {"x", 10}, {"30", 30}};
    for (const auto &c : cases) {
        saveTask(QStringLiteral("t"), now);
        ASSERT_TRUE(act(QStringLiteral("snooze|task|t|") + QLatin1String(c.minutes), QString()));
        EXPECT_EQ(*taskOf(QStringLiteral("t"))->due, now.addSecs(c.expected * 60)) << c.minutes;
    }
}

TEST_F(ReminderServiceTest, OnlyResponsesToShownNotificationsActTheRestShowTheWindow)
{
    settings.setLastReminderCheck(at(2026, 3, 14, 9, 0).toMSecsSinceEpoch());
    saveTask(QStringLiteral("t"), at(2026, 3, 14, 9, 20));
    check();
    ASSERT_EQ(notifier->shown.size(), 1);
    const int shownId = notifier->shown.first().id;

    // The action is a valid one; only the id differs from the shown notification. The task must
    // stay open, and the window comes up instead.
    notifier->respond({shownId + 1, QStringLiteral("done|task|t"), QString(), QStringLiteral("open|task|t")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(taskOf(QStringLiteral("t"))->done);
    EXPECT_TRUE(window.isVisible());

    window.hide();
    notifier->respond({shownId, QStringLiteral("done|task|t"), QString(), QStringLiteral("open|task|t")});
    // The notifier's signal starts the action without anyone waiting for it, so the test has to
    // let the event loop run until the task is done.
    EXPECT_TRUE(QTest::qWaitFor([this] { return taskOf(QStringLiteral("t"))->done; }));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ReminderServiceTest, DetectedPaymentActionsBookAndTheirConfirmationUndoes)
{
    // The detected payment waits in the settings under its own id, "p1", which is also the last
    // part of the button's action.
    runTask(settings.set(QStringLiteral("detect.p.p1"), QStringLiteral("{\"amount\": 42, \"kind\": \"expense\"}")));
    EXPECT_TRUE(act(QStringLiteral("txn|add|p1"), QStringLiteral("open|money|0")));
    ASSERT_EQ(money.expenses().size(), 1);
    const QString booked = money.expenses().first()->id;
    ASSERT_EQ(notifier->shown.size(), 1);
    const NotificationRequest &confirm = notifier->shown.first();
    // Built from the new expense's id, as is the undo button, so each confirmation removes the
    // expense it reports and no other.
    EXPECT_EQ(confirm.id, noticeId(QStringLiteral("txn-conf-") + booked));
    ASSERT_EQ(confirm.actions.size(), 1) << "no typed label on a desktop";
    EXPECT_EQ(confirm.actions.first().id, QStringLiteral("txn|undo|") + booked);
    // The confirmation's own button reaches the service.
    notifier->respond({confirm.id, confirm.actions.first().id, QString(), confirm.payload});
    EXPECT_TRUE(QTest::qWaitFor([this] { return money.expenses().isEmpty(); }));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ReminderServiceTest, InitCopiesTheIconAndStartsWhenAServiceAppears)
{
    notifier->unreachable = true;
    // The failure reaches the caller and no checks are started, yet the icon is in the folder:
    // copying it does not depend on the notifier being reachable.
    EXPECT_THROW(runTask(service->init()), PlatformError);
    EXPECT_FALSE(service->checking());
    QFile icon(QDir(t.folder).filePath(QStringLiteral("toast_icon.png")));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    // The opening bytes of a PNG file, enough to tell that image data was written and not an empty
    // file.
    EXPECT_TRUE(icon.readAll().startsWith("\x89PNG"));

    notifier->unreachable = false;
    notifier->appear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(service->checking());
    // The failed try and the one made when the notifier appeared.
    EXPECT_EQ(notifier->inits, 2);
    // The check at once wrote the last check.
    EXPECT_TRUE(settings.get(SettingKeys::remLast));
}

} // namespace zelmo
