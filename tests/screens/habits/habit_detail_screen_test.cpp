/*
 * Drives a habit's page over a real store: its figures, week chart, grid of days, menu, editing
 * and deletion. Tests add habits and days through the store, open the page with showPage() and
 * compare what it displays with counts made by hand around a fixed today, Saturday 14 March 2026.
 * Changes made on the page go to the store and come back by its notices, so after an action the
 * tests let the write finish before they read either side. Dialogs and menus are answered while
 * the task that opened them is still running. Rules that need no page are called directly.
 */
#include "screens/habits/habit_count_dialog.h"
#include "screens/habits/habit_detail_screen.h"
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_heatmap.h"
#include "screens/habits/habit_menu.h"
#include "screens/habits/habit_rig.h"
#include "screens/habits/habit_week_chart.h"
#include "screens/habits/habit_weekday_bars.h"
#include "widgets/ask_question.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/menu_overlay.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/page_app_bar.h"
#include "widgets/stat_card.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/value_line.h"

#include <QLineEdit>

namespace zelmo {

namespace {

class HabitDetailTest : public HabitRig {
protected:
    HabitDetailTest() : HabitRig(QSize(800, 900)) {}

    // Also makes the new page the one that card() reads. The longer advance comes before any
    // figure is read, since the cards are asked for the text they show at that moment.
    HabitDetailScreen *showPage(const char *id)
    {
        page = new HabitDetailScreen(habits, t.clock, QString::fromLatin1(id));
        navigator->push(page);
        settle();
        advance(2000);
        return page;
    }

    // Reads the page last opened, so showPage() has to come first. Card 2 is the number of days
    // done and card 3 the start date.
    QString card(int i) const { return page->statCards()[i]->valueLine()->shownText(); }

    // Read, done Tuesday to Friday of this week (10 to 13 March), started on
    // Sunday 1 March; today, Saturday the 14th, still open.
    void addRead()
    {
        add(habit("read", "Read"));
        for (int day : {10, 11, 12, 13})
            runTask(habits.setValue(stored("read"), QDate(2026, 3, day), 1));
    }

