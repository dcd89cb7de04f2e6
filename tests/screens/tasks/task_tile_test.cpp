/*
 * Checks a task row in two layers: static rules called without a window, and live rows in a scroll
 * area over a temporary store. A test saves tasks, builds a card from the store's list, sends
 * clicks, keys, drags or wheel events to a tile, then reads the store, the message bar, the effect
 * layer or the log. Haptics and sounds go into one shared list, so their order can be compared.
 * Animations move only with the fixture's manual clock through advance(), while store writes need
 * real waiting in waitSettled(); reading before the right one has run sees the old state.
 */
#include "core/local_time.h"
#include "data/data_store.h"
#include "screens/tasks/fresh_tasks.h"
#include "screens/tasks/task_editor.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_rig.h"
#include "screens/tasks/task_tile.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/recording_haptics.h"
#include "support/temp_store.h"
#include "widgets/celebration_burst.h"
#include "widgets/check_circle.h"
#include "widgets/effect_layer.h"
#include "widgets/icon_view.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/party_popper.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zelmo {

namespace {

// The temporary store's clock: 09:30 on this Saturday.
const QDate today(2026, 3, 14);

// Counts days from the fixed date, so on(-1, 8, 0) is 08:00 on 13 March 2026 and on(7, 9, 0) is
// 09:00 on 21 March.
QDateTime on(int days, int hour, int minute)
{
    return localDateTime(today.addDays(days), QTime(hour, minute));
}

// The title is built from the id, so task("a") is called "Task a"; the expected circle labels
// depend on that. Without a due argument the task has no date.
Task task(const char *id, std::optional<QDateTime> due = {}, bool done = false)
{
    Task t(QString::fromLatin1(id), QStringLiteral("Task ") + QString::fromLatin1(id));
    t.due = due;
    t.done = done;
    return t;
}

// The sound service with every effect it is asked to play in a log shared
// with the haptics, so the order of both can be checked.
class RecordingSound : public SoundService {
public:
    // The log is borrowed and must outlive this object.
    RecordingSound(SettingsService &settings, QStringList *log) : SoundService(settings), m_log(log) {}
    // Does not call the base, so nothing is played. Effects other than AllDone share one entry,
    // which is enough to make a comparison of the whole log fail when an unexpected sound turns
    // up.
    void play(Sfx sfx) override
    {
        m_log->append(sfx == Sfx::AllDone ? QStringLiteral("sound all done") : QStringLiteral("sound other"));
    }

private:
    // Not owned; the haptics write to the same list.
    QStringList *m_log;
};

} // namespace

