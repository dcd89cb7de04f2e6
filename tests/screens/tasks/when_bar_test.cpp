/*
 * Drives WhenBar, a row of day chips and time chips for a task's due time, through mouse, keyboard
 * and its two picker dialogs. A test sets the clock and the current value, taps a chip or confirms
 * a picker, and reads the new value from the whenRequested signal. The bar only asks: its own
 * value changes when setWhen() is called, so a test can tap several chips from the same start.
 * What a tap means depends on the clock at that moment, which is why tests move the clock between
 * setWhen() and the tap. Pickers open as overlays of the navigator, and time must be advanced
 * before they are looked up.
 */
#include "core/manual_clock.h"
#include "screens/tasks/task_rig.h"
#include "screens/tasks/when_bar.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/month_grid.h"
#include "widgets/text_button.h"
#include "widgets/time_picker.h"

#include <QSignalSpy>
#include <QTimeEdit>

#include <optional>

namespace zelmo {

namespace {

// A Saturday. The weekday names expected below, such as Fri 13 Mar and Mon 23 Mar, depend on it.
const QDate today(2026, 3, 14);

QStringList selected(const QList<ChoiceChip *> &chips)
{
    QStringList labels;
    for (ChoiceChip *chip : chips) {
        if (chip->isSelected())
            labels << chip->label();
    }
    return labels;
}

} // namespace

class WhenBarTest : public NavigatorFixture {
protected:
    // The clock is set up before the bar that takes it. The bar is made with no due time and
    // belongs to the navigator's top page, so the fixture does not delete it.
    WhenBarTest() : clock(at(today, 10, 0))
    {
        bar = new WhenBar(clock, TaskWhen(), navigator->topPage());
        bar->setGeometry(0, 0, 420, bar->sizeHint().height());
        bar->show();
    }

    // The value the bar asks for when a chip is tapped.
    std::optional<TaskWhen> tap(ChoiceChip *chip)
    {
        // A new spy for each tap, so requests from earlier taps cannot be mistaken for this one.
        // No request gives nullopt, which equals no TaskWhen and so fails a comparison with an
        // expected value.
        QSignalSpy asked(bar, &WhenBar::whenRequested);
        QTest::mouseClick(chip, Qt::LeftButton);
        settle();
        if (asked.isEmpty())
            return std::nullopt;
        return asked.last().first().value<TaskWhen>();
    }