    // Owned by the navigator once pushed; after a pop it must not be used until showPage() sets it
    // again.
    HabitDetailScreen *page = nullptr;
};

} // namespace

TEST_F(HabitDetailTest, TheFiguresOfAHabitKeptFourDays)
{
    addRead();
    showPage("read");
    EXPECT_EQ(page->appBar()->titleView()->text(), QStringLiteral("Read"));
    EXPECT_EQ(card(0), QStringLiteral("4 days")) << "an open today breaks no streak";
    EXPECT_EQ(card(1), QStringLiteral("4 days"));
    EXPECT_EQ(card(2), QStringLiteral("4"));
    EXPECT_EQ(card(3), QStringLiteral("1 Mar 2026"));
    // The last text in the start card is the line under its date.
    EXPECT_EQ(page->statCards()[3]->findChildren<TextView *>().last()->text(), QStringLiteral("14 days ago"));
    // 1 to 14 March, both counted: 14 calendar days, whatever the clock
    // change of late March would do to hours.
    EXPECT_EQ(HabitDetailScreen::daysSince(QDate(2026, 3, 1), today()), 14);
    // 12 days from the 20th to the 31st of March and 2 in April make 14, across the change to
    // summer time.
    EXPECT_EQ(HabitDetailScreen::daysSince(QDate(2026, 3, 20), QDate(2026, 4, 2)), 14);
    EXPECT_EQ(HabitDetailScreen::daysSince(today(), today()), 1);
    // Rates count the days from the start, today only once done: 4 of the
    // 6 days from the 8th, 4 of the 13 days from the 1st.
    QStringList rates;
    for (TextView *view : page->rateViews())
        rates << view->text();
    EXPECT_EQ(rates, (QStringList{"67%", "31%", "31%", "31%"}));
    EXPECT_EQ(page->bestDayView()->text(), QStringLiteral("Tuesday — 1 check-in")) << "the first of equal days";
    // Eight weeks, oldest first. The last begins on Monday 9 March and holds all four days; 49
    // days earlier is 19 January, the first label.
    EXPECT_EQ(page->weekChart()->counts(), (QList<int>{0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(page->weekChart()->labels().first(), QStringLiteral("19 Jan"));
    EXPECT_EQ(page->weekChart()->labels().last(), QStringLiteral("9 Mar"));
    QStringList chips;
    for (QWidget *chip : page->milestoneChips())
        chips << chip->accessibleName();
    EXPECT_EQ(chips, (QStringList{"7 days", "30 days", "100 days", "365 days"})) << "none reached";
    // Without a note the widget around the text is hidden too, so no empty frame remains.
    EXPECT_FALSE(page->noteView()->parentWidget()->isVisible());
}

TEST_F(HabitDetailTest, AWeeklyHabitCountsInWeeksAndReachesItsFirstMilestone)
{
    Habit runs = habit("runs", "Run");
    runs.freq = QStringLiteral("times");
    runs.timesPerWeek = 1;
    // Created well before the first run on 3 February, so all five runs fall within the habit's
    // life.
    runs.created = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    runs.note = QStringLiteral("Slow is fine");
    add(runs);
    // One run in each of the five weeks before this one.
    for (int week = 1; week <= 5; ++week)
        runTask(habits.setValue(stored("runs"), QDate(2026, 3, 10).addDays(-7 * week), 1));
    showPage("runs");
    // This week has no run yet, but it isn't over, so it does not break the streak.
    EXPECT_EQ(card(0), QStringLiteral("5 weeks"));
    EXPECT_EQ(card(1), QStringLiteral("5 weeks"));
    QStringList chips;
    for (QWidget *chip : page->milestoneChips())
        chips << chip->accessibleName();
    // Weekly habits have milestones of their own. Five weeks passes the first, 4, and falls short
    // of 12.
    EXPECT_EQ(chips, (QStringList{"4 weeks, reached", "12 weeks", "26 weeks", "52 weeks"}));
    EXPECT_EQ(page->noteView()->text(), QStringLiteral("“Slow is fine”"));
    EXPECT_TRUE(page->noteView()->isVisible());
}

TEST_F(HabitDetailTest, TheGridRunsTwentySixWeeksFromTheUsersFirstWeekday)
{
    addRead();
    // The last column is the week that holds today. Starting on Monday (1) its top is the 9th, on
    // Sunday (7) the 8th, and on Saturday (6) today itself.
    const struct {
        int weekStart;
        QDate topOfLastColumn;
    } cases[] = {{1, QDate(2026, 3, 9)}, {7, QDate(2026, 3, 8)}, {6, QDate(2026, 3, 14)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weekStart);
        runTask(settings.set(QStringLiteral("weekStart"), c.weekStart));
        ASSERT_EQ(habits.weekStart(), c.weekStart);
        HabitHeatmap map;
        map.setHabit(habits, *stored("read"), today());
        EXPECT_EQ(map.dayAt(25, 0).date, c.topOfLastColumn);
        // Column 0 lies 25 weeks before column 25, and 25 * 7 = 175 days.
        EXPECT_EQ(map.dayAt(0, 0).date, c.topOfLastColumn.addDays(-175));
    }
    // The loop ended with weeks starting on Saturday; the rows below are counted from Monday.
    runTask(settings.set(QStringLiteral("weekStart"), 1));
    HabitHeatmap map;
    map.setHabit(habits, *stored("read"), today());
    using Kind = HabitHeatmap::Kind;
    EXPECT_EQ(map.dayAt(25, 4).kind, Kind::Done);   // Friday the 13th
    EXPECT_EQ(map.dayAt(25, 5).kind, Kind::Open);   // today, open
    EXPECT_EQ(map.dayAt(25, 6).kind, Kind::Future); // tomorrow
    EXPECT_EQ(map.dayAt(23, 6).kind, Kind::Open);   // Sunday the 1st, the start
    EXPECT_EQ(map.dayAt(23, 5).kind, Kind::Off);    // before the start
    // A day still to come has nothing to tell, so it gets no tooltip.
    EXPECT_TRUE(map.tooltipOf(map.dayAt(25, 6)).isEmpty());
    EXPECT_EQ(map.tooltipOf(map.dayAt(25, 4)), QStringLiteral("Fri, 13 Mar"));
}

TEST_F(HabitDetailTest, ACountedDayIsPaleByItsShareAndItsTooltipGivesTheCount)
{
    add(habit("water", "Water", "count", 10));
    runTask(habits.setValue(stored("water"), QDate(2026, 3, 10), 5));
    runTask(habits.setValue(stored("water"), QDate(2026, 3, 11), 12));
    showPage("water");
    HabitHeatmap *map = page->heatmap();
    const HabitHeatmap::Day &half = map->dayAt(25, 1);
    ASSERT_EQ(half.date, QDate(2026, 3, 10));
    EXPECT_EQ(half.kind, HabitHeatmap::Kind::Partial);
    // 5 of 10 gives half the opacity.
    EXPECT_NEAR(map->colorOf(half).alphaF(), 0.5, 0.01);
    EXPECT_EQ(map->tooltipOf(half), QStringLiteral("Tue, 10 Mar  ·  5/10"));
    EXPECT_EQ(map->dayAt(25, 2).kind, HabitHeatmap::Kind::Done);
    // 12 of 10 is over the goal: the day is done and its opacity stops at full.
    EXPECT_EQ(map->colorOf(map->dayAt(25, 2)).alphaF(), 1.0);
}

TEST_F(HabitDetailTest, TappingAPastDayTogglesItOrAsksForItsCount)
{
    addRead();
    add(habit("water", "Water", "count", 10));
    showPage("read");
    HabitHeatmap *map = page->heatmap();
    const QPoint monday = map->cellRect(25, 0).center();
    QTest::mouseClick(map, Qt::LeftButton, {}, monday);
    // The tap only starts the write, so the value is read once it has arrived.
    waitWritten("read", QDate(2026, 3, 9));
    EXPECT_EQ(valueOf("read", QDate(2026, 3, 9)), 1);
    EXPECT_EQ(map->dayAt(25, 0).kind, HabitHeatmap::Kind::Done) << "the grid shows what the store published";
    advance(2000);
    // Monday the 9th joins the 10th to the 13th, which makes five days in a row.
    EXPECT_EQ(page->statCards()[0]->valueLine()->shownText(), QStringLiteral("5 days"));
    // Row 6 of the last column is Sunday the 15th.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->cellRect(25, 6).center());
    settle();
    EXPECT_EQ(valueOf("read", QDate(2026, 3, 15)), 0) << "tomorrow takes no tap";
    navigator->pop();
    advance(1000);

    showPage("water");
    // An empty field and a text that is no number both store 0. The last case leaves 3, which the
    // reopened dialog must offer and Cancel must keep.
    const struct {
        const char *text;
        int value;
    } cases[] = {{"7", 7}, {"", 0}, {"lots", 0}, {"3", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Detached, because the task waits for the dialog's answer, which the test gives further
        // down.
        detach(page->editDay(QDate(2026, 3, 12)), QStringLiteral("test:day"));
        settle();
        auto *dialog = topContent<HabitCountDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleView()->text(), QStringLiteral("Thu, 12 Mar"));
        EXPECT_EQ(dialog->field()->accessibleName(), QStringLiteral("Amount"));
        dialog->field()->setText(QString::fromLatin1(c.text));
        dialog->saveButton()->click();
        advance(600);
        waitWritten("water", QDate(2026, 3, 12));
        EXPECT_EQ(valueOf("water", QDate(2026, 3, 12)), c.value);
    }
    detach(page->editDay(QDate(2026, 3, 12)), QStringLiteral("test:day"));
    settle();
    ASSERT_NE(topContent<HabitCountDialog>(), nullptr);
    EXPECT_EQ(topContent<HabitCountDialog>()->field()->text(), QStringLiteral("3"));
    topContent<HabitCountDialog>()->cancelButton()->click();
    settle();
    advance(600);
    EXPECT_EQ(valueOf("water", QDate(2026, 3, 12)), 3);
}

// The "…" button opens its menu by Enter, dropping from the button; Escape
// closes it and the button has the focus again.
TEST_F(HabitDetailTest, TheMenuDropsFromItsButtonByKeyboardAndEscapeGivesTheFocusBack)
{
    addRead();
    showPage("read");
    // Keyboard focus is reported only in an active window, and both focusWidget() calls below rely
    // on it.
    QApplication::setActiveWindow(window.get());
    IconButton *more = page->menuButton();
    more->setFocus(Qt::TabFocusReason);
    QTest::keyClick(more, Qt::Key_Return);
    advance(600);
    auto *drop = qobject_cast<MenuOverlay *>(navigator->topOverlay());
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(drop->findChild<HabitMenu *>(), nullptr);
    const QRect button(more->mapToGlobal(QPoint()), more->size());
    const QRect card(drop->card()->mapToGlobal(QPoint()), drop->card()->size());
    // QRect::bottom() is the last row inside the button, so the first row below it is one more.
    // The right edges are both counted the same way and compare directly.
    EXPECT_EQ(card.top(), button.bottom() + 1 + MenuOverlay::gap);
    EXPECT_EQ(card.right(), button.right());
    // Sent to whichever widget has the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(600);
    EXPECT_EQ(navigator->topOverlay(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), more);
}

TEST_F(HabitDetailTest, ArchivingKeepsThePageAndTheMenuThenOffersRestore)
{
    addRead();
    showPage("read");
    detach(page->openMenu(), QStringLiteral("test:menu"));
    settle();
    auto *menu = topContent<HabitMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->archiveButton()->text(), QStringLiteral("Archive (pause) habit"));
    menu->archiveButton()->click();
    advance(600);
    // The habit is fetched anew on each try, so the test sees the state the store holds now and
    // not an older copy.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return stored("read")->archived;
        },
        10000));
    advance(600);
    // Unlike deleting, archiving leaves the user on the page.
    EXPECT_EQ(navigator->topPage(), page);
    detach(page->openMenu(), QStringLiteral("test:menu"));
    settle();
    menu = topContent<HabitMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->archiveButton()->text(), QStringLiteral("Restore habit"));
    // Closes the menu with no choice made, so the habit stays archived.
    Navigator::close(menu);
    advance(600);
    EXPECT_EQ(valueOf("read", QDate(2026, 3, 13)), 1) << "the history stays";
}