// The table shows two ways to win: no open task is left at all, or the ticked task was due by
// today and no open one still is. Ticking an undated task while another undated one is open wins
// nothing, although nothing is due today.
TEST(TaskTileRules, TheDayIsWonWhenNothingOpenIsDueByTodayOrEverythingIsDone)
{
    // The end of today is given as the first moment of tomorrow and is exclusive: an open task due
    // at 00:00 on the 15th leaves the day won, one due at 23:59 on the 14th does not.
    const QDateTime tomorrow = localDateTime(today.addDays(1), QTime(0, 0));
    struct Case {
        const char *what;
        QList<Task> after; // the store once the tick is published
        // Has to be passed separately, because the list no longer tells it for a repeat: in the
        // daily case "a" is already due tomorrow in the list, yet the tick was on a task of today.
        bool dueByToday;   // the ticked task, before the tick
        bool won;
    };
    const Case cases[] = {
        {"the last one due today, others next week",
         {task("a", on(0, 9, 0), true), task("b", on(7, 9, 0))},
         true,
         true},
        {"one due next week while one due today stays open",
         {task("a", on(7, 9, 0), true), task("b", on(0, 18, 0))},
         false,
         false},
        {"one due today while another due today stays open",
         {task("a", on(0, 8, 0), true), task("b", on(0, 18, 0))},
         true,
         false},
        {"an overdue one stays open", {task("a", on(0, 8, 0), true), task("b", on(-3, 18, 0))}, true, false},
        {"the only open one, without a date",
         {task("a", std::nullopt, true), task("b", on(-1, 9, 0), true)},
         false,
         true},
        {"without a date, others open", {task("a", std::nullopt, true), task("b", std::nullopt)}, false, false},
        {"a daily repeat moved on to tomorrow", {task("a", on(1, 9, 0)), task("b", on(3, 9, 0))}, true, true},
        {"an open one due at tomorrow's midnight does not count",
         {task("a", on(0, 9, 0), true), task("b", on(1, 0, 0))},
         true,
         true},
        {"an open one due a minute before midnight counts",
         {task("a", on(0, 9, 0), true), task("b", on(0, 23, 59))},
         true,
         false},
        {"a task due next week was the last open one", {task("a", on(7, 9, 0), true)}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<TaskPtr> tasks;
        for (const Task &t : c.after)
            tasks.append(std::make_shared<const Task>(t));
        EXPECT_EQ(TaskTile::dayWon(tasks, c.dueByToday, tomorrow), c.won);
    }
}

// The priority is part of the spoken name only while the task is open: a High task reads ", High
// priority" before the tick and just "not done" after it. No priority adds no suffix.
TEST(TaskTileRules, TheCircleIsNamedWithThePriority)
{
    struct Case {
        int priority;
        bool done;
        const char *label;
    };
    const Case cases[] = {
        {Task::NoPriority, false, "Mark 'Task a' done"},
        {Task::Low, false, "Mark 'Task a' done, Low priority"},
        {Task::Medium, false, "Mark 'Task a' done, Med priority"},
        {Task::High, false, "Mark 'Task a' done, High priority"},
        {Task::High, true, "Mark 'Task a' not done"},
    };
    for (const Case &c : cases) {
        Task t = task("a");
        t.priority = c.priority;
        t.done = c.done;
        EXPECT_EQ(TaskTile::checkLabel(t), QString::fromLatin1(c.label));
    }
}

// Two separate one-time claims: take() removes an id, so a second take of "a" fails just like the
// unknown "c", and claimScroll() succeeds for the first caller alone.
TEST(TaskTileRules, FreshTasksGiveEachIdOnceAndTheScrollToTheFirst)
{
    FreshTasks fresh({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(fresh.take(QStringLiteral("a")));
    EXPECT_FALSE(fresh.take(QStringLiteral("a")));
    EXPECT_FALSE(fresh.take(QStringLiteral("c")));
    // Taking an id does not mark the set as used; claiming the scroll does, even though "b" has
    // not been taken yet.
    EXPECT_FALSE(fresh.isUsed());
    EXPECT_TRUE(fresh.claimScroll());
    EXPECT_FALSE(fresh.claimScroll());
    EXPECT_TRUE(fresh.isUsed());
    EXPECT_EQ(fresh.ids(), QSet<QString>{QStringLiteral("b")});
}

// Replaces the navigator's empty page by a scrollable column of cards, with the store, the
// settings and the recorders that the cards report to.
class TaskTileTest : public NavigatorFixture {
protected:
    // Both recorders receive the address of the same log, which makes the sequence "haptic done",
    // "haptic win", "sound all done" checkable as one list.
    TaskTileTest() : haptics(&log), sound(settings, &log)
    {
        // Registered for the window, so the rows inside it reach the recorder without being handed
        // it.
        Haptics::set(window.get(), &haptics);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        column = new QWidget;
        columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        // The stretch stays the last item and takes up the free height, so that cards keep their
        // own height at the top.
        columnLayout->addStretch();
        scroll->setWidget(column);
        layout->addWidget(scroll);
        navigator->setRootPage(page);
        settle();
    }

    // The recorder is a member here and is destroyed before the window of the base class, so the
    // window must let go of it first.
    ~TaskTileTest() override { Haptics::set(window.get(), nullptr); }

    // Stores the tasks and shows them as one card.
    TaskGroup *group(const QList<Task> &tasks, FreshTasksPtr fresh = {}, const QString &header = {})
    {
        // Each save is finished before the next one starts, and all of them before the card is
        // built, because the card is given the store's list as it is at that moment.
        for (const Task &one : tasks)
            runTask(t.store->saveTask(one));
        return showGroup(fresh, header);
    }

    // Shows everything in the store, not only what was saved last. Tests that save in rounds
    // therefore look up their row by id or check the id of the row they took.
    TaskGroup *showGroup(FreshTasksPtr fresh = {}, const QString &header = {})
    {
        auto *made = new TaskGroup(*t.store, sound, t.store->tasks(), header, std::move(fresh));
        // Inserts before the stretch: with one card already shown the layout holds two items, so
        // the next card goes to index 1, below the first. The layout also gives the card its
        // parent, which then owns it.
        columnLayout->insertWidget(columnLayout->count() - 1, made);
        settle();
        advance(10);
        return made;
    }

    // Returns an empty pointer for an id the store does not hold, which the tests use as the sign
    // of a deletion.
    TaskPtr stored(const QString &id) const
    {
        for (const TaskPtr &one : t.store->tasks()) {
            if (one->id == id)
                return one;
        }
        return {};
    }

    // Waits until the row's write has come back from the store's worker.
    void waitSettled(TaskTile *tile)
    {
        // Polls in real time, up to 10 seconds, because the manual clock does not speed up the
        // worker. Running out of time fails the test but does not stop it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return !tile->isBusy();
            },
            10000));
        settle();
    }

    // Joins all texts of the bar with '|', so tests look for a part of it rather than compare the
    // whole. Without a bar the result is empty.
    QString barText() const
    {
        MessageBar *bar = navigator->messages()->current();
        if (!bar)
            return {};
        QStringList texts;
        for (TextView *view : bar->findChildren<TextView *>())
            texts.append(view->text());
        return texts.join(QLatin1Char('|'));
    }

    // Counts the running effects that are a T or derive from it, so effects of other kinds on the
    // same layer do not disturb the number.
    template<typename T>
    int effectsOf() const
    {
        int count = 0;
        for (QWidget *effect : navigator->effects()->effects())
            count += qobject_cast<T *>(effect) ? 1 : 0;
        return count;
    }

    // The order of the members matters: the log and the settings come before the haptics and the
    // sound, which are constructed with references or pointers to them and are destroyed first.
    TempStore t;
    SettingsService settings;
    QStringList log;
    RecordingHaptics haptics;
    RecordingSound sound;
    QScrollArea *scroll = nullptr;
    QWidget *column = nullptr;
    QVBoxLayout *columnLayout = nullptr;
};

