/*
 * Checks which notices planNotices() lays out for the coming days and which of them dueNotices()
 * shows for a window of time. A test fills the fixture's tasks, habits, snoozes and settings,
 * plans from a start, and finds a notice by its place in the list or by the noticeId() of a
 * readable key. A window leaves out its start and takes in its end, so windows laid end to end
 * show a notice once.
 */
#include "reminder_fixture.h"

namespace zelmo {

namespace {

const QDateTime kStart = StoresTest::at(2026, 3, 14, 9, 30);

struct EdgeCase {
    const char *name;
    qint64 dueFromStartMs;
    bool reminder;
};

} // namespace

TEST(NoticeId, IsAFixedHashOfTheKeyMaskedTo31Bits)
{
    // The values are pinned so that a change to the hash shows up here. With the top bit masked
    // off, an id fits a signed 32-bit integer without going negative.
    EXPECT_EQ(noticeId(QString()), 18652613);
    EXPECT_EQ(noticeId(QStringLiteral("a")), 1678518572);
    EXPECT_EQ(noticeId(QStringLiteral("foobar")), 1067252072);
    // The date in a key is year, month and day without padding: 14 March 2026 is 2026314.
    EXPECT_EQ(noticeId(QStringLiteral("journal-2026314")), 2105228539);
    EXPECT_EQ(noticeId(QStringLiteral("task-1-f1")), 360781388);
}

TEST_F(ReminderTest, ATaskIsRemindedOnlyWhenDueStrictlyAfterTheWindowStart)
{
    // The start itself belongs to the window before, which takes in its end; a task due at that
    // instant would otherwise be shown twice.
    const EdgeCase cases[] = {
        {"at the start", 0, false},
        {"a moment later", 1, true},
        {"a moment before", -1, false},
    };
    for (const EdgeCase &c : cases) {
        tasks.clear();
        addTask(QStringLiteral("t"), kStart.addMSecs(c.dueFromStartMs));
        EXPECT_EQ(countWithId(plan(kStart), QStringLiteral("t")), c.reminder ? 1 : 0) << c.name;
    }
}

TEST_F(ReminderTest, TasksDueUpTo72HoursBeforeTheStartCountTowardTheFollowUpCap)
{
    // Forty tasks at the limit use up the follow-ups; one moment further
    // back they no longer count, and a later task gets its follow-up.
    const struct {
        qint64 backMs;
        int laterFollowUps;
    } cases[] = {{72LL * 3600 * 1000, 0}, {72LL * 3600 * 1000 + 1, 1}};
    for (const auto &c : cases) {
        tasks.clear();
        for (int i = 0; i < 40; ++i)
            addTask(QStringLiteral("old%1").arg(i), kStart.addMSecs(-c.backMs));
        addTask(QStringLiteral("later"), kStart.addSecs(3600));
        EXPECT_EQ(countWithId(plan(kStart), QStringLiteral("later-f1")), c.laterFollowUps) << c.backMs;
    }
}

TEST_F(ReminderTest, OnlyTheFirstFortyTasksByDueTimeGetFollowUps)
{
    // The tasks are due from 9:00:00 to 9:00:44, before the start at 9:30, so their first
    // follow-ups at about 10:00 still lie ahead. What removes some is then the cap alone: t0 to
    // t39 keep theirs, t40 to t44 do not.
    for (int i = 44; i >= 0; --i) // listed latest first: the plan sorts them
        addTask(QStringLiteral("t%1").arg(i), kStart.addSecs(-1800 + i));
    const QList<Notice> notices = plan(kStart);
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(countWithId(notices, QStringLiteral("t%1-f1").arg(i)), i < 40 ? 1 : 0) << i;
}

TEST_F(ReminderTest, FollowUpsComeAnHourLaterAndAtNineTheNextMorning)
{
    addTask(QStringLiteral("t"), at(2026, 3, 14, 14, 0), QStringLiteral("Bring the forms"));
    const QList<Notice> notices = plan(kStart);
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].time, at(2026, 3, 14, 14, 0));
    EXPECT_EQ(notices[0].title, QStringLiteral("Task t"));
    EXPECT_EQ(notices[0].body, QStringLiteral("Bring the forms"));
    EXPECT_EQ(notices[0].payload, QStringLiteral("open|task|t"));
    EXPECT_EQ(notices[1].time, at(2026, 3, 14, 15, 0));
    EXPECT_EQ(notices[1].id, noticeId(QStringLiteral("t-f1")));
    EXPECT_EQ(notices[2].time, at(2026, 3, 15, 9, 0));
    EXPECT_EQ(notices[2].body, QStringLiteral("\"Task t\" is still not done. Finish it today?"));
    // Both later notices count as follow-ups, so switching these off leaves just the one at 14:00.
    noticeSettings.followUps = false;
    EXPECT_EQ(plan(kStart).size(), 1);
}

