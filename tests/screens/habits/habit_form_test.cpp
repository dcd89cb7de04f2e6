/*
 * Checks the habit form from two sides: the plain text rules for reminders and targets, and the
 * whole path from filled fields through Save to the record in the habit store. The rule tests need
 * no window, while the others use the rig's navigator, store and fixed clock. A typical test opens
 * the editor, fills the form, presses Save, waits until the form has gone and then reads the
 * stored habit. Saving is asynchronous, so a record must not be read before that wait. Further
 * tests cover button states, the time picker, editing a stored habit and a form embedded as a
 * page.
 */
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_rig.h"
#include "widgets/choice_chip.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

#include <functional>

namespace zelmo {

namespace {

// Adds the two halves of a form test to the rig, opening the editor and saving from it, so that a
// test body holds just the filling and the checks.
class HabitFormTest : public HabitRig {
protected:
    // An empty pointer opens the form for a new habit, a stored one opens it for editing. The
    // result is null when no form ended up on top, so tests assert on it before use.
    HabitForm *open(HabitPtr habit = {})
    {
        // The editor runs detached because the test has to work on the form while it is still
        // open; waiting for the editor here would leave nobody to press Save.
        detach(showHabitEditor(navigator, habits, t.clock, std::move(habit)), QStringLiteral("test:form"));
        settle();
        advance(600);
        return topContent<HabitForm>();
    }

    // Saves and hands back the habit as stored.
    HabitPtr saveAndRead(HabitForm *form, const QString &id = {})
    {
        // The click only starts the save. The form leaving the top of the navigator is the sign
        // that it is through, and the wait gives up after 10 seconds. EXPECT is used because the
        // ASSERT macros cannot stand in a function that returns a value.
        form->appBar()->saveButton()->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                settle();
                return !topContent<HabitForm>();
            },
            10000));
        // Pass the id when editing, since the edited habit need not be the last in the list.
        // Without an id the newest habit is meant, which the store lists last.
        if (!id.isEmpty())
            return stored(id);
        // Calling last() on an empty list is not allowed in Qt, so a save that stored nothing
        // comes back as null for the caller to assert on.
        return habits.habits().isEmpty() ? nullptr : habits.habits().last();
    }
};

} // namespace

TEST(HabitFormRules, AReminderIsTwoDigitsAColonAndTwoDigitsWithinADay)
{
    // An empty optional means the text is refused. The first three rows hold both ends of the day;
    // the others break one rule each, such as hour 24, minute 60, a missing digit, added seconds
    // or a leading blank. Nothing is trimmed or repaired.
    const struct {
        const char *text;
        std::optional<QTime> time;
    } cases[] = {
        {"07:05", QTime(7, 5)},
        {"00:00", QTime(0, 0)},
        {"23:59", QTime(23, 59)},
        {"24:00", {}},
        {"12:60", {}},
        {"7:05", {}},
        {"07:5", {}},
        {"08:00:00", {}},
        {" 08:00", {}},
        {"8 am", {}},
        {"", {}},
        {"ab:cd", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HabitForm::readReminder(QString::fromLatin1(c.text)), c.time);
    }
}

TEST(HabitFormRules, ATargetIsAWholeNumberFromOneToOneHundredThousand)
{
    // Blanks around the number are dropped and the result is held between 1 and 100000. Text that
    // is no whole number gives 1, so "2.5" becomes 1 and not 2. The row of fourteen nines does not
    // fit a 32-bit int, yet must end at the upper bound and not at the fallback of 1.
    const struct {
        const char *text;
        int target;
    } cases[] = {{"8", 8},
                 {" 12 ", 12},
                 {"0", 1},
                 {"-4", 1},
                 {"100000", 100000},
                 {"100001", 100000},
                 {"99999999999999", 100000},
                 {"2.5", 1},
                 {"ten", 1},
                 {"", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HabitForm::readTarget(QString::fromLatin1(c.text)), c.target);
    }
}