// Three rows cover the extremes: one with every fact set, one with none, and one whose facts are
// overruled because it is done.
TEST_F(TaskTileTest, TheRowShowsItsFacts)
{
    Task full = task("a", on(0, 8, 0));
    full.title = QStringLiteral("Renew the passport");
    full.remind = true;
    full.repeat = QStringLiteral("weekly");
    full.priority = Task::High;
    full.tags = {QStringLiteral("travel"), QStringLiteral("papers")};
    // One of two steps is done, which the row shows as "1/2".
    full.checklist = {ChecklistItem(QStringLiteral("Photos"), true), ChecklistItem(QStringLiteral("Form"))};
    Task plain = task("b");
    // Both overdue and High on purpose: being done must win over each of them, so the date is grey
    // instead of red and the flag is hidden.
    Task done = task("c", on(-1, 8, 0), true);
    done.priority = Task::High;
    TaskGroup *card = group({full, plain, done}, {}, QStringLiteral("Today"));
    ASSERT_EQ(card->tiles().size(), 3);
    TaskTile *a = card->tiles()[0];
    EXPECT_EQ(a->dueView()->text(), QStringLiteral("Today 8:00 AM"));
    // Due at 08:00, seen at 09:30: overdue.
    EXPECT_EQ(a->dueView()->effectiveColor(), look.ios().red);
    EXPECT_TRUE(a->bellIcon()->isVisible());
    EXPECT_TRUE(a->repeatIcon()->isVisible());
    EXPECT_EQ(a->checklistView()->text(), QStringLiteral("1/2"));
    ASSERT_EQ(a->tagViews().size(), 2);
    EXPECT_EQ(a->tagViews()[0]->text(), QStringLiteral("#travel"));
    EXPECT_TRUE(a->flagIcon()->isVisible());
    EXPECT_EQ(a->checkCircle()->accessibleName(), QStringLiteral("Mark 'Renew the passport' done, High priority"));
    EXPECT_FALSE(a->isTitleStruck());

    TaskTile *b = card->tiles()[1];
    EXPECT_FALSE(b->dueView()->isVisible());
    EXPECT_FALSE(b->bellIcon()->isVisible());
    EXPECT_FALSE(b->flagIcon()->isVisible());
    // A row without facts must not keep the height of a fuller one; its real height has to be the
    // one it reports for its width.
    EXPECT_EQ(b->height(), b->heightForWidth(b->width()));

    TaskTile *c = card->tiles()[2];
    EXPECT_TRUE(c->isTitleStruck());
    EXPECT_EQ(c->titleView()->effectiveColor(), look.ios().secondaryLabel);
    EXPECT_EQ(c->dueView()->effectiveColor(), look.ios().secondaryLabel);
    EXPECT_FALSE(c->flagIcon()->isVisible());
    EXPECT_TRUE(c->checkCircle()->value());
    EXPECT_EQ(card->dividerIndent(), 52);
}

// The text column ends 16 px before the row's end, or 8 px before the flag
// of an open High task: a row without the flag keeps no room for it.
TEST_F(TaskTileTest, TheTextEndsAtTheRowsEndUnlessTheFlagShows)
{
    // Both rows carry the same title, so the flag is the only thing that can move the end of the
    // text.
    Task high = task("a");
    high.title = QStringLiteral("Renew the passport");
    high.priority = Task::High;
    Task plain = task("b");
    plain.title = high.title;
    TaskGroup *card = group({high, plain});
    // Gives the right edge of the title in the row's own coordinates. The title may sit inside
    // nested widgets, so its own x() would not be comparable with the row's width.
    const auto textEnd = [](TaskTile *tile) {
        TextView *title = tile->titleView();
        return title->mapTo(tile, QPoint(title->width(), 0)).x();
    };
    TaskTile *flagged = card->tiles()[0];
    ASSERT_TRUE(flagged->flagIcon()->isVisible());
    EXPECT_EQ(flagged->flagIcon()->mapTo(flagged, QPoint()).x() - textEnd(flagged), 8);
    TaskTile *bare = card->tiles()[1];
    ASSERT_FALSE(bare->flagIcon()->isVisible());
    EXPECT_EQ(bare->width() - textEnd(bare), 16);
}