    ManualClock clock;
    WhenBar *bar;
};

// `days` and `times` are the labels of the selected chips. The two pick labels are the text of the
// last chip in each row, whether it is selected or not.
struct SelectionCase {
    const char *name;
    QDateTime now;
    std::optional<QDateTime> due;
    QStringList days;
    QStringList times;
    QString pickDayLabel;
    QString pickTimeLabel;
};

TEST_F(WhenBarTest, ChipsShowTheSelectionOfTheDueTime)
{
    const QDateTime morning = at(today, 8, 0);
    // A value that fits no preset is shown by the last chip, which takes its label and is
    // selected; otherwise that chip keeps its prompt. The two rows decide separately: yesterday at
    // 18:00 renames the day chip, while 6 PM is still a preset. A due time at the end of a day
    // reads as "Any time".
    const SelectionCase cases[] = {
        {"today at a preset", morning, at(today, 9, 0), {"Today"}, {"9 AM"}, "Pick day", "Pick time"},
        {"today off the presets", morning, at(today, 9, 30), {"Today"}, {"9:30 AM"}, "Pick day", "9:30 AM"},
        {"tomorrow all day",
         morning,
         TaskWhen::endOf(today.addDays(1)),
         {"Tomorrow"},
         {"Any time"},
         "Pick day",
         "Pick time"},
        {"yesterday evening",
         morning,
         at(today.addDays(-1), 18, 0),
         {"Fri 13 Mar"},
         {"6 PM"},
         "Fri 13 Mar",
         "Pick time"},
        {"no due time", morning, std::nullopt, {"No date"}, {"Any time"}, "Pick day", "Pick time"},
        {"another day at 1 PM",
         morning,
         at(today.addDays(9), 13, 0),
         {"Mon 23 Mar"},
         {"1 PM"},
         "Mon 23 Mar",
         "Pick time"},
        {"today all day", morning, TaskWhen::endOf(today), {"Today"}, {"Any time"}, "Pick day", "Pick time"},
    };
    for (const SelectionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes first, since "Today" and "Tomorrow" are worked out from it.
        clock.set(c.now);
        bar->setWhen(TaskWhen(c.due, c.due.has_value()));
        EXPECT_EQ(selected(bar->dayChips()), c.days);
        EXPECT_EQ(selected(bar->timeChips()), c.times);
        EXPECT_EQ(bar->dayChips().last()->label(), c.pickDayLabel);
        EXPECT_EQ(bar->timeChips().last()->label(), c.pickTimeLabel);
    }
}

TEST_F(WhenBarTest, EachChipAsksForTheValueOfItsRule)
{
    const QDateTime now = at(today, 10, 0);
    clock.set(now);
    const TaskWhen evening(at(today, 18, 0), true);
    bar->setWhen(evening);
    const QList<ChoiceChip *> days = bar->dayChips();
    const QList<ChoiceChip *> times = bar->timeChips();
    // A day chip keeps the time and a time chip keeps the day, apart from "No date", which clears
    // both. At 10:00 the 9 AM preset has passed today, so it asks for tomorrow, while 1 PM and 6
    // PM stay on today. "Any time" moves the due time to the end of the day and drops the
    // reminder.
    const struct {
        ChoiceChip *chip;
        TaskWhen expected;
    } cases[] = {
        {days[0], TaskWhen()},
        {days[1], TaskWhen(at(today, 18, 0), true)},
        {days[2], TaskWhen(at(today.addDays(1), 18, 0), true)},
        {times[0], TaskWhen(TaskWhen::endOf(today), false)},
        {times[1], TaskWhen(at(today.addDays(1), 9, 0), true)},
        {times[2], TaskWhen(at(today, 13, 0), true)},
        {times[3], TaskWhen(at(today, 18, 0), true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip->label().toStdString());
        EXPECT_EQ(tap(c.chip), c.expected);
        EXPECT_EQ(bar->when(), evening) << "the bar never changes its own value";
    }
}

// The bar may stay open for a while: each tap reads the clock then, so a
// preset hour that passed meanwhile moves on to tomorrow.
TEST_F(WhenBarTest, ATapReadsTheClockAtTheTap)
{
    clock.set(at(today, 8, 55));
    bar->setWhen(TaskWhen());
    // Ten minutes pass across 9:00. Judged by the clock of setWhen(), the chip would still ask for
    // 9:00 today.
    clock.set(at(today, 9, 5));
    EXPECT_EQ(tap(bar->timeChips()[1]), TaskWhen(at(today.addDays(1), 9, 0), true));
    EXPECT_EQ(bar->timeChoice(), QTime(10, 0)) << "the time picker starts at the next whole hour of now";

    bar->setWhen(TaskWhen(at(today, 18, 0), true));
    // "Today" cannot keep a time that is already over, so it falls back to the whole day without a
    // reminder.
    clock.set(at(today, 19, 0));
    EXPECT_EQ(tap(bar->dayChips()[1]), TaskWhen(TaskWhen::endOf(today), false)) << "18:00 has passed today";
    // The bar still holds 18:00 on 14 March. Half an hour into 15 March that hour is ahead again,
    // so "Today" keeps it and "Tomorrow" means 16 March.
    clock.set(at(today.addDays(1), 0, 30));
    EXPECT_EQ(tap(bar->dayChips()[1]), TaskWhen(at(today.addDays(1), 18, 0), true)) << "today is the new day";
    EXPECT_EQ(tap(bar->dayChips()[2]), TaskWhen(at(today.addDays(2), 18, 0), true));
}

TEST_F(WhenBarTest, ShownAgainAfterMidnightItNamesTheNewDays)
{
    bar->setWhen(TaskWhen(at(today.addDays(1), 9, 0), true));
    EXPECT_EQ(selected(bar->dayChips()), QStringList{QStringLiteral("Tomorrow")});
    bar->hide();
    clock.set(at(today.addDays(1), 7, 0));
    // The value is not set again in between, so showing the bar must itself bring the day names up
    // to date.
    bar->show();
    EXPECT_EQ(selected(bar->dayChips()), QStringList{QStringLiteral("Today")});
    EXPECT_EQ(bar->dayChoice().first, today.addDays(1));
}

TEST_F(WhenBarTest, NineOClockWithoutADueTimeLaterInTheMorningIsTomorrowWithAReminder)
{
    bar->setWhen(TaskWhen());
    EXPECT_EQ(tap(bar->timeChips()[1]), TaskWhen(at(today.addDays(1), 9, 0), true));
    // With a due day this chip asks for the end of that day; with none there is no day to keep,
    // and tapping it must not invent one.
    EXPECT_EQ(tap(bar->timeChips()[0]), TaskWhen()) << "no due time stays none";
}

TEST_F(WhenBarTest, TheDayPickerIsADialogOfTheNavigatorFromAPastDueDay)
{
    bar->setWhen(TaskWhen(at(today.addDays(-1), 18, 0), true));
    QSignalSpy asked(bar, &WhenBar::whenRequested);
    QTest::mouseClick(bar->dayChips().last(), Qt::LeftButton);
    advance(400);
    auto *picker = topContent<DayPicker>();
    ASSERT_NE(picker, nullptr);
    // The calendar normally begins today, but a due day in the past moves its start back so that
    // the day can be shown as selected.
    EXPECT_EQ(picker->grid()->minimumDate(), today.addDays(-1));
    EXPECT_EQ(picker->grid()->maximumDate(), QDate(2100, 1, 1));
    EXPECT_EQ(picker->grid()->selected(), today.addDays(-1));
    EXPECT_TRUE(asked.isEmpty());

    // The clock is read again once a day is picked: 18:00 is still ahead.
    clock.set(at(today, 17, 0));
    // Clicking a day only marks it and OK confirms it. The single request counted below covers
    // both clicks.
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, picker->grid()->dayRect(today).center());
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    advance(400);
    settle();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().value<TaskWhen>(), TaskWhen(at(today, 18, 0), true));
    EXPECT_TRUE(navigator->overlays().isEmpty());
}

