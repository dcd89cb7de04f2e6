/*
 * Checks the quick-add flow from request to saved entry: the arithmetic that turns a preset into a
 * time, then the screen itself. A test hands a kind, and perhaps a preset, to the controller,
 * mounts a screen for it on the window's root page, works the form by key or click and reads the
 * stores afterwards. The fixture's clock is the test's own, so due times are exact. Saving is
 * asynchronous, so tests wait for the leave signal before reading what was stored; a request still
 * standing shows as a kind on the controller.
 */
#include "journal/journal_editor.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_add_screen.h"
#include "quick/quick_task_form.h"
#include "screens/habits/habit_form.h"
#include "screens/money/expense_form.h"
#include "screens/money/money_rig.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/month_grid.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QDateTime on(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// A quick-add request on the window's root page, over the real stores; the
// rescheduling it awaits is counted.
class QuickAddTest : public MoneyFixture {
protected:
    QuickAddScreen *open(const QString &kind, const std::optional<QString> &preset = std::nullopt)
    {
        quickAdd.request(kind, preset);
        // The lambda only passes on the task of a member coroutine, so what has to outlive a
        // suspension is the fixture and not the lambda's own capture.
        QuickAddServices services{*t.store, habits, money, journal, sound, [this] { return countReschedule(); }};
        auto *screen = new QuickAddScreen(quickAdd, std::move(services));
        navigator->setRootPage(screen);
        settle();
        return screen;
    }

    QuickTaskForm *openTask(const QString &kind, const std::optional<QString> &preset = std::nullopt)
    {
        // Null when the kind brings up another form or none, because the cast fails on both.
        return qobject_cast<QuickTaskForm *>(open(kind, preset)->form());
    }

    // Until a T is the top overlay's content, the closing one's animation
    // run meanwhile.
    template<typename T>
    bool waitForTop()
    {
        return QTest::qWaitFor(
            [this] {
                // The 10000 is the limit in real milliseconds; the 50 is a step of the animations,
                // taken at each poll before looking.
                advance(50);
                return topContent<T>() != nullptr;
            },
            10000);
    }

    QCoro::Task<> countReschedule()
    {
        // A QCoro task starts to run when it is called, so the count goes up before the caller
        // awaits anything, and the co_return leaves the task already finished.
        ++reschedules;
        co_return;
    }

    QStringList selectedChips(QuickTaskForm *form) const
    {
        QStringList out;
        for (ChoiceChip *chip : form->presetChips()) {
            if (chip->isSelected())
                out << chip->label();
        }
        return out;
    }

    QuickAddController quickAdd;
    // Must stay below the controller: members are built in the order they are declared, and the
    // spy connects to the controller as it is built. It counts over the whole test, all requests
    // together.
    QSignalSpy leaves{&quickAdd, &QuickAddController::leaveRequested};
    int reschedules = 0;
};

} // namespace