TEST_F(ReminderTest, AReminderAndItsFollowUpInOneCheckShowOnlyTheFollowUp)
{
    addTask(QStringLiteral("t"), at(2026, 3, 14, 14, 0));
    // Both 14:00 and 15:00 lie between 13:59 and 15:00:30. Of one task's notices in a window the
    // latest is shown, so a late check does not bring up the older ones too.
    const QList<Notice> shown = due(at(2026, 3, 14, 13, 59), at(2026, 3, 14, 15, 0).addSecs(30));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Reminder"));
    EXPECT_EQ(shown[0].body, QStringLiteral("\"Task t\" is not done yet. It was due 14 Mar, 2:00 PM."));
    EXPECT_EQ(shown[0].kind, QStringLiteral("task"));
}

TEST_F(ReminderTest, HabitsWithoutATimeShareOneEveningNotice)
{
    // Three names fit in the text and the rest become a number, so 4 habits give three names and 1
    // more. The evening notice counts as a follow-up: with those off nothing is planned, which a
    // null title marks.
    const struct {
        int habits;
        bool followUps;
        const char *title;
        const char *body;
    } cases[] = {
        {4, true, "Reminder: 4 habits not done", "Not done yet: Habit a, Habit b, Habit c and 1 more."},
        {3, true, "Reminder: 3 habits not done", "Not done yet: Habit a, Habit b, Habit c."},
        {4, false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // The loop runs over a list held here, because deleteHabit() changes what the store holds
        // while it runs.
        const QList<HabitPtr> earlier = habits.habits();
        for (const HabitPtr &h : earlier)
            runTask(habits.deleteHabit(h));
        for (int i = 0; i < c.habits; ++i)
            addHabit(QString(QChar(u'a' + i)));
        noticeSettings.followUps = c.followUps;
        // The window ends at exactly 20:00, the time of the evening notice, and still takes it in.
        const QList<Notice> today = due(kStart, at(2026, 3, 14, 20, 0));
        if (!c.title) {
            EXPECT_TRUE(plan(kStart).isEmpty());
            continue;
        }
        ASSERT_EQ(today.size(), 1) << c.habits;
        EXPECT_EQ(today[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(today[0].body, QString::fromUtf8(c.body));
        EXPECT_EQ(today[0].payload, QStringLiteral("open|habit|0"));
        EXPECT_EQ(today[0].kind, QStringLiteral("habits"));
        EXPECT_EQ(today[0].id, noticeId(QStringLiteral("habits-eve-2026314")));
    }
}

TEST_F(ReminderTest, AHabitAtItsTimeHasAFollowUpNinetyMinutesLaterWithItsStreak)
{
    // Done on the 12th and 13th but not yet on the 14th: today's gap does not break the streak,
    // which reads 2. The follow-up comes at 10:00 plus 90 minutes, 11:30.
    const HabitPtr walk = addHabit(QStringLiteral("w"), QStringLiteral("10:00"));
    runTask(habits.toggle(walk, QDate(2026, 3, 13)));
    runTask(habits.toggle(walk, QDate(2026, 3, 12)));
    const QList<Notice> notices = plan(kStart);
    ASSERT_GE(notices.size(), 2);
    EXPECT_EQ(notices[0].title, QStringLiteral("Time for: Habit w"));
    EXPECT_EQ(notices[0].body, QStringLiteral("Keep your streak going, Sam."));
    EXPECT_EQ(notices[0].id, noticeId(QStringLiteral("w-2026314")));
    EXPECT_EQ(notices[1].time, at(2026, 3, 14, 11, 30));
    EXPECT_EQ(notices[1].body, QStringLiteral("\"Habit w\" is not done yet. Your 2-day streak is waiting."));
    // Seven days, two notices each.
    EXPECT_EQ(notices.size(), 14);
}

TEST_F(ReminderTest, TheJournalIsNotRemindedTodayOnceWrittenButTomorrowIs)
{
    noticeSettings.journalRemind = QStringLiteral("21:30");
    writtenToday = true;
    const QList<Notice> notices = plan(kStart);
    // The plan covers seven days, 14 to 20 March. Having written today takes away the 14th alone,
    // which leaves 6, the first on the 15th.
    ASSERT_EQ(notices.size(), 6);
    EXPECT_EQ(notices[0].time, at(2026, 3, 15, 21, 30));
    EXPECT_EQ(notices[0].title, QStringLiteral("Time to write in your journal"));
    EXPECT_EQ(notices[0].body, QStringLiteral("A few lines about today, Sam?"));
    EXPECT_EQ(notices[0].payload, QStringLiteral("open|journal|0"));
    writtenToday = false;
    EXPECT_EQ(countWithId(plan(kStart), QStringLiteral("journal-2026314")), 1);
}

TEST_F(ReminderTest, HiddenContentChangesOnlyTheTexts)
{
    addTask(QStringLiteral("t"), at(2026, 3, 14, 14, 0));
    addHabit(QStringLiteral("h"), QStringLiteral("12:00"));
    noticeSettings.journalRemind = QStringLiteral("21:30");
    const QList<Notice> open = plan(kStart);
    noticeSettings.hideContent = true;
    const QList<Notice> hidden = plan(kStart);
    ASSERT_EQ(hidden.size(), open.size());
    // The payload still names the item to open, and an id does not depend on the wording, so a
    // notice keeps its id when the setting changes.
    for (int i = 0; i < hidden.size(); ++i) {
        EXPECT_EQ(hidden[i].title, QStringLiteral("Reminder"));
        EXPECT_EQ(hidden[i].body, QStringLiteral("You have a reminder"));
        EXPECT_EQ(hidden[i].id, open[i].id);
        EXPECT_EQ(hidden[i].payload, open[i].payload);
        EXPECT_EQ(hidden[i].kind, open[i].kind);
    }
}

TEST_F(ReminderTest, AWindowIntoYesterdayKeepsTasksButDropsHabitNotices)
{
    addHabit(QStringLiteral("h"));
    addTask(QStringLiteral("t"), at(2026, 3, 13, 22, 0));
    t.clock.set(at(2026, 3, 14, 0, 30));
    const QList<Notice> shown = due(at(2026, 3, 13, 19, 0), at(2026, 3, 14, 0, 30));
    // The evening notice of 20:00 yesterday is dropped; the task shows its
    // latest notice, the follow-up at 23:00.
    EXPECT_EQ(keysOf(shown), QStringList{QStringLiteral("task|t@13 23:00")});
}

TEST_F(ReminderTest, ASnoozedHabitIsRemindedUnlessDoneOnTheStartDay)
{
    // The 7:00 reminder is already past at 9:30, so in this window a snooze alone can bring the
    // habit up. The snooze of h at 9:40 lies in the window, gone has no habit and past is before
    // the start, so one notice is left.
    const HabitPtr h = addHabit(QStringLiteral("h"), QStringLiteral("07:00"));
    noticeSettings.followUps = false;
    snoozes.insert(QStringLiteral("h"), at(2026, 3, 14, 9, 40).toMSecsSinceEpoch());
    snoozes.insert(QStringLiteral("gone"), at(2026, 3, 14, 9, 40).toMSecsSinceEpoch());
    snoozes.insert(QStringLiteral("past"), at(2026, 3, 14, 9, 0).toMSecsSinceEpoch());
    const QList<Notice> shown = due(kStart, at(2026, 3, 14, 9, 45));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].id, noticeId(QStringLiteral("h-snz")));
    EXPECT_EQ(shown[0].body, QStringLiteral("\"Habit h\" is not done yet. Keep it going."));
    runTask(habits.toggle(h, QDate(2026, 3, 14)));
    EXPECT_TRUE(due(kStart, at(2026, 3, 14, 9, 45)).isEmpty());
    EXPECT_EQ(countWithId(plan(kStart), QStringLiteral("h-snz")), 0);
}

TEST_F(ReminderTest, AMalformedTimeLeavesOutOnlyItsOwnNotices)
{
    addHabit(QStringLiteral("bad"), QStringLiteral("7:xx"));
    addHabit(QStringLiteral("good"), QStringLiteral("10:00"));
    noticeSettings.journalRemind = QStringLiteral("25:00");
    addTask(QStringLiteral("t"), at(2026, 3, 14, 10, 0));
    const QList<Notice> notices = plan(kStart);
    EXPECT_EQ(countWithId(notices, QStringLiteral("good-2026314")), 1);
    EXPECT_EQ(countWithId(notices, QStringLiteral("t")), 1);
    // Each bad time is listed once, the journal's first, although the plan runs over seven days.
    EXPECT_EQ(malformed, (QStringList{QStringLiteral("25:00"), QStringLiteral("7:xx")}));
}

} // namespace zelmo