TEST_F(WhenBarTest, TheDayPickerStartsTodayWithoutADueTimeAndADismissChangesNothing)
{
    bar->setWhen(TaskWhen());
    QSignalSpy asked(bar, &WhenBar::whenRequested);
    QTest::mouseClick(bar->dayChips().last(), Qt::LeftButton);
    advance(400);
    auto *picker = topContent<DayPicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->grid()->minimumDate(), today);
    EXPECT_EQ(picker->grid()->selected(), today);
    // The key goes to the overlay, which handles the dismissal, and not to the calendar inside it.
    QTest::keyClick(navigator->topOverlay(), Qt::Key_Escape);
    advance(400);
    settle();
    EXPECT_TRUE(navigator->overlays().isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(WhenBarTest, EnterOnTheCalendarPicksTheDay)
{
    bar->setWhen(TaskWhen(TaskWhen::endOf(today)));
    QSignalSpy asked(bar, &WhenBar::whenRequested);
    bar->dayChips().last()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar->dayChips().last(), Qt::Key_Return);
    advance(400);
    auto *picker = topContent<DayPicker>();
    ASSERT_NE(picker, nullptr);
    // keyClick() delivers to the widget it is given, focused or not. This check is what shows that
    // a user's own keys would reach the calendar.
    ASSERT_EQ(QApplication::focusWidget(), picker->grid());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(picker->grid(), Qt::Key_Right);
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    advance(400);
    settle();
    ASSERT_EQ(asked.count(), 1);
    // Three steps right from 14 March is 17 March. Return confirms without the OK button, and an
    // all-day value stays all-day.
    EXPECT_EQ(asked.first().first().value<TaskWhen>(), TaskWhen(TaskWhen::endOf(today.addDays(3))));
}

TEST_F(WhenBarTest, TheTimePickerStartsAtTheNextWholeHourAndWrapsAtMidnight)
{
    clock.set(at(today, 23, 20));
    bar->setWhen(TaskWhen(TaskWhen::endOf(today)));
    // The next whole hour after 23:20 is 24:00, which has to wrap to 0:00 to be a valid time.
    EXPECT_EQ(bar->timeChoice(), QTime(0, 0));
    QSignalSpy asked(bar, &WhenBar::whenRequested);
    QTest::mouseClick(bar->timeChips().last(), Qt::LeftButton);
    advance(400);
    auto *picker = topContent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->field()->time(), QTime(0, 0));
    picker->field()->setTime(QTime(7, 15));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    advance(400);
    settle();
    ASSERT_EQ(asked.count(), 1);
    // 7:15 has long passed at 23:20, so the picked time lands on the next day, and picking a time
    // brings a reminder.
    EXPECT_EQ(asked.first().first().value<TaskWhen>(), TaskWhen(at(today.addDays(1), 7, 15), true));
}