TEST(QuickTaskPresets, EachPresetLandsOnItsTime)
{
    // At 18:00 tonight is 20:00, but at 20:00 sharp and later it is an hour from now with the
    // seconds kept, so 21:30:45 gives 22:30:45. The hour preset cuts the seconds instead, 10:15:30
    // to 11:15, and may cross midnight. Tomorrow is 9:00 of the next calendar day, over the end of
    // a month or a year too. A name that is not known falls back to the hour.
    const struct {
        const char *preset;
        QDateTime now;
        QDateTime expected;
    } cases[] = {
        {"tonight", on(2026, 3, 14, 18, 0), on(2026, 3, 14, 20, 0)},
        {"tonight", on(2026, 3, 14, 21, 30, 45), on(2026, 3, 14, 22, 30, 45)},
        {"tonight", on(2026, 3, 14, 20, 0), on(2026, 3, 14, 21, 0)},
        {"hour", on(2026, 3, 14, 10, 15, 30), on(2026, 3, 14, 11, 15)},
        {"hour", on(2026, 3, 14, 23, 40, 5), on(2026, 3, 15, 0, 40)},
        {"tomorrow", on(2026, 1, 31, 22, 0), on(2026, 2, 1, 9, 0)},
        {"tomorrow", on(2026, 12, 31, 8, 0), on(2027, 1, 1, 9, 0)},
        {"anything else", on(2026, 3, 14, 10, 15, 30), on(2026, 3, 14, 11, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2").arg(QLatin1String(c.preset), c.now.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(QuickTaskForm::presetTime(QLatin1String(c.preset), c.now), c.expected);
    }
}

TEST_F(QuickAddTest, AReminderStartsInAnHourAndATaskWithNoTime)
{
    // The fixture's clock stands at 9:30 on 14 March, so an hour on is 10:30.
    QuickTaskForm *reminder = openTask(QStringLiteral("reminder"));
    ASSERT_NE(reminder, nullptr);
    // A reminder has to have a time, so the chip that clears it is missing and not merely
    // unselected.
    EXPECT_EQ(reminder->chipOf(QStringLiteral("none")), nullptr);
    EXPECT_EQ(selectedChips(reminder), QStringList{QStringLiteral("In 1 hour")});
    EXPECT_EQ(reminder->due(), on(2026, 3, 14, 10, 30));
    EXPECT_TRUE(reminder->dueView()->isVisible());
    EXPECT_EQ(reminder->dueView()->text(), QStringLiteral("You will be reminded Sat, 14 Mar · 10:30 AM"));
    EXPECT_TRUE(reminder->titleField()->hasFocus());
    EXPECT_EQ(reminder->titleField()->placeholderText(), QStringLiteral("Remind me to…"));

    QuickTaskForm *task = openTask(QStringLiteral("task"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(selectedChips(task), QStringList{QStringLiteral("No time")});
    EXPECT_FALSE(task->due().has_value());
    EXPECT_FALSE(task->dueView()->isVisible());

    // A preset given with the request overrides the kind's own start: this task would otherwise
    // have no time.
    QuickTaskForm *tomorrow = openTask(QStringLiteral("task"), QStringLiteral("tomorrow"));
    EXPECT_EQ(tomorrow->due(), on(2026, 3, 15, 9, 0));
    EXPECT_EQ(selectedChips(tomorrow), QStringList{QStringLiteral("Tomorrow")});
}

TEST_F(QuickAddTest, ChipsShowSelectedWithinAMinuteOfTheirTimeNow)
{
    // Two presets meet here: tonight gives 22:30:45 and the hour preset, which drops the seconds,
    // 22:30:00. They lie 45 seconds apart, so one due time selects both chips.
    t.clock.set(on(2026, 3, 14, 21, 30, 45));
    QuickTaskForm *form = openTask(QStringLiteral("task"));
    form->chipOf(QStringLiteral("tonight"))->click();
    EXPECT_EQ(form->due(), on(2026, 3, 14, 22, 30, 45));
    EXPECT_EQ(selectedChips(form), (QStringList{QStringLiteral("In 1 hour"), QStringLiteral("Tonight")}));

    t.clock.set(on(2026, 3, 14, 10, 15, 30));
    form->chipOf(QStringLiteral("hour"))->click();
    EXPECT_EQ(form->due(), on(2026, 3, 14, 11, 15));
    EXPECT_EQ(selectedChips(form), QStringList{QStringLiteral("In 1 hour")});
    // A new minute has begun, so the hour preset now means 11:16:00 while the due time is still
    // 11:15:00. Sixty seconds apart is no longer within the minute, and the chip lets go.
    t.clock.set(on(2026, 3, 14, 10, 16, 1));
    // The chips are weighed against the new time, but the due time the user chose must not move
    // with it.
    form->refresh();
    EXPECT_TRUE(selectedChips(form).isEmpty());
    EXPECT_EQ(form->due(), on(2026, 3, 14, 11, 15));

    form->chipOf(QStringLiteral("none"))->click();
    EXPECT_FALSE(form->due().has_value());
    EXPECT_EQ(selectedChips(form), QStringList{QStringLiteral("No time")});
}

TEST_F(QuickAddTest, ABlankTitleSavesNothing)
{
    QuickTaskForm *form = openTask(QStringLiteral("task"));
    QTest::keyClicks(form->titleField(), QStringLiteral("   "));
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // Return does not pass through the button, so its being disabled is not enough: the save
    // itself has to refuse a blank title.
    QTest::keyClick(form->titleField(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(t.store->tasks().isEmpty());
    EXPECT_EQ(quickAdd.kind(), QStringLiteral("task"));
    form->titleField()->setText(QStringLiteral(" Call mum "));
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(QuickAddTest, ASavedTaskHasItsReminderExactlyWhenItHasATimeAndEndsTheRequest)
{
    const struct {
        const char *kind;
        const char *chip;
        bool submitByEnter;
        std::optional<QDateTime> due;
    } cases[] = {
        {"task", "none", false, std::nullopt},
        {"task", "tonight", true, on(2026, 3, 14, 20, 0)},
        {"reminder", "hour", false, on(2026, 3, 14, 10, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip);
        QuickTaskForm *form = openTask(QLatin1String(c.kind));
        form->chipOf(QLatin1String(c.chip))->click();
        form->titleField()->setText(QStringLiteral("  Water the plants "));
        // The spy keeps its count from case to case, so each case waits for one more than it began
        // with.
        const int leftBefore = leaves.size();
        if (c.submitByEnter)
            QTest::keyClick(form->titleField(), Qt::Key_Return);
        else
            form->saveButton()->click();
        ASSERT_TRUE(waitFor([&] { return leaves.size() == leftBefore + 1; }));
        EXPECT_FALSE(quickAdd.kind().has_value());
        // Tasks of earlier cases are still in the store; the newest stands last.
        const TaskPtr saved = t.store->tasks().last();
        EXPECT_EQ(saved->title, QStringLiteral("Water the plants"));
        EXPECT_EQ(saved->due, c.due);
        EXPECT_EQ(saved->remind, c.due.has_value());
        EXPECT_EQ(saved->priority, Task::NoPriority);
        EXPECT_EQ(saved->repeat, QStringLiteral("none"));
    }
    // One for each save, the task without a time included.
    EXPECT_EQ(reschedules, 3);
}

TEST_F(QuickAddTest, AFailedTaskSaveKeepsTheFormAndTheRequest)
{
    failWrites(QStringLiteral("tasks"));
    QuickTaskForm *form = openTask(QStringLiteral("task"));
    form->titleField()->setText(QStringLiteral("Pay rent"));
    form->saveButton()->click();
    // A failed save sends no leave signal, so the message bar is what to wait for.
    ASSERT_TRUE(waitFor([&] { return navigator->messages()->current() != nullptr; }));
    EXPECT_TRUE(
        navigator->messages()->current()->textView()->text().startsWith(QStringLiteral("The task could not be saved")));
    EXPECT_EQ(quickAdd.kind(), QStringLiteral("task"));
    EXPECT_EQ(form->titleField()->text(), QStringLiteral("Pay rent"));
    EXPECT_TRUE(form->saveButton()->isEnabled());
    EXPECT_EQ(reschedules, 0);
    EXPECT_EQ(leaves.size(), 0);
}

TEST_F(QuickAddTest, PickingSetsTheDayAndTimeAndCancellingEitherPickerKeepsWhatWasThere)
{
    QuickTaskForm *form = openTask(QStringLiteral("reminder"));
    const QDateTime before = *form->due();
    // The first round cancels at the day, the second accepts the day and cancels at the time
    // picker that follows it.
    for (const bool atTime : {false, true}) {
        form->pickChip()->click();
        settle();
        auto *day = topContent<DayPicker>();
        ASSERT_NE(day, nullptr);
        // Yesterday is the first day offered.
        EXPECT_EQ(day->grid()->minimumDate(), QDate(2026, 3, 13));
        EXPECT_EQ(day->grid()->maximumDate(), QDate(2100, 1, 1));
        if (atTime) {
            day->accept();
            ASSERT_TRUE(waitForTop<TimePicker>());
            topContent<TimePicker>()->cancelButton()->click();
        } else {
            day->cancelButton()->click();
        }
        ASSERT_TRUE(overlaysClose());
        EXPECT_EQ(form->due(), before);
    }
    form->pickChip()->click();
    settle();
    auto *day = topContent<DayPicker>();
    ASSERT_NE(day, nullptr);
    day->grid()->setSelected(QDate(2026, 3, 20));
    day->accept();
    ASSERT_TRUE(waitForTop<TimePicker>());
    // Accepted untouched, so the time is the 10:30 the form already had and only the day moves, to
    // the 20th.
    topContent<TimePicker>()->accept();
    ASSERT_TRUE(overlaysClose());
    EXPECT_EQ(form->due(), on(2026, 3, 20, 10, 30));
    EXPECT_TRUE(selectedChips(form).isEmpty());
}

TEST_F(QuickAddTest, TheCloseButtonEndsTheRequestWithoutSaving)
{
    QuickTaskForm *form = openTask(QStringLiteral("reminder"));
    form->titleField()->setText(QStringLiteral("Stretch"));
    form->closeButton()->click();
    // Read without waiting: the request ends within the click.
    EXPECT_FALSE(quickAdd.kind().has_value());
    EXPECT_EQ(leaves.size(), 1);
    // Gives a save started by mistake the time to finish; without this the store could be empty
    // merely because it was read too early.
    settle();
    EXPECT_TRUE(t.store->tasks().isEmpty());
}

TEST_F(QuickAddTest, EachKindShowsItsFormAndAnUnknownOneNothing)
{
    QuickAddScreen *expense = open(QStringLiteral("expense"));
    auto *expenseForm = qobject_cast<ExpenseForm *>(expense->form());
    ASSERT_NE(expenseForm, nullptr);
    EXPECT_EQ(expenseForm->kind(), QStringLiteral("expense"));
    auto *income = qobject_cast<ExpenseForm *>(open(QStringLiteral("income"))->form());
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->kind(), QStringLiteral("income"));
    auto *habit = qobject_cast<HabitForm *>(open(QStringLiteral("habit"))->form());
    ASSERT_NE(habit, nullptr);
    EXPECT_TRUE(habit->isNew());
    EXPECT_LE(habit->maximumWidth(), QuickAddScreen::maxWidth);

    QuickAddScreen *unknown = open(QStringLiteral("shopping"));
    EXPECT_EQ(unknown->form(), nullptr);
    // Escape on a page whose form leaves it is a back request.
    QTest::keyClick(unknown, Qt::Key_Escape);
    EXPECT_FALSE(quickAdd.kind().has_value());
    // Four requests were opened in this test, but only the back request counts: replacing one kind
    // with another sends no leave signal.
    EXPECT_EQ(leaves.size(), 1);
}

TEST_F(QuickAddTest, AMoneyEntrySavesThroughTheMoneyStoreAndEndsTheRequest)
{
    auto *form = qobject_cast<ExpenseForm *>(open(QStringLiteral("income"))->form());
    ASSERT_NE(form, nullptr);
    // The kind is not set on the form here; it comes from the request and is checked in the stored
    // entry.
    form->amountField()->setText(QStringLiteral("1200"));
    form->appBar()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return leaves.size() == 1; }));
    ASSERT_EQ(money.expenses().size(), 1);
    EXPECT_EQ(money.expenses().first()->kind, QStringLiteral("income"));
    EXPECT_EQ(money.expenses().first()->amount, 1200);
    EXPECT_FALSE(quickAdd.kind().has_value());
}

TEST_F(QuickAddTest, AHabitSavesThroughTheHabitStoreAndEndsAfterTheRescheduling)
{
    auto *form = qobject_cast<HabitForm *>(open(QStringLiteral("habit"))->form());
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("Read"));
    form->appBar()->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return leaves.size() == 1; }));
    ASSERT_EQ(habits.habits().size(), 1);
    EXPECT_EQ(habits.habits().first()->name, QStringLiteral("Read"));
    // Read as soon as the leave signal has been seen, so a count of one shows that the
    // rescheduling had run by then.
    EXPECT_EQ(reschedules, 1);
    EXPECT_FALSE(quickAdd.kind().has_value());
}