TEST_F(HabitDetailTest, DeletingAsksClosesThePageAndUndoBringsBackTheHistory)
{
    addRead();
    showPage("read");
    // Becomes null if the page is destroyed, so the comparison after the deletion never uses a
    // dangling address.
    QPointer<HabitDetailScreen> shown(page);
    detach(page->remove(), QStringLiteral("test:delete"));
    settle();
    auto *question = topContent<QuestionDialog>();
    ASSERT_NE(question, nullptr);
    // The first round says no: the habit must survive an answer of Cancel.
    question->cancelButton()->click();
    settle();
    advance(600);
    EXPECT_NE(stored("read"), nullptr);

    detach(page->remove(), QStringLiteral("test:delete"));
    settle();
    topContent<QuestionDialog>()->confirmButton()->click();
    advance(600);
    // The message with Undo comes at the end of the deletion, so its arrival tells that the store
    // and the page can be checked.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return navigator->messages()->current() != nullptr;
        },
        10000));
    EXPECT_EQ(stored("read"), nullptr);
    EXPECT_NE(navigator->topPage(), shown.data()) << "the page has closed";
    MessageBar *bar = navigator->messages()->current();
    QStringList texts;
    for (TextView *view : bar->findChildren<TextView *>())
        texts << view->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Habit deleted")));
    // Found by its text; if the bar has no such button, the assertion stops the test before the
    // click.
    TextButton *undo = nullptr;
    for (TextButton *button : bar->findChildren<TextButton *>())
        if (button->text() == QStringLiteral("Undo"))
            undo = button;
    ASSERT_NE(undo, nullptr);
    undo->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            // The habit is tested first, so its days are asked for only once it exists. Both are
            // needed: a habit restored without its history would not do.
            return stored("read") != nullptr && valueOf("read", QDate(2026, 3, 13)) == 1;
        },
        10000));
    EXPECT_EQ(habits.statsFor(*stored("read")).doneDays, 4);
}