TEST_F(HabitFormTest, SavesWhatTheFormShowsOfEachKindAndFrequency)
{
    // One row of the table: the text for the failure trace, the steps done on a fresh form, and
    // the checks on the habit read back from the store.
    struct Case {
        const char *what;
        std::function<void(HabitForm *)> fill;
        std::function<void(const Habit &)> check;
    };
    const QList<Case> cases{
        {"only a name", [](HabitForm *f) { f->nameField()->setText(QStringLiteral("  Read  ")); },
         [](const Habit &h) {
             // The name is trimmed on saving. The lines below fix the defaults of an untouched
             // form, which later rows build on: all seven days set (127) and three times a week.
             EXPECT_EQ(h.name, QStringLiteral("Read"));
             EXPECT_EQ(h.type, QStringLiteral("check"));
             EXPECT_EQ(h.freq, QStringLiteral("daily"));
             EXPECT_EQ(h.weekdays, 127);
             EXPECT_EQ(h.timesPerWeek, 3);
             EXPECT_EQ(h.target, 1);
             EXPECT_TRUE(h.unit.isEmpty());
             EXPECT_EQ(h.icon, 0);
             EXPECT_EQ(h.color, 0);
             EXPECT_FALSE(h.remindTime.has_value());
             EXPECT_TRUE(h.note.isEmpty());
             // The start comes from the rig's clock, not from the computer's, which is why an
             // exact time can be expected.
             EXPECT_EQ(h.created, QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
             // A new habit gets its id on saving. 36 characters is the length of a UUID written
             // with hyphens and without braces: 32 hex digits and 4 hyphens.
             EXPECT_EQ(h.id.size(), 36);
         }},
        {"counted, a target too high and a unit with blanks",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Water"));
             f->setType(QStringLiteral("count"));
             // The field takes a number above the range; it is cut down on saving, here from
             // 250000 to 100000.
             f->targetField()->setText(QStringLiteral("250000"));
             f->unitField()->setText(QStringLiteral("  glasses "));
             f->noteField()->setPlainText(QStringLiteral("  To think clearly. "));
             // A negative icon is a valid choice and must come back as -1, not be raised to 0.
             f->setIcon(-1);
             f->setColor(7);
         },
         [](const Habit &h) {
             EXPECT_EQ(h.type, QStringLiteral("count"));
             EXPECT_EQ(h.target, 100000);
             EXPECT_EQ(h.unit, QStringLiteral("glasses"));
             EXPECT_EQ(h.note, QStringLiteral("To think clearly."));
             EXPECT_EQ(h.icon, -1);
             EXPECT_EQ(h.color, 7);
         }},
        {"counted with a target of 0",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Pages"));
             f->setType(QStringLiteral("count"));
             f->targetField()->setText(QStringLiteral("0"));
         },
         [](const Habit &h) { EXPECT_EQ(h.target, 1); }},
        {"counted, then back to yes or no",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Walk"));
             f->setType(QStringLiteral("count"));
             f->targetField()->setText(QStringLiteral("5"));
             f->unitField()->setText(QStringLiteral("km"));
             // The target and unit typed before belong to counting only. After switching back, 5
             // and "km" must not reach the record, which gets 1 and no unit.
             f->setType(QStringLiteral("check"));
         },
         [](const Habit &h) {
             EXPECT_EQ(h.type, QStringLiteral("check"));
             EXPECT_EQ(h.target, 1);
             EXPECT_TRUE(h.unit.isEmpty());
         }},
        {"specific days, every chip cleared",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Gym"));
             f->setFreq(QStringLiteral("weekdays"));
             // The chips start switched on, so one click on each clears the whole week. A habit
             // due on no day is not stored: an empty choice is saved as all seven days, 127.
             for (ChoiceChip *chip : f->dayChips())
                 chip->click();
         },
         [](const Habit &h) {
             EXPECT_EQ(h.freq, QStringLiteral("weekdays"));
             EXPECT_EQ(h.weekdays, 127);
         }},
        {"specific days, Monday and Friday",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Gym"));
             f->repeatBox()->setCurrentIndex(1);
             // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
             // test sends the signal itself to take the path of a real choice.
             Q_EMIT f->repeatBox()->activated(1);
             // Chip 0 is Monday and chip i stands for bit 1 << i. Switching off 1, 2, 3, 5 and 6
             // leaves chips 0 and 4, so the mask is 1 + 16 = 17.
             for (int i : {1, 2, 3, 5, 6})
                 f->dayChips()[i]->click();
         },
         [](const Habit &h) {
             EXPECT_EQ(h.freq, QStringLiteral("weekdays"));
             EXPECT_EQ(h.weekdays, 1 | 16);
         }},
        {"five times a week",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Run"));
             f->setFreq(QStringLiteral("times"));
             // Two steps up from the default of 3 give the 5 checked below.
             f->moreButton()->click();
             f->moreButton()->click();
         },
         [](const Habit &h) {
             EXPECT_EQ(h.freq, QStringLiteral("times"));
             EXPECT_EQ(h.timesPerWeek, 5);
         }},
        {"a reminder at 07:05",
         [](HabitForm *f) {
             f->nameField()->setText(QStringLiteral("Pills"));
             f->setReminder(QTime(7, 5));
             EXPECT_EQ(f->reminderRow()->titleView()->text(), QStringLiteral("Remind me at 07:05"));
         },
         [](const Habit &h) { EXPECT_EQ(h.remindTime, std::optional<QString>(QStringLiteral("07:05"))); }},
    };
    // The rows share one store, so each save adds to the habits of the rows before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HabitForm *form = open();
        ASSERT_NE(form, nullptr);
        c.fill(form);
        const HabitPtr saved = saveAndRead(form);
        ASSERT_NE(saved, nullptr);
        c.check(*saved);
        advance(1000);
    }
    // One habit per row: a save that wrote twice, or replaced an earlier habit, would show here.
    EXPECT_EQ(habits.habits().size(), cases.size());
}