TEST_F(QuickAddTest, CancellingAMoneyEntryEndsTheRequestAndSavesNothing)
{
    auto *form = qobject_cast<ExpenseForm *>(open(QStringLiteral("expense"))->form());
    ASSERT_NE(form, nullptr);
    form->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return leaves.size() == 1; }));
    EXPECT_TRUE(money.expenses().isEmpty());
}

} // namespace zelmo

namespace zelmo {

TEST_F(QuickAddTest, AJournalEntryIsWrittenInTheEditorWhichHandlesBackItself)
{
    QuickAddScreen *screen = open(QStringLiteral("journal"));
    auto *editor = qobject_cast<JournalEditor *>(screen->form());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isQuick());
    // A back request on the page itself does not end a journal request.
    QTest::keyClick(screen, Qt::Key_Escape);
    // The editor has text to store before the request may end, so the page leaves the key to it.
    EXPECT_EQ(quickAdd.kind(), QStringLiteral("journal"));
    editor->bodyField()->setPlainText(QStringLiteral("Noted on the go"));
    // The same key inside the editor stores the text and then ends the request, with no save
    // button pressed.
    QTest::keyClick(editor->bodyField(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return leaves.size() == 1; }));
    ASSERT_EQ(journal.entries().size(), 1);
    EXPECT_EQ(journal.entries().first()->body, QStringLiteral("Noted on the go"));
}

TEST_F(QuickAddTest, AVoiceEntryAsksForTheRecorderAtOnce)
{
    // Nothing is clicked after this: the kind alone makes the editor ask for a recorder.
    QuickAddScreen *screen = open(QStringLiteral("journal_voice"));
    ASSERT_NE(qobject_cast<JournalEditor *>(screen->form()), nullptr);
    // No recorder is set for this window: the stand-in says so.
    ASSERT_TRUE(waitFor([&] { return navigator->messages()->current() != nullptr; }));
    EXPECT_EQ(navigator->messages()->current()->textView()->text(),
              QStringLiteral("The voice recorder is not available yet"));
    // Having no recorder does not end the request, so the entry stays open.
    EXPECT_EQ(quickAdd.kind(), QStringLiteral("journal_voice"));
}

} // namespace zelmo