TEST_F(WhenBarTest, TheTimePickerStartsAtTheDueTimeAndCancelChangesNothing)
{
    clock.set(at(today, 8, 0));
    bar->setWhen(TaskWhen(at(today, 9, 30), true));
    QSignalSpy asked(bar, &WhenBar::whenRequested);
    QTest::mouseClick(bar->timeChips().last(), Qt::LeftButton);
    advance(400);
    auto *picker = topContent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    // A due time with an hour of its own wins over the next whole hour, which would be 9:00 here.
    EXPECT_EQ(picker->field()->time(), QTime(9, 30));
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    advance(400);
    settle();
    EXPECT_TRUE(navigator->overlays().isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

// Typing a time into the picker as it opens picks what was typed, as the
// arrow keys would: the hour typed replaces the one shown.
TEST_F(WhenBarTest, ATimeTypedIntoThePickerIsTheTimePicked)
{
    // Without a suffix the morning half shown by the field stays, so "5:20" is 5:20 AM. Small
    // letters, a missing space and a lone P are accepted, 12:10 P is just after noon, and a lone
    // "9" leaves the minutes at 0.
    const struct {
        const char *typed;
        QTime picked;
    } cases[] = {
        {"5:20", QTime(5, 20)},    {"11:05", QTime(11, 5)},    {"7:45 PM", QTime(19, 45)},
        {"7:45pm", QTime(19, 45)}, {"12:10 P", QTime(12, 10)}, {"9", QTime(9, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // At 3:00 the picker opens on 4:00, and the typed times are all later than 3:00, so none
        // of them rolls over to tomorrow.
        clock.set(at(today, 3, 0));
        bar->setWhen(TaskWhen(TaskWhen::endOf(today)));
        QSignalSpy asked(bar, &WhenBar::whenRequested);
        QTest::keyClick(bar->timeChips().last(), Qt::Key_Return);
        advance(400);
        auto *picker = topContent<TimePicker>();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->field()->time(), QTime(4, 0));
        // Focus may sit on the field or on an editor inside it, so the keys go to whichever widget
        // really has it.
        QWidget *typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        EXPECT_TRUE(typing == picker->field() || picker->field()->isAncestorOf(typing));
        QTest::keyClicks(typing, QLatin1String(c.typed));
        QTest::keyClick(typing, Qt::Key_Return);
        advance(400);
        settle();
        ASSERT_EQ(asked.count(), 1);
        const TaskWhen when = asked.first().first().value<TaskWhen>();
        EXPECT_EQ(when.due(), at(today, c.picked.hour(), c.picked.minute()));
        EXPECT_TRUE(when.remind());
    }
}

// The day picker's weeks begin on the day the settings say, and it paints
// on the dialog's own colour in the dark look as in the light one.
TEST_F(WhenBarTest, TheDayPickerBeginsWeeksOnTheSetDayInTheLooksColours)
{
    // 1 March 2026 is a Sunday, so with weeks from Sunday (7) the grid starts on that very day.
    // With weeks from Monday (1) the row holding it starts on 23 February.
    const struct {
        int weekStart;
        ThemeMode mode;
        QDate gridStart;
    } cases[] = {
        {7, ThemeMode::Dark, QDate(2026, 3, 1)},
        {1, ThemeMode::Light, QDate(2026, 2, 23)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weekStart);
        source.setWeekStart(c.weekStart);
        source.setThemeMode(c.mode);
        bar->setWhen(TaskWhen(TaskWhen::endOf(today)));
        QTest::mouseClick(bar->dayChips().last(), Qt::LeftButton);
        advance(400);
        auto *picker = topContent<DayPicker>();
        ASSERT_NE(picker, nullptr);
        MonthGrid *grid = picker->grid();
        EXPECT_EQ(grid->firstDayOfWeek(), Qt::DayOfWeek(c.weekStart));
        EXPECT_EQ(grid->gridStart(), c.gridStart);
        QWidget *dialog = navigator->topOverlay();
        const QImage shot = dialog->grab().toImage();
        // Two background points are compared: one near the picker's left edge, and the corner of
        // 19 March, which is neither today nor selected and so has no mark. Both are mapped to the
        // dialog because the picture is of the dialog.
        const QColor margin = shot.pixelColor(picker->mapTo(dialog, QPoint(4, picker->height() / 2)));
        const QRect cell = grid->dayRect(today.addDays(5));
        const QColor behindDay = shot.pixelColor(grid->mapTo(dialog, cell.topLeft() + QPoint(1, 1)));
        EXPECT_EQ(behindDay, margin);
        // Lightness runs from 0 to 255, so 128 splits dark from light. Equal colours alone would
        // also pass if both were from the wrong look.
        EXPECT_EQ(margin.lightness() < 128, c.mode == ThemeMode::Dark);
        // The dialog is closed before the next round, so that the picker found then is the one
        // opened under the new settings.
        QTest::keyClick(navigator->topOverlay(), Qt::Key_Escape);
        advance(400);
        settle();
    }
}

} // namespace zelmo