TEST_F(HabitFormTest, SaveWaitsForANameAndTheTimesStayFromOneToSeven)
{
    HabitForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->appBar()->titleView()->text(), QStringLiteral("New habit"));
    EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
    // Blanks alone are no name, since the trimmed text decides whether Save is enabled.
    form->nameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(form->appBar()->saveButton()->isEnabled());
    form->nameField()->setText(QStringLiteral(" a "));
    EXPECT_TRUE(form->appBar()->saveButton()->isEnabled());

    form->setFreq(QStringLiteral("times"));
    // At each end of the range only the button leading out of it is disabled: fewer at 1, more at
    // 7.
    form->setTimes(1);
    EXPECT_FALSE(form->fewerButton()->isEnabled());
    EXPECT_TRUE(form->moreButton()->isEnabled());
    form->setTimes(7);
    EXPECT_TRUE(form->fewerButton()->isEnabled());
    EXPECT_FALSE(form->moreButton()->isEnabled());
    // A click at the upper end must leave the value at 7.
    form->moreButton()->click();
    EXPECT_EQ(form->times(), 7);
    // The frequency decides which row is shown, times or days. The count row stays hidden because
    // the type is still the default yes or no.
    EXPECT_TRUE(form->timesRow()->isVisible());
    EXPECT_FALSE(form->daysRow()->isVisible());
    EXPECT_FALSE(form->countRow()->isVisible());

    // Cancel writes nothing.
    form->appBar()->cancelButton()->click();
    settle();
    advance(1000);
    EXPECT_TRUE(habits.habits().isEmpty());
}

TEST_F(HabitFormTest, ThePickerStartsAtEightOrTheReminderAndTheClearButtonRemovesIt)
{
    HabitForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->reminderRow()->titleView()->text(), QStringLiteral("Add a daily reminder"));
    EXPECT_FALSE(form->clearReminderButton()->isVisible());
    // Detached for the same reason as the editor: the pick is not over until the picker is
    // accepted or cancelled, and the test has to do that itself.
    detach(form->pickTime(), QStringLiteral("test:pick"));
    settle();
    auto *picker = topContent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->field()->time(), QTime(8, 0));
    picker->field()->setTime(QTime(7, 5));
    picker->accept();
    settle();
    advance(600);
    EXPECT_EQ(form->reminder(), QTime(7, 5));
    EXPECT_EQ(form->reminderRow()->titleView()->text(), QStringLiteral("Remind me at 07:05"));

    // The second pick must start from the reminder just set, 07:05, and no longer from 08:00.
    detach(form->pickTime(), QStringLiteral("test:pick"));
    settle();
    picker = topContent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->field()->time(), QTime(7, 5));
    picker->cancelButton()->click();
    settle();
    advance(600);
    EXPECT_EQ(form->reminder(), QTime(7, 5)) << "a cancelled pick changes nothing";

    form->clearReminderButton()->click();
    EXPECT_FALSE(form->reminder().has_value());
    EXPECT_EQ(form->reminderRow()->titleView()->text(), QStringLiteral("Add a daily reminder"));
}