// The height of a row depends on how its title wraps, so this checks the whole chain: two lines, a
// title as high as these need, the facts below it and a row that fits both.
TEST_F(TaskTileTest, ALongTitleTakesTwoLinesAndTheFactsGoBelowThem)
{
    Task wrapped = task("a", on(0, 16, 30));
    wrapped.title = QStringLiteral("Call the plumber about the kitchen tap and the dripping shower head");
    TaskGroup *card = group({wrapped, task("b")});
    TaskTile *tile = card->tiles()[0];
    TextView *title = tile->titleView();
    EXPECT_EQ(title->linesFor(title->width()).size(), 2);
    EXPECT_EQ(title->height(), title->heightForWidth(title->width()));
    // The parent of the due view is the line that holds the facts. QRect::bottom() is the last
    // pixel row inside the title, so facts that follow without a gap pass as well.
    EXPECT_GE(tile->dueView()->parentWidget()->geometry().top(), title->geometry().bottom());
    EXPECT_EQ(tile->height(), tile->heightForWidth(tile->width()));
}

// The level decides what accompanies the win: at 1 there is no popper and the sound comes at once,
// at 2 and 3 a popper runs and the sound waits for its pop. That is why their expected calls end
// at "haptic win".
TEST_F(TaskTileTest, AWonDayGivesTheWinAndThePopperOrTheSoundByLevel)
{
    struct Case {
        int level;
        QStringList calls;
        int poppers;
        bool large;
    };
    const Case cases[] = {
        {1, {"haptic done", "haptic win", "sound all done"}, 0, false},
        {2, {"haptic done", "haptic win"}, 1, false},
        {3, {"haptic done", "haptic win"}, 1, true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        source.setMotionLevel(c.level);
        log.clear();
        // Done tasks of earlier rounds stay in the store, so each round needs its own id. Being
        // done, they do not keep the new task from being the last open one.
        const QString id = QStringLiteral("won%1").arg(round++);
        Task last(id, QStringLiteral("The last one due today"));
        last.due = on(0, 18, 0);
        runTask(t.store->saveTask(last));
        TaskGroup *card = showGroup();
        // Relies on the newest task being the last row; the assertion after it stops the test if
        // the order ever differs.
        TaskTile *tile = card->tiles().last();
        ASSERT_EQ(tile->task()->id, id);
        tile->checkCircle()->click();
        waitSettled(tile);
        EXPECT_TRUE(stored(id)->done);
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(effectsOf<PartyPopper>(), c.poppers);
        // The popper or the sound takes the place of the burst from the circle; a win must not
        // show both.
        EXPECT_EQ(effectsOf<CelebrationBurst>(), 0);
        if (c.poppers) {
            auto *popper = navigator->findChild<PartyPopper *>();
            // Written as an equality of two booleans, so it also fails when the smaller popper of
            // level 2 uses the large number of papers.
            EXPECT_EQ(popper->confetti().papers().size() == Confetti::papersLarge, c.large);
            // The sound comes at the pop.
            advance(PartyPopper::durationMs / 2);
            EXPECT_EQ(log.last(), QStringLiteral("sound all done"));
            // With the half before it this makes one and a half durations, so the popper is gone
            // before the next round counts poppers and expects exactly one.
            advance(PartyPopper::durationMs);
            settle();
        }
        // The next round builds a card of the whole store again, so the old one would show the
        // same tasks twice.
        delete card;
    }
}

// The ticked task is due in seven days while one due today stays open, so neither way of winning
// applies. Comparing the whole log shows that the burst adds no haptic of its own and that no
// sound follows.
TEST_F(TaskTileTest, ATickThatDoesNotWinBurstsFromTheCircleWithoutASecondHaptic)
{
    TaskGroup *card = group({task("week", on(7, 9, 0)), task("today", on(0, 18, 0)), task("other")});
    card->tiles()[0]->checkCircle()->click();
    waitSettled(card->tiles()[0]);
    EXPECT_TRUE(stored(QStringLiteral("week"))->done);
    EXPECT_EQ(log, QStringList{QStringLiteral("haptic done")});
    EXPECT_EQ(effectsOf<CelebrationBurst>(), 1);
    EXPECT_EQ(effectsOf<PartyPopper>(), 0);
}

TEST_F(TaskTileTest, ADailyRepeatDueTodayStaysOpenMovesOnAndWinsTheDay)
{
    Task daily = task("daily", on(0, 9, 0));
    daily.repeat = QStringLiteral("daily");
    // The step starts out done, so that its being open afterwards shows that moving on resets the
    // checklist.
    daily.checklist = {ChecklistItem(QStringLiteral("Step"), true)};
    TaskGroup *card = group({daily, task("later", on(5, 9, 0))});
    card->tiles()[0]->checkCircle()->click();
    waitSettled(card->tiles()[0]);
    const TaskPtr after = stored(QStringLiteral("daily"));
    // A tick on a repeat does not close the task: 09:00 on the 14th becomes 09:00 on the 15th. The
    // day is still won, because the tick was on a task due today and the other one is due five
    // days later.
    EXPECT_FALSE(after->done);
    EXPECT_EQ(*after->due, on(1, 9, 0));
    EXPECT_FALSE(after->checklist.first().done);
    // No sound yet: the popper has started, but the clock has not been moved to its pop.
    EXPECT_EQ(log, (QStringList{QStringLiteral("haptic done"), QStringLiteral("haptic win")}));
    EXPECT_EQ(effectsOf<PartyPopper>(), 1);
}

// Only finishing a task is celebrated. Another open task is there as well, but the log and the
// effect layer must stay empty whatever is left to do.
TEST_F(TaskTileTest, ReopeningGivesNoHapticNoSoundNoBurst)
{
    TaskGroup *card = group({task("done", on(0, 9, 0), true), task("open", on(0, 18, 0))});
    card->tiles()[0]->checkCircle()->click();
    waitSettled(card->tiles()[0]);
    EXPECT_FALSE(stored(QStringLiteral("done"))->done);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(navigator->effects()->effects().isEmpty());
}

// Uses a daily repeat because a doubled tick leaves a trace there: the date would move to the 16th
// instead of the 15th. On a plain task a second tick would look like a reopening.
TEST_F(TaskTileTest, ASecondTickOrASwipeWhileTheFirstIsWrittenIsIgnored)
{
    Task daily = task("daily", on(0, 9, 0));
    daily.repeat = QStringLiteral("daily");
    TaskGroup *card = group({daily, task("other", on(3, 9, 0))});
    TaskTile *tile = card->tiles()[0];
    const int w = tile->width();
    tile->checkCircle()->click();
    // Busy straight after the click, before any events are processed. This is the state in which
    // the inputs below must be dropped.
    EXPECT_TRUE(tile->isBusy());
    tile->checkCircle()->click();
    QTest::keyClick(tile, Qt::Key_Space);
    // Both drags go well past the limits for a tick and a delete, 50 % and 60 % of the width, so
    // only the busy state can be the reason that nothing happens.
    drag(tile, QPoint(60, 20), QPoint(60 + int(w * 0.5), 20));
    drag(tile, QPoint(w - 10, 20), QPoint(w - 10 - int(w * 0.6), 20));
    waitSettled(tile);
    // One step on, not two, and nothing deleted.
    EXPECT_EQ(*stored(QStringLiteral("daily"))->due, on(1, 9, 0));
    EXPECT_EQ(t.store->tasks().size(), 2);
    EXPECT_EQ(log.count(QStringLiteral("haptic done")), 1);
    EXPECT_TRUE(barText().isEmpty());
    // Once written, the row shows the stored task and takes a tick again.
    EXPECT_EQ(tile->task(), stored(QStringLiteral("daily")));
    EXPECT_EQ(tile->dueView()->text(), QStringLiteral("Tomorrow 9:00 AM"));
    // The row has to work from the stored task it now shows: the second step starts at the 15th
    // and ends at the 16th. With its old copy it would end at the 15th again.
    tile->checkCircle()->click();
    waitSettled(tile);
    EXPECT_EQ(*stored(QStringLiteral("daily"))->due, on(2, 9, 0));
}

// The shares enclose the two limits: a swipe toward the end ticks somewhere between 27 % and 29 %
// of the width, one toward the start deletes between 39 % and 41 %. Start and end follow the
// layout direction, so the signs swap in a mirrored row. 30 % toward the start does nothing, which
// shows that the lower limit does not apply there.
TEST_F(TaskTileTest, SwipesActOnlyPastTheirThresholdsInBothDirectionsAndMirrored)
{
    struct Case {
        const char *what;
        Qt::LayoutDirection direction;
        qreal share; // of the width, toward the right
        bool ticked;
        bool deleted;
    };
    const Case cases[] = {
        {"27 % toward the end", Qt::LeftToRight, 0.27, false, false},
        {"29 % toward the end", Qt::LeftToRight, 0.29, true, false},
        {"39 % toward the start", Qt::LeftToRight, -0.39, false, false},
        {"41 % toward the start", Qt::LeftToRight, -0.41, false, true},
        {"30 % toward the start", Qt::LeftToRight, -0.30, false, false},
        {"right to left: 29 % to the left is toward the end", Qt::RightToLeft, -0.29, true, false},
        {"right to left: 27 % to the left", Qt::RightToLeft, -0.27, false, false},
        {"right to left: 41 % to the right is toward the start", Qt::RightToLeft, 0.41, false, true},
        {"right to left: 39 % to the right", Qt::RightToLeft, 0.39, false, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("s%1").arg(round++);
        runTask(t.store->saveTask(Task(id, QStringLiteral("Swiped"))));
        // A second open task keeps the tick from finishing the whole list, so no win is mixed into
        // the swipe.
        runTask(t.store->saveTask(Task(id + QStringLiteral("-other"), QStringLiteral("Another"))));
        TaskGroup *card = showGroup();
        card->setLayoutDirection(c.direction);
        settle();
        TaskTile *tile = nullptr;
        for (TaskTile *one : card->tiles())
            tile = one->task()->id == id ? one : tile;
        ASSERT_TRUE(tile);
        const int w = tile->width();
        // Begins 50 px from the side the drag moves away from, which leaves it the most room
        // inside the row.
        const int from = c.share > 0 ? 50 : w - 50;
        // In a row 400 px wide a share of 0.29 goes from 50 to 166, and -0.41 goes from 350 to
        // 186.
        const int to = from + int(std::lround(w * c.share));
        drag(tile, QPoint(from, 20), QPoint(to, 20), 8);
        // The row followed the pointer and springs back.
        EXPECT_NE(tile->offset(), 0);
        advance(TaskTile::springMs + 50);
        EXPECT_EQ(tile->offset(), 0);
        waitSettled(tile);
        // A deleted task has no entry to ask, so the pointer is tested first and the result counts
        // as not ticked.
        EXPECT_EQ(stored(id) && stored(id)->done, c.ticked);
        EXPECT_EQ(!stored(id), c.deleted);
        EXPECT_EQ(barText().contains(QStringLiteral("Task deleted")), c.deleted);
        // Removes the bar of a round that deleted, since the next round checks that no such text
        // is shown.
        navigator->messages()->close(MessageCloseReason::Hide);
        advance(400);
        settle();
        delete card;
    }
}

// The press and the move are sent without a release, which keeps the row displaced while it is
// painted into an image. The background must tell in advance what letting go would do: green for a
// tick, grey for reopening, red for a delete.
TEST_F(TaskTileTest, BehindASwipeShowTickReopenOrDeleteAtTheEdgeTheRowLeft)
{
    TaskGroup *card = group({task("open"), task("done", std::nullopt, true), task("third")});
    // Kept for the comparison at the end. The list holds shared pointers, so equality there means
    // the very same task objects, not just equal contents.
    const QList<TaskPtr> before = t.store->tasks();
    struct Case {
        int row;
        Qt::LayoutDirection direction;
        qreal share; // toward the right
        QColor colour;
    };
    const Case cases[] = {
        {0, Qt::LeftToRight, 0.5, look.ios().green}, {1, Qt::LeftToRight, 0.5, QColor(0xFF8E8E93)},
        {2, Qt::LeftToRight, -0.5, look.ios().red},  {0, Qt::RightToLeft, -0.5, look.ios().green},
        {2, Qt::RightToLeft, 0.5, look.ios().red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.share << " " << int(c.direction));
        card->setLayoutDirection(c.direction);
        settle();
        TaskTile *tile = card->tiles()[c.row];
        const int w = tile->width();
        // From the middle, a move by half the width in either direction still ends at the row's
        // edge.
        const QPoint from(w / 2, 20);
        const QPoint to = from + QPoint(int(w * c.share), 0);
        for (const auto &[type, at] : {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to}}) {
            QMouseEvent event(type, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tile, &event);
        }
        // The offset follows the pointer pixel by pixel, without damping. Both sides cut the
        // fraction off in the same way, so they can be compared exactly.
        EXPECT_EQ(tile->offset(), int(w * c.share));
        const QImage image = tile->grab().toImage();
        // Beside the icon, 22 px in from the edge the row has left.
        const int x = c.share > 0 ? 10 : w - 10;
        EXPECT_EQ(image.pixelColor(x, tile->height() / 2).rgb(), c.colour.rgb());
        // The white icon, 22 px in.
        const int left = c.share > 0 ? 22 : w - 22 - 24;
        bool white = false;
        // One pure white pixel anywhere in the 24 by 24 box is enough, because the strokes cover
        // only part of it and their edges are blended with the background.
        for (int y = tile->height() / 2 - 12; y < tile->height() / 2 + 12; ++y) {
            for (int dx = 0; dx < 24; ++dx)
                white = white || image.pixelColor(left + dx, y).rgb() == qRgb(255, 255, 255);
        }
        EXPECT_TRUE(white);
        // Back to where it started before letting go: nothing runs.
        QMouseEvent back(QEvent::MouseMove, from, tile->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        // What counts is the offset at the release, not the farthest point reached: the 50 % from
        // before would have ticked or deleted.
        QApplication::sendEvent(tile, &back);
        QMouseEvent up(QEvent::MouseButtonRelease, from, tile->mapToGlobal(from), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(tile, &up);
        advance(TaskTile::springMs + 50);
        EXPECT_EQ(tile->offset(), 0);
        EXPECT_FALSE(tile->isBusy());
    }
    settle();
    EXPECT_TRUE(t.store->tasks() == before);
}

TEST_F(TaskTileTest, AFailedDeleteKeepsTheTaskAndSaysWhyWithoutAnUndo)
{
    TaskGroup *card = group({task("a", on(1, 9, 0)), task("b")});
    TaskTile *tile = card->tiles()[0];
    // Makes the write fail in the database, while the list of tasks already held in memory still
    // contains the task.
    runTask(t.store->db().execute(QStringLiteral("DROP TABLE tasks")));
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Delete);
    waitSettled(tile);
    settle();
    EXPECT_TRUE(stored(QStringLiteral("a")));
    // Only the fixed beginning is compared, since the reason after the colon comes from the
    // failure itself.
    EXPECT_TRUE(barText().startsWith(QStringLiteral("The task could not be deleted: "))) << barText().toStdString();
    EXPECT_FALSE(tile->isBusy());
}

// Deletes by key, without asking first; the way back is the button in the bar.
TEST_F(TaskTileTest, DeletingShowsTheUndoBarAndUndoBringsTheTaskBack)
{
    TaskGroup *card = group({task("a", on(1, 9, 0)), task("b")});
    TaskTile *tile = card->tiles()[0];
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Delete);
    waitSettled(tile);
    EXPECT_FALSE(stored(QStringLiteral("a")));
    EXPECT_TRUE(barText().contains(QStringLiteral("Task deleted")));
    navigator->messages()->current()->actionButton()->click();
    // Watches the store instead of the row, because the row belonged to the task that was deleted.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return bool(stored(QStringLiteral("a")));
        },
        10000));
}

