/*
 * Drives the habits page over a real store and checks what it shows and what its controls write.
 * Tests seed habits through the rig, show the page, then act on tiles or change the store
 * directly; in both cases the page is expected to follow what the store publishes. Taps write
 * asynchronously, so checks on values and effects come after waitWritten, and store changes are
 * followed by settle. Today is the rig's fixed Saturday, on which the weekday masks, streaks and
 * ring labels depend. Sounds and haptics land in one shared log, so their order can be compared
 * too.
 */
#include "screens/habits/habit_detail_screen.h"
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_rig.h"
#include "screens/habits/habit_tile.h"
#include "screens/habits/habits_screen.h"
#include "widgets/add_button.h"
#include "widgets/animated_ring.h"
#include "widgets/check_circle.h"
#include "widgets/empty_state.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/guide_target.h"
#include "widgets/guide_targets.h"
#include "widgets/icon_button.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QTest>

namespace zelmo {

namespace {

// Reduces tiles to habit ids in the order shown, so one comparison checks both which habits are in
// a group and how they are sorted.
QStringList idsOf(const QList<HabitTile *> &tiles)
{
    QStringList ids;
    for (const HabitTile *tile : tiles)
        ids << tile->habit()->id;
    return ids;
}

// Keeps the page shown by the test within reach, also for the small lambdas that read its texts
// anew after each change.
class HabitsScreenTest : public HabitRig {
protected:
    // Habits may be added before or after this call: a page already shown picks up later changes
    // from the store.
    HabitsScreen *showPage()
    {
        page = new HabitsScreen(habits, sound, t.clock);
        navigator->setRootPage(page);
        settle();
        advance(10);
        return page;
    }