TEST_F(HabitFormTest, AStoredReminderOfAnotherShapeShowsAsNoneAndIsKeptUnlessChanged)
{
    Habit synced = habit("s", "Stretch");
    // This text fails the two-digit rule of readReminder, so the form has no time to show for it.
    synced.remindTime = QStringLiteral("8:00 AM");
    const HabitPtr before = add(synced);

    HabitForm *form = open(before);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->reminder().has_value());
    EXPECT_EQ(form->reminderRow()->titleView()->text(), QStringLiteral("Add a daily reminder"));
    // Only the note is touched. The save must then carry the old reminder text over as it is,
    // rather than write the empty reminder the form shows.
    form->noteField()->setPlainText(QStringLiteral("Mornings"));
    HabitPtr saved = saveAndRead(form, QStringLiteral("s"));
    EXPECT_EQ(saved->remindTime, std::optional<QString>(QStringLiteral("8:00 AM")));
    EXPECT_EQ(saved->note, QStringLiteral("Mornings"));
    advance(1000);

    // Opened from the record just saved, not from the first one, so the form works on the current
    // note. Setting a time now replaces the old text by the two-digit form.
    form = open(saved);
    form->setReminder(QTime(6, 30));
    saved = saveAndRead(form, QStringLiteral("s"));
    EXPECT_EQ(saved->remindTime, std::optional<QString>(QStringLiteral("06:30")));
}

TEST_F(HabitFormTest, EditingKeepsTheIdTheStartAndTheHistoryAndChangesNothingBeforeTheWrite)
{
    Habit water = habit("w", "Water", "count", 8);
    water.unit = QStringLiteral("glasses");
    water.remindTime = QStringLiteral("09:00");
    const HabitPtr before = add(water);
    // A value for yesterday is stored before the edit, to prove afterwards that the history still
    // belongs to the habit.
    runTask(habits.setValue(before, today().addDays(-1), 8));

    HabitForm *form = open(before);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->appBar()->titleView()->text(), QStringLiteral("Edit habit"));
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Water"));
    EXPECT_EQ(form->targetField()->text(), QStringLiteral("8"));
    // Index 1 of the switch is the counted type.
    EXPECT_EQ(form->typeSwitch()->currentIndex(), 1);
    EXPECT_EQ(form->reminder(), QTime(9, 0));
    form->nameField()->setText(QStringLiteral("Drink water"));
    EXPECT_EQ(before->name, QStringLiteral("Water")) << "the published record is never changed";
    const HabitPtr saved = saveAndRead(form, QStringLiteral("w"));
    EXPECT_EQ(saved->name, QStringLiteral("Drink water"));
    EXPECT_EQ(saved->created, before->created);
    // The history is found through the saved record because its id stayed "w". The size of 1 below
    // shows that the save replaced the habit instead of adding a second.
    EXPECT_EQ(habits.valueOn(*saved, today().addDays(-1)), 8);
    EXPECT_EQ(habits.habits().size(), 1);
}

TEST_F(HabitFormTest, AnEmbeddedFormRunsItsCloseActionForSaveAndCancel)
{
    int closes = 0;
    // With a close action given, the form calls it instead of being taken off the navigator. This
    // one only counts, so the form stays usable after Cancel and the same one can be saved next.
    auto *form = new HabitForm(habits, t.clock, {}, [&closes] { ++closes; });
    navigator->setRootPage(form);
    settle();
    form->appBar()->cancelButton()->click();
    EXPECT_EQ(closes, 1);
    form->nameField()->setText(QStringLiteral("Floss"));
    // Return in the name field saves like the Save button. The close action runs after the
    // asynchronous save, so the count is awaited and not checked at once.
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            settle();
            return closes == 2;
        },
        10000));
    ASSERT_EQ(habits.habits().size(), 1);
    EXPECT_EQ(habits.habits().first()->name, QStringLiteral("Floss"));
}

} // namespace zelmo