TEST_F(HabitDetailTest, AnEditShowsAtOnceAndTheBarOpensTheForm)
{
    addRead();
    showPage("read");
    // A copy is changed and saved; the open page has to learn of it from the store, as nothing
    // tells it directly.
    Habit renamed = *stored("read");
    renamed.name = QStringLiteral("Read a chapter");
    runTask(habits.save(renamed));
    settle();
    EXPECT_EQ(page->appBar()->titleView()->text(), QStringLiteral("Read a chapter"));
    EXPECT_EQ(page->statCards()[2]->valueLine()->shownText(), QStringLiteral("4")) << "the history stays";
    page->editButton()->click();
    settle();
    auto *form = topContent<HabitForm>();
    ASSERT_NE(form, nullptr);
    // The form must edit the existing habit, not start a new one with the same name.
    EXPECT_FALSE(form->isNew());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Read a chapter"));
}

TEST_F(HabitDetailTest, AMissingHabitSaysSo)
{
    // No habit has this id, the same situation as a habit deleted elsewhere while a link to its
    // page remains.
    showPage("gone");
    EXPECT_TRUE(page->missingView()->isVisible());
    EXPECT_EQ(page->missingView()->text(), QStringLiteral("Habit deleted"));
    EXPECT_FALSE(page->editButton()->isVisible());
    EXPECT_FALSE(page->heatmap()->isVisible());
}