    // Null until showPage has run.
    HabitsScreen *page = nullptr;
};

} // namespace

// Saturday 14 March: a workday habit rests, a Saturday one is due.
TEST_F(HabitsScreenTest, HabitsFallIntoTodayNotScheduledAndArchivedInStoreOrder)
{
    // Masks count from Monday as bit 1. 31 is 1 + 2 + 4 + 8 + 16, Monday to Friday, and rests on
    // this Saturday; 32 is Saturday alone and is due. A habit with a number of times per week is
    // due on any day, so it belongs to today as well.
    Habit daily = habit("daily", "Read");
    Habit workdays = habit("workdays", "Commute");
    workdays.freq = QStringLiteral("weekdays");
    workdays.weekdays = 31;
    Habit saturdays = habit("saturdays", "Market");
    saturdays.freq = QStringLiteral("weekdays");
    saturdays.weekdays = 32;
    Habit times = habit("times", "Run");
    times.freq = QStringLiteral("times");
    Habit paused = habit("paused", "Piano");
    paused.archived = true;
    // The archived habit is added in the middle, so the groups have to be picked out of a mixed
    // list while keeping its order.
    for (const Habit &h : {daily, workdays, paused, saturdays, times})
        add(h);
    showPage();
    EXPECT_EQ(idsOf(page->todayTiles()), (QStringList{"daily", "saturdays", "times"}));
    EXPECT_EQ(idsOf(page->otherTiles()), QStringList{"workdays"});
    EXPECT_EQ(idsOf(page->archivedTiles()), QStringList{"paused"});
    EXPECT_TRUE(page->otherGroup()->isVisible());
    EXPECT_FALSE(page->emptyState()->isVisible());
    EXPECT_EQ(page->archivedTiles()[0]->checkCircle(), nullptr) << "an archived row has no control";

    // Archiving moves a row over when the store publishes.
    Habit archived = *stored("daily");
    // The change is made on a copy and saved, as the store's own records are shared and stay
    // unchanged.
    archived.archived = true;
    runTask(habits.save(archived));
    settle();
    EXPECT_EQ(idsOf(page->todayTiles()), (QStringList{"saturdays", "times"}));
    // "daily" comes first although it was archived last, because the order is that of the store
    // and not of the archiving.
    EXPECT_EQ(idsOf(page->archivedTiles()), (QStringList{"daily", "paused"}));
}

TEST_F(HabitsScreenTest, TheTitleLineAndTheCardTellHowTodayStands)
{
    showPage();
    // Read afresh on each call, since the line changes with each step of the test.
    const auto subtitle = [this] { return page->largeTitle()->subtitleView()->text(); };
    EXPECT_EQ(subtitle(), QStringLiteral("Small steps, kept every day."));
    EXPECT_TRUE(page->emptyState()->isVisible());
    EXPECT_FALSE(page->summaryCard()->isVisible());

    Habit resting = habit("rest", "Commute");
    resting.freq = QStringLiteral("weekdays");
    // Mask 1 is Monday only, so the one habit there is does not fall on this Saturday. The page is
    // then not empty, but has nothing due.
    resting.weekdays = 1;
    add(resting);
    settle();
    EXPECT_EQ(subtitle(), QStringLiteral("Nothing is scheduled today."));
    EXPECT_EQ(page->headlineView()->text(), QStringLiteral("Nothing scheduled today"));
    EXPECT_TRUE(page->restView()->isVisible());
    EXPECT_TRUE(page->todayGroup()->headerView()->isVisible()) << "a rest day keeps its heading";
    EXPECT_EQ(page->todayGroup()->headerView()->text(), QStringLiteral("Today"));
    EXPECT_FALSE(page->todayGroup()->card()->isVisible()) << "and has no empty card";
    // With nothing due there is no share to work out, and the ring must stand at 0.
    EXPECT_EQ(page->todayRing()->value(), 0);

    // The resting habit is still in the store but does not count, so the total is 3 and not 4. A
    // single habit left is called by name, several are given as a number.
    const struct {
        QList<const char *> done;
        const char *subtitle;
        const char *headline;
    } cases[] = {
        {{}, "0 of 3 kept today. 3 are left.", "3 to go today"},
        {{"a", "c"}, "2 of 3 kept today. Water is left.", "1 to go today"},
        {{"a", "b", "c"}, "All 3 kept today.", "All done. Great job!"},
    };
    add(habit("a", "Read"));
    add(habit("b", "Water", "count", 4));
    add(habit("c", "Walk"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subtitle);
        for (const char *id : {"a", "b", "c"})
            runTask(habits.setValue(stored(id), today(), c.done.contains(id) ? stored(id)->doneThreshold() : 0));
        settle();
        EXPECT_EQ(subtitle(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(page->headlineView()->text(), QString::fromUtf8(c.headline));
        // The ring shows the share of due habits that are done, for example 2 / 3 in the second
        // row. The counted habit weighs as much as the others.
        EXPECT_DOUBLE_EQ(page->todayRing()->value(), c.done.size() / 3.0);
    }
    EXPECT_FALSE(page->restView()->isVisible());
    EXPECT_TRUE(page->todayGroup()->card()->isVisible());
    // The rings run from six days ago to today; today's is full.
    ASSERT_EQ(page->dayRings().size(), 7);
    // The seven rings end today, so the first is 14 - 6 = 8 March, a Sunday. Nothing was written
    // for that day, hence 0%. Only the start of each name is compared.
    EXPECT_TRUE(page->dayRings().last()->accessibleName().startsWith(QStringLiteral("Saturday 14 March: 100%")));
    EXPECT_TRUE(page->dayRings().first()->accessibleName().startsWith(QStringLiteral("Sunday 8 March: 0%")));
}

TEST_F(HabitsScreenTest, OneHabitDueReadsInTheSingular)
{
    add(habit("a", "Read"));
    showPage();
    const auto subtitle = [this] { return page->largeTitle()->subtitleView()->text(); };
    EXPECT_EQ(subtitle(), QStringLiteral("0 of 1 kept today. Read is left."));
    runTask(habits.setValue(stored("a"), today(), 1));
    settle();
    // With a single habit the finished line keeps the "1 of 1" wording, where three habits give
    // "All 3 kept today."
    EXPECT_EQ(subtitle(), QStringLiteral("1 of 1 kept today."));
    EXPECT_EQ(page->headlineView()->text(), QStringLiteral("All done. Great job!"));
}

TEST_F(HabitsScreenTest, RowsTellTheirStreakTheWeekAndTodaysCount)
{
    Habit water = habit("water", "Water", "count", 8);
    // The blanks are stored on purpose: the row has to trim the unit when it shows it, giving "5/8
    // glasses".
    water.unit = QStringLiteral(" glasses ");
    Habit plain = habit("plain", "Push-ups", "count", 20);
    Habit runs = habit("runs", "Run");
    runs.freq = QStringLiteral("times");
    runs.timesPerWeek = 3;
    add(water);
    add(plain);
    add(runs);
    add(habit("read", "Read"));
    runTask(habits.setValue(stored("water"), today(), 5));
    // Yesterday and the two days before are done, today is not. An open today does not end the
    // streak, so the row still says 3 days.
    for (int ago : {1, 2, 3})
        runTask(habits.setValue(stored("read"), today().addDays(-ago), 1));
    // Two days of this week (from Monday the 9th) and three of the last.
    for (int ago : {2, 4, 6, 7, 8})
        runTask(habits.setValue(stored("runs"), today().addDays(-ago), 1));
    showPage();
    // Looks the tile up by id on each call and returns its line of text.
    const auto line = [this](const char *id) { return page->tileOf(QString::fromLatin1(id))->subtitle(); };
    EXPECT_EQ(line("water"), QStringLiteral("No streak yet  ·  5/8 glasses"));
    EXPECT_EQ(line("plain"), QStringLiteral("No streak yet  ·  0/20"));
    // Days 2 and 4 back are the 12th and 10th, this week's 2 of 3. Days 6, 7 and 8 back are the
    // 8th, 7th and 6th, which fill last week's target of 3. The running week, still short, neither
    // adds to the streak nor breaks it.
    EXPECT_EQ(line("runs"), QStringLiteral("1 week streak  ·  2/3 this week"));
    EXPECT_EQ(line("read"), QStringLiteral("3 day streak"));
}

TEST_F(HabitsScreenTest, TickingOffPlaysTheSoundAndABurstAndTheLastDueOneThePopper)
{
    add(habit("a", "Read"));
    add(habit("b", "Walk"));
    showPage();
    HabitTile *first = page->tileOf(QStringLiteral("a"));
    first->checkCircle()->click();
    waitWritten("a");
    EXPECT_EQ(valueOf("a", today()), 1);
    // The shared log shows the order as well: the sound is asked for before the haptic. "Walk" is
    // still due, so this is the ordinary tick with a burst and no popper.
    EXPECT_EQ(log, (QStringList{"sound", "haptic done"}));
    EXPECT_EQ(effectsOf<CelebrationBurst>(), 1);
    EXPECT_EQ(effectsOf<PartyPopper>(), 0);
    EXPECT_TRUE(page->tileOf(QStringLiteral("a"))->checkCircle()->value());

    log.clear();
    page->tileOf(QStringLiteral("b"))->checkCircle()->click();
    waitWritten("b");
    // Nothing due is left after this tick, so the haptic changes from "done" to "win" and the
    // popper appears.
    EXPECT_EQ(log, (QStringList{"sound", "haptic win"}));
    EXPECT_EQ(effectsOf<PartyPopper>(), 1);

    // Unticking: no sound, no celebration.
    log.clear();
    page->tileOf(QStringLiteral("b"))->checkCircle()->click();
    waitWritten("b");
    EXPECT_EQ(valueOf("b", today()), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HabitsScreenTest, ASecondTapWhileTheFirstIsWrittenIsIgnored)
{
    add(habit("a", "Read"));
    showPage();
    HabitTile *tile = page->tileOf(QStringLiteral("a"));
    tile->checkCircle()->click();
    // Makes sure the write is still on its way; otherwise the taps below would not meet the case
    // under test. Do not settle between the first click and these taps, as that could let the
    // write finish.
    ASSERT_TRUE(habits.isWriting(QStringLiteral("a"), today()));
    tile->checkCircle()->click();
    // Space on the tile is a second way to tick off and has to be held back in the same way as the
    // circle.
    QTest::keyClick(tile, Qt::Key_Space);
    waitWritten("a");
    EXPECT_EQ(valueOf("a", today()), 1) << "still done: the later taps read the day before the first was written";
    EXPECT_EQ(log.count(QStringLiteral("sound")), 1);
}

TEST_F(HabitsScreenTest, ACountedHabitReachingItsTargetCelebratesOnce)
{
    add(habit("water", "Water", "count", 8));
    // One short of the target of 8, so the next tap is the one that completes the habit.
    runTask(habits.setValue(stored("water"), today(), 7));
    showPage();
    // The tile is fetched again for each step, so the test does not depend on the same widget
    // outliving an update.
    const auto tile = [this] { return page->tileOf(QStringLiteral("water")); };
    tile()->countButton()->click();
    waitWritten("water");
    EXPECT_EQ(valueOf("water", today()), 8);
    EXPECT_EQ(log, (QStringList{"sound", "haptic done"}));
    EXPECT_EQ(effectsOf<CelebrationBurst>(), 1);

    log.clear();
    // The habit was already done at 8, so going to 9 is counted but gives no sound or haptic. Only
    // crossing the target celebrates.
    tile()->countButton()->click();
    waitWritten("water");
    EXPECT_EQ(valueOf("water", today()), 9) << "no upper bound";
    EXPECT_TRUE(log.isEmpty());

    // Set straight in the store to get near the lower end without eight taps; the tile must follow
    // and enable its minus button.
    runTask(habits.setValue(stored("water"), today(), 1));
    settle();
    EXPECT_TRUE(tile()->minusButton()->isEnabled());
    tile()->minusButton()->click();
    waitWritten("water");
    EXPECT_EQ(valueOf("water", today()), 0);
    EXPECT_TRUE(stored("water") && !habits.logs().contains(QStringLiteral("water"))) << "the day's row is gone";
    // At 0 there is nothing to take away, so the value cannot be brought below it from here.
    EXPECT_FALSE(tile()->minusButton()->isEnabled());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HabitsScreenTest, TheAddButtonTheEmptyStateAndARowOpenTheirPages)
{
    showPage();
    EXPECT_EQ(page->addButton()->label(), QStringLiteral("New habit"));
    // The button sits directly inside its guide target. The lookup by id must return that very
    // widget, so a guide can find the button on the page.
    auto *target = qobject_cast<GuideTarget *>(page->addButton()->parentWidget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->id(), QStringLiteral("newHabit"));
    EXPECT_EQ(Look::of(page).guides().find(QStringLiteral("newHabit")), target);

    // With no habits yet, the empty state offers its own way to the form for a new habit.
    page->emptyState()->button()->click();
    settle();
    auto *form = topContent<HabitForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isNew());
    // Escape in the name field leaves the form. Nothing was typed or saved, so the store is still
    // empty when the next habit is added.
    QTest::keyClick(form->nameField(), Qt::Key_Escape);
    settle();
    advance(1000);

    add(habit("a", "Read"));
    settle();
    page->addButton()->click();
    settle();
    ASSERT_NE(topContent<HabitForm>(), nullptr);
    Navigator::close(topContent<HabitForm>());
    advance(1000);

    HabitTile *tile = page->tileOf(QStringLiteral("a"));
    // Presses the row itself, 60 pixels from its left edge and at half its height, rather than one
    // of its controls.
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, tile->height() / 2));
    settle();
    // The detail is looked for as the navigator's top page, while the forms above were found as
    // top content.
    auto *detail = qobject_cast<HabitDetailScreen *>(navigator->topPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->habitId(), QStringLiteral("a"));
}

} // namespace zelmo