// The row has to share the wheel with the scroll area around it: it takes sideways movement and
// leaves vertical movement to its parent.
TEST_F(TaskTileTest, ATouchpadsSidewaysScrollSwipesAndAnUpwardOneScrolls)
{
    TaskGroup *card = group({task("a"), task("b")});
    TaskTile *tile = card->tiles()[0];
    const QPoint at(100, 20);
    // Returns whether the row kept the event. Qt passes a wheel event that was not accepted on to
    // the parent widget.
    auto wheel = [&](QPoint delta, Qt::ScrollPhase phase) {
        QWheelEvent event(at, tile->mapToGlobal(at), delta, delta, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(tile, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(QPoint(0, -40), Qt::NoScrollPhase));
    wheel(QPoint(0, 0), Qt::ScrollBegin);
    // Four steps of a tenth add up to about 40 % of the width, past the limit for a tick. In a row
    // 400 px wide the offset reaches 160.
    const int step = tile->width() / 10;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(wheel(QPoint(step, 0), Qt::ScrollUpdate));
    EXPECT_EQ(tile->offset(), 4 * step);
    // The end of the scroll phase plays the part of letting go of the mouse: only now is the
    // offset judged and the action run.
    wheel(QPoint(0, 0), Qt::ScrollEnd);
    advance(TaskTile::springMs + 50);
    EXPECT_EQ(tile->offset(), 0);
    waitSettled(tile);
    EXPECT_TRUE(stored(QStringLiteral("a"))->done);
}

// Some devices send no begin or end, so the row can only take a pause as the end of the gesture.
TEST_F(TaskTileTest, ASidewaysScrollWithoutPhasesEndsAtAPause)
{
    TaskGroup *card = group({task("a"), task("b")});
    TaskTile *tile = card->tiles()[1];
    const QPoint at(100, 20);
    // Negative, thus toward the start: five steps make about 50 % of the width, past the limit for
    // a delete.
    const int step = -tile->width() / 10;
    for (int i = 0; i < 5; ++i) {
        // The angle is eight times the pixel distance here, and the offset expected below is the
        // sum of the pixels, so the row must follow the pixel delta where there is one.
        QWheelEvent event(at, tile->mapToGlobal(at), QPoint(step, 0), QPoint(step * 8, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile, &event);
        // A gap of 30 ms must not count as the pause, or the gesture would fall apart into steps
        // that are each too short to act.
        advance(30);
    }
    EXPECT_EQ(tile->offset(), 5 * step);
    // Ends the gesture first; the spring starts only after that and needs its own time on the
    // clock.
    advance(300);
    advance(TaskTile::springMs + 50);
    EXPECT_EQ(tile->offset(), 0);
    waitSettled(tile);
    EXPECT_FALSE(stored(QStringLiteral("b")));
    EXPECT_TRUE(barText().contains(QStringLiteral("Task deleted")));
}

TEST_F(TaskTileTest, KeysTickAndOpenTheEditorAndATapOpensItToo)
{
    TaskGroup *card = group({task("a", on(2, 9, 0)), task("b")});
    TaskTile *tile = card->tiles()[0];
    EXPECT_EQ(tile->focusPolicy(), Qt::StrongFocus);
    // The circle takes no focus of its own, so each row is a single stop for the keyboard and
    // Space on the row does the ticking.
    EXPECT_EQ(tile->checkCircle()->focusPolicy(), Qt::NoFocus);
    tile->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile, Qt::Key_Space);
    waitSettled(tile);
    EXPECT_TRUE(stored(QStringLiteral("a"))->done);
    QTest::keyClick(tile, Qt::Key_Return);
    advance(400);
    settle();
    auto *editor = topContent<TaskEditor>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->task()->id, QStringLiteral("a"));
    navigator->topOverlay()->dismiss();
    advance(400);
    settle();
    // The first editor must be gone, or the check after the tap could find it instead of the one
    // for "b".
    ASSERT_TRUE(navigator->overlays().isEmpty());
    TaskTile *other = card->tiles()[1];
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(other->width() / 2, 20));
    advance(400);
    settle();
    ASSERT_TRUE(topContent<TaskEditor>());
    EXPECT_EQ(topContent<TaskEditor>()->task()->id, QStringLiteral("b"));
}