// The streak cards keep "days" after 1, as their unit.
TEST_F(HabitDetailTest, AHabitStartedTodayWasStartedADayAgo)
{
    Habit fresh = habit("fresh", "Stretch");
    // Started and done today: the count includes both ends, so the first day already reads 1 and
    // not 0.
    fresh.created = QDateTime(today(), QTime(8, 0));
    add(fresh);
    runTask(habits.setValue(stored("fresh"), today(), 1));
    showPage("fresh");
    EXPECT_EQ(page->statCards()[3]->findChildren<TextView *>().last()->text(), QStringLiteral("1 day ago"));
    EXPECT_EQ(card(0), QStringLiteral("1 days"));
    EXPECT_EQ(page->bestDayView()->text(), QStringLiteral("Saturday — 1 check-in"));
}

TEST(HabitWeekdayBarsRules, TheBestDayIsTheFirstOfTheMostDays)
{
    // The list runs from Monday to Sunday. Monday and Wednesday tie at 3 and the earlier one wins;
    // a single day is written "check-in", and all zeros name no day.
    EXPECT_EQ(HabitWeekdayBars::textFor({3, 1, 3, 0, 2, 0, 0}), QStringLiteral("Monday — 3 check-ins"));
    EXPECT_EQ(HabitWeekdayBars::textFor({0, 0, 0, 0, 0, 0, 1}), QStringLiteral("Sunday — 1 check-in"));
    EXPECT_EQ(HabitWeekdayBars::textFor(QList<int>(7, 0)), QStringLiteral("Not enough data yet."));
    // The count comes first, the highest count second. A bar is 4 high plus its share of 50: 1 of
    // 2 gives 4 + 25 = 29, and 3 of 3 gives 54. With nothing counted the highest is 0, and the bar
    // keeps its 4 without a division by zero.
    EXPECT_EQ(HabitWeekdayBars::barHeight(0, 0), 4);
    EXPECT_EQ(HabitWeekdayBars::barHeight(3, 3), 54);
    EXPECT_EQ(HabitWeekdayBars::barHeight(1, 2), 29);
}

} // namespace zelmo