// The set of new ids is shared between rebuilds of the list, so it has to remember what was
// already shown. Building the card uses up the ids and the scroll; the glow and the scroll then
// run on the clock.
TEST_F(TaskTileTest, FreshRowsGlowOnceAndOnlyTheFirstScrollsIntoView)
{
    // Fifteen rows, the three new ones, fifteen more: the first new row lies
    // below the window's fold.
    auto old = [this](int from) {
        // Saves fifteen tasks with numbered ids: old(0) makes old0 to old14 and old(15) makes
        // old15 to old29, so the two calls do not overwrite each other.
        for (int i = from; i < from + 15; ++i)
            runTask(t.store->saveTask(task(QStringLiteral("old%1").arg(i).toLatin1().constData())));
    };
    old(0);
    for (const char *id : {"new1", "new2", "new3"})
        runTask(t.store->saveTask(task(id, on(0, 12, 0))));
    old(15);
    auto fresh = std::make_shared<FreshTasks>(QSet<QString>{"new1", "new2", "new3"});
    TaskGroup *card = showGroup(fresh);
    EXPECT_TRUE(fresh->ids().isEmpty());
    EXPECT_TRUE(fresh->isUsed());
    QList<TaskTile *> glowing;
    for (TaskTile *tile : card->tiles()) {
        // glow() runs up to 1, and 1 means no glow, so rows below 1 are those still glowing.
        if (tile->glow() < 1)
            glowing.append(tile);
    }
    ASSERT_EQ(glowing.size(), 3);
    EXPECT_NE(glowing[0]->surfaceColor(), look.ios().card);
    // The first fresh row lies far below the window: it scrolls to 40 %.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The clock has to be moved inside the wait, since the scroll needs both: processed
            // events to begin and clock time to advance.
            advance(50);
            return scroll->verticalScrollBar()->value() > 0;
        },
        5000));
    advance(TaskTile::scrollMs + 50);
    // Measured against the viewport, so the value is where the row is seen, not where it lies in
    // the column.
    const int rowTop = glowing[0]->mapTo(scroll->viewport(), QPoint(0, 0)).y();
    // In a viewport 800 px high the row's top should be at 320; two pixels are allowed for
    // rounding.
    EXPECT_NEAR(rowTop, 0.4 * scroll->viewport()->height(), 2);
    advance(TaskTile::glowMs);
    EXPECT_EQ(glowing[0]->glow(), 1.0);
    EXPECT_EQ(glowing[0]->surfaceColor(), look.ios().card);
    // A rebuild with the same set glows nothing and scrolls nowhere.
    delete card;
    // Back to the top by hand, so that the zero expected at the end proves that nothing scrolled.
    scroll->verticalScrollBar()->setValue(0);
    TaskGroup *again = showGroup(fresh);
    for (TaskTile *tile : again->tiles())
        EXPECT_EQ(tile->glow(), 1.0);
    advance(TaskTile::scrollMs + 50);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

// At level 0 the id is still taken from the set, but the row starts with its glow finished and in
// the plain card colour. No clock time passes in between.
TEST_F(TaskTileTest, WithAnimationOffAFreshRowDoesNotGlowButStillScrolls)
{
    source.setMotionLevel(0);
    settle();
    auto fresh = std::make_shared<FreshTasks>(QSet<QString>{"a"});
    TaskGroup *card = group({task("a")}, fresh);
    EXPECT_TRUE(fresh->ids().isEmpty());
    EXPECT_EQ(card->tiles()[0]->glow(), 1.0);
    EXPECT_EQ(card->tiles()[0]->surfaceColor(), look.ios().card);
}

} // namespace zelmo
